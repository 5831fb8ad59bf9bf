// The main window's controller and view over test doubles: start-up with empty and stored
// settings, knobs to kit and MIDI controllers, note fields, pads, name buttons, incoming
// MIDI, shut-down and relaunch, and the menus' file flows.
#include "app/editor/model/EditorGlobals.h"
#include "app/midi/MidiGlobals.h"
#include "app/shell/AppDelegate.h"
#include "engine/file/InstParamFile.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndVCF.h"
#include "platform/juce/JuceSettingsStore.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/mixer/MainWindowFixture.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The note number of each slot 0..15 when no stored setting overrides it.
const std::array<int, 16> kDefaultNotes = {35, 38, 41, 45, 48, 37, 39, 56,
                                           49, 46, 42, 43, 47, 50, 51, 52};

// Drags a knob vertically by dy points (positive downwards), in one event.
void dragKnob(CustomKnobViewV& knob, float dy)
{
    // Presses at (20,20) and makes one move dy points down. The tests below expect a downward move
    // of n to lower the knob's position by n.
    korvo::test::drag(knob, {20, 20}, {{20, 20 + dy}});
}

// Records the library the window hands over and every MIDI message forwarded to it, in order.
struct FakeSeqView : SequencerViewLink
{
    korvo::MidiLib* lib = nullptr;
    std::vector<std::array<int, 3>> messages;
    void setMMidiLib(korvo::MidiLib* l) override { lib = l; }
    void OnMidi(int s, int d1, int d2) override { messages.push_back({s, d1, d2}); }
};

// Its view is the one returned to the window, so forwarded MIDI lands in view.messages.
struct FakeSeqVC : SequencerVCLink
{
    FakeSeqView view;
    SequencerViewLink* getSeqView() override { return &view; }
    // Whether the capture buffer still existed when the sequencer was stopped.
    void stopPlayThread() override { stoppedWithBuffers.push_back(gWave != nullptr); }
    // The window's own close path: how often the play thread had been stopped by then.
    void performClose() override { closedAfterStops.push_back(stoppedWithBuffers.size()); }
    std::vector<bool> stoppedWithBuffers;
    std::vector<std::size_t> closedAfterStops;
};

} // namespace

// Runs first in a process of its own: the engine object has not been started yet.
TEST(KitLoadMenu, CancelledKitLoadStillRestartsTheEngineAndPostsLoadPrm)
{
    // Not a fixture test, so it sets up JUCE, the dialog double and the kit itself.
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    korvo::ScriptedDialogs dialogs; // no answer scripted: the open panel is cancelled
    korvo::ScopedDialogs scope(dialogs);
    InitKitModel();
    MakeVCFCutoffTableAll();
    // Starts voice 0 and renders one 256-frame buffer. If Generate already returns nonzero, the
    // engine was running before this test, and the check that the load starts it would prove
    // nothing.
    gDrum.StartVoice(0, 127, false);
    SndObj::changeBuffSize(256);
    std::vector<double> left(256), right(256);
    if (gDrum.Generate(left.data(), right.data()) != 0)
        GTEST_SKIP() << "the engine was started by an earlier test of this process";

    AppDelegate menus;
    NotificationLog log({"LoadPrm", "PrmUpdate"});
    // No open-panel answer is scripted, so the panel is cancelled. The test expects one panel and
    // a single post, "LoadPrm" with the menus object, and no "PrmUpdate".
    menus.onLoadAllParam();

    ASSERT_EQ(dialogs.openPanels().size(), 1u);
    EXPECT_EQ(dialogs.openPanels()[0].message, "Parameters File(*.allprm)");
    ASSERT_EQ(log.posts.size(), 1u);
    EXPECT_EQ(log.posts[0].first, "LoadPrm");
    EXPECT_EQ(log.posts[0].second, &menus);
    // After the cancelled load, Generate must return at least 1.
    EXPECT_GE(gDrum.Generate(left.data(), right.data()), 1); // the engine runs now
}

TEST_F(MainWindowFixture, StartUpWithEmptySettings)
{
    // All settings are empty here, so every value checked comes from defaults.
    vc->viewDidLoad();
    EXPECT_EQ(gMidiInCh, 9);
    EXPECT_TRUE(gMidiOmni);
    EXPECT_FALSE(gbRcvNoteNoteOff);
    EXPECT_FALSE(gbWaveMonitor);
    EXPECT_DOUBLE_EQ(gDrum.m_masterGain.load(), 1.0);
    ASSERT_EQ(gVoiceParam.size(), 16u);
    ASSERT_NE(gWave, nullptr);
    EXPECT_EQ(gWaveLength, 44100 * 20);
    // State 1 with the controller as delegate; the shut-down test expects state 0 and no delegate.
    EXPECT_EQ(gAudioUtil->getState(), 1);
    EXPECT_EQ(gAudioUtil->delegate(), vc.get());

    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(gNoteNo[i], kDefaultNotes[i]) << i;
        // Knob positions are percentages, so level 1.0 shows 100 and pan 0.5 shows 50.
        EXPECT_EQ(view().knob(i)->getCurVal(), 100) << i;
        EXPECT_EQ(view().pan(i)->getCurVal(), 50) << i;
        EXPECT_EQ(view().noteField(i)->getText(), juce::String(kDefaultNotes[i]));
        EXPECT_EQ(view().nameButton(i)->getButtonText(), "NO NAME");
        EXPECT_EQ(view().nameButton(i)->ownID(), i);
        EXPECT_EQ(view().channelLabel(i)->getText(), juce::String(i + 1));
    }
    EXPECT_EQ(view().mMasterVolume()->getCurVal(), 100);
    EXPECT_EQ(view().mMasterVolume()->type(), 2);
    EXPECT_EQ(view().windowTitle(), ""); // set only by update

    // The pad plays the default instrument through the device, and leaves the wave
    // monitor's buffer as it was.
    renderPeak(20); // voices of earlier tests in this process fade out
    // Two cycles after the fade-out must be exactly silent, so any later peak comes from the pad.
    EXPECT_EQ(renderPeak(2), 0.0);
    SetWaveSample(100, 0.25);
    view().playButton(0)->onClick();
    // The pad's button leaves sample 100 at 0.25, and within eight cycles the output must peak
    // above 0.05.
    EXPECT_EQ(gWave[100].load(), 0.25);
    EXPECT_GT(renderPeak(8), 0.05);

    // "LoadPrm" refreshes the strips and gives the window the kit's name.
    g_WindowTitile = L"Rock Kit";
    gVoiceParam[1]->m_name = L"Snare";
    // A lone high surrogate cannot be shown as text, so the button falls back to "NO NAME".
    gVoiceParam[2]->m_name = std::wstring(1, static_cast<wchar_t>(0xD800)); // not text
    // Posted with no object; on this post the window takes its title from g_WindowTitile and
    // refreshes each name.
    korvo::NotificationCenter::defaultCenter().postNotification("LoadPrm");
    EXPECT_EQ(view().windowTitle(), "Rock Kit");
    EXPECT_EQ(view().nameButton(1)->getButtonText(), "Snare");
    EXPECT_EQ(view().nameButton(2)->getButtonText(), "NO NAME");
}

TEST_F(MainWindowFixture, StoredSettingsAreApplied)
{
    // Stored values replace the defaults: channel 3, and master 0.25, which the knob shows as 25.
    memory.setInt("MIDI_CH", 3);
    memory.setInt("MIDI_OMNI", 256); // only the low byte counts: off
    memory.setFloat("MasterVolume", 0.25f);
    // NoteNum keys count from 1, so NoteNum1 sets slot 0 and NoteNum3 sets slot 2. NoteNum2's 0
    // leaves slot 1 at its default of 38. The value 200 is kept, even though the note field
    // refuses typed entries above 127.
    memory.setInt("NoteNum1", 60);
    memory.setInt("NoteNum2", 0);   // counts as absent
    memory.setInt("NoteNum3", 200); // used unchanged
    memory.setBool("ENABLE_NOTE_OFF", true);
    memory.setBool("WAVE_MONITOR", true);
    vc->viewDidLoad();

    EXPECT_EQ(gMidiInCh, 3);
    EXPECT_FALSE(gMidiOmni);
    EXPECT_DOUBLE_EQ(gDrum.m_masterGain.load(), 0.25);
    EXPECT_EQ(view().mMasterVolume()->getCurVal(), 25);
    EXPECT_EQ(gNoteNo[0], 60);
    EXPECT_EQ(gNoteNo[1], 38);
    EXPECT_EQ(gNoteNo[2], 200);
    EXPECT_EQ(view().noteField(2)->getText(), "200");
    EXPECT_TRUE(gbRcvNoteNoteOff);
    EXPECT_TRUE(gbWaveMonitor);
}

TEST_F(MainWindowFixture, KnobsDriveTheKitAndSendControllers)
{
    // Two destinations exist, and MIDI_OUT picks "Synth" by name, so only Synth's received list is
    // checked.
    const int64_t synth = hub.addDestination("Synth");
    hub.addDestination("Other");
    memory.setString("MIDI_OUT", "Synth");
    memory.setInt("MIDI_OMNI", 0); // one message on channel index 9
    vc->viewDidLoad();

    struct Case
    {
        const char* what;
        bool level; // else pan
        float dy;
        int position;
        std::vector<uint8_t> bytes;
    };
    // Slot 4's level goes out as controller 95 and its pan as 79. A position of 50 sends 63 for
    // level but 64 for pan, while 100 sends 127 for both. Each case starts from wherever the
    // previous case left that knob.
    const std::vector<Case> cases = {
        {"level 100 -> 50", true, 50, 50, {0xB9, 95, 63}},
        {"level 50 -> 100", true, -50, 100, {0xB9, 95, 127}},
        {"pan 50 -> 100", false, -50, 100, {0xB9, 79, 127}},
        {"pan 100 -> 0", false, 100, 0, {0xB9, 79, 0}},
        {"pan 0 -> 50", false, -50, 50, {0xB9, 79, 64}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so exactly one message per drag can be required.
        hub.clearReceived();
        CustomKnobViewV& knob = c.level ? *view().knob(4) : *view().pan(4);
        dragKnob(knob, c.dy);
        EXPECT_EQ(knob.getCurVal(), c.position) << c.what;
        const auto received = hub.received(synth);
        ASSERT_EQ(received.size(), 1u) << c.what;
        EXPECT_EQ(received[0], c.bytes) << c.what;
        // The kit value is the position times 0.01, so 50 gives 0.5.
        EXPECT_DOUBLE_EQ(c.level ? gInstLevel[4] : gInstPan[4], c.position * 0.01) << c.what;
    }

    hub.clearReceived();
    // Dragging down 30 from 100 leaves 70, which becomes a gain of 0.7.
    dragKnob(*view().mMasterVolume(), 30);
    EXPECT_DOUBLE_EQ(gDrum.m_masterGain.load(), 0.7);
    EXPECT_TRUE(hub.received(synth).empty()); // the master sends nothing

    // A level set to 29 stays at 29 when the strips refresh.
    dragKnob(*view().knob(2), 71);
    // Knob 2, dragged from 100 down by 71, sits at 29. After the refresh it must still show 29, so
    // level 0.29 has to convert back to the same position. The master knob likewise shows 70.
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate");
    EXPECT_EQ(view().knob(2)->getCurVal(), 29);
    EXPECT_EQ(view().mMasterVolume()->getCurVal(), 70);
}

TEST_F(MainWindowFixture, NoteFieldsTakeOnlyNotesOneTo127)
{
    vc->viewDidLoad();
    // An accepted entry stays as typed; a refused one gives way to the slot's note.
    struct Case
    {
        const char* text;
        int note;
        const char* shown;
    };
    // Slot 6 starts at its default of 39. Entries from 1 to 127 are kept exactly as typed,
    // including " 1" with its space. Any other entry brings back the current note's text, so "0"
    // after "60" shows "60" again.
    const std::vector<Case> cases = {
        {"60", 60, "60"},    {"0", 60, "60"},     {"128", 60, "60"},  {"200", 60, "60"},
        {"127", 127, "127"}, {"abc", 127, "127"}, {"-5", 127, "127"}, {" 1", 1, " 1"},
    };
    for (const Case& c : cases) {
        // Sends the notification synchronously, so the field's change handler runs before the
        // checks.
        view().noteField(6)->setText(c.text, juce::sendNotificationSync);
        EXPECT_EQ(gNoteNo[6], c.note) << c.text;
        EXPECT_EQ(view().noteField(6)->getText(), juce::String(c.shown)) << c.text;
    }
}

TEST_F(MainWindowFixture, NameButtonChoosesTheSlotAndOpensTheEditorOnce)
{
    // Launch finishes before the window loads, so the menus follow its notifications. Until a slot
    // is chosen, Load is disabled.
    AppDelegate menus;
    menus.applicationDidFinishLaunching();
    vc->viewDidLoad();
    NotificationLog log({"ShowInst", "PartUpdate", "ChangeInst"});
    EXPECT_FALSE(menus.loadMenuEnabled());

    // With the editor hidden, the click must choose slot 5 and post "ShowInst", "PartUpdate" and
    // "ChangeInst" in that order from the view. It must also perform exactly one segue and enable
    // copy, load and save.
    bInstiEditShow = false;
    view().nameButton(5)->onClick();
    EXPECT_EQ(g_curEditInst, 5);
    EXPECT_EQ(gpCurEditVoice, gVoiceParam[5]);
    ASSERT_EQ(log.posts.size(), 3u);
    EXPECT_EQ(log.posts[0].first, "ShowInst");
    EXPECT_EQ(log.posts[1].first, "PartUpdate");
    EXPECT_EQ(log.posts[2].first, "ChangeInst");
    for (const auto& post : log.posts)
        EXPECT_EQ(post.second, &view());
    EXPECT_EQ(segues, std::vector<std::string>{"SegueShowInst"});
    EXPECT_TRUE(menus.copyMenuEnabled());
    EXPECT_TRUE(menus.loadMenuEnabled());
    EXPECT_TRUE(menus.saveMenuEnabled());

    // While the editor is open it follows the notifications itself.
    bInstiEditShow = true;
    // With bInstiEditShow set, the click still changes g_curEditInst but performs no second segue.
    view().nameButton(9)->onClick();
    EXPECT_EQ(g_curEditInst, 9);
    EXPECT_EQ(segues.size(), 1u);
    // bInstiEditShow is a global that outlives the test, so it is reset here.
    bInstiEditShow = false;
}

TEST_F(MainWindowFixture, IncomingMidiReachesTheMappingAndTheSequencer)
{
    const int64_t keys = hub.addSource("Keys");
    memory.setString("MIDI_IN", "Keys");
    vc->viewDidLoad();
    // MIDI_IN names the source, so loading the view creates the library and connects to that
    // source.
    ASSERT_NE(vc->midiLib(), nullptr);
    EXPECT_TRUE(hub.isConnected(keys));

    FakeSeqVC seq;
    // The "ShowSeq" post carries the sequencer's controller, and the window gives its view the
    // same library.
    korvo::NotificationCenter::defaultCenter().postNotification(
        "ShowSeq", static_cast<SequencerVCLink*>(&seq));
    EXPECT_EQ(seq.view.lib, vc->midiLib());

    const int before = gDrum.GetVoiceCount();
    SetWaveSample(100, 0.25);
    hub.sendFromSource(keys, {0x99, 35, 100}); // note 35 on channel 10: slot 0
    hub.sendFromSource(keys, {0xC9, 5});       // program change: two bytes, dropped
    // Incoming bytes are parsed and handled through the main-thread queue, so nothing happens
    // until the queue is drained.
    queue.drain();
    // Exactly one voice starts, and only the three-byte note is forwarded to the sequencer.
    EXPECT_EQ(gDrum.GetVoiceCount(), before + 1);
    EXPECT_EQ(gWave[100].load(), 0.0); // a MIDI note clears the wave monitor
    ASSERT_EQ(seq.view.messages.size(), 1u);
    EXPECT_EQ(seq.view.messages[0], (std::array<int, 3>{0x99, 35, 100}));

    // A "ShowSeq" post with no object detaches the sequencer. Notes still play, as the second new
    // voice shows.
    korvo::NotificationCenter::defaultCenter().postNotification("ShowSeq", nullptr);
    EXPECT_EQ(vc->seqVC(), nullptr);
    hub.sendFromSource(keys, {0x99, 38, 100});
    queue.drain();
    EXPECT_EQ(seq.view.messages.size(), 1u); // no longer forwarded
    EXPECT_EQ(gDrum.GetVoiceCount(), before + 2);
}

TEST_F(MainWindowFixture, ShutDownStoresSettingsStopsInputAndReleasesTheCapture)
{
    const int64_t keys = hub.addSource("Keys");
    memory.setString("MIDI_IN", "Keys");
    vc->viewDidLoad();
    // Slot 0 is set to 40 and the master knob dragged to 80, so the stored values differ from the
    // defaults.
    view().noteField(0)->setText("40", juce::sendNotificationSync);
    dragKnob(*view().mMasterVolume(), 20);
    FakeSeqVC seq;
    korvo::NotificationCenter::defaultCenter().postNotification(
        "ShowSeq", static_cast<SequencerVCLink*>(&seq));

    // The sequencer's play thread must be stopped while the capture buffer still exists, and its
    // close path must run once after that stop. Notes are stored as NoteNum1..NoteNum16 along with
    // MasterVolume. Audio is stopped, its delegate cleared, and the capture buffer freed.
    vc->viewWillDisappear();
    EXPECT_EQ(seq.stoppedWithBuffers, std::vector<bool>{true});
    EXPECT_EQ(seq.closedAfterStops, std::vector<std::size_t>{1}) << "closed once, after the stop";
    EXPECT_EQ(memory.getInt("NoteNum1"), 40);
    EXPECT_EQ(memory.getInt("NoteNum16"), 52);
    EXPECT_FLOAT_EQ(memory.getFloat("MasterVolume"), 0.8f);
    EXPECT_EQ(gAudioUtil->getState(), 0);
    EXPECT_EQ(gAudioUtil->delegate(), nullptr);
    EXPECT_EQ(gWave, nullptr);
    EXPECT_EQ(gWaveLength, 0);

    // A note arriving now starts nothing.
    const int before = gDrum.GetVoiceCount();
    // MIDI input is no longer handled after viewWillDisappear, so this note starts no voice.
    hub.sendFromSource(keys, {0x99, 40, 100});
    queue.drain();
    EXPECT_EQ(gDrum.GetVoiceCount(), before);

    // Termination is requested only from viewDidDisappear.
    EXPECT_EQ(terminated, 0);
    vc->viewDidDisappear();
    EXPECT_EQ(terminated, 1);
}

TEST_F(MainWindowFixture, RelaunchShowsTheNotesAndMasterVolumeStoredAtClose)
{
    // The folder name includes the process id so separate test processes never share it. It is
    // wiped first in case an earlier run left it behind.
    const auto folder =
        std::filesystem::temp_directory_path() / ("korvo-relaunch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        // The fixture's launch is undone and redone, so Startup and the controller read this
        // disk-backed store.
        korvo::JuceSettingsStore disk(folder.string());
        korvo::setUserDefaults(&disk);
        quit();
        launch();
        vc->viewDidLoad();
        view().noteField(2)->setText("60", juce::sendNotificationSync);
        view().noteField(15)->setText("100", juce::sendNotificationSync);
        dragKnob(*view().mMasterVolume(), 30);
        vc->viewWillDisappear();
        vc->viewDidDisappear();
        quit();
        // The memory store is reinstalled before disk goes out of scope, so the global settings
        // pointer never refers to a destroyed store.
        korvo::setUserDefaults(&memory);
    }
    {
        // A new store on the same folder reads back what the first one wrote.
        korvo::JuceSettingsStore disk(folder.string()); // read afresh from the file
        korvo::setUserDefaults(&disk);
        launch();
        // Before viewDidLoad, slot 2 still holds the default 41; stored notes take effect only
        // when the window loads.
        EXPECT_EQ(gNoteNo[2], 41); // Startup's defaults, until the window loads
        vc->viewDidLoad();
        EXPECT_EQ(gNoteNo[2], 60);
        EXPECT_EQ(gNoteNo[15], 100);
        EXPECT_EQ(gNoteNo[0], 35);
        EXPECT_EQ(view().noteField(2)->getText(), "60");
        // Compared within 1e-6 because the gain passed through a float setting.
        EXPECT_NEAR(gDrum.m_masterGain.load(), 0.7, 1e-6);
        EXPECT_EQ(view().mMasterVolume()->getCurVal(), 70);
        quit();
        korvo::setUserDefaults(&memory);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(MainWindowFixture, InstrumentMenusSaveAndLoadTheSlotBeingEdited)
{
    AppDelegate menus;
    menus.applicationDidFinishLaunching();
    vc->viewDidLoad();
    NotificationLog log({"PrmUpdate", "PartUpdate"});

    // With -1 no slot is chosen, so neither menu shows a panel.
    g_curEditInst = -1; // nothing chosen: nothing shown, nothing done
    menus.onSaveInstParam();
    menus.onLoadInstParam();
    EXPECT_TRUE(dialogs.savePanels().empty());
    EXPECT_TRUE(dialogs.openPanels().empty());

    const auto folder =
        std::filesystem::temp_directory_path() / ("korvo-menus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Kick.prm").string();
    // Clicking the name button makes slot 3 the slot the menus act on.
    view().nameButton(3)->onClick();
    dialogs.scriptSavePanel(path);
    menus.onSaveInstParam();
    ASSERT_EQ(dialogs.savePanels().size(), 1u);
    // The proposed file name is the slot's current name with ".prm" appended.
    EXPECT_EQ(dialogs.savePanels()[0].proposedName, "NO NAME.prm");
    EXPECT_EQ(dialogs.savePanels()[0].message, "Inst Parameter File(*.prm)");
    EXPECT_EQ(dialogs.savePanels()[0].fileTypes, std::vector<std::string>{"prm"});
    EXPECT_TRUE(std::filesystem::exists(path));
    // Saving renames the slot after the file's stem, and the button shows the new name once
    // "PrmUpdate" is handled.
    EXPECT_EQ(view().nameButton(3)->getButtonText(), "Kick"); // after "PrmUpdate"
    ASSERT_GE(log.posts.size(), 2u);
    // The last two posts must be "PrmUpdate" with no object, then "PartUpdate" from the menus.
    EXPECT_EQ(log.posts[log.posts.size() - 2],
              (std::pair<std::string, void*>{"PrmUpdate", nullptr}));
    EXPECT_EQ(log.posts.back(), (std::pair<std::string, void*>{"PartUpdate", &menus}));

    // Load it into another slot; a cancelled panel changes nothing.
    view().nameButton(7)->onClick();
    log.posts.clear();
    // No open answer is scripted, so the panel is cancelled and nothing is posted.
    menus.onLoadInstParam();
    EXPECT_TRUE(log.posts.empty());
    dialogs.scriptOpenPanel(path);
    menus.onLoadInstParam();
    EXPECT_EQ(dialogs.openPanels().back().message, "Inst Parameter File(*.prm)");
    EXPECT_EQ(view().nameButton(7)->getButtonText(), "Kick");
    EXPECT_EQ(log.posts.back(), (std::pair<std::string, void*>{"PartUpdate", &menus}));
    std::filesystem::remove_all(folder);
}

TEST_F(MainWindowFixture, SavingAnInstrumentKeepsADottedNameAndAsksBeforeReplacing)
{
    AppDelegate menus;
    vc->viewDidLoad();
    NotificationLog log({"PrmUpdate", "PartUpdate"});
    const auto folder =
        std::filesystem::temp_directory_path() / ("korvo-replace-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Creates Kick.prm in advance with the content "old".
    std::ofstream(folder / "Kick.prm") << "old";
    view().nameButton(3)->onClick();
    log.posts.clear();

    dialogs.scriptSavePanel((folder / "Kick").string()); // typed bare; Kick.prm exists
    dialogs.scriptAlert(1);                              // "Cancel"
    // Typing "Kick" must still find Kick.prm and ask first. Answering 1 leaves the file's bytes,
    // the slot name and the posts unchanged.
    menus.onSaveInstParam();
    EXPECT_EQ(dialogs.alerts().size(), 1u);
    std::ifstream in(folder / "Kick.prm");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "old");
    EXPECT_EQ(view().nameButton(3)->getButtonText(), "NO NAME");
    EXPECT_TRUE(log.posts.empty());

    // "Snare 1.5" contains a dot, yet ".prm" is still appended. No replace question follows,
    // because no such file exists.
    dialogs.scriptSavePanel((folder / "Snare 1.5").string());
    menus.onSaveInstParam();
    EXPECT_TRUE(std::filesystem::exists(folder / "Snare 1.5.prm"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Snare 1.prm"));
    EXPECT_EQ(gVoiceParam[3]->m_name, L"Snare 1.5");
    EXPECT_EQ(view().nameButton(3)->getButtonText(), "Snare 1.5");
    EXPECT_EQ(dialogs.alerts().size(), 1u);
    menus.onSaveInstParam(); // the panel proposes it again, type and all
    EXPECT_EQ(dialogs.savePanels().back().proposedName, "Snare 1.5.prm");
    std::filesystem::remove_all(folder);
}

TEST(AppMenus, WindowEntriesAreAbsentUntilTheirWindowsRegister)
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    AppDelegate menus;
    auto titles = [&](const juce::String& menu) {
        juce::StringArray out;
        // Lists a menu's non-separator items and marks each disabled one with " (disabled)".
        const juce::PopupMenu items = menus.getMenuForIndex(0, menu);
        for (juce::PopupMenu::MenuItemIterator it(items); it.next();)
            if (!it.getItem().isSeparator)
                out.add(it.getItem().text + (it.getItem().isEnabled ? "" : " (disabled)"));
        return out;
    };
    // Before any window entry is set, only the File menu exists, and Load and Save Instrument are
    // disabled.
    EXPECT_EQ(menus.getMenuBarNames(), juce::StringArray{"File"});
    EXPECT_EQ(titles("File"), (juce::StringArray{"Load Kit...", "Load Instrument... (disabled)",
                                                 "Save Instrument... (disabled)", "Quit Korvo"}));

    int copies = 0;
    // Setting window entries and a sequencer menu adds the Settings and Sequencer menus. Copy
    // Instrument appears under File, but disabled.
    menus.setWindowEntry(AppDelegate::WindowEntry::CopyInstrument, "Copy Instrument...",
                         [&] { ++copies; });
    menus.setWindowEntry(AppDelegate::WindowEntry::Preferences, "Preferences...", [] {});
    menus.setSequencerMenu([] {
        juce::PopupMenu m;
        m.addItem(1, "Open Panel");
        return m;
    });
    EXPECT_EQ(menus.getMenuBarNames(), (juce::StringArray{"File", "Settings", "Sequencer"}));
    EXPECT_TRUE(titles("File").contains("Copy Instrument... (disabled)"));
    EXPECT_EQ(titles("Settings"), juce::StringArray{"Preferences..."});
    EXPECT_EQ(titles("Sequencer"), juce::StringArray{"Open Panel"});

    // Once launch has finished, a "ShowInst" post enables the instrument entries, with Copy
    // Instrument placed before Quit.
    menus.applicationDidFinishLaunching();
    korvo::NotificationCenter::defaultCenter().postNotification("ShowInst", nullptr);
    EXPECT_EQ(titles("File"),
              (juce::StringArray{"Load Kit...", "Load Instrument...", "Save Instrument...",
                                 "Copy Instrument...", "Quit Korvo"}));
}

TEST_F(MainWindowFixture, LoadsThatCouldNotReadTheirFilesWholeSaySo)
{
    AppDelegate menus;
    menus.applicationDidFinishLaunching();
    vc->viewDidLoad();
    const auto folder =
        std::filesystem::temp_directory_path() / ("korvo-loads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = [&](const std::string& name) { return (folder / name).string(); };
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(file(name), std::ios::binary) << bytes;
    };
    // The level must differ from the other slots so a load that misses it can be told apart.
    gVoiceParam[0]->m_voiceLevel = 0.3; // written after the partials
    ASSERT_TRUE(SaveInstParam(file("Good.prm"), 0));
    std::ifstream in(file("Good.prm"), std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Cut.prm keeps the good file only up to the start of "<m_partialParam3", so everything after
    // that point is missing.
    write("Cut.prm", good.substr(0, good.find("<m_partialParam3")));
    // A short file of unrelated bytes.
    write("Foreign.prm", "\x89PNG\r\n\x1a\n");

    // Through the menu into slot 8, and as the Part applies it into slot 12: the same record.
    view().nameButton(7)->onClick();
    struct Case
    {
        const char* name;
        bool whole;
    } cases[] = {{"Good.prm", true}, {"Cut.prm", false}, {"Foreign.prm", false}};
    // The menu loads into the chosen slot 7, while LoadInstParam loads the same file straight into
    // slot 11.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = dialogs.alerts().size();
        dialogs.scriptOpenPanel(file(c.name));
        menus.onLoadInstParam();
        LoadInstParam(file(c.name), 11);
        // Both paths must leave the same name, level and partial type, even when the file is
        // incomplete.
        EXPECT_EQ(gVoiceParam[7]->m_name, gVoiceParam[11]->m_name);
        EXPECT_EQ(gVoiceParam[7]->m_voiceLevel, gVoiceParam[11]->m_voiceLevel);
        EXPECT_EQ(gVoiceParam[7]->m_partialParam[1].m_type,
                  gVoiceParam[11]->m_partialParam[1].m_type);
        // A complete file raises no alert. An incomplete one raises exactly one, naming the path
        // and giving the shared advice text.
        if (c.whole) {
            EXPECT_EQ(dialogs.alerts().size(), before);
            continue;
        }
        ASSERT_EQ(dialogs.alerts().size(), before + 1);
        EXPECT_EQ(dialogs.alerts().back().messageText, file(c.name) + " could not be read whole");
        EXPECT_EQ(dialogs.alerts().back().informativeText, korvo::file::instParamReadErrorAdvice());
    }
    // After the last case, slot 7 is named after the stem of the file it loaded.
    EXPECT_EQ(gVoiceParam[7]->m_name, L"Foreign");
    EXPECT_EQ(view().nameButton(7)->getButtonText(), "Foreign");

    // A kit list: one alert after the kit is loaded, naming both files.
    write("Kit.allprm", "1,Cut.prm,40\r\n2,Good.prm,41\r\n3,Foreign.prm,42\r\n");
    // The kit list names three files. After loading, one alert must list the two unreadable ones
    // in order, followed by the advice, and the window title becomes the kit file's stem.
    dialogs.scriptOpenPanel(file("Kit.allprm"));
    const std::size_t before = dialogs.alerts().size();
    menus.onLoadAllParam();
    ASSERT_EQ(dialogs.alerts().size(), before + 1);
    EXPECT_EQ(dialogs.alerts().back().informativeText, file("Cut.prm") + "\n" +
                                                           file("Foreign.prm") + "\n" +
                                                           korvo::file::instParamReadErrorAdvice());
    EXPECT_EQ(g_WindowTitile, L"Kit");
    std::filesystem::remove_all(folder);
}
