// The device settings dialog: output device, channel pair and buffer size, MIDI ports,
// channel and omni. Audio output is stopped while it is shown; every change is stored at once.
#pragma once

#include "app/dialogs/CMidiDeviceComboBox.h"
#include "app/dialogs/ModalScene.h"

class CAudioUtil;

class CDeviceSettings : public ModalScene
{
public:
    CDeviceSettings();
    ~CDeviceSettings() override;

    void viewDidLoad();
    void viewWillAppear() override;
    void viewDidDisappear() override;

    void comboBoxSelectionDidChange(juce::ComboBox& box);
    void onOmniSw();

    // The buffer sizes offered, in frames.
    static const int kBufferSizes[7];

    juce::ComboBox mAudioSelect;
    juce::ComboBox mAudioChSelect;
    juce::ComboBox mAudioBufSizeSelect;
    CMidiDeviceComboBox mMidiInSelect{"MIDI_IN"};
    CMidiDeviceComboBox mMidiOutSelect{"MIDI_OUT"};
    juce::ToggleButton mOmniSw{"Omni"};
    juce::ComboBox mMidiCh;

    int mAudioOutCh = 0;
    int mAudioBufSize = 0;
    CAudioUtil* mAudioUtil = nullptr;

    void resized() override;

private:
    // Refills the pair chooser for a device of that many channels, showing mAudioOutCh's pair.
    void fillChannelPairs(int channels);

    juce::Label m_labels[7];
    juce::Component* const m_controls[7] = {&mAudioSelect,  &mAudioChSelect, &mAudioBufSizeSelect,
                                            &mMidiInSelect, &mMidiOutSelect, &mMidiCh,
                                            &mOmniSw};
};
