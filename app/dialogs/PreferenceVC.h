// The preference dialog: note-off reception and the wave monitor, each stored at once.
#pragma once

#include "app/dialogs/ModalScene.h"

class PreferenceVC : public ModalScene
{
public:
    PreferenceVC();

    void viewDidAppear() override;
    void onEnableNoteOff();
    void onWaveMonitor();

    juce::ToggleButton mEnableNoteOff{"Receive Note Off"};
    juce::ToggleButton mWaveMonitor{"Wave Monitor"};

    void resized() override;
};
