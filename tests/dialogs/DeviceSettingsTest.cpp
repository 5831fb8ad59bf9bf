// The device settings and preference dialogs: what opening does, the channel pairs, each
// choice and what it stores, the MIDI port choosers, and the key table of the settings.
#include "app/dialogs/CDeviceSettings.h"
#include "app/dialogs/PreferenceVC.h"
#include "app/midi/MidiGlobals.h"
#include "engine/synth/NoteTable.h"
#include "tests/dialogs/DialogsFixture.h"

#include <regex>

namespace {

// Builds on DialogsFixture, whose hardware, audio, logged record, hub and relaunch() every test
// here shares; the two helpers below judge which output channels a played note reaches.
class DeviceSettingsTest : public DialogsFixture
{
protected:
    // A note of slot 1 played over four device cycles: the loudest sample of each channel.
    std::vector<double> channelPeaks()
    {
        // The voice starts before any cycle runs, so the note is already sounding in the first
        // rendered cycle.
        gDrum.StartVoice(0, 127, false);
        std::vector<double> peaks;
        // Four cycles of 256 frames, 1024 frames in all; a failed cycle returns an empty vector,
        // which the callers' size assertions then reject.
        for (int cycle = 0; cycle < 4; ++cycle) {
            if (!hardware.runCycle(256))
                return {};
            // Only the first buffer of each cycle's output is scanned.
            const auto& channels = hardware.lastOutput().at(0);
            // resize keeps the peaks already found and zero-fills new entries, so the vector ends
            // with one running maximum per channel.
            peaks.resize(channels.size());
            for (std::size_t ch = 0; ch < channels.size(); ++ch)
                for (float s : channels[ch])
                    peaks[ch] = std::max(peaks[ch], std::fabs(static_cast<double>(s)));
        }
        return peaks;
    }

    // Korvo sounds on both channels of the two-channel device's first pair.
    void expectSoundOnTheFirstPair()
    {
        EXPECT_EQ(hardware.enabledChannels(), (std::vector<int>{0, 1}));
        const std::vector<double> peaks = channelPeaks();
        ASSERT_EQ(peaks.size(), 2u);
        // Taking the smaller of the two peaks means each channel of the pair must exceed 0.01, not
        // just one of them.
        EXPECT_GT(std::min(peaks[0], peaks[1]), 0.01);
    }
};

TEST_F(DeviceSettingsTest, OpeningStopsOutputRebuildsTheListsAndStoresNothing)
{
    // Output must be running before the dialog opens, so the stop counted below is the dialog's
    // own.
    ASSERT_TRUE(hardware.startedDevice().has_value());
    addOutput(8, "Six", 6); // plugged in after the start: listed only by a rebuild
    bool runningAtAudioStop = false;
    int audioStops = 0;
    // The observer notes whether the device was still started when AudioStop was posted, showing
    // the notification goes out before output stops.
    korvo::NotificationCenter::defaultCenter().addObserver(
        this, "AudioStop", nullptr, [&](const korvo::Notification&) {
            ++audioStops;
            runningAtAudioStop = hardware.startedDevice().has_value();
        });
    // Clearing the writes first means any write found below came from opening or closing the
    // dialog.
    logged.writes.clear();

    CDeviceSettings dialog;
    dialog.appear();
    korvo::NotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_EQ(audioStops, 1);
    EXPECT_TRUE(runningAtAudioStop);
    EXPECT_FALSE(hardware.startedDevice().has_value());
    EXPECT_EQ(audio->getState(), 0);
    // The second entry is "Six", listed only because opening rebuilt the device list.
    EXPECT_EQ(audio->getOutList().size(), 2u);
    EXPECT_EQ(items(dialog.mAudioSelect), (std::vector<std::string>{"Null Output", "Six"}));
    EXPECT_EQ(dialog.mAudioSelect.getText(), "Null Output");
    // Pair labels are the pair's first channel counted from 1, so a two-channel device offers only
    // "1".
    EXPECT_EQ(items(dialog.mAudioChSelect), (std::vector<std::string>{"1"}));
    EXPECT_EQ(dialog.mAudioChSelect.getText(), "1");
    EXPECT_EQ(items(dialog.mAudioBufSizeSelect),
              (std::vector<std::string>{"64", "128", "256", "512", "1024", "2048", "4096"}));
    EXPECT_EQ(dialog.mAudioBufSizeSelect.getText(), "128");
    EXPECT_EQ(dialog.mMidiCh.getNumItems(), 16);
    EXPECT_EQ(dialog.mMidiCh.getItemText(0), "1");
    EXPECT_EQ(dialog.mMidiCh.getItemText(15), "16");
    // Index 9 is the item labelled "10", since item i is labelled i + 1.
    EXPECT_EQ(dialog.mMidiCh.getSelectedItemIndex(), 9);
    EXPECT_TRUE(dialog.mOmniSw.getToggleState());
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // with at least one write present.
    EXPECT_TRUE(logged.writes.empty()) << logged.writes.front().first;

    dialog.disappear();
    // Closing restarts output, and even then nothing is written.
    EXPECT_TRUE(hardware.startedDevice().has_value());
    EXPECT_TRUE(logged.writes.empty());
}

TEST_F(DeviceSettingsTest, EachTwoChannelsMakeOnePair)
{
    const struct
    {
        int channels;
        std::vector<std::string> pairs;
    } cases[] = {{1, {"1"}}, {2, {"1"}}, {3, {"1", "3"}}, {6, {"1", "3", "5"}}};
    // Each case gets a new id from 20 upward, so the devices added across the loop stay distinct.
    korvo::AudioObjectID id = 20;
    for (const auto& c : cases) {
        const std::string name = "Device " + std::to_string(c.channels);
        addOutput(id++, name, c.channels);
        logged.setString("DEV_OUT_NAME", name);
        // Storing the name and relaunching makes the new device current, so the dialog opens on
        // it.
        relaunch();
        CDeviceSettings dialog;
        dialog.appear();
        EXPECT_EQ(dialog.mAudioSelect.getText(), juce::String(name));
        EXPECT_EQ(items(dialog.mAudioChSelect), c.pairs) << name;
    }
}

TEST_F(DeviceSettingsTest, TheThirdPairRoutesLeftToChannel2AndIsKept)
{
    addOutput(8, "Six", 6);
    logged.setString("DEV_OUT_NAME", "Six");
    relaunch();
    {
        CDeviceSettings dialog;
        dialog.appear();
        // Item 1 is "3", channels 2 and 3 counted from 0: OUT1_CH stores the left one and OUT2_CH
        // the right, and mAudioOutCh takes the left.
        choose(dialog.mAudioChSelect, 1);
        EXPECT_EQ(logged.lastWrite("OUT1_CH"), "2");
        EXPECT_EQ(logged.lastWrite("OUT2_CH"), "3");
        EXPECT_EQ(dialog.mAudioOutCh, 2);
        dialog.disappear();
    }
    // Closing restarts output on the chosen pair alone.
    EXPECT_EQ(hardware.enabledChannels(), (std::vector<int>{2, 3}));
    const std::vector<double> peaks = channelPeaks();
    ASSERT_EQ(peaks.size(), 6u);
    // The other four channels must be exactly silent, not merely quiet.
    for (int ch : {0, 1, 4, 5})
        EXPECT_EQ(peaks[static_cast<std::size_t>(ch)], 0.0) << "channel " << ch;
    EXPECT_GT(std::max(peaks[2], peaks[3]), 0.01);

    CDeviceSettings again;
    again.appear();
    // A new dialog reads the stored pair back and shows its label.
    EXPECT_EQ(again.mAudioChSelect.getText(), "3");
}

TEST_F(DeviceSettingsTest, ChoosingADeviceRefillsThePairsAndDropsAPairItLacks)
{
    addOutput(8, "Eight", 8);
    addOutput(9, "Six", 6);
    logged.setString("DEV_OUT_NAME", "Eight");
    relaunch();
    {
        CDeviceSettings dialog;
        dialog.appear();
        // Eight channels give four pairs.
        ASSERT_EQ(items(dialog.mAudioChSelect), (std::vector<std::string>{"1", "3", "5", "7"}));
        choose(dialog.mAudioChSelect, 1); // "3": channels 2 and 3

        // A device that has the pair keeps it.
        choose(dialog.mAudioSelect, 2);
        // Item 2 is the six-channel device, which this line confirms.
        ASSERT_EQ(audio->getOutDev()->name, "Six");
        EXPECT_EQ(items(dialog.mAudioChSelect), (std::vector<std::string>{"1", "3", "5"}));
        EXPECT_EQ(dialog.mAudioChSelect.getText(), "3");
        // Six also has channels 2 and 3, so "3" is kept and OUT1_CH still holds 2.
        EXPECT_EQ(logged.lastWrite("OUT1_CH"), "2");

        // One that lacks it takes the first pair, stored with the device.
        choose(dialog.mAudioChSelect, 2); // "5": channels 4 and 5
        choose(dialog.mAudioSelect, 0);
        ASSERT_EQ(audio->getOutDev()->name, "Null Output");
        EXPECT_EQ(items(dialog.mAudioChSelect), (std::vector<std::string>{"1"}));
        EXPECT_EQ(dialog.mAudioChSelect.getText(), "1");
        // mAudioOutCh follows to 0, the left channel of the first pair.
        EXPECT_EQ(dialog.mAudioOutCh, 0);
        EXPECT_EQ(logged.lastWrite("DEV_OUT_NAME"), "Null Output");
        EXPECT_EQ(logged.lastWrite("OUT1_CH"), "0");
        EXPECT_EQ(logged.lastWrite("OUT2_CH"), "1");
        dialog.disappear();
    }
    // Korvo sounds on the new device at once.
    expectSoundOnTheFirstPair();

    // Back on the larger device, the chooser offers all its pairs again.
    CDeviceSettings again;
    again.appear();
    choose(again.mAudioSelect, 1);
    EXPECT_EQ(items(again.mAudioChSelect), (std::vector<std::string>{"1", "3", "5", "7"}));
    // The chooser shows "1", the pair 0 and 1 last stored, not the "5" chosen on this device
    // earlier.
    EXPECT_EQ(again.mAudioChSelect.getText(), "1");
}

// The pair "5" stored with a device that has fewer channels now, or chosen on a six-channel
// device that is now unplugged: Korvo plays on the first pair and the chooser shows it.
// Opening and closing the dialog, once or again, keeps the sound there and stores nothing, so
// the unplugged device plays on its pair again when it is back.
TEST_F(DeviceSettingsTest, OpeningOverAPairTheDeviceLacksKeepsSoundOnTheFirstPair)
{
    // One stored name is present but has only two channels; the other is absent, so Korvo starts
    // on Null Output in both cases.
    for (const char* storedName : {"Null Output", "Six (unplugged)"}) {
        SCOPED_TRACE(storedName);
        logged.setString("DEV_OUT_NAME", storedName);
        // Channels 4 and 5 form pair "5", past the two channels of Null Output.
        logged.setInt("OUT1_CH", 4);
        logged.setInt("OUT2_CH", 5);
        relaunch();
        ASSERT_EQ(audio->getOutDev()->name, "Null Output");
        expectSoundOnTheFirstPair();
        logged.writes.clear();
        // A second opening checks that the first one did not store the fallback pair.
        for (int opening = 0; opening < 2; ++opening) {
            {
                CDeviceSettings dialog;
                dialog.appear();
                EXPECT_EQ(dialog.mAudioChSelect.getText(), "1");
                dialog.disappear();
            }
            expectSoundOnTheFirstPair();
        }
        EXPECT_TRUE(logged.writes.empty()) << logged.writes.front().first;
        EXPECT_EQ(logged.getString("DEV_OUT_NAME"), storedName);
        // The record still holds pair 4 and 5, so the fallback was never written.
        EXPECT_EQ(logged.getInt("OUT1_CH"), 4);
        EXPECT_EQ(logged.getInt("OUT2_CH"), 5);
    }
    addOutput(8, "Six (unplugged)", 6);
    relaunch();
    // With the record untouched, the six-channel device plugged in under the stored name plays on
    // channels 4 and 5 again.
    EXPECT_EQ(hardware.enabledChannels(), (std::vector<int>{4, 5}));
}

TEST_F(DeviceSettingsTest, APairChosenOnTheDefaultDeviceIsKeptByARelaunch)
{
    addOutput(8, "Six", 6);
    hardware.setDefault(korvo::AudioScope::output, 8);
    relaunch(); // nothing stored: the default device on channels 0 and 1
    {
        CDeviceSettings dialog;
        dialog.appear();
        ASSERT_EQ(dialog.mAudioSelect.getText(), "Six");
        // Item 2 is "5", channels 4 and 5.
        choose(dialog.mAudioChSelect, 2);
        dialog.disappear();
    }
    // Choosing a pair also stores the device name, though this device was only the default and had
    // never been stored.
    EXPECT_EQ(logged.lastWrite("DEV_OUT_NAME"), "Six");
    EXPECT_EQ(hardware.enabledChannels(), (std::vector<int>{4, 5}));
    relaunch();
    EXPECT_EQ(hardware.enabledChannels(), (std::vector<int>{4, 5}));
}

TEST_F(DeviceSettingsTest, ChoicesAreStoredAndTheBufferSizeIsUsedByTheRestart)
{
    addOutput(8, "Six", 6);
    CDeviceSettings dialog;
    dialog.appear();

    // Item 3 is "512".
    choose(dialog.mAudioBufSizeSelect, 3);
    EXPECT_EQ(logged.lastWrite("BUF_SIZE"), "512");
    // The new size reaches device 7, the one running before any device is chosen, at once.
    EXPECT_EQ(hardware.device(7)->outBufferSize, 512);

    choose(dialog.mAudioSelect, 1);
    EXPECT_EQ(logged.lastWrite("DEV_OUT_NAME"), "Six");
    EXPECT_EQ(logged.lastWrite("BUF_SIZE"), "512");
    // Choosing a device resets the pair to 0 and 1 and writes the buffer size again.
    EXPECT_EQ(logged.lastWrite("OUT1_CH"), "0");
    EXPECT_EQ(logged.lastWrite("OUT2_CH"), "1");
    // The device's hardware size is applied at the next launch; the record holds the choice.
    EXPECT_EQ(audio->getOutDev()->name, "Six");
    EXPECT_EQ(audio->getOutBufSize(), 512);

    // Item 3 is labelled "4"; gMidiInCh and MIDI_CH both hold the index 3, counted from 0.
    choose(dialog.mMidiCh, 3);
    EXPECT_EQ(gMidiInCh, 3);
    EXPECT_EQ(logged.lastWrite("MIDI_CH"), "3");
    // sendNotificationSync runs the button's listener before returning, so the global and the
    // write can be checked on the next line.
    dialog.mOmniSw.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(gMidiOmni);
    EXPECT_EQ(logged.lastWrite("MIDI_OMNI"), "0");

    dialog.disappear();
    EXPECT_EQ(hardware.startedDevice(), std::optional<korvo::AudioObjectID>(8));

    relaunch();
    EXPECT_EQ(hardware.startedDevice(), std::optional<korvo::AudioObjectID>(8));
    // After the relaunch, device 8 runs with the stored 512.
    EXPECT_EQ(hardware.device(8)->outBufferSize, 512);
    EXPECT_EQ(gMidiInCh, 3);
    EXPECT_FALSE(gMidiOmni);
}

TEST_F(DeviceSettingsTest, AChooserLeftWithoutASelectionChangesNothing)
{
    CDeviceSettings dialog;
    dialog.appear();
    logged.writes.clear();
    for (juce::ComboBox* box :
         {&dialog.mAudioSelect, &dialog.mAudioChSelect, &dialog.mAudioBufSizeSelect,
          &dialog.mMidiCh, static_cast<juce::ComboBox*>(&dialog.mMidiInSelect)}) {
        // Id 0 leaves the box with no selection; each handler runs at once and must ignore the
        // empty choice.
        box->setSelectedId(0, juce::sendNotificationSync);
    }
    EXPECT_TRUE(logged.writes.empty()) << logged.writes.front().first;
    // 9 is the MIDI channel index before the handlers ran.
    EXPECT_EQ(gMidiInCh, 9);
    EXPECT_EQ(audio->getOut1Ch(), 0);
}

TEST_F(DeviceSettingsTest, AStoredBufferSizeThatIsNoItemSelectsNothing)
{
    // 300 is none of the seven sizes, so the chooser selects nothing rather than a nearby size.
    logged.setInt("BUF_SIZE", 300);
    CDeviceSettings dialog;
    dialog.appear();
    EXPECT_EQ(dialog.mAudioBufSizeSelect.getSelectedItemIndex(), -1);
}

TEST_F(DeviceSettingsTest, VoicesStartedWhileStoppedAreDroppedAtTheRestart)
{
    CDeviceSettings dialog;
    dialog.appear();
    gDrum.StartVoice(0, 127, false); // a pad while output is stopped
    gDrum.StartVoice(1, 127, false);
    EXPECT_EQ(gDrum.GetVoiceCount(), 2);
    dialog.disappear();
    // Closing drops both voices before output restarts.
    EXPECT_EQ(gDrum.GetVoiceCount(), 0);
    ASSERT_TRUE(hardware.runCycle(256));
    for (const auto& channel : hardware.lastOutput().at(0))
        for (float s : channel)
            ASSERT_EQ(s, 0.0f);
}

TEST_F(DeviceSettingsTest, DestroyingTheDialogWhileShownRestartsOutput)
{
    {
        CDeviceSettings dialog;
        dialog.appear();
        EXPECT_FALSE(hardware.startedDevice().has_value());
    }
    // Leaving the scope destroys the shown dialog without disappear(); the destructor alone
    // restarts output.
    EXPECT_TRUE(hardware.startedDevice().has_value());
}

// ---- MIDI port choosers ----

TEST_F(DeviceSettingsTest, AStoredPortNameReconnectsItsFirstMatch)
{
    const int64_t first = hub.addSource("Keys");
    // Both sources share the name "Keys".
    const int64_t second = hub.addSource("Keys");
    hub.addDestination("Synth");
    logged.setString("MIDI_IN", "Keys");
    logged.setString("MIDI_OUT", "Synth");
    relaunch();

    CDeviceSettings dialog;
    // Checked without appear(): construction alone connects only the first of the two same-named
    // sources and selects it.
    EXPECT_TRUE(hub.isConnected(first));
    EXPECT_FALSE(hub.isConnected(second));
    EXPECT_EQ(dialog.mMidiInSelect.getSelectedItemIndex(), 0);
    EXPECT_EQ(items(dialog.mMidiInSelect), (std::vector<std::string>{"Keys", "Keys"}));
    EXPECT_EQ(dialog.mMidiOutSelect.getText(), "Synth");
}

TEST_F(DeviceSettingsTest, OpeningThePortListListsAPortJustAdded)
{
    hub.addSource("Keys");
    relaunch();
    CDeviceSettings dialog;
    choose(dialog.mMidiInSelect, 0);
    EXPECT_EQ(logged.lastWrite("MIDI_IN"), "Keys");

    const int64_t added = hub.addSource("Pads"); // no main-thread turn yet
    // This hook runs as the list opens; it relists the ports and keeps "Keys" selected.
    dialog.mMidiInSelect.comboBoxWillPopUp();
    EXPECT_EQ(items(dialog.mMidiInSelect), (std::vector<std::string>{"Keys", "Pads"}));
    EXPECT_EQ(dialog.mMidiInSelect.getText(), "Keys");

    logged.writes.clear();
    choose(dialog.mMidiInSelect, 1);
    EXPECT_TRUE(hub.isConnected(added));
    // The only write is the new port's name.
    EXPECT_EQ(logged.writes,
              (std::vector<std::pair<std::string, std::string>>{{"MIDI_IN", "Pads"}}));
}

TEST_F(DeviceSettingsTest, AVanishedPortNameSelectsNothingAndKeepsTheConnection)
{
    const int64_t keys = hub.addSource("Keys");
    logged.setString("MIDI_IN", "Keys");
    relaunch();
    ASSERT_TRUE(hub.isConnected(keys));
    // After the connection is made, the stored name changes to one no port has.
    logged.setString("MIDI_IN", "Gone");

    CDeviceSettings dialog;
    EXPECT_EQ(dialog.mMidiInSelect.getSelectedItemIndex(), -1);
    // Selecting nothing does not disconnect the port already connected.
    EXPECT_TRUE(hub.isConnected(keys));
}

TEST_F(DeviceSettingsTest, WithoutAMidiServiceThePortChoosersAreEmpty)
{
    hub.addSource("Keys");
    // Korvo started without one: the main window holds no client that a release would free.
    hub.setOpenFails(true);
    relaunch();
    logged.writes.clear();

    CDeviceSettings dialog;
    dialog.mMidiInSelect.comboBoxWillPopUp();
    dialog.mMidiOutSelect.comboBoxWillPopUp();
    EXPECT_EQ(dialog.mMidiInSelect.getNumItems(), 0);
    EXPECT_EQ(dialog.mMidiOutSelect.getNumItems(), 0);
    // A selection change with empty choosers writes nothing.
    dialog.mMidiInSelect.comboBoxSelectionDidChange();
    EXPECT_TRUE(logged.writes.empty());
}

// ---- preferences ----

TEST_F(DeviceSettingsTest, PreferencesShowAndStoreTheirSwitches)
{
    // Setting the global before the dialog opens shows the switch reads it on appearing.
    gbRcvNoteNoteOff = true;
    logged.writes.clear();
    PreferenceVC prefs;
    prefs.appear();
    EXPECT_TRUE(prefs.mEnableNoteOff.getToggleState());
    EXPECT_FALSE(prefs.mWaveMonitor.getToggleState());
    EXPECT_TRUE(logged.writes.empty());

    prefs.mEnableNoteOff.setToggleState(false, juce::sendNotificationSync);
    prefs.mWaveMonitor.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(gbRcvNoteNoteOff);
    EXPECT_TRUE(gbWaveMonitor);
    // Switches are stored as "0" and "1".
    EXPECT_EQ(logged.lastWrite("ENABLE_NOTE_OFF"), "0");
    EXPECT_EQ(logged.lastWrite("WAVE_MONITOR"), "1");
}

// Every writer of the application's own keys, driven once, stores the type the key table
// gives (the readers at start read them with those types).
TEST_F(DeviceSettingsTest, TheWritersStoreTheKeyTablesTypes)
{
    hub.addSource("Keys");
    hub.addDestination("Synth");
    addOutput(8, "Six", 6);
    logged.setString("DEV_OUT_NAME", "Six");
    relaunch();
    {
        // Every choice differs from what is shown, so each one is reported.
        CDeviceSettings dialog;
        dialog.appear();
        // Pair "3" is chosen on Six first; Null Output, chosen next, lacks it, so the pair falls
        // back.
        choose(dialog.mAudioChSelect, 1);
        choose(dialog.mAudioSelect, 0);
        // Item 2 is "256"; item 15 of the MIDI channel is "16", stored as 15.
        choose(dialog.mAudioBufSizeSelect, 2);
        choose(dialog.mMidiCh, 15);
        dialog.mOmniSw.setToggleState(false, juce::sendNotificationSync);
        choose(dialog.mMidiInSelect, 0);
        choose(dialog.mMidiOutSelect, 0);
        dialog.disappear();
        PreferenceVC prefs;
        prefs.appear();
        prefs.mEnableNoteOff.setToggleState(true, juce::sendNotificationSync);
        prefs.mWaveMonitor.setToggleState(true, juce::sendNotificationSync);
    }
    vc->viewWillDisappear(); // the main window's close: notes and master volume

    // Integers allow a leading minus, booleans are exactly 0 or 1, and reals allow a decimal point
    // and an exponent.
    const std::regex integer("-?[0-9]+"), boolean("[01]"), real("-?[0-9.]+(e[-+][0-9]+)?");
    const struct
    {
        const char* key;
        const std::regex* form; // null: a string
        const char* value;      // expected text, or null
    } table[] = {
        {"DEV_OUT_NAME", nullptr, "Null Output"},
        {"BUF_SIZE", &integer, "256"},
        {"OUT1_CH", &integer, "0"}, // the two-channel device has no pair "3"
        {"OUT2_CH", &integer, "1"},
        {"OUT_GAIN", &real, nullptr},
        {"MIDI_IN", nullptr, "Keys"},
        {"MIDI_OUT", nullptr, "Synth"},
        {"MIDI_CH", &integer, "15"},
        {"MIDI_OMNI", &integer, "0"},
        {"ENABLE_NOTE_OFF", &boolean, "1"},
        {"WAVE_MONITOR", &boolean, "1"},
        {"MasterVolume", &real, "1"},
        {"NoteNum1", &integer, "35"},
        {"NoteNum16", &integer, "52"},
    };
    for (const auto& row : table) {
        const std::string text = logged.lastWrite(row.key);
        ASSERT_NE(text, "<none>") << row.key;
        if (row.form != nullptr) {
            EXPECT_TRUE(std::regex_match(text, *row.form)) << row.key << " = " << text;
        }
        if (row.value != nullptr) {
            EXPECT_EQ(text, row.value) << row.key;
        }
    }
    // Nothing else is written but these keys.
    for (const auto& [key, value] : logged.writes) {
        // rfind with position 0 is a starts-with test, so every NoteNum key, not only the two in
        // the table, counts as known.
        bool known = key.rfind("NoteNum", 0) == 0;
        for (const auto& row : table)
            known = known || key == row.key;
        EXPECT_TRUE(known) << key;
    }
}

} // namespace
