// The kit import on fixture folders: what each line applies, the boxes for missing and
// refused files, hostile lists and instrument files, and the process state it leaves alone.
#include "ImportFixture.h"

#include "plugin/processor/MessageBoxQueue.h"
#include "plugin/processor/ParamFileUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::plg::test {
namespace {

// Each test gets a fresh model, its own temporary kit folder that is deleted with the fixture, and
// a recorder for the boxes. Untouched instruments of a fresh model read as name BD1 and note 35,
// which several tests check to prove that a line applied nothing.
struct Import : ::testing::Test
{
    KorvoParameter model;
    KitFolder kit;
    Boxes boxes;

    // Writes the list text into the kit folder and imports it from there, so every file name in
    // the list resolves inside that folder. The default name kit.allprm is overwritten on each
    // call, which lets one test run many lists.
    bool run(const std::string& list, const char* name = "kit.allprm")
    {
        return ParamImport::importKit(kit.write(name, list).getFullPathName(), model,
                                      boxes.reporter());
    }
    // Zero-based: the list line "3,..." lands in inst(2).
    ParameterInst& inst(int i) { return *model.mInst[i]; }
    // Builds a path the way the import reports it in a box: the folder, a slash and the name as
    // written. An empty name therefore gives the folder followed by a bare slash.
    juce::String at(const char* name) const { return kit.path() + "/" + name; }
};

// The expected dB for a 0..127 list level: 127 gives 20·log10(1) = 0 dB, and 64 gives
// 20·log10(64/127) ≈ -5.95 dB.
float dbOf(float level127)
{
    return 20.0f * std::log10(level127 / 127.0f);
}

// Two lines set instruments 1 and 3 from the same file, each with its own note, level and pan.
// Instrument 2 has no line and keeps its fresh values, and a clean import shows no box.
TEST_F(Import, LinesApplyFileAndOwnValues)
{
    kit.copy("Kick.prm", "Kick.prm");
    ASSERT_TRUE(run("1,Kick.prm,36,127,64\r\n3,Kick.prm,38,64,10\r\n"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(inst(0).mName, "Kick");
    EXPECT_EQ(inst(0).mNoteNum, 36);
    // An exact comparison holds here because level 127 maps to the log10 of exactly 1.
    EXPECT_EQ(inst(0).mLevel, 0.0f);
    EXPECT_EQ(inst(0).mPan, 64);
    EXPECT_EQ(inst(2).mName, "Kick");
    EXPECT_EQ(inst(2).mNoteNum, 38);
    EXPECT_FLOAT_EQ(inst(2).mLevel, dbOf(64));
    EXPECT_EQ(inst(2).mPan, 10);
    // The oscillator type is not on the line, so this value comes from Kick.prm itself.
    EXPECT_EQ(inst(2).mPartial[0]->mOsc->mType, 2);
    EXPECT_EQ(inst(1).mName, "BD1"); // no line names it
    // A successful import remembers the list's folder; the test of refused lists shows that a
    // failed import leaves it as it was.
    EXPECT_EQ(ParamImport::getLastKitFolder(), kit.path());
}

// The cases show that absent fields count as 0. A note outside 1..127, a pan outside 0..127 or a
// level above 127 keeps the old value. Fractional levels are taken, and both level 0 and NaN give
// -100 dB.
TEST_F(Import, LineValueRules)
{
    kit.copy("Kick.prm", "Kick.prm");
    struct Case
    {
        const char* line;
        int note;
        float level;
        int pan;
    };
    // Instrument 1 starts at note 35, 0 dB, pan 64 before each line.
    const Case cases[] = {
        {"1,Kick.prm,40", 40, -100.0f, 0}, // missing level and pan read 0
        {"1,Kick.prm,40,127", 40, 0.0f, 0},
        {"1,Kick.prm,0,0,127", 35, -100.0f, 127},
        {"1,Kick.prm,128,200,128", 35, 0.0f, 64},
        {"1,Kick.prm,-5,127,-1", 35, 0.0f, 64},
        {"1,Kick.prm,99999999999,127,99999999999", 35, 0.0f, 64},
        {"1,Kick.prm,60,63.5,3", 60, dbOf(63.5f), 3},
        {"1,Kick.prm,60,nan,3", 60, -100.0f, 3},
    };
    for (const auto& c : cases) {
        // The reset runs before every case, because a rejected value keeps whatever the previous
        // case left and the expectations assume the same start.
        inst(0).mNoteNum = 35;
        inst(0).mLevel = 0.0f;
        inst(0).mPan = 64;
        // The line has no ending, so this also shows that a final unterminated line is read.
        ASSERT_TRUE(run(c.line));
        EXPECT_EQ(inst(0).mNoteNum, c.note) << c.line;
        EXPECT_FLOAT_EQ(inst(0).mLevel, c.level) << c.line;
        EXPECT_EQ(inst(0).mPan, c.pan) << c.line;
    }
    // Out-of-range values are dropped silently: no case produces a box.
    EXPECT_TRUE(boxes.shown.empty());
}

// With m_voiceNo changed to 2, a line note of 0 is out of range and the file's voice number
// becomes the note, while a valid line note such as 50 wins over it.
TEST_F(Import, VoiceNumberIsANoteTheLineOverrides)
{
    juce::String text = testFile("Kick.prm").loadFileAsString();
    // The pattern includes the following "<", so only the exact value 0 is matched and not a
    // longer number starting with 0.
    kit.write("Two.prm", text.replace("<m_voiceNo>0<", "<m_voiceNo>2<").toStdString());
    ASSERT_TRUE(run("1,Two.prm,0,127,64\n2,Two.prm,50,127,64\n"));
    EXPECT_EQ(inst(0).mNoteNum, 2);
    EXPECT_EQ(inst(1).mNoteNum, 50);
}

// Each case lists the notes of instruments 1 to 3 afterwards, where 35 means the line did not
// apply. CR, LF, CRLF and a zero byte each end a line, and a byte order mark is skipped only at
// the very start.
TEST_F(Import, LinesEndAtCrLfLfCrOrAZeroByteAfterAByteOrderMark)
{
    kit.copy("Kick.prm", "Kick.prm");
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        std::string list;
        int notes[3]; // of instruments 1..3 afterwards
    };
    const Case cases[] = {
        {"1,Kick.prm,36\r\n2,Kick.prm,37\r\n", {36, 37, 35}},
        {"1,Kick.prm,36\n2,Kick.prm,37\n3,Kick.prm,38", {36, 37, 38}},
        {"1,Kick.prm,36\r2,Kick.prm,37\r3,Kick.prm,38\r", {36, 37, 38}},
        {"1,Kick.prm,36\r\n2,Kick.prm,37\r3,Kick.prm,38\n", {36, 37, 38}},
        {std::string("1,Kick.prm,36") + '\0' + "2,Kick.prm,37", {36, 37, 35}},
        {bom + "1,Kick.prm,36\r\n2,Kick.prm,37\r\n", {36, 37, 35}},
        {bom + "1,Kick.prm,36\r2,Kick.prm,37", {36, 37, 35}},
        {"1,Kick.prm,36\r\n" + bom + "2,Kick.prm,37\r\n", {36, 35, 35}}, // only at the start
    };
    for (const Case& c : cases) {
        // Restores the first three notes to 35 so that each list is judged from the same start.
        for (int i = 0; i < 3; ++i)
            inst(i).setNoteNum(35);
        ASSERT_TRUE(run(c.list)) << c.list;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(inst(i).mNoteNum, c.notes[i]) << c.list << " instrument " << i + 1;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// A box appears only when a line's file cannot be opened in the kit folder: a missing name, an
// empty line, a quoted name whose quotes stay part of it, or a directory. Instrument 0 or 17 with
// an existing file is skipped without a box, while "abc,Gone.prm" still gets one for its missing
// file.
TEST_F(Import, MissingAndOutOfKitLines)
{
    kit.copy("Kick.prm", "Kick.prm");
    kit.dir.getChildFile("Folder.prm").createDirectory();
    ASSERT_TRUE(run("2,Missing.prm,40,127,64\n\n2,\"Kick.prm\",40,127,64\r\n"
                    "0,Kick.prm,40,127,64\n17,Kick.prm,40,127,64\nabc,Gone.prm\n"
                    "2,Folder.prm,40,127,64\r\r"));
    // Boxes come in list order. The first empty-name box is the blank line between two LFs, and
    // the CRLF after the quoted line counts as one ending with no extra box.
    const std::vector<std::pair<juce::String, juce::String>> expected = {
        {"File Not Found", at("Missing.prm")},
        {"File Not Found", kit.path() + "/"},
        {"File Not Found", at("\"Kick.prm\"")},
        {"File Not Found", at("Gone.prm")},
        {"File Not Found", at("Folder.prm")},
        {"File Not Found", kit.path() + "/"}, // the empty line between CR and CR
    };
    EXPECT_EQ(boxes.shown, expected);
    // Nothing in the list applied, so every instrument keeps its fresh name and note.
    for (auto* i : model.mInst) {
        EXPECT_EQ(i->mName, "BD1");
        EXPECT_EQ(i->mNoteNum, 35);
    }
}

// LegacyKit.prm holds two records, First and Second: a line fills its own instrument with the
// first record and the next instrument with the second.
TEST_F(Import, RecordsFillConsecutiveInstrumentsUpToTheSixteenth)
{
    kit.copy("LegacyKit.prm", "Legacy.prm");
    kit.copy("Kick.prm", "Kick.prm");
    ASSERT_TRUE(run("3,Legacy.prm,50,127,1\n15,Legacy.prm,51,127,2\n16,Legacy.prm,52,127,3\n"
                    "1,Kick.prm,36,127,64\n"));
    EXPECT_EQ(inst(2).mName, "First");
    EXPECT_EQ(inst(3).mName, "Second");
    EXPECT_EQ(inst(2).mNoteNum, 50);
    // Only the first record takes the line's note, level and pan. The second keeps its voice
    // number as the note, its level 0.75 as 20·log10(0.75) ≈ -2.5 dB, and pan 64.
    EXPECT_EQ(inst(3).mNoteNum, 1); // m_voiceNo 1 of the second record, no line value
    EXPECT_FLOAT_EQ(inst(3).mLevel, 20.0f * std::log10(0.75f));
    EXPECT_EQ(inst(3).mPan, 64);
    EXPECT_EQ(inst(14).mName, "First");
    EXPECT_EQ(inst(15).mName, "First"); // line 16 overwrote the second record of line 15
    EXPECT_EQ(inst(15).mPan, 3);
    EXPECT_EQ(inst(0).mName, "Kick"); // nothing wrapped around
}

// Text that is not XML, and XML without the expected root, are not refused: no box shows and the
// line's note and pan apply, while the name stays BD1 because nothing was read from the file.
TEST_F(Import, FilesThatDoNotParseStillTakeTheLineValues)
{
    kit.write("Bad.prm", "not xml at all");
    kit.write("NoRoot.prm", "<boost_serialization><Other/></boost_serialization>");
    ASSERT_TRUE(run("1,Bad.prm,40,127,5\n2,NoRoot.prm,41,127,6\n"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(inst(0).mNoteNum, 40);
    EXPECT_EQ(inst(0).mPan, 5);
    EXPECT_EQ(inst(1).mNoteNum, 41);
    EXPECT_EQ(inst(0).mName, "BD1");
}

// The change type is set to -1 first, so reading chg_inst afterwards proves that the import posted
// it; the locale and working directory are compared before and after.
TEST_F(Import, LeavesLocaleAndWorkingDirectoryAndPostsInstAtTheEnd)
{
    kit.copy("Kick.prm", "Kick.prm");
    const std::string localeBefore = std::setlocale(LC_NUMERIC, nullptr);
    const juce::File cwdBefore = juce::File::getCurrentWorkingDirectory();
    model.mNotify->mChangeType = -1;
    ASSERT_TRUE(run("1,Kick.prm,36,127,64\n"));
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), localeBefore);
    EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), cwdBefore);
    EXPECT_EQ(model.mNotify->getChangeType(), ParamterNotify::chg_inst);
}

// ---- hostile input -------------------------------------------------------------------

std::string kickWithName(const std::string& prolog, const std::string& name)
{
    // Swaps Kick.prm's plain doctype for the given prolog and its name for the given text. If
    // either string is missing from the data file, find gives npos and replace throws
    // std::out_of_range.
    std::string text = testFile("Kick.prm").loadFileAsString().toStdString();
    const auto doctype = text.find("<!DOCTYPE boost_serialization>");
    text.replace(doctype, std::strlen("<!DOCTYPE boost_serialization>"), prolog);
    const auto n = text.find("<m_name>Kick</m_name>");
    text.replace(n, std::strlen("<m_name>Kick</m_name>"), "<m_name>" + name + "</m_name>");
    return text;
}

// Every file here must be refused with a "File Not Readable" box, and a refused file also keeps
// its line from applying: the lines ask for note 40, level 0 and pan 0, yet instrument 1 stays at
// note 35 and 0 dB.
TEST_F(Import, RefusedInstrumentFilesShowABoxAndApplyNothing)
{
    kit.write("secret.txt", "TOPSECRET");
    // The full path of a local file, named in external identifiers and in an entity; resolving any
    // of them would put its text into the instrument name.
    const std::string secret = kit.dir.getChildFile("secret.txt").getFullPathName().toStdString();
    // Ten thousand opening tags, never closed.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    // Seventy thousand breakpoint items in one envelope list of an otherwise well-formed file.
    std::string many = "<boost_serialization><Root><VoiceParam><item><m_partialParam1>"
                       "<m_pitchEnv><m_controlPoints><list>";
    for (int i = 0; i < 70000; ++i)
        many += "<item><px><m_sample>1</m_sample><m_y>1</m_y></px></item>";
    many += "</list></m_controlPoints></m_pitchEnv></m_partialParam1></item></VoiceParam></Root>"
            "</boost_serialization>";
    const std::pair<const char*, std::string> files[] = {
        {"System.prm",
         kickWithName("<!DOCTYPE boost_serialization SYSTEM \"" + secret + "\">", "&s;")},
        {"Public.prm",
         kickWithName("<!DOCTYPE boost_serialization PUBLIC \"-//x\" \"" + secret + "\">", "&s;")},
        {"Subset.prm",
         kickWithName("<!DOCTYPE boost_serialization [<!ENTITY s SYSTEM \"" + secret + "\">]>",
                      "&s;")},
        {"Billion.prm", kickWithName("<!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                     "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>",
                                     "&b;")},
        {"Deep.prm", deep},
        {"Many.prm", many},
    };
    std::string list;
    for (const auto& f : files) {
        kit.write(f.first, f.second);
        // Every file goes to instrument 1, so any applied line would be visible there.
        list += "1," + std::string(f.first) + ",40,0,0\n";
    }
    // Not regular: a FIFO (would block), a device (never ends), a sparse file above 64 MB.
    ASSERT_EQ(::mkfifo(at("Fifo.prm").toRawUTF8(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", at("Device.prm").toRawUTF8()), 0);
    {
        const int fd = ::open(at("Huge.prm").toRawUTF8(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(65) * 1024 * 1024), 0);
        ::close(fd);
    }
    list += "1,Fifo.prm,40,0,0\n1,Device.prm,40,0,0\n1,Huge.prm,40,0,0\n";
    ASSERT_TRUE(run(list));

    // One box per refused file, in list order, so the first one names System.prm.
    ASSERT_EQ(boxes.shown.size(), std::size(files) + 3);
    EXPECT_EQ(boxes.shown[0], std::make_pair(juce::String("File Not Readable"), at("System.prm")));
    for (const auto& b : boxes.shown)
        EXPECT_EQ(b.first, "File Not Readable") << b.second;
    EXPECT_EQ(inst(0).mName, "BD1");
    EXPECT_EQ(inst(0).mNoteNum, 35);
    EXPECT_EQ(inst(0).mLevel, 0.0f);
}

TEST_F(Import, AcceptedOddities)
{
    // An undefined entity comes through as its bare name; a symbolic link is followed;
    // invalid UTF-8 and zero bytes do not stop the file or the list.
    kit.write("Entity.prm", kickWithName("<!DOCTYPE boost_serialization>", "&undefined;"));
    kit.copy("Kick.prm", "Kick.prm");
    // Link.prm points at Kick.prm and must load as Kick.
    ASSERT_EQ(::symlink(at("Kick.prm").toRawUTF8(), at("Link.prm").toRawUTF8()), 0);
    // The literal is split so that B is not read as part of the \xfe hex escape; each of the two
    // invalid bytes comes back as U+FFFD.
    kit.write("Bytes.prm", kickWithName("<!DOCTYPE boost_serialization>", "A\xff\xfe"
                                                                          "B"));
    std::string list = "1,Entity.prm,40\n2,Link.prm,41\n3,Bytes.prm,42";
    list += '\0';
    list += "4,Bad\xc3.prm,43\n5,Kick.prm,44";
    ASSERT_TRUE(run(list));
    // The undefined entity reference leaves only the bare name "undefined".
    EXPECT_EQ(inst(0).mName, "undefined");
    EXPECT_EQ(inst(1).mName, "Kick");
    EXPECT_EQ(inst(2).mName, juce::String(L"A\uFFFD\uFFFDB"));
    EXPECT_EQ(inst(4).mNoteNum, 44);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].second, kit.path() + "/Bad" + juce::String(L"\uFFFD") + ".prm");
}

// A FIFO, a device, a directory, a list one byte over kMaxKitListBytes, a missing path and an
// empty path each make importKit return false, with no box and no change to the remembered kit
// folder.
TEST_F(Import, ListsThatAreNotRegularFilesAreIgnored)
{
    ASSERT_EQ(::mkfifo(at("fifo.allprm").toRawUTF8(), 0600), 0);
    // Every byte is a newline, so reading it as lines would give a box for each empty line; seeing
    // no box at all shows the file was refused before any line was read.
    const std::string big(ParamImport::kMaxKitListBytes + 1, '\n');
    const juce::String lists[] = {at("fifo.allprm"), "/dev/zero",
                                  kit.path(),        kit.write("big.allprm", big).getFullPathName(),
                                  at("none"),        ""};
    const juce::String folderBefore = ParamImport::getLastKitFolder();
    for (const auto& list : lists)
        EXPECT_FALSE(ParamImport::importKit(list, model, boxes.reporter())) << list;
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ParamImport::getLastKitFolder(), folderBefore);
}

// loadFromFile reports a FIFO and /dev/zero as unreadable instead of reading from them.
TEST_F(Import, ParameterFilesAreReadAsRegularFilesOnly)
{
    ASSERT_EQ(::mkfifo(at("state.xml").toRawUTF8(), 0600), 0);
    ParamFileUtil files(&model, nullptr);
    EXPECT_EQ(files.loadFromFile(juce::File(at("state.xml"))),
              ParamFileUtil::LoadResult::unreadable);
    EXPECT_EQ(files.loadFromFile(juce::File("/dev/zero")), ParamFileUtil::LoadResult::unreadable);
}

// One hundred missing files give one hundred reports. The queue shows one box at a time and keeps
// at most kCapacity, and the ones shown are the first kCapacity in list order.
TEST_F(Import, HundredMissingFilesShowSixteenBoxesOneAfterAnother)
{
    std::string list;
    for (int i = 0; i < 100; ++i)
        list += "1,Missing" + std::to_string(i) + ".prm\n";
    std::vector<juce::String> onScreen;
    std::vector<std::function<void()>> close;
    // The queue hands over each message with a callback to call when its box closes; storing the
    // callbacks lets the test close the boxes one by one.
    MessageBoxQueue queue([&](const MessageBoxQueue::Message& m, std::function<void()> closed) {
        onScreen.push_back(m.text);
        close.push_back(std::move(closed));
    });
    ASSERT_TRUE(ParamImport::importKit(
        kit.write("kit.allprm", list).getFullPathName(), model,
        [&](const juce::String& t, const juce::String& m) { queue.push(t, m); }));
    ASSERT_EQ(onScreen.size(), 1u); // one at a time
    EXPECT_EQ(queue.size(), MessageBoxQueue::kCapacity);
    // The loop uses an index, not a range-for, because calling closed() shows the next box, which
    // pushes a new callback into close and can reallocate the vector.
    for (size_t i = 0; i < close.size(); ++i)
        close[i](); // grows as each box closes
    // After every box has closed, exactly kCapacity were shown and the other 84 reports never
    // appeared.
    ASSERT_EQ(onScreen.size(), size_t(MessageBoxQueue::kCapacity));
    EXPECT_EQ(onScreen[0], at("Missing0.prm"));
    EXPECT_EQ(onScreen[15], at("Missing15.prm"));
    EXPECT_EQ(queue.size(), 0);
}

} // namespace
} // namespace korvo::plg::test
