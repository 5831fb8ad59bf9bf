// The sequencer's four dialogs offscreen, wired to a hub without its thread: what they show,
// what their controls and buttons change, and how they end.
#include "app/seqdialogs/SeqCopyMeasView.h"
#include "app/seqdialogs/SeqMetronomeSettingView.h"
#include "app/seqdialogs/SeqNoteInfoView.h"
#include "app/seqdialogs/SeqPanelView.h"
#include "app/seqdialogs/SeqTrackInfoView.h"
#include "app/sequencer/SeqPanel.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "tests/sequencer/PlayTestSupport.h"
#include "tests/support/SharedFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace korvo::test {
namespace {

// Sets the text without a change message, then sends Return so the field runs its commit handling,
// as when a user types a value and presses Return.
void typeAndReturn(juce::TextEditor& field, const juce::String& text)
{
    field.setText(text, false);
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}

void step(juce::Slider& slider, double value)
{
    // A synchronous notification runs the slider's change handler before this returns, so the
    // checks on the next line already see its effect.
    slider.setValue(value, juce::sendNotificationSync);
}

void click(juce::Button& button)
{
    // triggerClick posts its click as an async message, so the dispatch loop runs briefly to
    // deliver it before the caller checks the result.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

// A button of the dialog's view, by its component ID.
void press(SeqPanelVC& vc, const char* id)
{
    // A missing or non-button ID fails here with the ID in the message; ASSERT in a void helper
    // ends only this helper, not the test.
    auto* button = dynamic_cast<juce::Button*>(vc.view().findChildWithID(id));
    ASSERT_NE(button, nullptr) << id;
    click(*button);
}

void escape(SeqPanelVC& vc)
{
    // The key is sent through the juce::Component interface, as JUCE's key dispatch does; the
    // virtual call still reaches the controller's own handler.
    static_cast<juce::Component&>(vc).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
}

// Each test builds its own tracks on the hub from PlayEngineTest and records every notification
// posted by the dialogs, in order.
class SeqDialogsTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        // The base set-up may leave tracks in the song; clearing them lets each test fix indices
        // such as iSelectedTrack = 0 itself.
        song().tracks.clear();
        // Only these three names are recorded, each as (name, sender), so a test can check both
        // which post a dialog made and which object sent it.
        for (const char* name : {"PrmUpdate", "CHANGE_INST", "CHANGE_DRUMNOTE"})
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr,
                [this](const Notification& n) { posts.emplace_back(n.name, n.object); });
    }

    void TearDown() override
    {
        // The modal-run hook is static and its lambda refers to locals of present, so it is
        // cleared before the next test can reach it.
        SeqPanel::setModalRun(nullptr);
        PlayEngineTest::TearDown();
    }

    // Presents the view as a presenter does; `run` stands in for the user while it is shown.
    void present(const std::string& name, std::function<void(SeqPanelVC&)> run)
    {
        // Stays false if present returns without running the hook, for example when the name gives
        // no view.
        bool ran = false;
        // The hook captures `ran` and `run` by reference, so it is valid only during this present
        // call.
        SeqPanel::setModalRun([&](SeqPanelVC& vc) {
            ran = true;
            run(vc);
        });
        // The factory gives a new view on each call, and present builds the controller around it
        // with this fixture's hub.
        SeqPanel::present(SeqPanel::getObjectWithName(name), m_view);
        EXPECT_TRUE(ran) << name;
    }

    // A controller shown offscreen with its view filled, as the presenting call leaves it.
    template <class View, class VC> std::unique_ptr<VC> open()
    {
        auto view = std::make_unique<View>();
        // The hub is set before the controller takes the view, so viewWillAppear can read the song
        // and settings through it.
        view->setSequencerView(&m_view);
        auto vc = std::make_unique<VC>(std::move(view));
        vc->viewWillAppear();
        return vc;
    }

    template <class View> static View& viewOf(SeqPanelVC& vc)
    {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        auto* v = dynamic_cast<View*>(&vc.view());
        EXPECT_NE(v, nullptr);
        return *v;
    }

    std::shared_ptr<DrumNote> noteOf(Track& track, int meas, int clock, int velo, int dur)
    {
        // Unlike addNote, this keeps the shared pointer, so a test can follow this exact note by
        // identity after the track's order changes.
        auto note = std::make_shared<DrumNote>(meas, clock, velo, dur, 0);
        track.Add(note);
        return note;
    }

    using Post = std::pair<std::string, void*>;
    // Filled by the observers from SetUp; tests clear it before each case that checks it.
    std::vector<Post> posts;
    // Keeps JUCE's message manager and GUI support alive for the fixture's lifetime, which the
    // components and the dispatch loop in click need.
    juce::ScopedJuceInitialiser_GUI juceLibrary;
};

TEST_F(SeqDialogsTest, FactoryBuildsAFreshViewForEachOfTheFourNames)
{
    for (const char* name :
         {"SeqTrackInfoView", "SeqNoteInfoView", "SeqCopyMeasView", "SeqMetronomeSettingView"}) {
        auto a = SeqPanel::getObjectWithName(name);
        auto b = SeqPanel::getObjectWithName(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_NE(b, nullptr) << name;
        // Two calls with the same name must give two distinct objects.
        EXPECT_NE(a.get(), b.get()) << name;
    }
    EXPECT_NE(dynamic_cast<SeqNoteInfoView*>(SeqPanel::getObjectWithName("SeqNoteInfoView").get()),
              nullptr);
    // Names match exactly and are case-sensitive, and controller names are not views, so each of
    // these gives null.
    for (const char* other : {"", "SeqPanelVC", "SeqNoteInfoVC", "seqnoteinfoview"})
        EXPECT_EQ(SeqPanel::getObjectWithName(other), nullptr) << other;
    // Nothing to present, or no dialog's view: returns at once.
    SeqPanel::present(nullptr, m_view);
    // A plain component is no dialog view, so present returns without reaching the modal hook.
    SeqPanel::present(std::make_unique<juce::Component>(), m_view);
}

TEST_F(SeqDialogsTest, PresentingMakesTheMatchingControllerAtThePointer)
{
    // One row per dialog: the view name, the window title it must get and a check on the
    // controller's dynamic type.
    struct Case
    {
        const char* view;
        const char* title;
        std::function<bool(SeqPanelVC&)> isMatching;
    };
    const Case cases[] = {
        {"SeqTrackInfoView", "Track Info",
         [](SeqPanelVC& vc) { return dynamic_cast<SeqTrackInfoVC*>(&vc) != nullptr; }},
        {"SeqNoteInfoView", "Note Info",
         [](SeqPanelVC& vc) { return dynamic_cast<SeqNoteInfoVC*>(&vc) != nullptr; }},
        {"SeqCopyMeasView", "Copy Measures",
         [](SeqPanelVC& vc) { return dynamic_cast<SeqCopyMeasVC*>(&vc) != nullptr; }},
        {"SeqMetronomeSettingView", "Metronome Setting",
         [](SeqPanelVC& vc) { return dynamic_cast<SeqMetronomeSettingVC*>(&vc) != nullptr; }},
    };
    Track& track = addTrack(36);
    addNote(track, 0, 0);
    // A selected track and note give the note dialog something to show; the other dialogs do not
    // depend on them here.
    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 0;
    // Without a screen the pointer counts as the origin.
    const bool screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    const auto pointer = screen ? juce::Desktop::getMousePosition() : juce::Point<int>();
    for (const Case& c : cases) {
        present(c.view, [&](SeqPanelVC& vc) {
            EXPECT_TRUE(c.isMatching(vc)) << c.view;
            EXPECT_EQ(vc.getName(), c.title);
            EXPECT_EQ(vc.view().getSequencerView(), &m_view);
            // The stored top-left and the actual window position must both equal the pointer.
            EXPECT_EQ(vc.getWinTopLeft().roundToInt(), pointer);
            EXPECT_EQ(vc.getPosition(), pointer);
            EXPECT_FALSE(vc.isUsingNativeTitleBar());
            EXPECT_FALSE(vc.isResizable());
            // The hub maps a view back to the controller that shows it.
            EXPECT_EQ(SequencerView::parentViewController(&vc.view()), &vc);
            vc.closeButtonPressed();
            EXPECT_TRUE(vc.isDismissed()) << c.view;
        });
    }
}

TEST_F(SeqDialogsTest, TrackDialogSlidersActAtOnceAndCancelKeepsThem)
{
    Track& track = addTrack(38);
    track.sName = "Snare";
    track.iOffInstrument = 4;
    track.iOffLevel = 70;
    addTrack(40);
    // Slot 1 belongs to the second track and must stay untouched by edits on track 0.
    gInstLevel[1] = 0.5;
    m_view.iSelectedTrack = 0;
    // Set after the tracks are added, these are the values the dialog shows on opening.
    gInstLevel[0] = 0.25;
    gInstPan[0] = 0.5;

    present("SeqTrackInfoView", [&](SeqPanelVC& vc) {
        auto& v = viewOf<SeqTrackInfoView>(vc);
        EXPECT_EQ(v.mInstrumentNameText().getText(), "Snare");
        EXPECT_EQ(v.mNoteNumberText().getText(), "38");
        EXPECT_EQ(v.mNoteOffInstrumentText().getText(), "4");
        EXPECT_EQ(v.mDefaultNoteOffLevelStepper().getValue(), 70.0);
        // The pan label shows pan × 127 rounded to the nearest integer: 0.5 × 127 = 63.5 gives
        // "64".
        EXPECT_EQ(v.mPanLabel().getText(), "64");
        EXPECT_EQ(v.mVolumeLabel().getText(), "31");
        EXPECT_TRUE(posts.empty()); // filling posts nothing

        // Name and note-number edits stay in the dialog until OK, so Cancel drops them, as the
        // checks after the dialog show.
        typeAndReturn(v.mInstrumentNameText(), "Rim");
        step(v.mNoteNumberStepper(), 40);
        step(v.mVolumeSlider(), 1.0);
        EXPECT_EQ(v.mVolumeLabel().getText(), "127");
        EXPECT_EQ(gInstLevel[0], 1.0);
        // Only the volume change posts, and its sender is null; the name and note edits posted
        // nothing.
        EXPECT_EQ(posts, (std::vector<Post>{{"PrmUpdate", nullptr}}));
        const std::pair<double, const char*> pans[] = {
            {0.25, "32"}, {0.5, "64"}, {0.75, "95"}, {1.0, "127"}, {0.0, "0"}};
        for (const auto& [pan, label] : pans) {
            step(v.mPanSlider(), pan);
            EXPECT_EQ(v.mPanLabel().getText(), label) << pan;
            EXPECT_EQ(gInstPan[0], pan);
        }
        // One PrmUpdate for the volume plus one for each of the five pan steps, since each step
        // changes the value.
        EXPECT_EQ(posts.size(), 6u);
        press(vc, "Cancel");
        EXPECT_TRUE(vc.isDismissed());
    });
    // Slider changes were written to the slots at once, so Cancel leaves them as last set.
    EXPECT_EQ(gInstLevel[0], 1.0);
    EXPECT_EQ(gInstPan[0], 0.0);
    EXPECT_EQ(gInstLevel[1], 0.5);
    EXPECT_EQ(track.sName, "Snare");
    EXPECT_EQ(track.iNote, 38);
}

// Voices copy the slot's level and pan under the kit lock on the play and MIDI threads: a
// slider waits for it. The holder looks at the slot after the slider has had ample time.
TEST_F(SeqDialogsTest, TrackDialogSlidersWaitForTheKitLock)
{
    addTrack(36);
    m_view.iSelectedTrack = 0;
    gInstLevel[0] = 0.25;
    gInstPan[0] = 0.25;
    struct Case
    {
        const char* what;
        // Pointer to the view's accessor, so one loop body can drive either slider.
        juce::Slider& (SeqTrackInfoView::*slider)();
        double* slot;
    };
    const Case cases[] = {{"level", &SeqTrackInfoView::mVolumeSlider, &gInstLevel[0]},
                          {"pan", &SeqTrackInfoView::mPanSlider, &gInstPan[0]}};
    for (const Case& c : cases) {
        present("SeqTrackInfoView", [&](SeqPanelVC& vc) {
            auto& v = viewOf<SeqTrackInfoView>(vc);
            // The holder signals only once it owns the kit lock, so the slider is moved while the
            // lock is surely held.
            std::promise<void> held;
            double seen = -1.0;
            std::thread holder([&] {
                KitLockGuard kit;
                held.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                // Read while still holding the lock: if the slider wrote without waiting, this
                // would already be 0.75.
                seen = *c.slot;
            });
            held.get_future().wait();
            // This call blocks until the holder releases the lock after its 200 ms sleep.
            step((v.*c.slider)(), 0.75);
            // Joined before the checks, so `seen` is written and no thread outlives the local
            // promise.
            holder.join();
            EXPECT_EQ(seen, 0.25) << c.what;
            EXPECT_EQ(*c.slot, 0.75) << c.what;
            vc.closeButtonPressed();
        });
    }
}

TEST_F(SeqDialogsTest, TrackDialogOkAppliesTheEditsOnly)
{
    Track& track = addTrack(38);
    // An out-of-range note number is neither shown clamped nor written back if its field is left
    // alone.
    track.iNote = 300; // as a file may hold it: shown as it is
    track.iOffInstrument = 4;
    track.iOffLevel = 70;
    m_view.iSelectedTrack = 0;
    present("SeqTrackInfoView", [&](SeqPanelVC& vc) {
        auto& v = viewOf<SeqTrackInfoView>(vc);
        EXPECT_EQ(v.mNoteNumberText().getText(), "300");
        typeAndReturn(v.mInstrumentNameText(), "Rim shot");
        press(vc, "OK");
        EXPECT_TRUE(vc.isDismissed());
        // OK posts CHANGE_INST once, with the view as the sender.
        EXPECT_EQ(posts, (std::vector<Post>{{"CHANGE_INST", &v}}));
    });
    EXPECT_EQ(track.sName, "Rim shot");
    EXPECT_EQ(track.iNote, 300);
    // Fields left untouched on OK keep their values, even the out-of-range note number.
    EXPECT_EQ(track.iOffInstrument, 4);
    EXPECT_EQ(track.iOffLevel, 70);

    // Entries are brought into their ranges; text that is no number shows the value again.
    present("SeqTrackInfoView", [&](SeqPanelVC& vc) {
        auto& v = viewOf<SeqTrackInfoView>(vc);
        typeAndReturn(v.mNoteNumberText(), "200");
        // The entry is clamped to 127, and both the text and the stepper show the clamped value.
        EXPECT_EQ(v.mNoteNumberText().getText(), "127");
        EXPECT_EQ(v.mNoteNumberStepper().getValue(), 127.0);
        typeAndReturn(v.mNoteOffInstrumentText(), "-9");
        // Clamped to -1, the lowest value; -1 is also the "no off instrument" value these tests
        // use.
        EXPECT_EQ(v.iOffInstrument, -1);
        typeAndReturn(v.mDefaultNoteOffLevelText(), "");
        // An empty entry is no number, so the field shows the current value again, 70.
        EXPECT_EQ(v.mDefaultNoteOffLevelText().getText(), "70");
        step(v.mDefaultNoteOffLevelStepper(), 12);
        // Moving the stepper rewrites the text field to match.
        EXPECT_EQ(v.mDefaultNoteOffLevelText().getText(), "12");
        press(vc, "OK");
    });
    EXPECT_EQ(track.iNote, 127);
    EXPECT_EQ(track.iOffInstrument, -1);
    EXPECT_EQ(track.iOffLevel, 12);
}

TEST_F(SeqDialogsTest, NoteDialogShowsTheNoteAndOkKeepsItsPlace)
{
    struct Case
    {
        const char* what;
        int offInstrument;
        bool durationEnabled;
        int durationAfter;
    };
    // An off instrument of -1 disables the duration controls and OK does not write the duration; 0
    // enables both.
    const Case cases[] = {
        {"no off instrument: the duration stays", -1, false, 30},
        {"off instrument 0: the duration is written", 0, true, 90},
    };
    for (const Case& c : cases) {
        song().tracks.clear();
        Track& track = addTrack(36, c.offInstrument);
        // Measure 0, clock 100, velocity 200, duration 30.
        auto note = noteOf(track, 0, 100, 200, 30);
        m_view.iSelectedTrack = 0;
        m_view.iSelectedId = 0;
        posts.clear();
        present("SeqNoteInfoView", [&](SeqPanelVC& vc) {
            auto& v = viewOf<SeqNoteInfoView>(vc);
            // Measures are shown from 1, so measure 0 reads "1".
            EXPECT_EQ(v.mMeasureText().getText(), "1") << c.what;
            EXPECT_EQ(v.mClockText().getText(), "100");
            // A velocity above 127 from the song is shown unclamped.
            EXPECT_EQ(v.mVelocityText().getText(), "200"); // a song value, as it is
            EXPECT_EQ(v.mDurationText().getText(), "30");
            EXPECT_EQ(v.mDurationText().isEnabled(), c.durationEnabled) << c.what;
            EXPECT_EQ(v.mDurationStepper().isEnabled(), c.durationEnabled) << c.what;
            EXPECT_TRUE(posts.empty());
            // Measure and clock are edited here, but after OK the note still has measure 0 and
            // clock 100: OK keeps its place.
            typeAndReturn(v.mMeasureText(), "5");
            step(v.mClockStepper(), 7);
            EXPECT_EQ(v.mClockText().getText(), "7");
            // Set on the view's field directly, bypassing the controls, so the disabled case shows
            // the value is still not written.
            v.duration = 90;
            typeAndReturn(v.mVelocityText(), "64");
            press(vc, "OK");
            EXPECT_TRUE(vc.isDismissed());
            EXPECT_EQ(posts, (std::vector<Post>{{"CHANGE_DRUMNOTE", &v}}));
        });
        EXPECT_EQ(note->iMeasure, 0) << c.what;
        EXPECT_EQ(note->iClock, 100) << c.what;
        EXPECT_EQ(note->iVelocity, 64) << c.what;
        EXPECT_EQ(note->iDuration, c.durationAfter) << c.what;
    }
}

TEST_F(SeqDialogsTest, NoteDialogWidensForTheRollAndRollsInPlace)
{
    Track& track = addTrack(36);
    noteOf(track, 0, 0, 100, 0);
    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 0;
    present("SeqNoteInfoView", [&](SeqPanelVC& vc) {
        auto& v = viewOf<SeqNoteInfoView>(vc);
        const int height = vc.getHeight();
        // 270 wide when narrow and 580 after the roll button; the height stays the same.
        EXPECT_EQ(vc.getWidth(), 270);
        EXPECT_EQ(v.mRollButton().getButtonText(), "ROLL");
        EXPECT_FALSE(v.mRollRepeatText().isVisible());
        click(v.mRollButton());
        EXPECT_EQ(vc.getWidth(), 580);
        EXPECT_EQ(vc.getHeight(), height);
        // Widening keeps the window's stored top-left rather than moving the window.
        EXPECT_EQ(vc.getPosition(), vc.getWinTopLeft().roundToInt());
        EXPECT_EQ(v.mRollButton().getButtonText(), "<--");
        EXPECT_TRUE(v.mRollRepeatText().isVisible());
        EXPECT_LE(v.mRollTRandSlider().getRight(), v.getWidth());
        // The roll controls lie beyond the narrow width, in the added part.
        EXPECT_GT(v.mRollRepeatText().getX(), 270);

        EXPECT_EQ(v.mRollRepeatText().getText(), "16");
        EXPECT_EQ(v.mRollDurationVeloText().getText(), "15");
        typeAndReturn(v.mRollRepeatText(), "4");
        // RollCreate leaves the dialog open. From one note with repeat 4 the track ends with 4
        // notes: the edited note plus 3 more.
        press(vc, "RollCreate");
        EXPECT_FALSE(vc.isDismissed());
        EXPECT_EQ(track.seq.size(), 4u);
        EXPECT_EQ(posts, (std::vector<Post>{{"CHANGE_DRUMNOTE", &v}}));
        // One backup snapshot exists after the roll.
        EXPECT_EQ(m_view.backup.getSeqArray().size(), 1u);
        click(v.mRollButton());
        EXPECT_EQ(vc.getWidth(), 270);
        vc.closeButtonPressed();
    });
}

TEST_F(SeqDialogsTest, NoteDialogStoresTheRollValuesHoweverItCloses)
{
    Track& track = addTrack(36);
    noteOf(track, 0, 0, 100, 0);
    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 0;
    // Out-of-range stored values: the dialog shows the repeat as 999 and the time randomness as 0,
    // and stores those back.
    m_view.set1.setRepeatNum(5000000); // damaged: brought into range
    m_view.set1.setRandTime(-3);
    const std::pair<const char*, std::function<void(SeqPanelVC&)>> endings[] = {
        {"close button", [](SeqPanelVC& vc) { vc.closeButtonPressed(); }},
        {"Escape", [](SeqPanelVC& vc) { escape(vc); }},
        {"Cancel", [](SeqPanelVC& vc) { press(vc, "Cancel"); }},
        {"OK", [](SeqPanelVC& vc) { press(vc, "OK"); }},
    };
    // Changed each round, so every ending must store its own value rather than a leftover.
    int interval = 30;
    for (const auto& [what, end] : endings) {
        // Structured bindings are copied into init-captures because a C++17 lambda cannot capture
        // them directly.
        present("SeqNoteInfoView", [&, what = what, end = end](SeqPanelVC& vc) {
            auto& v = viewOf<SeqNoteInfoView>(vc);
            // Only the first round sees the damaged settings; later rounds see the values stored
            // by the round before.
            if (interval == 30) {
                EXPECT_EQ(v.mRollRepeatText().getText(), "999");
                EXPECT_EQ(v.mRollTRandSlider().getValue(), 0.0);
            }
            step(v.mRollIntervalStepper(), interval);
            typeAndReturn(v.mRollVRandText(), "55");
            end(vc);
            EXPECT_TRUE(vc.isDismissed()) << what;
        });
        // Every ending, OK and Cancel alike, stores the roll values.
        EXPECT_EQ(m_view.set1.getRepeatIntvl(), interval) << what;
        EXPECT_EQ(m_view.set1.getRandVelo(), 55) << what;
        EXPECT_EQ(m_view.set1.getRepeatNum(), 999) << what;
        EXPECT_EQ(m_view.set1.getRandTime(), 0) << what;
        ++interval;
    }
    // Dropped without a modal run, the controller still passes it on.
    auto vc = open<SeqNoteInfoView, SeqNoteInfoVC>();
    // Set on the view's field directly, as there is no modal run to drive the controls.
    viewOf<SeqNoteInfoView>(*vc).repeat_intvl = 77;
    // Destroying the controller alone stores the roll values and creates no notes.
    vc.reset();
    EXPECT_EQ(m_view.set1.getRepeatIntvl(), 77);
    EXPECT_EQ(track.seq.size(), 1u);
}

TEST_F(SeqDialogsTest, NoteDialogDeletesItsNote)
{
    Track& track = addTrack(36);
    noteOf(track, 0, 0, 100, 0);
    // At index 1, the index set as the selection below.
    auto edited = noteOf(track, 1, 0, 100, 0);
    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 1;
    present("SeqNoteInfoView", [&](SeqPanelVC& vc) {
        // With no selection, Delete neither removes a note nor closes the dialog.
        m_view.iSelectedId = -1; // without a selection Delete does nothing
        press(vc, "Delete");
        EXPECT_FALSE(vc.isDismissed());
        EXPECT_EQ(track.seq.size(), 2u);
        m_view.iSelectedId = 1;
        press(vc, "Delete");
        EXPECT_TRUE(vc.isDismissed());
        // The sender here is the controller's view, reached through vc.
        EXPECT_EQ(posts, (std::vector<Post>{{"CHANGE_DRUMNOTE", &vc.view()}}));
    });
    ASSERT_EQ(track.seq.size(), 1u);
    // The note left is the first one; the edited note was removed.
    EXPECT_NE(track.seq[0], edited);
    // After Delete the track selection is cleared, while the note index keeps its old value.
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    EXPECT_EQ(m_view.iSelectedId, 1);
    // Unlike roll and copy, this Delete leaves no backup snapshot.
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 0u);
}

// While the dialog is open, recording may insert notes before the edited one or the edited
// one may go: the dialog acts on its own note, or on nothing.
TEST_F(SeqDialogsTest, NoteDialogActsOnItsOwnNoteWhenTheTrackChanges)
{
    enum class Press
    {
        ok,
        del,
        roll
    };
    struct Case
    {
        const char* what;
        bool removeEdited;
        Press press;
        bool dismissed;
        int notesAfter;
    };
    // Inserting makes 3 notes; Delete removes the edited one (2); roll with repeat 3 keeps it and
    // adds 2 (5). With the edited note gone, every press leaves the single other note.
    const Case cases[] = {
        {"insert, OK", false, Press::ok, true, 3},
        {"insert, Delete", false, Press::del, true, 2},
        {"insert, roll", false, Press::roll, false, 5},
        {"removed, OK", true, Press::ok, true, 1},
        {"removed, Delete", true, Press::del, true, 1},
        {"removed, roll", true, Press::roll, false, 1},
    };
    for (const Case& c : cases) {
        song().tracks.clear();
        // Off instrument 0 enables the duration, so an OK that reached the wrong note would change
        // its duration.
        Track& track = addTrack(36, 0);
        auto other = noteOf(track, 0, 0, 100, 10);
        // Measure 2, at index 1, which is the selection.
        auto edited = noteOf(track, 2, 0, 100, 10);
        m_view.iSelectedTrack = 0;
        m_view.iSelectedId = 1;
        m_view.set1.setRepeatNum(3);
        posts.clear();
        present("SeqNoteInfoView", [&](SeqPanelVC& vc) {
            auto& v = viewOf<SeqNoteInfoView>(vc);
            if (c.removeEdited)
                track.Delete(1);
            else
                noteOf(track, 1, 0, 100, 10); // now at index 1
            // Values on the view's fields that OK would write; the loop after the dialog checks
            // that no other note got them.
            v.velocity = 11;
            v.duration = 22;
            const char* id = c.press == Press::ok    ? "OK"
                             : c.press == Press::del ? "Delete"
                                                     : "RollCreate";
            press(vc, id);
            EXPECT_EQ(vc.isDismissed(), c.dismissed) << c.what;
            // Closes the dialog in the cases that leave it open, roll among them.
            vc.closeButtonPressed();
        });
        EXPECT_EQ(track.seq.size(), static_cast<std::size_t>(c.notesAfter)) << c.what;
        EXPECT_EQ(other->iVelocity, 100) << c.what;
        EXPECT_EQ(other->iDuration, 10) << c.what;
        for (const auto& n : track.seq) {
            // Only the edited note may carry 11 or 22; the note inserted at the selected index
            // must not.
            if (n != edited) {
                EXPECT_NE(n->iVelocity, 11) << c.what;
                EXPECT_NE(n->iDuration, 22) << c.what;
            }
        }
        const bool inTrack =
            std::find(track.seq.begin(), track.seq.end(), edited) != track.seq.end();
        EXPECT_EQ(inTrack, !c.removeEdited && c.press != Press::del) << c.what;
        if (c.removeEdited) {
            // With its note gone, the dialog posts nothing and leaves the track selection as it
            // was.
            EXPECT_TRUE(posts.empty()) << c.what;
            EXPECT_EQ(m_view.iSelectedTrack, 0) << c.what;
            EXPECT_EQ(edited->iVelocity, 100) << c.what;
        } else if (c.press == Press::ok) {
            EXPECT_EQ(edited->iVelocity, 11);
            EXPECT_EQ(edited->iDuration, 22);
        } else if (c.press == Press::roll) {
            // The roll reached the edited note, whose velocity is then 40.
            EXPECT_EQ(edited->iVelocity, 40);
        }
    }
}

TEST_F(SeqDialogsTest, CopyDialogFillsCopiesAndStaysOpenOnAQuestionDeclined)
{
    Track& track = addTrack(36);
    addNote(track, 1, 10);
    addNote(track, 3, 30);
    m_view.iSelectedTrack = 0;
    present("SeqCopyMeasView", [&](SeqPanelVC& vc) {
        auto& v = viewOf<SeqCopyMeasView>(vc);
        EXPECT_EQ(v.mMeasFromText().getText(), "2");
        EXPECT_EQ(v.mMeasToText().getText(), "3");
        EXPECT_EQ(v.mMeasForText().getText(), "1");
        EXPECT_TRUE(v.mCopyThisTrackOnlySw().getToggleState());
        EXPECT_FALSE(v.mCopyAllTracksSw().getToggleState());
        // Opening the copy dialog takes one backup snapshot.
        EXPECT_EQ(m_view.backup.getSeqArray().size(), 1u);
        EXPECT_TRUE(posts.empty());

        click(v.mCopyAllTracksSw());
        EXPECT_TRUE(v.mAllFlag);
        EXPECT_FALSE(v.mCopyThisTrackOnlySw().getToggleState());
        // The two switches act as a pair: clicking the one already on does not turn it off.
        click(v.mCopyAllTracksSw()); // clicking the switch that is on keeps it on
        EXPECT_TRUE(v.mCopyAllTracksSw().getToggleState());
        click(v.mCopyThisTrackOnlySw());
        EXPECT_FALSE(v.mAllFlag);

        // With these settings the range 2..4 would be copied onto 3..5, which overlaps.
        step(v.mMeasForStepper(), 3); // 2..4 onto 3..5 overlaps
        // Scripts the reply to the overlap question that OK raises, so the question is declined.
        m_dialogs.scriptAlert(1);
        press(vc, "OK");
        EXPECT_FALSE(vc.isDismissed());
        // A declined question leaves the dialog open and writes nothing to the settings.
        EXPECT_EQ(m_view.set1.getMeasLength(), 100);

        typeAndReturn(v.mMeasToText(), "6");
        // The field holds 1-based numbers and mTo a 0-based index: "6" gives 5.
        EXPECT_EQ(v.mTo, 5);
        EXPECT_EQ(v.mMeasToStepper().getValue(), 6.0);
        press(vc, "OK");
        EXPECT_TRUE(vc.isDismissed());
        EXPECT_EQ(posts, (std::vector<Post>{{"CHANGE_DRUMNOTE", &v}}));
    });
    std::vector<std::pair<int, int>> positions;
    for (const auto& n : track.seq)
        positions.emplace_back(n->iMeasure, n->iClock);
    // The originals at measures 1 and 3 stay, and copies appear 4 measures later, at 5 and 7, with
    // their clocks.
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}, {5, 10}, {7, 30}}));
    // Stored 0-based: the "2" and "6" from the dialog become 1 and 5.
    EXPECT_EQ(m_view.set1.getCopyMeasFrom(), 1);
    EXPECT_EQ(m_view.set1.getCopyMeasTo(), 5);
    EXPECT_EQ(m_view.set1.getCopyMeasFor(), 3);

    // Cancel keeps the snapshot taken on opening; damaged settings come into range.
    m_view.set1.setCopyMeasFrom(-40);
    // Out of range at both ends and zero: the dialog shows them as 1, 9999 and 1.
    m_view.set1.setCopyMeasTo(2147483647);
    m_view.set1.setCopyMeasFor(0);
    present("SeqCopyMeasView", [&](SeqPanelVC& vc) {
        auto& v = viewOf<SeqCopyMeasView>(vc);
        EXPECT_EQ(v.mMeasFromText().getText(), "1");
        EXPECT_EQ(v.mMeasToText().getText(), "9999");
        EXPECT_EQ(v.mMeasForText().getText(), "1");
        escape(vc);
        EXPECT_TRUE(vc.isDismissed());
    });
    // Escape closes the dialog, but the snapshot taken on opening stays, making two in all.
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 2u);
    // Cancel writes none of the shown values back, so the damaged value stays stored.
    EXPECT_EQ(m_view.set1.getCopyMeasFrom(), -40);
}

TEST_F(SeqDialogsTest, MetronomeDialogSwitchesAndStores)
{
    // Runs `user` on the metronome dialog inside one present call.
    auto openAnd = [&](std::function<void(SeqMetronomeSettingView&, SeqPanelVC&)> user) {
        present("SeqMetronomeSettingView",
                [&](SeqPanelVC& vc) { user(viewOf<SeqMetronomeSettingView>(vc), vc); });
    };
    openAnd([&](SeqMetronomeSettingView& v, SeqPanelVC& vc) {
        EXPECT_TRUE(v.mBeepSw().getToggleState());
        EXPECT_FALSE(v.mTesselSw().getToggleState());
        EXPECT_TRUE(v.mMetroWhileRecSw().getToggleState());
        EXPECT_FALSE(v.mMetroWhilePlaySw().getToggleState());
        // The fields show the stored sounds plus one, and OK stores the shown value less one: "76"
        // → 75, "57" → 56.
        EXPECT_EQ(v.mHiText().getText(), "76");
        EXPECT_EQ(v.mLoText().getText(), "57");
        // Beep and the other switch are exclusive only when one turns on; turning one off leaves
        // the other as it is.
        click(v.mBeepSw()); // off: the other stays off
        EXPECT_FALSE(v.mTesselSw().getToggleState());
        click(v.mTesselSw());
        click(v.mBeepSw()); // on again: the other goes off
        EXPECT_FALSE(v.mTesselSw().getToggleState());
        click(v.mTesselSw());
        EXPECT_FALSE(v.mBeepSw().getToggleState());
        click(v.mMetroWhilePlaySw());
        press(vc, "OK");
    });
    EXPECT_FALSE(m_view.set1.getMetronomeBeep());
    // With both while-recording and while-playing on, the stored kind is 3; with both off, the
    // second round stores 0.
    EXPECT_EQ(m_view.set1.getMetronomeKind(), 3);
    EXPECT_EQ(m_view.set1.getMetronomeHiSound(), 75);
    EXPECT_EQ(m_view.set1.getMetronomeLoSound(), 56);

    openAnd([&](SeqMetronomeSettingView& v, SeqPanelVC& vc) {
        EXPECT_FALSE(v.mBeepSw().getToggleState());
        EXPECT_TRUE(v.mTesselSw().getToggleState());
        click(v.mTesselSw()); // both off
        typeAndReturn(v.mHiText(), "129");
        // The entry is clamped to 128 on screen and stored as 127.
        EXPECT_EQ(v.mHiText().getText(), "128");
        step(v.mLoStepper(), 1);
        // Each sound button auditions its shown note less one: 128 → 127 and 1 → 0.
        click(v.mHiSoundButton());
        click(v.mLoSoundButton());
        click(v.mMetroWhileRecSw());
        click(v.mMetroWhilePlaySw());
        press(vc, "OK");
    });
    // The auditions played the shown notes less one.
    std::vector<int> keys;
    for (const auto& call : m_sink.calls())
        keys.push_back(call.key);
    EXPECT_EQ(keys, (std::vector<int>{127, 0}));
    EXPECT_FALSE(m_view.set1.getMetronomeBeep());
    EXPECT_EQ(m_view.set1.getMetronomeKind(), 0);
    EXPECT_EQ(m_view.set1.getMetronomeHiSound(), 127);
    EXPECT_EQ(m_view.set1.getMetronomeLoSound(), 0);

    openAnd([&](SeqMetronomeSettingView& v, SeqPanelVC& vc) {
        click(v.mBeepSw());
        // With beep on, the audition still plays the stored setting, key 127, and not the edited
        // field.
        click(v.mHiSoundButton()); // beep on: the stored settings' click
        typeAndReturn(v.mLoText(), "50");
        press(vc, "Cancel");
    });
    EXPECT_FALSE(m_view.set1.getMetronomeBeep());
    EXPECT_EQ(m_view.set1.getMetronomeLoSound(), 0);
    EXPECT_EQ(m_view.set1.getMetronomeKind(), 0);
    EXPECT_EQ(m_sink.calls().back().key, 127);
    // The metronome dialog posts none of the recorded notifications.
    EXPECT_TRUE(posts.empty());
}

TEST_F(SeqDialogsTest, DialogsDrawWhite)
{
    Track& track = addTrack(36);
    noteOf(track, 0, 0, 100, 0);
    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 0;
    // Snapshots go to the artifact folder so the rendered dialogs can be looked at after the run.
    ASSERT_TRUE(korvo::test::makeSharedFolder(KORVO_ARTIFACT_DIR)) << KORVO_ARTIFACT_DIR;
    const juce::File dir(KORVO_ARTIFACT_DIR);
    auto check = [&](SeqPanelVC& vc, const juce::String& name) {
        // A 1:1 snapshot of the controller's whole window, clipped to its bounds.
        const juce::Image image = vc.createComponentSnapshot(vc.getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out(dir.getChildFile(name + ".png"));
        // FileOutputStream opens an existing file at its end, so it is rewound and truncated to
        // replace an earlier image.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(image, out);
        // The view's area below its last control and its corners are white.
        const auto area = vc.getLocalArea(&vc.view(), vc.view().getLocalBounds());
        // Right and bottom edges are exclusive, so those corners are taken one pixel in.
        for (const auto& p :
             {area.getTopLeft(), area.getBottomLeft().translated(0, -1),
              area.getBottomRight().translated(-1, -1), area.getTopRight().translated(-1, 0)})
            EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colours::white)
                << name << " " << p.toString();
    };
    for (const char* name :
         {"SeqTrackInfoView", "SeqNoteInfoView", "SeqCopyMeasView", "SeqMetronomeSettingView"})
        present(name, [&](SeqPanelVC& vc) {
            check(vc, name);
            if (auto* note = dynamic_cast<SeqNoteInfoView*>(&vc.view())) {
                // Widens the note dialog as the roll button would, so its roll layout is also
                // checked for white corners.
                note->onRollSw();
                EXPECT_EQ(vc.getWidth(), 580);
                check(vc, "SeqNoteInfoView-roll");
            }
            vc.closeButtonPressed();
        });
}

} // namespace
} // namespace korvo::test
