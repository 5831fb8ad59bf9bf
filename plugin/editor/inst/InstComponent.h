// The instrument window's content: eight partial pages in tabs, the instrument's name, note
// and note-off mode, the audition (PLAY, STOP, Repeat), and the slots of the graph-editor
// windows that the pages open.
#pragma once

#include "plugin/editor/partial/PeriodicPartialComponent.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo::plg {

// The audition's repeat period in ms and its repeat switch, shared by every instrument window
// of every plug-in instance in the process (message thread only).
extern int gLoopTime;
extern bool gRepeatSw;

// One tab page: carries one partial panel and hands its coming to the front on to it.
class PartialComponent : public juce::Component
{
public:
    PartialComponent() = default;
    ~PartialComponent() override = default;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void broughtToFront() override;
};

class InstComponent : public juce::Component,
                      public juce::ChangeListener,
                      public juce::Timer,
                      public juce::Button::Listener,
                      public juce::Label::Listener
{
public:
    static constexpr int numPages = ParameterInst::numPartials;
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 670;
    // The audition's polling period while a single shot sounds.
    static constexpr int kPollMs = 100;
    static constexpr int kVelocity = 100;

    InstComponent(int inst, KorvoParameter* model);
    ~InstComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;

    void changeInst(int inst);
    void update();

    // The partial panel of page k (0..7), whether or not the page is showing.
    PeriodicPartialComponent* page(int k) const;

    int instIndex;
    KorvoParameter* model;
    ParameterInst* instParam;

    // The graph-editor window slots, owned, null while closed. The pages fill and empty them.
    PeriodicPartialComponent::BasicWindow* biquadWindow = nullptr;
    PeriodicPartialComponent::BasicWindow* vcfEnvWindow = nullptr;
    PeriodicPartialComponent::BasicWindow* pitchEnvWindow = nullptr;
    PeriodicPartialComponent::BasicWindow* ampEnvWindow = nullptr;
    PeriodicPartialComponent::BasicWindow* waveShapeWindow = nullptr;
    PeriodicPartialComponent::BasicWindow* vcaEnvWindow = nullptr;

    std::unique_ptr<juce::GroupComponent> noteOffGroup;
    std::unique_ptr<juce::GroupComponent> instrumentGroup;
    std::unique_ptr<juce::TabbedComponent> partialTabs;
    std::unique_ptr<juce::Label> nameCaption;
    std::unique_ptr<juce::Label> noteCaption;
    std::unique_ptr<juce::ToggleButton> disableToggle;
    std::unique_ptr<juce::ToggleButton> truncateToggle;
    std::unique_ptr<juce::TextButton> stopButton;
    std::unique_ptr<juce::TextButton> playButton;
    std::unique_ptr<juce::ToggleButton> repeatToggle;
    std::unique_ptr<juce::Label> msecCaption;
    std::unique_ptr<juce::Label> loopTimeField;
    std::unique_ptr<juce::Label> nameField;
    std::unique_ptr<juce::Label> noteField;

private:
    // Cuts the voice of this instrument that the engine would cut on a note-off.
    void truncateCandidate();
    void startVoice();

    JUCE_DECLARE_NON_COPYABLE(InstComponent)
};

} // namespace korvo::plg
