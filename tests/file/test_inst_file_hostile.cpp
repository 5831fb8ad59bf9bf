// Hostile instrument files: refused before the XML reader sees them, or read without
// crashing, hanging or aliasing one object as another.
#include "FileTestSupport.h"

#include "engine/file/InstArchiveCheck.h"
#include "engine/file/InstParamFile.h"

#include <unistd.h>

using namespace korvo;
using namespace korvo::test;
using korvo::file::ArchiveRefusal;

namespace {

const std::string kVoiceCount = "<count>1</count>\n\t\t<item_version>0</item_version>";
const std::string kSecondPoint = "<px class_id_reference=\"9\" object_id=\"_4\">";
const std::string kListCount = "<count>2</count>";

class HostileFileTest : public KitFileTest
{
};

TEST_F(HostileFileTest, HostileArchivesAreRefusedAndNoSlotIsReplaced)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    const std::string legacy = readFile(dataPath("Version0.prm"));
    struct Case
    {
        const char* what;
        std::string text;
        ArchiveRefusal refusal;
    };
    const Case cases[] = {
        {"object reference outside the noise record",
         replaceFirst(golden, kSecondPoint,
                      "<px class_id_reference=\"9\" object_id_reference=\"_3\">"),
         ArchiveRefusal::objectReference},
        {"reference with spaces around '='",
         replaceFirst(golden, kSecondPoint,
                      "<px class_id_reference=\"9\"  object_id_reference = \"_3\">"),
         ArchiveRefusal::objectReference},
        {"65 voices",
         replaceFirst(golden, kVoiceCount, "<count>65</count>\n\t\t<item_version>0</item_version>"),
         ArchiveRefusal::countTooLarge},
        {"negative voice count",
         replaceFirst(golden, kVoiceCount, "<count>-1</count>\n\t\t<item_version>0</item_version>"),
         ArchiveRefusal::countTooLarge},
        {"100001 points", replaceFirst(golden, kListCount, "<count>100,001</count>"),
         ArchiveRefusal::countTooLarge},
        {"huge point count",
         replaceFirst(golden, kListCount, "<count> 99999999999999999999999</count>"),
         ArchiveRefusal::countTooLarge},
        {"end tag longer than any element name",
         replaceFirst(golden, "</X>", "</" + std::string(65, 'X') + ">"),
         ArchiveRefusal::nameTooLong},
        {"1025 metallic entries",
         replaceFirst(legacy, "<count>2</count>\n\t\t\t<item_version>1</item_version>",
                      "<count>1025</count>\n\t\t\t<item_version>1</item_version>"),
         ArchiveRefusal::countTooLarge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file::checkInstArchive(c.text), c.refusal) << c.what;

        ResetKitModel();
        InitKitModel();
        m_log.clear();
        m_posted.clear();
        for (VoiceParam* v : gVoiceParam)
            v->m_voiceLevel = 0.3;
        writeFile(path("Evil.prm"), c.text);
        LoadInstParam(path("Evil.prm"), 5);
        for (const VoiceParam* v : gVoiceParam)
            EXPECT_EQ(v->m_voiceLevel, 0.3) << c.what;
        EXPECT_EQ(gVoiceParam[5]->m_name, L"Evil") << c.what;
        EXPECT_EQ(posted("PARAM_LOAD"), 1) << c.what;
        EXPECT_EQ(m_log.text(), "Parameter File Read Error!!") << c.what;
    }
}

TEST_F(HostileFileTest, BoundsAndLegitimateLookalikesAreAccepted)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    EXPECT_EQ(file::checkInstArchive(golden), ArchiveRefusal::none);
    // The legacy noise record may share its entries.
    EXPECT_EQ(file::checkInstArchive(readFile(dataPath("Version0.prm"))), ArchiveRefusal::none);
    EXPECT_EQ(file::checkInstArchive(
                  replaceFirst(golden, "<m_name>Kick<", "<m_name>object_id_reference=\"_1\"<")),
              ArchiveRefusal::none);
    EXPECT_EQ(file::checkInstArchive(replaceFirst(
                  golden, kVoiceCount, "<count>64</count>\n\t\t<item_version>0</item_version>")),
              ArchiveRefusal::none);
    EXPECT_EQ(file::checkInstArchive(replaceFirst(golden, kListCount, "<count>100,000</count>")),
              ArchiveRefusal::none);
    EXPECT_EQ(
        file::checkInstArchive(replaceFirst(golden, "</X>", "</" + std::string(64, 'X') + ">")),
        ArchiveRefusal::none);
}

TEST_F(HostileFileTest, FilesAbove64MegabytesAreNotRead)
{
    const std::string big = path("Big.prm");
    writeFile(big, "");
    ASSERT_EQ(::truncate(big.c_str(), 64 * 1024 * 1024 + 1), 0); // sparse: nothing written
    gVoiceParam[1]->m_voiceLevel = 0.3;
    LoadInstParam(big, 1);
    EXPECT_EQ(gVoiceParam[1]->m_voiceLevel, 0.3);
    EXPECT_EQ(gVoiceParam[1]->m_name, L"Big");
    EXPECT_EQ(m_log.text(), "Parameter File Read Error!!");
    EXPECT_EQ(posted("PARAM_LOAD"), 1);
}

// Archives that pass the checks but would mislead Boost's pointer reader; ours reads every
// item by value, so each of these is at worst a read error.
TEST_F(HostileFileTest, DamagedBookkeepingNeverCrashes)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    const std::string firstPoint =
        "<px class_id=\"9\" tracking_level=\"1\" version=\"1\" object_id=\"_3\">";
    const std::string cases[] = {
        // Ends right after the root: the archive's closing read meets the end of input.
        golden.substr(0, golden.find("</boost_serialization>")),
        golden.substr(0, golden.find("</Root>") + 6),
        // A null pointer where a point should be.
        replaceFirst(golden, firstPoint, "<px class_id=\"-1\">"),
        // A point that repeats the id of the metallic record before it.
        replaceFirst(golden, kSecondPoint, "<px class_id_reference=\"9\" object_id=\"_2\">"),
        // A point without any id (the reader would reuse the previous one).
        replaceFirst(golden, kSecondPoint, "<px>"),
        // A class id out of sequence on a pointer, and a wild one.
        replaceFirst(golden, firstPoint,
                     "<px class_id=\"40\" tracking_level=\"1\" version=\"1\" object_id=\"_3\">"),
        replaceFirst(golden, "<item class_id=\"2\"", "<item class_id=\"32767\""),
        // Broken XML.
        replaceFirst(golden, "<m_color>", "<m_color"),
        std::string("<?xml"),
        std::string(),
    };
    for (const std::string& text : cases) {
        writeFile(path("Odd.prm"), text);
        LoadInstParam(path("Odd.prm"), 3);
        EXPECT_EQ(gVoiceParam[3]->m_name, L"Odd");
    }
}

TEST_F(HostileFileTest, UnreadableFilesAreReadErrors)
{
    ASSERT_EQ(::mkdir(path("Folder.prm").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(path("Pipe.prm").c_str(), 0644), 0);
    for (const char* name : {"Folder.prm", "Pipe.prm"}) {
        m_log.clear();
        LoadInstParam(path(name), 0);
        EXPECT_EQ(m_log.text(), "Parameter File Read Error!!") << name;
    }
    EXPECT_EQ(posted("PARAM_LOAD"), 2);
}

} // namespace
