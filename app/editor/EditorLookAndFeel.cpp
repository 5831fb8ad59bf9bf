#include "app/editor/EditorLookAndFeel.h"

namespace {

// The light scheme with outlines that show on the light face: its own (0xffdddddd) hardly
// differ from it, so white buttons, combo boxes and fields lose their edges.
juce::LookAndFeel_V4::ColourScheme editorScheme()
{
    auto scheme = juce::LookAndFeel_V4::getLightColourScheme();
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::outline, juce::Colour(0xff767676));
    return scheme;
}

} // namespace

EditorLookAndFeel::EditorLookAndFeel() : juce::LookAndFeel_V4(editorScheme())
{
    // A button that is on (the envelope window's zoom step) is filled dark enough for its
    // white title to read and for it to stand out from the white buttons that are off; the
    // scheme's own light blue gives its title about 3:1 only. Slider thumbs take the same
    // colour: the scheme's grey thumb hardly shows on the light face.
    const juce::Colour onFill(0xff1f6f94);
    setColour(juce::TextButton::buttonOnColourId, onFill);
    setColour(juce::Slider::thumbColourId, onFill);
}
