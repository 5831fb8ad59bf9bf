// The instrument file: exact bytes of a saved slot, round trips, legacy files, the repairs
// made while reading and writing, and the reader's error handling.
#include "FileTestSupport.h"

#include "engine/file/InstParamFile.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/synth/SndVCF.h"

#include <sys/stat.h>

using namespace korvo;
using namespace korvo::test;

namespace {

class InstFileTest : public KitFileTest
{
protected:
    // Saves a slot and returns the file's bytes.
    std::string saved(int slot, const std::string& name = "Kick.prm")
    {
        // EXPECT_TRUE reports a failed save but still returns whatever the file holds, possibly an
        // empty string.
        EXPECT_TRUE(SaveInstParam(path(name), slot));
        return readFile(path(name));
    }

    // Writes text to a file and loads it into a slot.
    void loadText(const std::string& text, int slot, const std::string& name = "In.prm")
    {
        writeFile(path(name), text);
        LoadInstParam(path(name), slot);
    }
};

TEST_F(InstFileTest, BuiltInSlotSavesAsTheGoldenFile)
{
    // Besides matching the golden bytes, saving renames the slot after the file. It logs only the
    // header line and writes sample counts with a thousands separator.
    const std::string bytes = saved(0);
    EXPECT_EQ(bytes, readFile(dataPath("Kick.prm")));
    EXPECT_EQ(gVoiceParam[0]->m_name, L"Kick");
    EXPECT_NE(bytes.find("<m_sample>88,200</m_sample>"), std::string::npos);
    EXPECT_EQ(m_log.text(), "-- ParameterDrum --\n");
}

TEST_F(InstFileTest, LoadReplacesTheGivenSlotInPlaceWhateverItsCode)
{
    // The slot and edit pointers are kept to prove the load writes into the existing VoiceParam
    // instead of swapping in a new one.
    VoiceParam* const slot4 = gVoiceParam[4];
    gpCurEditVoice = slot4;
    g_curEditInst = 4;
    // These are markers: slot 0's level shows other slots stay untouched, partial 3's type must
    // become the file's NOP, and the cutoff entry shows the load rebuilt those rows.
    gVoiceParam[0]->m_voiceLevel = 0.25;
    gVoiceParam[4]->m_partialParam[3].m_type = SQUARE;
    gVCFCutoffOffset[4][0][127] = -1.0f;

    LoadInstParam(dataPath("Kick.prm"), 4);

    EXPECT_EQ(gVoiceParam[4], slot4);
    EXPECT_EQ(gpCurEditVoice, slot4);
    EXPECT_EQ(slot4->m_name, L"Kick");
    EXPECT_EQ(slot4->m_voiceNo, 0); // from the file
    EXPECT_EQ(slot4->m_partialParam[3].m_type, NOP);
    EXPECT_EQ(gVoiceParam[0]->m_voiceLevel, 0.25); // slot 1 untouched
    EXPECT_NE(gVCFCutoffOffset[4][0][127], -1.0f); // rows rebuilt
    EXPECT_EQ(posted("PARAM_LOAD"), 1);
    EXPECT_TRUE(slot4->m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints.IsUndoEmpty());
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

TEST_F(InstFileTest, RoundTripsAreByteIdentical)
{
    // Values that survive a load, away from their defaults.
    VoiceParam& v = *gVoiceParam[2];
    // The name needs XML escaping and is reused as the file name, since saving and loading name
    // the slot after the file.
    v.m_name = L"Caf\u00e9 <&> \"'";
    v.m_voicePan = 0.125;
    v.m_noteOffAction = 3;
    v.m_partialParam[1].m_biquad2.m_type = BQF_LOWSHELF;
    v.m_partialParam[1].m_vcfParam.m_velocityDepth = 0.5;
    v.m_partialParam[1].m_metallic.m_num = 9;
    ControlPointList& vca = v.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    vca.m_bActive = true;
    vca.m_envID = ENV_VCA;
    // The sustain flag, point and release on the second VCA point make these fields part of the
    // round trip.
    vca.list[1]->Sustain = 1;
    vca.list[1]->bpPoint = tagPOINT{12.5, -3.0};
    vca.SetRelease();

    const std::string first = saved(2, "Caf\u00e9 <&> \"'.prm");
    EXPECT_NE(first.find("<m_name>Caf\u00e9 &lt;&amp;&gt; &quot;&apos;</m_name>"),
              std::string::npos);
    LoadInstParam(path("Caf\u00e9 <&> \"'.prm"), 9);
    EXPECT_EQ(gVoiceParam[9]->m_name, L"Caf\u00e9 <&> \"'");
    const std::string second = saved(9, "Caf\u00e9 <&> \"'.prm");
    // Only the slot code differs.
    EXPECT_EQ(replaceFirst(second, "<type>OH</type>", "<type>LT</type>"), first);

    // The golden file read into another slot and saved again.
    LoadInstParam(dataPath("Kick.prm"), 15);
    // Slot 15 writes MA where slot 0 wrote BD; with that tag restored, the bytes equal the golden
    // file.
    EXPECT_EQ(replaceFirst(saved(15), "<type>MA</type>", "<type>BD</type>"),
              readFile(dataPath("Kick.prm")));
}

TEST_F(InstFileTest, VersionZeroRecordsReadWithTheirDefaults)
{
    // The pointer is kept to show the version-0 file's noise record does not replace the kit's.
    NoiseGeneratorParam* const noise = gNoiseParam;
    gbManualOffsetNote = false;
    // The 11 must give way to the MetallicParam default of 6, because the slot's partials are
    // reset to defaults and the version-0 record supplies none.
    gVoiceParam[6]->m_partialParam[0].m_metallic.m_num = 11;

    LoadInstParam(dataPath("Version0.prm"), 6);

    const VoiceParam& v = *gVoiceParam[6];
    EXPECT_EQ(v.m_name, L"Version0");
    EXPECT_EQ(v.m_voiceLevel, 0.75);
    EXPECT_EQ(v.m_voicePan, 0.5);
    EXPECT_EQ(v.m_partialParam[0].m_vcfParam.m_velocityDepth, 1.0);
    EXPECT_EQ(v.m_partialParam[0].m_metallic.m_num, 6); // the record's defaults
    EXPECT_EQ(v.m_partialParam[2].gNoteNo, 60);
    const ControlPointList& vca = v.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    ASSERT_EQ(vca.Count(), 1);
    EXPECT_EQ(vca.list[0]->m_sample, 88200);
    EXPECT_EQ(vca.list[0]->Type, 4);
    // The legacy noise record is read and dropped; a slot code leaves the flags alone.
    EXPECT_EQ(gNoiseParam, noise);
    EXPECT_FALSE(gbManualOffsetNote);
    EXPECT_EQ(m_log.text().find("Error"), std::string::npos) << m_log.text();
}

// A legacy kit fills slots from 0 in file order whatever slot is passed. The passed slot 7 only
// takes the file's name and keeps level 1.0, and the file's noise record replaces gNoiseParam and
// sets gbManualOffsetNote.
TEST_F(InstFileTest, LegacyWholeKitFillsSlotsInOrder)
{
    NoiseGeneratorParam* const noise = gNoiseParam;
    gbManualOffsetNote = false;
    gVoiceParam[2]->m_voiceLevel = 0.5;

    LoadInstParam(dataPath("LegacyKit.prm"), 7);

    EXPECT_EQ(gVoiceParam[0]->m_partialParam[0].gNoteNo, 60);
    EXPECT_EQ(gVoiceParam[1]->m_partialParam[0].gNoteNo, 61);
    EXPECT_EQ(gVoiceParam[0]->m_name, L"First");
    EXPECT_EQ(gVoiceParam[1]->m_voiceNo, 1);
    EXPECT_EQ(gVoiceParam[2]->m_voiceLevel, 0.5); // no third voice in the file
    EXPECT_EQ(gVoiceParam[7]->m_name, L"LegacyKit");
    EXPECT_EQ(gVoiceParam[7]->m_voiceLevel, 1.0);
    EXPECT_TRUE(gbManualOffsetNote);
    EXPECT_NE(gNoiseParam, noise);
    EXPECT_EQ(gNoiseParam->Metallic.size(), 32u);
}

TEST_F(InstFileTest, LegacyNoiseFileOnlyRenamesTheSlot)
{
    gbManualOffsetNote = false;
    // Saving before and after under the same name must give identical bytes, proving the load
    // changed nothing but the name and the flag.
    const std::string before = saved(3, "Before.prm");

    LoadInstParam(dataPath("LegacyNoise.prm"), 3);

    EXPECT_TRUE(gbManualOffsetNote);
    EXPECT_EQ(gVoiceParam[3]->m_name, L"LegacyNoise");
    EXPECT_EQ(saved(3, "Before.prm"), before);
    EXPECT_EQ(posted("PARAM_LOAD"), 1);
}

TEST_F(InstFileTest, MissingFileAlertsAndChangesNothing)
{
    // A missing file raises one alert naming the path, leaves the slot's name and fields alone and
    // posts nothing.
    LoadInstParam(path("Nowhere.prm"), 2);

    ASSERT_EQ(m_dialogs.alerts().size(), 1u);
    EXPECT_EQ(m_dialogs.alerts()[0].messageText, path("Nowhere.prm") + " not found");
    EXPECT_EQ(gVoiceParam[2]->m_name, L"NO NAME");
    EXPECT_EQ(posted("PARAM_LOAD"), 0);
}

// Three repairs are checked: an m_offsetFreq of 5 becomes 10, m_bKorvoSet is cleared, and a
// one-point wave-shaping list becomes two points. The saved file keeps the unrepaired values while
// the record in memory is repaired, and loading repairs again.
TEST_F(InstFileTest, RepairsApplyOnReadingAndInMemoryOnWriting)
{
    PartialParam& p = gVoiceParam[1]->m_partialParam[2];
    p.m_vcfParam.m_offsetFreq = 5.0;
    p.m_metallic.m_bKorvoSet = true;
    p.m_waveShaping.m_controlPoints.RemoveAll();
    p.m_waveShaping.m_controlPoints.AddPoint(0.5, 0.25, false, false);

    const std::string text = saved(1, "Repair.prm");

    // The file keeps the values from before the repair ...
    EXPECT_NE(text.find("<m_offsetFreq>5.00000000000000000e+00</m_offsetFreq>"), std::string::npos);
    EXPECT_NE(text.find("<m_bKorvoSet>1</m_bKorvoSet>"), std::string::npos);
    EXPECT_NE(text.find("<count>1</count>\n\t\t\t\t\t\t\t<item_version>1</item_version>\n"
                        "\t\t\t\t\t\t\t<item>\n\t\t\t\t\t\t\t\t<px class_id_reference=\"9\" "
                        "object_id=\"_"),
              std::string::npos);
    // ... while the record has been repaired.
    EXPECT_EQ(p.m_vcfParam.m_offsetFreq, 10.0);
    EXPECT_FALSE(p.m_metallic.m_bKorvoSet);
    ASSERT_EQ(p.m_waveShaping.m_controlPoints.Count(), 2);

    LoadInstParam(path("Repair.prm"), 12);
    const PartialParam& q = gVoiceParam[12]->m_partialParam[2];
    EXPECT_EQ(q.m_vcfParam.m_offsetFreq, 10.0);
    EXPECT_FALSE(q.m_metallic.m_bKorvoSet);
    ASSERT_EQ(q.m_waveShaping.m_controlPoints.Count(), 2);
    // The repaired list runs from x -1 on its first point to y 1 on its second, and the first
    // point's x is not fixed.
    EXPECT_EQ(q.m_waveShaping.m_controlPoints.list[0]->m_x, -1.0);
    EXPECT_EQ(q.m_waveShaping.m_controlPoints.list[1]->m_y, 1.0);
    EXPECT_FALSE(q.m_waveShaping.m_controlPoints.list[0]->FixedX());
}

// sizeX, ofsX and ofsY are class-wide statics that each loaded point overwrites, so the last point
// read wins. The first point's sizeX of 30 and ofsX of 5 end up as 7 and 3.
TEST_F(InstFileTest, PointsSetTheClassWideMarkerValues)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    ControlPoint::sizeX = 9;
    loadText(replaceFirst(replaceFirst(golden, "<sizeX>7</sizeX>", "<sizeX>30</sizeX>"),
                          "<ofsX>3</ofsX>", "<ofsX>5</ofsX>"),
             0);
    EXPECT_EQ(ControlPoint::sizeX, 7);
    EXPECT_EQ(ControlPoint::ofsX, 3); // the last point read had 3
    // rfind edits only the last point; 14 is the length of <ofsY>3</ofsY>. That point is read
    // last, so its 4 remains.
    loadText(std::string(golden).replace(golden.rfind("<ofsY>3</ofsY>"), 14, "<ofsY>4</ofsY>"), 0);
    EXPECT_EQ(ControlPoint::ofsY, 4);
    // Restores the static so later tests see the usual value.
    ControlPoint::ofsY = 3;
}

TEST_F(InstFileTest, IntegersReadWithOrWithoutSeparators)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    // The file writes m_fs as 44,100, and the reader must also accept a plain 48000 without
    // logging an error.
    loadText(replaceFirst(golden, "<m_fs>44,100</m_fs>", "<m_fs>48000</m_fs>"), 5);
    EXPECT_EQ(gVoiceParam[5]->m_partialParam[0].m_vcfParam.m_fs, 48000);
    EXPECT_EQ(m_log.text().find("Error"), std::string::npos);
}

// Errors inside a record are handled where the record says; newer versions fail there.
TEST_F(InstFileTest, ErrorsAreHandledByTheRecordThatOwnsThem)
{
    // Each case reloads a fresh kit and compares the first logged line containing Error. A record
    // that handles its own error logs its message with a newline, while a file-level failure logs
    // one without. In every case slot 4 is still renamed In.
    const std::string golden = readFile(dataPath("Kick.prm"));
    struct Case
    {
        const char* what;
        std::string text;
        const char* firstError;
    };
    const Case cases[] = {
        {"newer MetallicParam",
         replaceFirst(golden, "<m_metallic class_id=\"4\" tracking_level=\"1\" version=\"0\"",
                      "<m_metallic class_id=\"4\" tracking_level=\"1\" version=\"1\""),
         "Partial Parameter Error!!\n"},
        {"newer PartialParam",
         replaceFirst(golden, "<m_partialParam1 class_id=\"3\" tracking_level=\"0\" version=\"1\"",
                      "<m_partialParam1 class_id=\"3\" tracking_level=\"0\" version=\"2\""),
         "Parameter File Read Error!!"},
        {"newer ControlPoint",
         replaceFirst(golden, "tracking_level=\"1\" version=\"1\" object_id=\"_3\"",
                      "tracking_level=\"1\" version=\"7\" object_id=\"_3\""),
         "EnvParam Error!!\n"},
        {"bad biquad value", replaceFirst(golden, "<m_freq>1.0", "<m_freq>x1.0"),
         "BiquadParam Error!!\n"},
        {"wrong signature",
         replaceFirst(golden, "serialization::archive", "serialization::archivX"),
         "Parameter File Read Error!!"},
        {"cut off between records", golden.substr(0, golden.find("<m_partialParam1")),
         "Parameter File Read Error!!"},
    };
    for (const Case& c : cases) {
        m_log.clear();
        // Reset then init gives each case a fresh kit, so one case's partial reads cannot leak
        // into the next.
        ResetKitModel();
        InitKitModel();
        loadText(c.text, 4);
        std::string firstError;
        for (const std::string& line : m_log.messages())
            if (line.find("Error") != std::string::npos && firstError.empty())
                firstError = line;
        EXPECT_EQ(firstError, c.firstError) << c.what;
        EXPECT_EQ(gVoiceParam[4]->m_name, L"In") << c.what;
    }
}

TEST_F(InstFileTest, AFailedReadAppliesWhatWasRead)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    // Breaks the file inside partial 2, after partial 1 has been read.
    const std::size_t at = golden.find("<m_partialParam2>");
    loadText(golden.substr(0, at) + "<oops", 8);
    // A failed read still posts PARAM_LOAD once and renames the slot after the file.
    EXPECT_NE(m_log.text().find("Parameter File Read Error!!"), std::string::npos);
    EXPECT_EQ(gVoiceParam[8]->m_partialParam[0].m_partialLevel, 0.7);
    EXPECT_EQ(gVoiceParam[8]->m_partialParam[1].m_type, SAW); // the record's default
    EXPECT_EQ(gVoiceParam[8]->m_name, L"In");
    EXPECT_EQ(posted("PARAM_LOAD"), 1);
}

// The readInstArchive cases show how m_name is read as UTF-8. An invalid byte becomes U+FFFD, an
// embedded NUL is dropped and a cut-off sequence gives one U+FFFD. An entity is unescaped, and
// none of these fails the read.
TEST_F(InstFileTest, ReadingNamesAsUtf8)
{
    const std::string golden = readFile(dataPath("Kick.prm"));
    struct Case
    {
        std::string inFile;
        std::wstring read;
    };
    const Case cases[] = {
        {"Caf\xc3\xa9", L"Caf\u00e9"},
        {"A\xff"
         "B",
         L"A\uFFFDB"},
        {std::string("A\0B", 3), L"AB"},
        {"\xe2\x82", L"\uFFFD"},
        {"x &amp; y", L"x & y"},
    };
    for (const Case& c : cases) {
        const file::InstArchiveContents contents = file::readInstArchive(
            replaceFirst(golden, "<m_name>Kick<", "<m_name>" + c.inFile + "<"));
        EXPECT_TRUE(contents.readOk);
        ASSERT_EQ(contents.voices.size(), 1u);
        EXPECT_EQ(contents.voices[0]->m_name, c.read);
    }
}

// A directory at the target path makes the final replacement fail. The save returns false, leaves
// the directory and its file alone, logs the write error, and still renames slot 0 after the file.
TEST_F(InstFileTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    // A folder in the way of the rename.
    ASSERT_EQ(::mkdir(path("Taken.prm").c_str(), 0755), 0);
    writeFile(path("Taken.prm/keep"), "x");
    EXPECT_FALSE(SaveInstParam(path("Taken.prm"), 0));
    EXPECT_EQ(readFile(path("Taken.prm/keep")), "x");
    EXPECT_EQ(gVoiceParam[0]->m_name, L"Taken");
    EXPECT_NE(m_log.text().find("Parameter File Write Error!!"), std::string::npos);
    // No temporary file left behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
        entries += e.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0);

    // A folder that does not exist.
    EXPECT_FALSE(SaveInstParam(path("missing/Kick.prm"), 0));

    // Success replaces an older file.
    writeFile(path("Kick.prm"), "old");
    EXPECT_TRUE(SaveInstParam(path("Kick.prm"), 0));
    EXPECT_EQ(readFile(path("Kick.prm")), readFile(dataPath("Kick.prm")));
}

TEST_F(InstFileTest, LoadDefaultParamLoadsNothing)
{
    // Returns 0 and posts no PARAM_LOAD.
    EXPECT_EQ(loadDefaultParam(), 0);
    EXPECT_EQ(posted("PARAM_LOAD"), 0);
}

} // namespace
