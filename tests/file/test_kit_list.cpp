// The kit list: line format with its level and pan conversions, and the kit loader.
#include "FileTestSupport.h"

#include "engine/file/InstParamFile.h"
#include "engine/file/KitList.h"

using namespace korvo;
using namespace korvo::test;

namespace {

// Exercises the kit list end to end: makeKitListLine writes one slot's line, isKitListFileName
// screens instrument names, and LoadKitParameter reads a list back. For each line,
// LoadKitParameter loads the named .prm from the list's folder and sets that slot's note, level
// and pan. Each test sets the kit globals and writes files into the fixture's folder. It then
// checks the globals, the window title, the posted notifications and the alerts the fixture
// records. The number parsers for the fields, kitIntValue and kitFloatValue, are checked last.
class KitListTest : public KitFileTest
{
protected:
    // Saves slot `slot` as an instrument file named `name`.prm into the test folder.
    void saveInstrument(int slot, const std::string& name)
    {
        // ASSERT_TRUE in a helper only returns from the helper, so a failed save ends the helper
        // but the calling test carries on.
        ASSERT_TRUE(SaveInstParam(path(name + ".prm"), slot));
    }
};

TEST_F(KitListTest, LinesAreWrittenWithTheirConversions)
{
    // The expected lines show level and pan both scaled by 127. Level is truncated: 0.5 gives
    // 63.5, written as 63. Pan is rounded: 0.5 gives 63.5, written as 64, and 0.25 gives 31.75,
    // written as 32.
    EXPECT_EQ(file::makeKitListLine(1, "Kick", 35, 1.0, 0.5), "1,Kick.prm,35,127,64\r\n");
    EXPECT_EQ(file::makeKitListLine(16, "Hi Hat", 52, 0.5, 0.0), "16,Hi Hat.prm,52,63,0\r\n");
    EXPECT_EQ(file::makeKitListLine(3, "S", 38, 0.0, 0.25), "3,S.prm,38,0,32\r\n");
    // 0.999 × 127 = 126.87 truncates to 126, and pan 1.0 is written as 127.
    EXPECT_EQ(file::makeKitListLine(3, "S", 38, 0.999, 1.0), "3,S.prm,38,126,127\r\n");
    // 0.75 × 127 = 95.25 rounds to 95, not 96.
    EXPECT_EQ(file::makeKitListLine(3, "S", 38, 0.0, 0.75), "3,S.prm,38,0,95\r\n");
}

// A comma, CR, LF or double quote in the name is refused; slashes, the empty name and UTF-8
// letters pass.
TEST_F(KitListTest, FileNamesThatWouldBreakALineAreRefused)
{
    const struct
    {
        const char* name;
        bool fits;
    } cases[] = {
        {"Kick", true},    {"Hi Hat/Open", true},  {"", true},          {"Kick,2", false},
        {"Kick\r", false}, {"Kick\nSnare", false}, {"12\" Tom", false}, {"Caf\xc3\xa9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file::isKitListFileName(c.name), c.fits) << c.name;
}

TEST_F(KitListTest, ASavedKitLoadsBackExactly)
{
    // These pans are written as 0, 32, 64 and 127, and the test expects each to read back exactly.
    const double pans[] = {0.0, 0.25, 0.5, 1.0};
    std::string list;
    for (int s = 0; s < 4; ++s) {
        gVoiceParam[s]->m_voiceLevel = 0.1 * (s + 1); // tells the instruments apart
        saveInstrument(s, "Inst" + std::to_string(s + 1));
        list += file::makeKitListLine(s + 1, "Inst" + std::to_string(s + 1), 60 + s, 1.0, pans[s]);
    }
    writeFile(path("MyKit.allprm"), list);
    // Resetting and reinitialising the kit before the load makes every checked value come from the
    // list and the .prm files, not from the values set in the loop.
    ResetKitModel();
    InitKitModel();

    EXPECT_TRUE(file::LoadKitParameter(path("MyKit.allprm")));

    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(gNoteNo[s], 60 + s);
        EXPECT_EQ(gInstLevel[s], 1.0);
        EXPECT_EQ(gInstPan[s], pans[s]);
        EXPECT_EQ(gVoiceParam[s]->m_voiceLevel, 0.1 * (s + 1));
        EXPECT_EQ(gVoiceParam[s]->m_name, L"Inst" + std::to_wstring(s + 1));
    }
    EXPECT_EQ(gNoteNo[4], 48); // no line: untouched
    // The title is the list's file name without its extension.
    EXPECT_EQ(g_WindowTitile, L"MyKit");
    // One PARAM_LOAD is posted per line, then one PrmUpdate and one PartUpdate after the whole
    // list.
    EXPECT_EQ(m_posted, (std::vector<std::string>{"PARAM_LOAD", "PARAM_LOAD", "PARAM_LOAD",
                                                  "PARAM_LOAD", "PrmUpdate", "PartUpdate"}));
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

TEST_F(KitListTest, FieldCountsDecideWhatALineSets)
{
    // Snare.prm is saved before slot 0's level changes, so it holds the earlier level, which the
    // loop expects to read back as 1.0.
    saveInstrument(0, "Snare");
    gVoiceParam[0]->m_voiceLevel = 0.5; // differs from the saved file
    struct Case
    {
        std::string line;
        int slot;
        int note;
        double level;
        double pan;
    };
    // Slot "3" is index 2. Three fields set level 1.0 and pan 0.5, and a fourth field is read as
    // level/127, so 100 gives about 0.787. Pan 64 reads back as exactly 0.5, and 64.9, parsed as a
    // float, reads as 64.9/128; 65 and 127 are divided by 127. Leading spaces and trailing junk in
    // a number are ignored, and "abc" reads as note 0.
    const Case cases[] = {
        {"3,Snare.prm,38\r\n", 2, 38, 1.0, 0.5},
        {"3,Snare.prm,38,100\r\n", 2, 38, 100.0 / 127, 0.5},
        {"3,Snare.prm,38,127,64\r\n", 2, 38, 1.0, 0.5},
        {"3,Snare.prm,38,127,65\r\n", 2, 38, 1.0, 65.0 / 127},
        {"3,Snare.prm,38,127,0\r\n", 2, 38, 1.0, 0.0},
        {"3,Snare.prm,38,127,127\r\n", 2, 38, 1.0, 1.0},
        {" 3,Snare.prm,38,12.5x,64.9\r\n", 2, 38, 12.5 / 127, 64.9f / 128.0},
        {"3,Snare.prm,38,127,64,9\r\n", 2, 41, 0.25, 0.75}, // six fields: loads only
        {" 3z,Snare.prm,abc\r\n", 2, 0, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        // The slot is preset to values no line writes, so a field that is not applied still shows
        // 41, 0.25 and 0.75.
        gNoteNo[c.slot] = 41;
        gInstLevel[c.slot] = 0.25;
        gInstPan[c.slot] = 0.75;
        gVoiceParam[c.slot]->m_voiceLevel = 0.5;
        writeFile(path("Kit.allprm"), c.line);
        EXPECT_TRUE(file::LoadKitParameter(path("Kit.allprm")));
        EXPECT_EQ(gNoteNo[c.slot], c.note) << c.line;
        EXPECT_DOUBLE_EQ(gInstLevel[c.slot], c.level) << c.line;
        EXPECT_DOUBLE_EQ(gInstPan[c.slot], c.pan) << c.line;
        EXPECT_EQ(gVoiceParam[c.slot]->m_voiceLevel, 1.0) << c.line; // Snare.prm was read
        EXPECT_EQ(gVoiceParam[c.slot]->m_name, L"Snare") << c.line;
    }
}

TEST_F(KitListTest, LinesEndAtCrLfLfOrCrAfterAByteOrderMarkAndNeedAValidSlot)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        std::string text;
        int named;    // instrument files named (each missing: one "not found" alert)
        int notes[3]; // of slots 1..3 afterwards; 0 where no line set it
    };
    // A.prm, B.prm and C.prm are never written, so each line that names a file adds one alert. CR
    // CR and LF CR are two line ends around an empty line, which is skipped. A byte order mark is
    // skipped only at the very start. In the last case the mark leads the second line's slot
    // field, which then is not a valid slot, so that line is dropped.
    const Case cases[] = {
        {"1,A.prm,35\r\n2,B.prm,38", 2, {35, 38, 0}}, // the last line without its end
        {"1,A.prm,35\n2,B.prm,38\n", 2, {35, 38, 0}}, // line feeds alone
        {"1,A.prm,35\r2,B.prm,38\r", 2, {35, 38, 0}}, // carriage returns alone
        {"1,A.prm,35\r\n2,B.prm,38\n3,C.prm,40\r", 3, {35, 38, 40}}, // mixed
        {"1,A.prm,35\r\n\r\n2,B.prm\r\n", 2, {35, 0, 0}},            // an empty line is skipped
        {"1,A.prm,35\r\r2,B.prm,38\n\r3,C.prm,40", 3, {35, 38, 40}}, // CR CR, LF CR: empty
        {"1,A.prm\r\n", 1, {0, 0, 0}},                               // two fields: the file only
        {bom + "1,A.prm,35\r\n2,B.prm,38\r\n", 2, {35, 38, 0}},      // the mark is skipped
        {bom + "1,A.prm,35\r2,B.prm,38", 2, {35, 38, 0}},
        {"1,A.prm,35\r\n" + bom + "2,B.prm,38\r\n", 1, {35, 0, 0}}, // only at the start
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 3; ++s)
            gNoteNo[s] = 0;
        // Alerts build up across cases, so each case counts only those added after this point.
        const std::size_t before = m_dialogs.alerts().size();
        g_WindowTitile = L"Before";
        writeFile(path("Kit.allprm"), c.text);
        EXPECT_TRUE(file::LoadKitParameter(path("Kit.allprm")));
        EXPECT_EQ(static_cast<int>(m_dialogs.alerts().size() - before), c.named) << c.text;
        EXPECT_EQ(g_WindowTitile, L"Kit") << c.text;
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(gNoteNo[s], c.notes[s]) << c.text << " slot " << s + 1;
    }
}

TEST_F(KitListTest, AListWithoutAUsableLineSaysSoAndKeepsTheTitle)
{
    const std::string cases[] = {
        "",
        "0,A.prm,35\r\n17,B.prm,38\r\n-1,C.prm,1\r\n", // no slot 1..16
        "\r\n1\r\nnothing\r\n",                        // no "," in a line
        "1,A.prm,35\xff\r\n",                          // not UTF-8
        "\x89PNG\r\n\x1a\n",                           // not a kit list at all
    };
    for (const std::string& text : cases) {
        const std::size_t before = m_dialogs.alerts().size();
        m_posted.clear();
        g_WindowTitile = L"Before";
        writeFile(path("Kit.allprm"), text);
        EXPECT_TRUE(file::LoadKitParameter(path("Kit.allprm")));
        // Each failed list gives exactly one alert, whatever the cause, and the load still returns
        // true.
        ASSERT_EQ(m_dialogs.alerts().size(), before + 1) << text;
        EXPECT_EQ(m_dialogs.alerts().back().messageText,
                  path("Kit.allprm") + " could not be read as a kit list");
        EXPECT_EQ(g_WindowTitile, L"Before") << text;
        EXPECT_TRUE(m_posted.empty()) << text;
    }
    // Slot 1 still holds 35 after all five lists.
    EXPECT_EQ(gNoteNo[0], 35);
}

TEST_F(KitListTest, InstrumentFilesReadInPartAreNamedInOneAlert)
{
    gVoiceParam[0]->m_voiceLevel = 0.3; // written after the partials
    saveInstrument(0, "Good");
    const std::string good = readFile(path("Good.prm"));
    // Cut.prm is Good.prm's text up to the third partial's tag, so it reads only in part and lacks
    // the voice level written after that tag.
    writeFile(path("Cut.prm"), good.substr(0, good.find("<m_partialParam3")));
    writeFile(path("Foreign.prm"), "\x89PNG\r\n\x1a\n");
    writeFile(path("Kit.allprm"), "1,Cut.prm,40\r\n2,Good.prm,41\r\n3,Gone.prm,42\r\n"
                                  "4,Foreign.prm,43\r\n");
    file::KitLoadReport report;
    // Through the report, the two files read in part are returned in list order; the missing
    // Gone.prm is not counted among them.
    EXPECT_TRUE(file::LoadKitParameter(path("Kit.allprm"), &report));

    EXPECT_EQ(report.instrumentReadErrors, 2);
    EXPECT_EQ(report.unreadInstruments,
              (std::vector<std::string>{path("Cut.prm"), path("Foreign.prm")}));
    // The missing file's alert came as it was met; the read errors come in one, after the
    // kit is in place.
    const std::vector<AlertRequest> alerts = m_dialogs.alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].messageText, path("Gone.prm") + " not found");
    const AlertRequest& alert = alerts[1];
    EXPECT_EQ(alert.messageText,
              "Instrument files of " + path("Kit.allprm") + " could not be read whole");
    EXPECT_EQ(alert.informativeText, path("Cut.prm") + "\n" + path("Foreign.prm") + "\n" +
                                         file::instParamReadErrorAdvice());
    EXPECT_EQ(m_posted.back(), "PartUpdate");
    EXPECT_EQ(g_WindowTitile, L"Kit");
    // What was read still applies: the cut file's voice, with the fields it lacks blank.
    EXPECT_EQ(gVoiceParam[0]->m_name, L"Cut");
    // The cut slot gets a default VoiceParam's level instead of the saved 0.3.
    EXPECT_EQ(gVoiceParam[0]->m_voiceLevel, VoiceParam().m_voiceLevel);
    EXPECT_EQ(gVoiceParam[1]->m_name, L"Good");
    EXPECT_EQ(gVoiceParam[1]->m_voiceLevel, 0.3);
    // Nothing usable was read from Foreign.prm, yet the slot's name is the file's stem and its
    // line's note still applies.
    EXPECT_EQ(gVoiceParam[3]->m_name, L"Foreign");
    EXPECT_EQ(gNoteNo[3], 43);
}

TEST_F(KitListTest, MissingFilesAlertInListOrderAndLinesStillApply)
{
    // Slot 5 is listed before slot 2, and the alerts follow the list's order, not slot order.
    writeFile(path("Kit.allprm"), "5,Gone.prm,70,127,0\r\n2,Lost.prm,71\r\n");
    EXPECT_TRUE(file::LoadKitParameter(path("Kit.allprm")));
    ASSERT_EQ(m_dialogs.alerts().size(), 2u);
    EXPECT_EQ(m_dialogs.alerts()[0].messageText, path("Gone.prm") + " not found");
    EXPECT_EQ(m_dialogs.alerts()[1].messageText, path("Lost.prm") + " not found");
    EXPECT_EQ(gNoteNo[4], 70);
    EXPECT_EQ(gInstPan[4], 0.0);
    EXPECT_EQ(gNoteNo[1], 71);
    // No file was read for slot 5, so it keeps the name NO NAME while its note and pan are set.
    EXPECT_EQ(gVoiceParam[4]->m_name, L"NO NAME");
}

TEST_F(KitListTest, AnUnreadableListSaysSo)
{
    // A list that cannot be opened still returns true; the failure shows only as the alert, with
    // the title and notifications untouched.
    EXPECT_TRUE(file::LoadKitParameter(path("Absent.allprm")));
    ASSERT_EQ(m_dialogs.alerts().size(), 1u);
    EXPECT_EQ(m_dialogs.alerts()[0].messageText,
              path("Absent.allprm") + " could not be read as a kit list");
    EXPECT_EQ(g_WindowTitile, L"NO TITLE");
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(KitListTest, TheMenuFrontAsksForAKitList)
{
    // With no scripted choice the fixture's open panel is cancelled, which returns false and
    // changes nothing.
    EXPECT_FALSE(LoadKitParameter()); // cancelled
    ASSERT_EQ(m_dialogs.openPanels().size(), 1u);
    EXPECT_EQ(m_dialogs.openPanels()[0].fileTypes, std::vector<std::string>{"allprm"});
    EXPECT_EQ(m_dialogs.openPanels()[0].message, "Parameters File(*.allprm)");
    EXPECT_EQ(g_WindowTitile, L"NO TITLE");
    EXPECT_TRUE(m_posted.empty());

    writeFile(path("Chosen.allprm"), "1,A.prm,40\r\n");
    // The next open panel returns this path, so the list loads with the title taken from
    // Chosen.allprm.
    m_dialogs.scriptOpenPanel(path("Chosen.allprm"));
    EXPECT_TRUE(LoadKitParameter());
    EXPECT_EQ(gNoteNo[0], 40);
    EXPECT_EQ(g_WindowTitile, L"Chosen");
}

TEST_F(KitListTest, NumbersParseLikeThePlatformsStringValues)
{
    // A leading space and a sign are accepted, parsing stops at the first non-digit, no digits
    // give 0, and values beyond the 32-bit int range saturate to its ends.
    EXPECT_EQ(file::kitIntValue("  42abc"), 42);
    EXPECT_EQ(file::kitIntValue("-7"), -7);
    EXPECT_EQ(file::kitIntValue("+8"), 8);
    EXPECT_EQ(file::kitIntValue("x1"), 0);
    EXPECT_EQ(file::kitIntValue(""), 0);
    EXPECT_EQ(file::kitIntValue("99999999999999"), 2147483647);
    EXPECT_EQ(file::kitIntValue("-99999999999999"), -2147483647 - 1);
    // A bare leading or trailing point and an exponent are accepted. An exponent without digits is
    // ignored, so 5e gives 5, and a leading e gives 0. Results beyond the float range saturate to
    // the largest finite float.
    EXPECT_EQ(file::kitFloatValue(" 63.5 "), 63.5f);
    EXPECT_EQ(file::kitFloatValue(".5"), 0.5f);
    EXPECT_EQ(file::kitFloatValue("7."), 7.0f);
    EXPECT_EQ(file::kitFloatValue("1e3"), 1000.0f);
    EXPECT_EQ(file::kitFloatValue("5e-1"), 0.5f);
    EXPECT_EQ(file::kitFloatValue(" -2.5E+2x"), -250.0f);
    EXPECT_EQ(file::kitFloatValue("5e"), 5.0f);
    EXPECT_EQ(file::kitFloatValue("5e+"), 5.0f);
    EXPECT_EQ(file::kitFloatValue("e5"), 0.0f);
    EXPECT_EQ(file::kitFloatValue("1e999"), 3.40282347e+38f);
    EXPECT_EQ(file::kitFloatValue("-"), 0.0f);
    // Far beyond the float range: stays finite.
    EXPECT_EQ(file::kitFloatValue(std::string(60, '9')), 3.40282347e+38f);
}

} // namespace
