// The editor page of one partial: oscillator, biquads, wave shaping, low-pass filter and the
// point tables of its lists, plus partial 1's amplitude modulation and a mixer of the
// instrument's eight partials. Its title buttons open the graph editors in the windows whose
// six slots the instrument window keeps.
#pragma once

#include "plugin/editor/partial/PartialLookAndFeel.h"
#include "plugin/editor/partial/ThruLookAndFeel.h"
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/editor/table/TableWaveShapeComponent.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo::plg {

// Only pointers to the instrument window are kept (the constructor argument and mOwner), so this
// forward declaration is enough here.
class InstComponent;

// The page's children in creation order, which is also their declaration and stacking
// order. Sections and captions carry their text in the name.
#define KORVO_PARTIAL_PAGE_CHILDREN(X)                                                             \
    X(juce::GroupComponent, biquad1Group)                                                          \
    X(juce::Slider, biquad1LevelSlider)                                                            \
    X(juce::Slider, waveSlider)                                                                    \
    X(juce::GroupComponent, partialPanLevelGroup)                                                  \
    X(juce::Slider, partial1PanSlider)                                                             \
    X(juce::GroupComponent, ampModGroup)                                                           \
    X(juce::GroupComponent, oscillatorGroup)                                                       \
    X(juce::GroupComponent, waveGroup)                                                             \
    X(juce::GroupComponent, waveShapingGroup)                                                      \
    X(juce::GroupComponent, pitchEnvGroup)                                                         \
    X(juce::GroupComponent, aeDepGroup)                                                            \
    X(juce::GroupComponent, dutyGroup)                                                             \
    X(juce::ToggleButton, waveShapeThruButton)                                                     \
    X(juce::Slider, dutySlider)                                                                    \
    X(juce::GroupComponent, detunGroup)                                                            \
    X(juce::Slider, detuneSlider)                                                                  \
    X(juce::GroupComponent, ampEnvGroup)                                                           \
    X(juce::Slider, aedepthSlider)                                                                 \
    X(juce::GroupComponent, noteGroup)                                                             \
    X(juce::Slider, keySlider)                                                                     \
    X(juce::Slider, biquad1FreqSlider)                                                             \
    X(juce::GroupComponent, vcaEnvGroup)                                                           \
    X(juce::GroupComponent, vcfGroup)                                                              \
    X(juce::GroupComponent, vcfEnvGroup)                                                           \
    X(juce::Label, biquad1FreqLabel)                                                               \
    X(juce::Slider, biquad1QSlider)                                                                \
    X(juce::Label, biquad1QLabel)                                                                  \
    X(juce::Slider, biquad1GainSlider)                                                             \
    X(juce::Label, biquad1GainLabel)                                                               \
    X(juce::ComboBox, biquad1TypeCombo)                                                            \
    X(juce::GroupComponent, biquad2Group)                                                          \
    X(juce::Slider, biquad2FreqSlider)                                                             \
    X(juce::Label, biquad2FreqLabel)                                                               \
    X(juce::Slider, biquad2QSlider)                                                                \
    X(juce::Label, biquad2QLabel)                                                                  \
    X(juce::Slider, biquad2GainSlider)                                                             \
    X(juce::Label, biquad2GainLabel)                                                               \
    X(juce::ComboBox, biquad2TypeCombo)                                                            \
    X(juce::Label, biquad1LevelLabel)                                                              \
    X(juce::ToggleButton, biquad1ThruButton)                                                       \
    X(juce::Slider, biquad2LevelSlider)                                                            \
    X(juce::Label, biquad2LevelLabel)                                                              \
    X(juce::ToggleButton, biquad2ThruButton)                                                       \
    X(juce::ComboBox, biquadConnectCombo)                                                          \
    X(juce::GroupComponent, resoGroup)                                                             \
    X(juce::Slider, resoSlider)                                                                    \
    X(juce::GroupComponent, cutoffGroup)                                                           \
    X(juce::Slider, cutoffSlider)                                                                  \
    X(juce::GroupComponent, eDepGroup)                                                             \
    X(juce::Slider, vcfEnvDepthSlider)                                                             \
    X(juce::Slider, partial1LevelSlider)                                                           \
    X(juce::Label, partial1Label)                                                                  \
    X(juce::Slider, partial2LevelSlider)                                                           \
    X(juce::Label, partial2Label)                                                                  \
    X(juce::Slider, partial3LevelSlider)                                                           \
    X(juce::Label, partial3Label)                                                                  \
    X(juce::Slider, partial4LevelSlider)                                                           \
    X(juce::Label, partial4Label)                                                                  \
    X(juce::Slider, partial5LevelSlider)                                                           \
    X(juce::Label, partial5Label)                                                                  \
    X(juce::TextButton, partial1SoloButton)                                                        \
    X(juce::TextButton, partial1MuteButton)                                                        \
    X(juce::TextButton, partial2SoloButton)                                                        \
    X(juce::TextButton, partial2MuteButton)                                                        \
    X(juce::TextButton, partial3SoloButton)                                                        \
    X(juce::TextButton, partial4MuteButton)                                                        \
    X(juce::TextButton, partial4SoloButton)                                                        \
    X(juce::TextButton, partial3MuteButton)                                                        \
    X(juce::TextButton, partial5SoloButton)                                                        \
    X(juce::TextButton, partial5MuteButton)                                                        \
    X(juce::Slider, ampModOffsetSlider)                                                            \
    X(juce::Label, offsetLabel)                                                                    \
    X(juce::ComboBox, ampModSourceCombo)                                                           \
    X(juce::Label, p1xLabel)                                                                       \
    X(juce::TextButton, pitchEnvButton)                                                            \
    X(juce::TextButton, ampEnvButton)                                                              \
    X(juce::TextButton, waveShapeButton)                                                           \
    X(juce::TextButton, biquad1Button)                                                             \
    X(juce::TextButton, biquad2Button)                                                             \
    X(juce::TextButton, vcfEnvButton)                                                              \
    X(juce::TextButton, vcaEnvButton)                                                              \
    X(juce::ToggleButton, vcfThruButton)                                                           \
    X(TableFreqEnvComponent, pitchEnvTable)                                                        \
    X(TableLevelEnvComponent, ampEnvTable)                                                         \
    X(TableWaveShapeComponent, waveShapeTable)                                                     \
    X(TableFreqEnvComponent, vcfEnvTable)                                                          \
    X(TableLevelEnvComponent, vcaEnvTable)                                                         \
    X(juce::Slider, partial6LevelSlider)                                                           \
    X(juce::Label, partial6Label)                                                                  \
    X(juce::TextButton, partial6SoloButton)                                                        \
    X(juce::TextButton, partial6MuteButton)                                                        \
    X(juce::Slider, partial7LevelSlider)                                                           \
    X(juce::Label, partial7Label)                                                                  \
    X(juce::TextButton, partial7SoloButton)                                                        \
    X(juce::TextButton, partial7MuteButton)                                                        \
    X(juce::Slider, partial8LevelSlider)                                                           \
    X(juce::Label, partial8Label)                                                                  \
    X(juce::TextButton, partial8SoloButton)                                                        \
    X(juce::TextButton, partial8MuteButton)                                                        \
    X(juce::GroupComponent, vDepGroup)                                                             \
    X(juce::Slider, vcfVeloDepthSlider)                                                            \
    X(juce::GroupComponent, metallicGroup)                                                         \
    X(juce::Slider, metalFreqLowSlider)                                                            \
    X(juce::Label, freqLLabel)                                                                     \
    X(juce::Label, freqHLabel)                                                                     \
    X(juce::Label, dutyLabel)                                                                      \
    X(juce::Label, nLabel)                                                                         \
    X(juce::Slider, metalFreqHighSlider)                                                           \
    X(juce::Slider, metalDutySlider)                                                               \
    X(juce::Slider, metalNSlider)                                                                  \
    X(juce::Slider, partial2PanSlider)                                                             \
    X(juce::Slider, partial3PanSlider)                                                             \
    X(juce::Slider, partial4PanSlider)                                                             \
    X(juce::Slider, partial5PanSlider)                                                             \
    X(juce::Slider, partial6PanSlider)                                                             \
    X(juce::Slider, partial7PanSlider)                                                             \
    X(juce::Slider, partial8PanSlider)

// The page listens to its own sliders, buttons and combo boxes, and to change broadcasts, which
// lead to update(). The look-and-feels are declared first, then the children from
// KORVO_PARTIAL_PAGE_CHILDREN, then the strip arrays. That order fixes the order of construction,
// and destruction runs in the reverse order.
class PeriodicPartialComponent : public juce::Component,
                                 public juce::ChangeListener,
                                 public juce::Slider::Listener,
                                 public juce::Button::Listener,
                                 public juce::ComboBox::Listener
{
public:
    using CustomLookAndFeel1 = partial::CustomLookAndFeel1;
    using OtherLookAndFeel = partial::OtherLookAndFeel;
    using OtherLookAndFeel2 = partial::OtherLookAndFeel2;

    // A graph editor's window. It owns the editor; its close button empties the slot of the
    // instrument window that holds it and deletes the window.
    class BasicWindow : public juce::DocumentWindow
    {
    public:
        explicit BasicWindow(const juce::String& title);
        ~BasicWindow() override = default;
        // The window deletes itself here, so after this call neither the window nor any pointer to
        // it kept elsewhere may be used.
        void closeButtonPressed() override;

        // The constructor does not set owner; it stays null until it is assigned.
        PeriodicPartialComponent* owner = nullptr; // the page that opened it
    };

    // Oscillator waveform names by waveform type 0..7.
    static const char* const (&_osc)[8];

    // Equals the number of entries in KORVO_PARTIAL_PAGE_CHILDREN, which is 117 by count. Adding
    // or removing an entry leaves this constant out of step unless it is changed as well.
    static constexpr int numChildren = 117;

    // inst and partial choose which instrument and partial of param the page edits. With a partial
    // index of 8 or more, mPartialParam is null, so any code that reaches the partial's parameters
    // has to allow for that.
    PeriodicPartialComponent(int inst, int partial, KorvoParameter* param, InstComponent* owner);
    ~PeriodicPartialComponent() override;

    void mouseMove(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override {}
    void broughtToFront() override;
    // Whichever broadcaster fires, the page re-reads the model; the source is not checked.
    void changeListenerCallback(juce::ChangeBroadcaster*) override { update(); }
    // One callback serves every slider registered with the page, so the slider pointer is the only
    // way to tell which control moved. The same holds for the button and combo box callbacks
    // below.
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    // Copies the model into the controls, only on the page of the current partial.
    void update();
    // Follows the instrument window to another instrument; closes the graph windows.
    void changeInst(int inst);

    // Which instrument and which partial of mParam the page shows.
    int mInstIndex;
    int mPartialIndex;
    KorvoParameter* mParam;
    ParameterInst* mInstParam;
    ParameterPartial* mPartialParam; // null for a partial index of 8 or more
    // The instrument window, which keeps the graph-window slots that slotOf returns by reference.
    InstComponent* mOwner;

    // These are declared before the children, so they are destroyed after them: C++ destroys
    // members in reverse order, and a JUCE look-and-feel must not be deleted while a component
    // still uses it.
    OtherLookAndFeel otherLookAndFeel;
    OtherLookAndFeel2 otherLookAndFeel2;
    CustomLookAndFeel1 customLookAndFeel1;
    partial::ThruLookAndFeel thruLookAndFeel;

// Each entry becomes a std::unique_ptr member with the entry's name, in list order. On destruction
// the last entry is destroyed first.
#define KORVO_DECLARE_CHILD(Type, name) std::unique_ptr<Type> name;
    KORVO_PARTIAL_PAGE_CHILDREN(KORVO_DECLARE_CHILD)
#undef KORVO_DECLARE_CHILD

    // The partial strips by partial index (not owned: the members above own them).
    juce::Slider* panSliders[8] = {};
    // These arrays start all null because of the empty braces. Each entry is a raw pointer to a
    // child owned above, so resetting that child leaves the entry dangling.
    juce::Slider* levelSliders[8] = {};
    juce::TextButton* soloButtons[8] = {};
    juce::TextButton* muteButtons[8] = {};

private:
    void createChildren();
    void applyColoursAndLooks();
    void installTexts();
    void takeRecords();
    // The instrument window's slot of a title button's window kind.
    BasicWindow*& slotOf(const juce::Button* titleButton) const;
    void openWindow(const juce::Button* titleButton);
    void retargetWindows();
    void closeWindows();

    // Copying is disabled, since the page owns unique_ptr children and holds raw pointers into
    // them that a copy would share.
    JUCE_DECLARE_NON_COPYABLE(PeriodicPartialComponent)
};

} // namespace korvo::plg
