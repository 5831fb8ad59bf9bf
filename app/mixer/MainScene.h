// The main window's scene: the mixer's backdrop (strip panels, pads, master label) drawn in
// code behind the controller's view, as the window's content.
#pragma once

#include "app/mixer/MainView2.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainScene : public juce::Component
{
public:
    // Shows `view` (not owned) over the backdrop.
    explicit MainScene(MainView2& view);
    void paint(juce::Graphics& g) override;

private:
    MainView2& m_view;
};
