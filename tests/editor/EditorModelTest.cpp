// The instrument editor's plain logic: the value boxes' fields, solo and mute, the audition
// against a recording engine and a hand-ticked timer, and the dialogs' entries.
#include "app/editor/model/Audition.h"
#include "app/editor/model/DialogEntries.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/editor/model/InstEditParams.h"
#include "app/editor/model/PartialSoloMute.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "tests/editor/AuditionDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// ---- value boxes ----------------------------------------------------------------------

struct BoxCase
{
    // Value box number given to setValueBoxField and valueBoxField. Id 8, the base note, stores an
    // integer, so it is left out of these cases and tested on its own below.
    int id;
    // Reads back the field the box should have written. Ids 11, 14 and 18 read partial levels of
    // partials 0, 3 and 7, whatever partial is selected, while ids 1 to 10 follow the selected
    // partial, 4.
    std::function<double(const VoiceParam&)> field; // with partial index 4 selected
};

// Each case writes 0.37 into a fresh default voice and reads it back two ways: straight from the
// field and through valueBoxField. The comparison is exact, so the field must keep the value
// unchanged.
TEST(InstEditParams, EachBoxWritesItsField)
{
    const std::vector<BoxCase> cases = {
        {1, [](const VoiceParam& v) { return v.m_partialParam[4].m_duty; }},
        {2, [](const VoiceParam& v) { return v.m_partialParam[4].m_detune; }},
        {3, [](const VoiceParam& v) { return v.m_partialParam[4].m_oscVcaParam.m_envDepth; }},
        {4, [](const VoiceParam& v) { return v.m_partialParam[4].m_biquadLevel1; }},
        {5, [](const VoiceParam& v) { return v.m_partialParam[4].m_biquadLevel2; }},
        {6,
         [](const VoiceParam& v) { return v.m_partialParam[4].m_vcfParam.m_VCFFcEnv.m_envDepth; }},
        {7, [](const VoiceParam& v) { return v.m_partialParam[4].m_vcfParam.m_velocityDepth; }},
        {9, [](const VoiceParam& v) { return v.m_partialParam[4].m_vcfParam.m_resonance; }},
        {10, [](const VoiceParam& v) { return v.m_partialParam[4].m_vcfParam.m_offsetFreq; }},
        {11, [](const VoiceParam& v) { return v.m_partialParam[0].m_partialLevel; }},
        {14, [](const VoiceParam& v) { return v.m_partialParam[3].m_partialLevel; }},
        {18, [](const VoiceParam& v) { return v.m_partialParam[7].m_partialLevel; }},
        {19, [](const VoiceParam& v) { return v.m_voiceLevel; }},
        {20, [](const VoiceParam& v) { return v.m_voicePan; }},
        {21, [](const VoiceParam& v) { return v.m_partialParam[0].m_amdModDCOffset; }},
    };
    for (const BoxCase& c : cases) {
        VoiceParam voice;
        // ASSERT stops the case at once if an id reports that it wrote nothing, because the field
        // checks below would then be meaningless.
        ASSERT_TRUE(setValueBoxField(voice, 4, c.id, 0.37));
        EXPECT_EQ(c.field(voice), 0.37) << "box " << c.id;
        EXPECT_EQ(valueBoxField(voice, 4, c.id), 0.37) << "box " << c.id;
        // Only that field changed: every other box still reads its default.
        const VoiceParam fresh;
        // The scan covers every id from 1 to 21, including the base note, so a box that also wrote
        // a neighbour's field shows up here.
        for (int other = 1; other <= 21; ++other) {
            if (other != c.id) {
                EXPECT_EQ(valueBoxField(voice, 4, other), valueBoxField(fresh, 4, other))
                    << "box " << c.id << " touched box " << other;
            }
        }
    }
}

TEST(InstEditParams, BaseNoteTruncatesAndUnknownIdsWriteNothing)
{
    VoiceParam voice;
    // Box 8 on partial 2 with 64.9 stores 64, so the value is truncated, not rounded. Partial 0
    // keeps its default of 60.
    ASSERT_TRUE(setValueBoxField(voice, 2, 8, 64.9));
    EXPECT_EQ(voice.m_partialParam[2].gNoteNo, 64);
    EXPECT_EQ(voice.m_partialParam[0].gNoteNo, 60);
    // Ids 0 and 22 lie just outside 1 to 21 and return false.
    EXPECT_FALSE(setValueBoxField(voice, 2, 0, 1.0));
    EXPECT_FALSE(setValueBoxField(voice, 2, 22, 1.0));
    EXPECT_FALSE(setValueBoxField(voice, 9, 1, 1.0)); // no such partial
}

// The box outlet is a C string and is compared with EXPECT_STREQ. The switch outlet is compared by
// value with EXPECT_EQ, and only the switch on-image needs EXPECT_STREQ.
TEST(InstEditParams, TablesGiveRangesAndSwitchIds)
{
    const auto& boxes = valueBoxTable();
    EXPECT_STREQ(boxes[7].outlet, "mNoteNumText");
    EXPECT_EQ(boxes[7].min, 1);
    EXPECT_EQ(boxes[7].max, 127);
    EXPECT_STREQ(boxes[9].format, "%5d");
    EXPECT_EQ(boxes[9].max, 10000);
    EXPECT_EQ(boxes[10].textOffset, -4);
    EXPECT_EQ(boxes[19].textOffset, -4);
    EXPECT_EQ(boxes[20].textOffset, 0);
    const auto& switches = partialSwitchTable();
    EXPECT_EQ(switches[2].id, 24);
    EXPECT_EQ(switches[2].outlet, "mS2Sw");
    EXPECT_EQ(switches[3].outlet, "mM2Sw");
    EXPECT_STREQ(switches[3].onImage, "SwOrangeBack");
    EXPECT_EQ(switches[23].id, 45);
    EXPECT_EQ(switches[23].outlet, "mP8SelSw");
}

// ---- solo and mute ----------------------------------------------------------------------

std::string bits(const std::array<unsigned char, 8>& a)
{
    // Maps the eight flags to '0' and '1', first partial leftmost, any nonzero byte as '1'. For
    // example, a solo flag on partial 1 alone gives "01000000".
    std::string s;
    for (unsigned char c : a)
        s += c ? '1' : '0';
    return s;
}

TEST(PartialSoloMute, SequenceOfPresses)
{
    struct Step
    {
        // 's' calls SoloProc and 'm' calls MuteProc on the given partial index, which counts from
        // 0.
        char kind; // 's' solo, 'm' mute
        int partial;
        // Expected solo flags after the press, in the bits() form. mute holds the expected mute
        // flags in the same form.
        const char* solo;
        const char* mute;
    };
    const std::vector<Step> steps = {
        {'m', 0, "00000000", "10000000"}, // a plain mute
        {'s', 1, "01000000", "10111111"}, // solo 2 mutes the seven others
        {'s', 4, "01001000", "10110111"}, // solo 5 too: 2 and 5 audible
        {'m', 6, "01001000", "10110111"}, // a mute during a solo changes nothing
        {'s', 1, "00001000", "11110111"}, // releasing solo 2 while 5 is on mutes 2
        {'s', 4, "00000000", "10000000"}, // the last solo restores the mutes before
        {'m', 0, "00000000", "00000000"},
    };
    // One PartialSoloMute runs the whole sequence, so each step starts from the flags the step
    // before left. The last press on partial 0 toggles off the mute the first press turned on.
    PartialSoloMute sm;
    VoiceParam voice;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.kind == 's')
            sm.SoloProc(s.partial);
        else
            sm.MuteProc(s.partial);
        EXPECT_EQ(bits(sm.m_bSoloSelfOn), s.solo) << "step " << i;
        EXPECT_EQ(bits(sm.m_bMuteSelfOn), s.mute) << "step " << i;
        // writeMutes copies the mute flags into the voice's per-partial m_bMute. The check expects
        // exactly 1 or 0, not just any nonzero value.
        sm.writeMutes(voice);
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(voice.m_partialParam[p].m_bMute, s.mute[p] == '1' ? 1 : 0) << "step " << i;
    }
}

// ---- audition ---------------------------------------------------------------------------

class AuditionTest : public ::testing::Test
{
protected:
    // Period of 1200 and velocity 127 are the values the expected log lines and timer.period rely
    // on. The title callback records each true or false it is given.
    void SetUp() override
    {
        gDuration = 1200;
        gVelocity = 127;
        gbRepeatPlay = 0;
        g_curEditInst = 0;
        audition.onPlayTitle = [this](bool green) { titles.push_back(green); };
    }
    // The slot and repeat flags are globals shared by every test, so they are put back after each
    // one.
    void TearDown() override
    {
        g_curEditInst = -1;
        gbRepeatPlay = 0;
    }

    using Log = std::vector<std::string>;
    RecordingAuditionEngine engine;
    ManualAuditionTimer timer;
    // Members are built in declaration order, so the engine and timer exist before the Audition
    // that takes them.
    Audition audition{engine, timer};
    std::vector<bool> titles;
};

// One press or event of an audition sequence.
enum class Ev
{
    play,
    tick,
    stop,
    latch,
    holdDown,
    holdUp,
    // slot3 calls nothing on the Audition; it only sets g_curEditInst to 3, as an instrument
    // switch would.
    slot3,
    // deviceStops and deviceRuns set the recording engine's state to 0 and 1.
    deviceStops,
    deviceRuns,
    audioStop,
    close,
};

struct AuditionCase
{
    const char* name;
    bool repeat;
    std::vector<Ev> events;
    // Engine calls in order: "rec" is the capture call, "start slot velocity" and "stop slot" name
    // the slot used, "clear" and "stopall" appear as listed.
    std::vector<std::string> log;
    // Must match both mPlay() and the timer's running flag. mDuration() is compared with latched.
    bool playing;
    bool latched;
};

TEST_F(AuditionTest, EventSequences)
{
    // Trace of the first case: PLAY logs the capture and "start 0 127", the first tick logs "stop
    // 0" and ends play, and the second tick adds nothing. With repeat, each tick instead logs
    // "stop 0", "clear" and a fresh start, with no new capture.
    const std::vector<AuditionCase> cases = {
        {"one period without repeat",
         false,
         {Ev::play, Ev::tick, Ev::tick},
         {"rec", "start 0 127", "stop 0"},
         false,
         false},
        {"repeat restarts every tick",
         true,
         {Ev::play, Ev::tick, Ev::tick},
         {"rec", "start 0 127", "stop 0", "clear", "start 0 127", "stop 0", "clear", "start 0 127"},
         true,
         false},
        {"a stopped device only stops the voice, then the audition ends",
         false,
         {Ev::play, Ev::deviceStops, Ev::tick, Ev::tick, Ev::deviceRuns, Ev::tick, Ev::tick},
         {"rec", "start 0 127", "stop 0", "stop 0", "stop 0"},
         false,
         false},
        {"PLAY is refused while the latch holds; STOP ends the latch",
         false,
         {Ev::latch, Ev::play, Ev::tick, Ev::stop},
         {"start 0 127", "stop 0"},
         false,
         false},
        {"the latch may join PLAY; STOP ends both",
         true,
         {Ev::play, Ev::latch, Ev::stop, Ev::tick},
         {"rec", "start 0 127", "start 0 127", "stop 0", "stop 0"},
         false,
         false},
        {"the latch ends on its second press",
         false,
         {Ev::latch, Ev::latch},
         {"start 0 127", "stop 0"},
         false,
         false},
        {"after an instrument switch the tick stops the old slot and plays the new",
         true,
         {Ev::play, Ev::slot3, Ev::tick, Ev::stop},
         {"rec", "start 0 127", "stop 0", "clear", "start 3 127", "stop 3"},
         false,
         false},
        {"the latch releases the slot it started on",
         false,
         {Ev::latch, Ev::slot3, Ev::latch, Ev::latch},
         {"start 0 127", "stop 0", "start 3 127"},
         false,
         true},
        {"STOP reaches both slots after a switch",
         true,
         {Ev::play, Ev::latch, Ev::slot3, Ev::stop},
         {"rec", "start 0 127", "start 0 127", "stop 0", "stop 0"},
         false,
         false},
        {"AudioStop fades everything",
         true,
         {Ev::play, Ev::latch, Ev::audioStop, Ev::tick},
         {"rec", "start 0 127", "start 0 127", "stopall", "stopall"},
         false,
         false},
        {"closing the window ends a repeating PLAY and the latch",
         true,
         {Ev::play, Ev::latch, Ev::slot3, Ev::close, Ev::tick},
         {"rec", "start 0 127", "start 0 127", "stop 0", "stop 0"},
         false,
         false},
        {"the held button sounds while held, on its own slot",
         false,
         {Ev::holdDown, Ev::slot3, Ev::holdUp, Ev::holdUp},
         {"start 0 127", "stop 0"},
         false,
         false},
        {"closing lets a held button go",
         false,
         {Ev::holdDown, Ev::close, Ev::holdUp},
         {"start 0 127", "stop 0"},
         false,
         false},
    };
    // Each case gets its own engine, timer and Audition, so no state leaks between cases. Only the
    // two globals are reset per case; the period and velocity come from SetUp.
    for (const AuditionCase& c : cases) {
        RecordingAuditionEngine e;
        ManualAuditionTimer t;
        Audition a(e, t);
        g_curEditInst = 0;
        gbRepeatPlay = c.repeat ? 1 : 0;
        for (Ev ev : c.events) {
            switch (ev) {
            case Ev::play:
                a.onPlayButton();
                break;
            case Ev::tick:
                t.fire();
                break;
            case Ev::stop:
                a.onStopButton();
                break;
            case Ev::latch:
                a.onDurationButton();
                break;
            case Ev::holdDown:
                a.durationPress();
                break;
            case Ev::holdUp:
                a.durationRelease();
                break;
            case Ev::slot3:
                g_curEditInst = 3;
                break;
            case Ev::deviceStops:
                e.state = 0;
                break;
            case Ev::deviceRuns:
                e.state = 1;
                break;
            case Ev::audioStop:
                a.audioStop();
                break;
            case Ev::close:
                a.close();
                break;
            }
        }
        EXPECT_EQ(e.log, c.log) << c.name;
        EXPECT_EQ(a.mPlay(), c.playing) << c.name;
        EXPECT_EQ(a.mDuration(), c.latched) << c.name;
        // The timer runs only while PLAY is on. The latch case ending with latched true still
        // expects a stopped timer, so the latch never starts it.
        EXPECT_EQ(t.running, c.playing) << c.name;
    }
}

TEST_F(AuditionTest, PlayTitleAndTimerPeriod)
{
    // The timer period is taken from gDuration, and the title callback gets true when play starts.
    audition.onPlayButton();
    EXPECT_EQ(timer.period, 1200);
    EXPECT_EQ(titles, std::vector<bool>{true});
    // A second press while running starts no second timer. The tick without repeat ends play and
    // reports false to the title.
    audition.onPlayButton(); // already running
    EXPECT_EQ(timer.starts, 1);
    timer.fire();
    EXPECT_EQ(titles, (std::vector<bool>{true, false}));
}

TEST_F(AuditionTest, PeriodEntryRestartsARepeatingPlayAtOnce)
{
    gbRepeatPlay = 1;
    audition.onPlayButton();
    engine.log.clear();
    // onTimeText returns the stored value. During a repeating play it restarts the timer, so
    // starts becomes 2, and re-sounds the slot with stop then start.
    EXPECT_EQ(audition.onTimeText("600"), 600);
    EXPECT_EQ(gDuration, 600);
    EXPECT_EQ(timer.period, 600);
    EXPECT_EQ(timer.starts, 2);
    EXPECT_EQ(engine.log, (Log{"stop 0", "start 0 127"})); // no capture call on this path
    // Without repeat the entry only stores.
    gbRepeatPlay = 0;
    engine.log.clear();
    // Without repeat, the new period waits for the next PLAY: the timer keeps 600.
    audition.onTimeText("700");
    EXPECT_TRUE(engine.log.empty());
    EXPECT_EQ(timer.period, 600);
}

TEST_F(AuditionTest, EntriesAreClamped)
{
    // Periods are held to 500 through 20000. Text that is not a number, or is negative, gives the
    // lower bound. " 750ms" gives 750, so leading space and trailing letters are ignored.
    const std::vector<std::pair<std::string, int>> periods = {
        {"499", 500}, {"30000", 20000}, {"abc", 500}, {" 750ms", 750}, {"-5", 500}};
    for (const auto& [text, want] : periods)
        EXPECT_EQ(audition.onTimeText(text), want) << text;
    // Velocities are held to 1 through 127, and "x" gives 1. gVelocity follows each entry, so the
    // last one, "x", sets the velocity PLAY uses.
    const std::vector<std::pair<std::string, int>> velocities = {
        {"0", 1}, {"200", 127}, {"64", 64}, {"x", 1}};
    for (const auto& [text, want] : velocities) {
        EXPECT_EQ(audition.onVelocityText(text), want) << text;
        EXPECT_EQ(gVelocity, want);
    }
    audition.onPlayButton();
    EXPECT_EQ(engine.log.back(), "start 0 1"); // the velocity last entered
}

// ---- dialog entries -----------------------------------------------------------------------

TEST(DialogEntries, MetallicFieldsAcceptOnlyOrderedRanges)
{
    struct Case
    {
        MetallicField field;
        const char* text;
        bool accepted;
        const char* shown; // the field's text afterwards for the stored value
    };
    // Defaults: high 1202, low 400, duty 0.5, count 6.
    const std::vector<Case> cases = {
        {MetallicField::freqH, "400", false, "1202"}, // equal to the lower one
        {MetallicField::freqH, "20000.5", false, "1202"},
        {MetallicField::freqH, "20000", true, "20000"},
        {MetallicField::freqH, "1000.1", true, "1000"}, // shown truncated
        {MetallicField::freqL, "0", false, "400"},
        {MetallicField::freqL, "1202", false, "400"},
        {MetallicField::freqL, "abc", false, "400"},
        {MetallicField::freqL, "5e1", true, "50"},
        {MetallicField::duty, "0", false, "0.5"},
        {MetallicField::duty, "1", false, "0.5"},
        {MetallicField::duty, "0.25", true, "0.25"},
        {MetallicField::num, "0", false, "6"},
        {MetallicField::num, "2.7", true, "2"},
        {MetallicField::num, "100000", true, "100000"}, // no upper limit here
    };
    // Each case starts from a default record. The high frequency must be above the low one and at
    // most 20000. The low frequency must be above 0 and below the high one. Duty must lie strictly
    // between 0 and 1. The count must be at least 1 and is truncated. A rejection must leave all
    // four fields as they were.
    for (const Case& c : cases) {
        MetallicParam met;
        const MetallicParam before = met;
        EXPECT_EQ(metallicEntry(met, c.field, c.text), c.accepted) << c.text;
        EXPECT_EQ(metallicFieldText(met, c.field), c.shown) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(met.m_freqencyH, before.m_freqencyH);
            EXPECT_EQ(met.m_freqencyL, before.m_freqencyL);
            EXPECT_EQ(met.m_duty, before.m_duty);
            EXPECT_EQ(met.m_num, before.m_num);
        }
    }
    // A fresh record checks the stored bits apart from the shown text, which is truncated to
    // "1000".
    MetallicParam met;
    ASSERT_TRUE(metallicEntry(met, MetallicField::freqH, "1000.1"));
    EXPECT_EQ(met.m_freqencyH, 1000.0999755859375); // read in single precision
}

TEST(DialogEntries, NoteNumbersOneTo127)
{
    // InitKitModel sets up the sixteen note numbers. ResetKitModel at the end undoes it for later
    // tests.
    InitKitModel();
    EXPECT_TRUE(noteNumberEntry(0, "40"));
    EXPECT_EQ(gNoteNo[0], 40);
    // Notes must lie in 1 to 127, and a rejected entry leaves the stored note unchanged.
    EXPECT_FALSE(noteNumberEntry(0, "0"));
    EXPECT_FALSE(noteNumberEntry(0, "128"));
    // Index 16 is past the sixteen slots 0 to 15.
    EXPECT_FALSE(noteNumberEntry(16, "40"));
    EXPECT_EQ(gNoteNo[0], 40);
    EXPECT_TRUE(noteNumberEntry(15, "127"));
    EXPECT_EQ(gNoteNo[15], 127);
    ResetKitModel();
}

} // namespace
