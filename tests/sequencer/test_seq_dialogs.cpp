// What the sequencer dialogs do without a window: the roll generator, the measure copy with
// its questions, and the metronome choices with their auditions.
#include "PlayTestSupport.h"

#include "app/sequencer/SeqDialogCommands.h"
#include "app/sequencer/SeqRollGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

namespace korvo::test {
namespace {

using korvo::seq::SeqRollValues;
// measure, clock, velocity, duration, off-sound flag
using NoteRow = std::tuple<int, int, int, int, int>;

// Flattens the track's notes in their stored order, so a whole track can be compared with one
// gtest equality that prints every field on failure.
std::vector<NoteRow> rows(const Track& track)
{
    std::vector<NoteRow> out;
    for (const auto& n : track.seq)
        out.emplace_back(n->iMeasure, n->iClock, n->iVelocity, n->iDuration, n->iOffSound);
    return out;
}

// Each test starts with no tracks and records the object of every CHANGE_DRUMNOTE notification, so
// a test can check which sender a command announced itself with and how often.
class SeqDialogCommandsTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        song().tracks.clear();
        NotificationCenter::defaultCenter().addObserver(
            this, "CHANGE_DRUMNOTE", nullptr,
            [this](const Notification& n) { drumNotePosts.push_back(n.object); });
    }

    // Counts the undo snapshots held in the view's backup; commands that change notes are expected
    // to add exactly one.
    std::size_t snapshots() const { return m_view.backup.getSeqArray().size(); }

    // Only its address matters: commands are handed &sender and must post it back as the
    // notification object.
    int sender = 0;
    std::vector<void*> drumNotePosts;
};

TEST_F(SeqDialogCommandsTest, RollTurnsTheNoteIntoARun)
{
    struct Case
    {
        const char* what;
        int meas, clock, offSound;
        SeqRollValues values;
        std::vector<NoteRow> expected; // the whole track after the roll
    };
    // Builds the notes a roll adds after the first: the k-th lands k intervals on and is carried
    // into later measures at 480 clocks each. Its velocity is from + k*step, its duration is gate
    // and its flag is 0. For example, clock 470 with interval 20 and k = 1 gives c = 490, which is
    // measure 1, clock 10.
    auto ramp = [](int from, int step, int count, int meas, int clock, int interval, int gate) {
        std::vector<NoteRow> out;
        for (int k = 1; k <= count; ++k) {
            const int c = clock + k * interval;
            out.emplace_back(meas + c / 480, c % 480, from + k * step, gate, 0);
        }
        return out;
    };
    // Default values keep the rolled note in place with velocity 40 and duration 0. Fifteen more
    // notes follow every 20 clocks, rising 5 a note from 45 to 115, each with gate 15.
    std::vector<NoteRow> defaults{{0, 0, 40, 0, 0}};
    for (const auto& r : ramp(40, 5, 15, 0, 0, 20, 15))
        defaults.push_back(r);
    // The expected velocities fit a step of (fourth value - third value) / count. The defaults
    // give (120 - 40) / 16 = 5, {2, 20, 40, 120, ...} gives 40 then 80, and {3, ..., 120, 0, ...}
    // gives 120, 80, 40. An interval of 5 is raised to 10, and an interval of 480 moves a whole
    // measure per note.
    const Case cases[] = {
        {"the settings' defaults", 0, 0, 0, {}, defaults},
        {"one note only takes the top velocity",
         2,
         7,
         0,
         {1, 20, 33, 120, 15, 0, 0},
         {{2, 7, 33, 0, 0}}},
        {"a clock past the measure is carried",
         0,
         470,
         0,
         {2, 20, 40, 120, 15, 0, 0},
         {{0, 470, 40, 0, 0}, {1, 10, 80, 15, 0}}},
        {"an advance below 10 clocks is 10",
         0,
         0,
         0,
         {3, 5, 40, 40, 9, 0, 0},
         {{0, 0, 40, 0, 0}, {0, 10, 40, 9, 0}, {0, 20, 40, 9, 0}}},
        {"the off-sound flag goes to every note; falling velocities",
         1,
         0,
         1,
         {3, 480, 120, 0, 1, 0, 0},
         {{1, 0, 120, 0, 1}, {2, 0, 80, 1, 1}, {3, 0, 40, 1, 1}}},
    };
    // Each case rebuilds a single track holding the note at velocity 100, so any rewrite of the
    // first note's velocity shows in the rows.
    for (const Case& c : cases) {
        song().tracks.clear();
        Track& track = addTrack(36);
        auto note = std::make_shared<DrumNote>(c.meas, c.clock, 100, 0, c.offSound);
        track.Add(note);
        const auto before = snapshots();
        drumNotePosts.clear();
        // The note is on track 0. A successful roll must post &sender exactly once and take one
        // snapshot.
        EXPECT_TRUE(korvo::seq::SeqRollCreate(m_view, 0, note, c.values, &sender)) << c.what;
        EXPECT_EQ(rows(track), c.expected) << c.what;
        EXPECT_EQ(snapshots(), before + 1) << c.what;
        EXPECT_EQ(drumNotePosts, std::vector<void*>{&sender}) << c.what;
    }
}

TEST_F(SeqDialogCommandsTest, RollAddsToTheTrackAndRepeatsWithRandomness)
{
    Track& a = addTrack(36);
    Track& b = addTrack(38);
    // This note at clock 30 falls inside the roll's span and is kept, so track a ends with 12
    // rolled notes plus this one, 13 in all.
    addNote(a, 0, 30); // inside the roll's span: stays
    auto first = std::make_shared<DrumNote>(0, 0, 100, 0, 0);
    auto second = std::make_shared<DrumNote>(0, 0, 100, 0, 0);
    a.Add(first);
    b.Add(second);
    const SeqRollValues random{12, 30, 20, 110, 15, 60, 80};
    // A draw from the process generator before the first roll shifts it. Identical rows on both
    // tracks therefore show that each roll draws from its own generator, starting from the same
    // state every time.
    std::rand(); // the process generator is not the roll's
    ASSERT_TRUE(korvo::seq::SeqRollCreate(m_view, 0, first, random, nullptr));
    ASSERT_TRUE(korvo::seq::SeqRollCreate(m_view, 1, second, random, nullptr));
    auto withoutExtra = rows(a);
    // With the kept extra note removed, the two tracks' rolls must match note for note, randomness
    // included.
    withoutExtra.erase(
        std::find(withoutExtra.begin(), withoutExtra.end(), NoteRow{0, 30, 100, 0, 0}));
    EXPECT_EQ(withoutExtra, rows(b));
    EXPECT_EQ(a.seq.size(), 13u);
    // The randomness shows: not every step is the interval.
    std::vector<int> clocks;
    // The absolute clock of each note, at 480 clocks per measure, so the gaps can be measured
    // across measure boundaries.
    for (const auto& n : b.seq)
        clocks.push_back(n->iMeasure * 480 + n->iClock);
    bool uneven = false;
    // Any gap other than the 30-clock interval proves the random values moved some notes.
    for (std::size_t i = 1; i < clocks.size(); ++i)
        uneven = uneven || clocks[i] - clocks[i - 1] != 30;
    EXPECT_TRUE(uneven);
}

TEST_F(SeqDialogCommandsTest, ExtremeRollsKeepEveryNoteInRange)
{
    // Counts, intervals, velocities and other values far outside any sensible range, including
    // near INT_MAX and negatives, all of which must be clamped.
    const SeqRollValues cases[] = {
        {999, 1920, 0, 127, 1920, 100, 100},
        {999, 1920, 127, 0, 0, 100, 100},
        {999, 1, 0, 127, 0, 100, 100},
        {50, 1920, 127, 127, 5, 100, 0},
        {50, 1, 0, 0, 5, 0, 100},
        {2000000000, 2000000000, -5, 900, -1, 400, 400},
    };
    for (const SeqRollValues& v : cases) {
        song().tracks.clear();
        Track& track = addTrack(36);
        // The note sits on the last clock of measure 3, so every run has to carry into the next
        // measure from its very first step.
        auto note = std::make_shared<DrumNote>(3, 479, 100, 0, 0);
        track.Add(note);
        ASSERT_TRUE(korvo::seq::SeqRollCreate(m_view, 0, note, v, nullptr));
        // The note count follows the clamped repeat_num, so clamping alone decides how many notes
        // a roll makes.
        EXPECT_EQ(track.seq.size(), static_cast<std::size_t>(v.clamped().repeat_num));
        for (const auto& n : track.seq) {
            EXPECT_GE(n->iVelocity, 0);
            EXPECT_LE(n->iVelocity, 127);
            EXPECT_GE(n->iClock, 0);
            EXPECT_LT(n->iClock, 480);
        }
        // CompareTime returning -1 for each neighbouring pair means the track stays strictly
        // ordered in time, with no two notes on the same clock.
        for (std::size_t i = 1; i < track.seq.size(); ++i)
            EXPECT_EQ(Track::CompareTime(*track.seq[i - 1], *track.seq[i]), -1);
    }
}

TEST_F(SeqDialogCommandsTest, RollGeneratorFollowsRandAfterSrandOne)
{
    // The two generators are drawn from alternately. If SeqRandom used the process generator,
    // every second value would be skipped and the comparison would fail.
    std::srand(1);
    korvo::seq::SeqRandom random(1);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(random.next(), std::rand()) << i;
    korvo::seq::SeqRandom again(1);
    std::srand(1);
    for (int x : {0, 1, 7, 127, 1920}) {
        // randNext scales x by the draw divided by 2^31, computed in float, and truncates the
        // result. Thus x = 0 always yields 0.
        const int expected = static_cast<int>(static_cast<float>(x) *
                                              (static_cast<float>(std::rand()) / 2147483648.0f));
        EXPECT_EQ(korvo::seq::randNext(again, x), expected) << x;
    }

    // A roll leaves the process generator where it was: the engine draws from it meanwhile.
    std::srand(7);
    const int first = std::rand(), second = std::rand();
    std::srand(7);
    ASSERT_EQ(std::rand(), first);
    Track& track = addTrack(36);
    auto note = std::make_shared<DrumNote>(0, 0, 100, 0, 0);
    track.Add(note);
    ASSERT_TRUE(korvo::seq::SeqRollCreate(m_view, 0, note, {4, 20, 40, 120, 15, 50, 50}, nullptr));
    EXPECT_EQ(std::rand(), second);
}

TEST_F(SeqDialogCommandsTest, RollOnANoteNoLongerInTheTrackDoesNothing)
{
    Track& track = addTrack(36);
    auto note = std::make_shared<DrumNote>(0, 0, 100, 0, 0);
    track.Add(note);
    // The test keeps its shared_ptr, so the note outlives its removal from the track and can still
    // be offered to the roll.
    track.Delete(0);
    EXPECT_FALSE(korvo::seq::SeqRollCreate(m_view, 0, note, {}, nullptr));
    // Track index 5 does not exist, and the call must fail just as it does for track 0, which no
    // longer holds the note.
    EXPECT_FALSE(korvo::seq::SeqRollCreate(m_view, 5, note, {}, nullptr));
    EXPECT_TRUE(track.seq.empty());
    // The velocity is unchanged, so the failed roll did not rewrite the note before noticing it
    // was gone.
    EXPECT_EQ(note->iVelocity, 100);
    EXPECT_EQ(snapshots(), 0u);
    EXPECT_TRUE(drumNotePosts.empty());
}

TEST_F(SeqDialogCommandsTest, CopyMeasuresAsksAndCopies)
{
    // Marks a case with no scripted answer. As the case names show, answer 0 accepts the overlap
    // question and 1 declines it.
    constexpr int none = -1;
    struct Case
    {
        const char* what;
        int from, to, count;
        bool all;
        int selected;
        int answer; // scripted alert answer, or none
        std::vector<std::string> alerts;
        bool done;
        int length;
        std::vector<std::pair<int, int>> track0, track1; // (measure, clock)
    };
    // Track 0 has notes in measures 1 and 2, track 1 in measure 1.
    const Case cases[] = {
        {"1 to 3 asks nothing",
         1,
         3,
         1,
         false,
         0,
         none,
         {},
         true,
         100,
         {{1, 10}, {2, 20}, {3, 10}},
         {{1, 30}}},
        {"1 to 2 for 2 overlaps, yes",
         1,
         2,
         2,
         false,
         0,
         0,
         {"A part of source overlaps destination. OK?"},
         true,
         100,
         {{1, 10}, {2, 10}},
         {{1, 30}}},
        {"2 to 1 for 2 overlaps, no",
         2,
         1,
         2,
         false,
         0,
         1,
         {"A part of source overlaps destination. OK?"},
         false,
         100,
         {{1, 10}, {2, 20}},
         {{1, 30}}},
        {"to 99..100 raises the length",
         1,
         99,
         2,
         false,
         0,
         none,
         {},
         true,
         101,
         {{1, 10}, {2, 20}, {99, 10}, {100, 20}},
         {{1, 30}}},
        {"a declined overlap keeps the raised length",
         99,
         100,
         5,
         false,
         0,
         1,
         {"A part of source overlaps destination. OK?"},
         false,
         105,
         {{1, 10}, {2, 20}},
         {{1, 30}}},
        {"this track without a selection",
         1,
         3,
         1,
         false,
         -1,
         none,
         {"Please select a track"},
         false,
         100,
         {{1, 10}, {2, 20}},
         {{1, 30}}},
        {"all tracks without a selection",
         1,
         5,
         1,
         true,
         -1,
         none,
         {},
         true,
         100,
         {{1, 10}, {2, 20}, {5, 10}},
         {{1, 30}, {5, 30}}},
        {"the selected track only",
         1,
         5,
         1,
         false,
         1,
         none,
         {},
         true,
         100,
         {{1, 10}, {2, 20}},
         {{1, 30}, {5, 30}}},
    };
    for (const Case& c : cases) {
        // The scripted dialogs are installed for this iteration only and record each alert the
        // copy raises.
        ScriptedDialogs dialogs;
        ScopedDialogs scope(dialogs);
        if (c.answer != none)
            dialogs.scriptAlert(c.answer);
        song().tracks.clear();
        Track& t0 = addTrack(36);
        addNote(t0, 1, 10);
        addNote(t0, 2, 20);
        Track& t1 = addTrack(38);
        addNote(t1, 1, 30);
        // The length of 100 lets a destination run past the end. Copy-from is set to 7 as a marker
        // that stays unless the copy completes.
        m_view.set1.setMeasLength(100);
        m_view.set1.setCopyMeasFrom(7);
        // With a selected track of -1 and all == false, the copy only alerts "Please select a
        // track". With all == true, no selection is needed and every track is copied.
        m_view.iSelectedTrack = c.selected;
        drumNotePosts.clear();

        EXPECT_EQ(korvo::seq::SeqCopyMeasures(m_view, c.from, c.to, c.count, c.all, &sender),
                  c.done)
            << c.what;
        std::vector<std::string> texts;
        for (const AlertRequest& a : dialogs.alerts())
            texts.push_back(a.messageText);
        EXPECT_EQ(texts, c.alerts) << c.what;
        // Copying to 99 for 2 ends at measure 100 and raises the length from 100 to 101. Copying
        // 99 to 100 for 5 ends at 104, giving 105, which is kept even though the overlap is
        // declined, so the length is raised before the question is asked.
        EXPECT_EQ(m_view.set1.getMeasLength(), c.length) << c.what;
        auto positions = [](const Track& t) {
            std::vector<std::pair<int, int>> out;
            for (const auto& n : t.seq)
                out.emplace_back(n->iMeasure, n->iClock);
            return out;
        };
        EXPECT_EQ(positions(t0), c.track0) << c.what;
        EXPECT_EQ(positions(t1), c.track1) << c.what;
        // The dialog's from, to and count are remembered only after a completed copy. A refusal or
        // a declined question leaves the marker 7.
        EXPECT_EQ(m_view.set1.getCopyMeasFrom(), c.done ? c.from : 7) << c.what;
        if (c.done) {
            EXPECT_EQ(m_view.set1.getCopyMeasTo(), c.to) << c.what;
            EXPECT_EQ(m_view.set1.getCopyMeasFor(), c.count) << c.what;
        }
        // Only a completed copy notifies, and it does so once with &sender.
        EXPECT_EQ(drumNotePosts, c.done ? std::vector<void*>{&sender} : std::vector<void*>{})
            << c.what;
    }
}

TEST_F(SeqDialogCommandsTest, MetronomeChoicesPassThroughUnchanged)
{
    using Choice = korvo::seq::SeqMetronomeChoice;
    struct Case
    {
        const char* what;
        bool beep;
        int kind, hi, lo;
        std::function<void(Choice&)> edit;
        // shown: beep, record, play, hi, lo; then stored: beep, kind, hi, lo
        bool showBeep, showRec, showPlay;
        int showHi, showLo;
        bool storeBeep;
        int storeKind, storeHi, storeLo;
    };
    // As the cases show, load maps kind 1 to recording only, 2 to play only, 3 to both and 0 to
    // neither. It shows each note number one higher, clamped to 1..128. Store maps the switches
    // back to a kind and writes each number one lower, clamped to 0..127, so 128 stores 127 and 1
    // stores 0.
    const Case cases[] = {
        {"defaults", true, 1, 75, 56, [](Choice&) {}, true, true, false, 76, 57, true, 1, 75, 56},
        {"beep off", true, 1, 75, 56, [](Choice& c) { c.beep = false; }, true, true, false, 76, 57,
         false, 1, 75, 56},
        {"beep off shows off", false, 3, 35, 0, [](Choice&) {}, false, true, true, 36, 1, false, 3,
         35, 0},
        {"neither switch", true, 3, 75, 56,
         [](Choice& c) {
             c.whileRec = false;
             c.whilePlay = false;
         },
         true, true, true, 76, 57, true, 0, 75, 56},
        {"play only", true, 1, 75, 56,
         [](Choice& c) {
             c.whileRec = false;
             c.whilePlay = true;
             c.hiNumber = 128;
             c.loNumber = 1;
         },
         true, true, false, 76, 57, true, 2, 127, 0},
        {"damaged notes come into range", true, 0, 500, -7, [](Choice&) {}, true, false, false, 128,
         1, true, 0, 127, 0},
        {"the largest int", true, 1, 2147483647, -2147483647 - 1, [](Choice&) {}, true, true, false,
         128, 1, true, 1, 127, 0},
    };
    for (const Case& c : cases) {
        SeqDataMgrSettings& s = m_view.set1;
        s.setMetronomeBeep(c.beep);
        s.setMetronomeKind(c.kind);
        s.setMetronomeHiSound(c.hi);
        s.setMetronomeLoSound(c.lo);
        // A kind of 0 loads as neither switch. A hi of 500 and a lo of -7 load as 128 and 1.
        Choice choice = Choice::load(s);
        EXPECT_EQ(std::make_tuple(choice.beep, choice.whileRec, choice.whilePlay, choice.hiNumber,
                                  choice.loNumber),
                  std::make_tuple(c.showBeep, c.showRec, c.showPlay, c.showHi, c.showLo))
            << c.what;
        // Each case's edit stands in for the user changing the dialog before it is stored.
        c.edit(choice);
        choice.store(s);
        EXPECT_EQ(std::make_tuple(s.getMetronomeBeep(), s.getMetronomeKind(),
                                  s.getMetronomeHiSound(), s.getMetronomeLoSound()),
                  std::make_tuple(c.storeBeep, c.storeKind, c.storeHi, c.storeLo))
            << c.what;
    }
}

TEST_F(SeqDialogCommandsTest, MetronomeAuditionPlaysWhatTheSwitchSelects)
{
    struct Case
    {
        const char* what;
        bool storedBeep, measure, beepSwitch;
        int number;
        std::vector<std::string> sounds;
        std::vector<int> notes; // keys started at velocity 100
    };
    const Case cases[] = {
        {"measure beep", true, true, true, 10, {"Tink"}, {}},
        {"beat beep", true, false, true, 10, {"Pop"}, {}},
        {"switch on, stored off: the stored note", false, true, true, 10, {}, {75}},
        {"switch off: the shown note less one", true, true, false, 10, {}, {9}},
        {"switch off, beat", true, false, false, 128, {}, {127}},
    };
    for (const Case& c : cases) {
        // Fresh recorders for each case catch system sounds and note-ons instead of real output.
        RecordingSystemSound sound;
        RecordingNoteSink sink{m_clock};
        m_view.setSystemSound(&sound);
        m_view.setNoteSink(&sink);
        m_view.set1.setMetronomeBeep(c.storedBeep);
        // Kind 3 is set and checked afterwards, so an audition must never write the metronome
        // settings.
        m_view.set1.setMetronomeKind(3);
        // With the switch on and beep stored, a measure plays "Tink" and a beat plays "Pop". With
        // the switch on but beep stored off, the stored high sound, 75, is played as a note. With
        // the switch off, the shown number less one is played, so 10 plays 9 and 128 plays 127.
        korvo::seq::SeqMetronomeAudition(m_view, c.measure, c.beepSwitch, c.number);
        EXPECT_EQ(sound.played(), c.sounds) << c.what;
        std::vector<int> keys;
        // Every call reaching the sink is a note-on at velocity 100.
        for (const auto& call : sink.calls()) {
            EXPECT_TRUE(call.on && call.velocity == 100) << c.what;
            keys.push_back(call.key);
        }
        EXPECT_EQ(keys, c.notes) << c.what;
        EXPECT_EQ(m_view.set1.getMetronomeKind(), 3) << c.what;
    }
    // Points the view back at the fixture's own recorders rather than the locals, which are gone
    // after the loop.
    m_view.setSystemSound(&m_sound);
    m_view.setNoteSink(&m_sink);
}

} // namespace
} // namespace korvo::test
