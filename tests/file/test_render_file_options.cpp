// korvo-render's file options: --kit, --load and --save, and their failures.
#include "FileTestSupport.h"

#include "tools/korvo-render/FileOptions.h"

using namespace korvo;
using namespace korvo::test;

namespace {

// Drives korvo-render's file options through ArgParser and RunFileActions. parse() registers
// --kit, --load and --save into m_options, and parsing checks only the arguments. RunFileActions
// later runs the loads and kit lists in command-line order, then the saves, and gathers every
// failure into one error string. The tests check this order, the argument checks and the error
// texts.
class RenderFileOptionsTest : public KitFileTest
{
protected:
    bool parse(std::vector<std::string> args, std::string& error)
    {
        // argv[0] is the program name, so the options start at index 1 as in a real command line;
        // the pointers stay valid because args outlives Parse.
        args.insert(args.begin(), "korvo-render");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        ArgParser parser;
        AddFileOptions(parser, m_options);
        return parser.Parse(static_cast<int>(argv.size()), argv.data(), error);
    }

    FileOptions m_options;
};

TEST_F(RenderFileOptionsTest, LoadsRunBeforeSavesInCommandLineOrder)
{
    std::string error;
    writeFile(path("Kit.allprm"), "2,Kick.prm,40\r\n");
    ASSERT_TRUE(parse({"--save", "2", path("Out.prm"), "--load", "2", dataPath("Kick.prm"), "--kit",
                       path("Kit.allprm")},
                      error))
        << error;
    EXPECT_TRUE(m_options.hasSave());
    // Kick.prm is written after parsing, so files are read only when the actions run.
    writeFile(path("Kick.prm"), readFile(dataPath("Version0.prm")));

    EXPECT_TRUE(RunFileActions(m_options, error)) << error;
    // The kit list came last and put Kick.prm of the folder (a version-0 file) into slot 2.
    EXPECT_EQ(gNoteNo[1], 40);
    const std::string out = readFile(path("Out.prm"));
    EXPECT_NE(out.find("<type>SD</type>"), std::string::npos);
    EXPECT_NE(out.find("<m_name>Out</m_name>"), std::string::npos);
    // The saved slot keeps the version-0 file's type and voice level, and its m_name matches the
    // stem of Out.prm.
    EXPECT_NE(out.find("<m_voiceLevel>7.50000000000000000e-01</m_voiceLevel>"), std::string::npos);
}

TEST_F(RenderFileOptionsTest, BadArgumentsAndUnreadableFilesAreReported)
{
    std::string error;
    // Slot 17 is out of range, and --save with only a slot lacks its path; both fail while
    // parsing.
    EXPECT_FALSE(parse({"--load", "17", "x.prm"}, error));
    EXPECT_FALSE(parse({"--save", "1"}, error));

    writeFile(path("Bad.prm"), "not an archive");
    ASSERT_TRUE(parse({"--load", "1", path("Missing.prm"), "--load", "2", path("Bad.prm")}, error));
    // A failed load does not stop the next one, so both file names appear in the error.
    EXPECT_FALSE(RunFileActions(m_options, error));
    EXPECT_NE(error.find("Missing.prm"), std::string::npos);
    EXPECT_NE(error.find("Bad.prm"), std::string::npos);
}

TEST_F(RenderFileOptionsTest, AKitListThatReadsNamesTheInstrumentFilesThatFailed)
{
    writeFile(path("Kick.prm"), readFile(dataPath("Kick.prm")));
    writeFile(path("Bad.prm"), "not an archive");
    writeFile(path("Kit.allprm"), "1,Kick.prm,36\r\n2,Gone.prm,38\r\n3,Bad.prm,40\r\n");
    writeFile(path("Foreign.allprm"), "Hello\r\n");
    const std::string listed = " (listed in " + path("Kit.allprm") + ")";
    // Each failed instrument names the file and its list, joined by "; ", and the readable
    // Kick.prm adds nothing. A list that is missing or not a kit list gives a single message.
    const struct
    {
        const char* list;
        std::string error;
    } cases[] = {
        {"Kit.allprm", "could not read " + path("Gone.prm") + listed + "; could not read " +
                           path("Bad.prm") + listed},
        {"Foreign.allprm", "could not read " + path("Foreign.allprm")},
        {"Missing.allprm", "could not read " + path("Missing.allprm")},
    };
    for (const auto& c : cases) {
        m_options = {};
        std::string error;
        ASSERT_TRUE(parse({"--kit", path(c.list)}, error)) << error;
        EXPECT_FALSE(RunFileActions(m_options, error));
        EXPECT_EQ(error, c.error) << c.list;
    }
    EXPECT_EQ(gNoteNo[2], 40) << "the list was applied";
}

} // namespace
