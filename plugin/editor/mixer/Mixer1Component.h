// One channel strip of the mixer: level and pan knobs, the instrument's name and its MIDI
// note field. Follows the model, writes the model, and during a knob drag also the host
// parameter of the knob inside a change gesture.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo::plg {

class Mixer1Component : public juce::Component,
                        public juce::ChangeListener,
                        public juce::Slider::Listener,
                        public juce::Label::Listener
{
public:
    Mixer1Component(int channel, KorvoParameter* model);
    ~Mixer1Component() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void labelTextChanged(juce::Label* label) override;

    // Copies the instrument's name, pan, level and note into the controls.
    void update();

    // The knob position that shows a level in dB: the lowest grid step at or above it.
    static int levelToPosition(float db);

    int channel;
    bool dragging = false;
    KorvoParameter* model;
    ParameterInst* instParam;
    juce::RangedAudioParameter* levelParameter = nullptr; // set by the editor
    juce::RangedAudioParameter* panParameter = nullptr;   // set by the editor

    std::unique_ptr<juce::TextButton> nameButton;
    std::unique_ptr<juce::Slider> panSlider;
    std::unique_ptr<juce::Slider> levelSlider;
    std::unique_ptr<juce::Label> noteLabel;

private:
    std::unique_ptr<juce::Slider> makeKnob(double maximum, double step, juce::Colour thumb,
                                           juce::Rectangle<int> bounds);
    juce::RangedAudioParameter* parameterOf(juce::Slider* slider) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Mixer1Component)
};

} // namespace korvo::plg
