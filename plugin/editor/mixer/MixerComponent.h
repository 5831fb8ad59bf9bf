// The mixer panel that fills the editor: FILE menu, logo, 16 channel strips with their
// numbers and instrument buttons, a row of audition pads, and the one instrument window.
#pragma once

#include "plugin/editor/menu/MainMenu.h"
#include "plugin/editor/mixer/Mixer1Component.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace korvo::plg {

// The embedded logo: a 220 x 37 PNG with alpha.
extern const unsigned char resource_MixerComponent_korvo_png[];
extern const int resource_MixerComponent_korvo_pngSize;

class MixerComponent : public juce::ChangeListener, public MainMenu, public juce::Button::Listener
{
public:
    static constexpr int numChannels = KorvoParameter::numInsts;
    static constexpr int kWidth = 1066;
    static constexpr int kHeight = 338;
    static constexpr int kInstWindowWidth = 980;
    static constexpr int kInstWindowHeight = 696;
    static constexpr int kPadVelocity = 100;

    // The instrument window: deletes itself when closed and empties its owner's slot.
    class BasicWindow : public juce::DocumentWindow
    {
    public:
        using juce::DocumentWindow::DocumentWindow;
        void closeButtonPressed() override;

        MixerComponent* owner = nullptr;
    };

    explicit MixerComponent(KorvoParameter* model);
    ~MixerComponent() override;

    void changeListenerCallback(juce::ChangeBroadcaster* notifier) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Copies the instrument names into the instrument buttons.
    void update();
    // Opens the instrument window on instrument inst (0..15), or retargets the open one.
    void pushInstButton(int inst);

    // The instrument button's text for a name: a blank after the fourth character.
    static juce::String buttonText(const juce::String& name);

    KorvoParameter* model;
    BasicWindow* instWindow = nullptr;
    std::array<std::unique_ptr<Mixer1Component>, numChannels> strips;
    std::array<std::unique_ptr<juce::Label>, numChannels> channelLabels;
    std::array<std::unique_ptr<juce::TextButton>, numChannels> auditionPads;
    std::array<std::unique_ptr<juce::TextButton>, numChannels> instButtons;
    std::unique_ptr<juce::Label> levelCaption;
    std::unique_ptr<juce::Label> panCaption;
    std::unique_ptr<juce::Label> instCaption;
    std::unique_ptr<juce::Label> noteNoCaption;
    juce::Image logo;

private:
    std::unique_ptr<juce::Label> makeLabel(const juce::String& text, float height,
                                           juce::Justification justification);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerComponent)
};

} // namespace korvo::plg
