/*
 * Two toggle buttons mirror two global flags. viewDidAppear loads the flags into the buttons
 * without firing their click handlers. Each click writes its flag and saves it to user defaults
 * straight away, so the dialog has no OK step.
 */
#include "app/dialogs/PreferenceVC.h"

#include "engine/synth/NoteTable.h"
#include "engine/synth/WaveCapture.h"
#include "platform/api/SettingsStore.h"

PreferenceVC::PreferenceVC()
{
    mEnableNoteOff.setComponentID("mEnableNoteOff");
    mWaveMonitor.setComponentID("mWaveMonitor");
    mEnableNoteOff.onClick = [this] { onEnableNoteOff(); };
    mWaveMonitor.onClick = [this] { onWaveMonitor(); };
    addAndMakeVisible(mEnableNoteOff);
    addAndMakeVisible(mWaveMonitor);
    setSize(260, 100);
}

void PreferenceVC::resized()
{
    auto area = getLocalBounds().reduced(16);
    mEnableNoteOff.setBounds(area.removeFromTop(30));
    area.removeFromTop(8);
    mWaveMonitor.setBounds(area.removeFromTop(30));
}

void PreferenceVC::viewDidAppear()
{
    // dontSendNotification keeps this load from running the click handlers, which would write the
    // values straight back to the stored settings.
    mEnableNoteOff.setToggleState(gbRcvNoteNoteOff.load(), juce::dontSendNotification);
    mWaveMonitor.setToggleState(gbWaveMonitor.load(), juce::dontSendNotification);
}

void PreferenceVC::onEnableNoteOff()
{
    // The flag is set first, and the stored value is then read back from the flag, so the two
    // always agree.
    gbRcvNoteNoteOff = mEnableNoteOff.getToggleState();
    korvo::userDefaults().setBool("ENABLE_NOTE_OFF", gbRcvNoteNoteOff.load());
}

void PreferenceVC::onWaveMonitor()
{
    gbWaveMonitor = mWaveMonitor.getToggleState();
    korvo::userDefaults().setBool("WAVE_MONITOR", gbWaveMonitor.load());
}
