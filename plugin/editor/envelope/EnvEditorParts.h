// Pieces the three envelope editors share: their partial and time buttons, the viewport
// that scrolls the graph, the frame with the value labels, and the current-partial write.
#pragma once

#include "plugin/editor/envelope/DrawEnvGraph.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace korvo::plg::envparts {

using TextButtons14 = std::array<std::unique_ptr<juce::TextButton>, 14>;

// Common text-button colours of the editors.
void colourTextButton(juce::TextButton& b, juce::uint32 button, juce::uint32 buttonOn);

// One partial button "Partial k" (k = 1..8) at its place on the top row, radio group 4.
std::unique_ptr<juce::TextButton> makePartialButton(juce::Component& parent,
                                                    juce::Button::Listener* listener, int k);
// The partial buttons: "Partial 8" is created apart from the other seven (before them).
struct PartialButtons
{
    void makeEighth(juce::Component& parent, juce::Button::Listener* listener);
    void makeFirstSeven(juce::Component& parent, juce::Button::Listener* listener);
    juce::TextButton* at(int index) const; // index 0..7
    int indexOf(const juce::Button* b) const;
    void light(int index) const;

    std::unique_ptr<juce::TextButton> eighth;
    std::array<std::unique_ptr<juce::TextButton>, 7> firstSeven;
};

// The 14 time-span buttons from x0, radio group 2.
void makeTimeButtons(juce::Component& parent, juce::Button::Listener* listener, TextButtons14& out,
                     int x0);
// A radio-group toggle button with its joined edges.
std::unique_ptr<juce::ToggleButton> makeToggle(juce::Component& parent,
                                               juce::Button::Listener* listener, const char* text,
                                               juce::Rectangle<int> bounds, int group, int edges,
                                               juce::uint32 textColour);
// Joined edges of member i of a vertical column of n buttons.
int columnEdges(int i, int n);

// The viewport at (152, 33, 632, 345): horizontal scrollbar only, no keyboard focus (the
// editor wants the arrow keys), owning the graph sized 696 x 384.
std::unique_ptr<juce::Viewport> makeViewport(juce::Component& parent, DrawEnvGraph* graph);

// Graph width for the time index: the viewport shows exactly the visible span.
void sizeGraph(DrawEnvGraph& graph, const juce::Viewport& viewport, int timeIndex);

// Background, frame and the value-axis labels left of the viewport.
void paintEditor(juce::Graphics& g, const juce::Viewport& viewport, DrawEnvGraph& graph);

// Switches on the button at index without notification (none when index is outside).
template <typename Buttons> void lightButton(Buttons& buttons, int index)
{
    if (index >= 0 && index < int(buttons.size()) && buttons[size_t(index)])
        buttons[size_t(index)]->setToggleState(true, juce::dontSendNotification);
}

// Index of b among buttons, or -1.
template <typename Buttons> int indexOf(const Buttons& buttons, const juce::Button* b)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == b)
            return int(i);
    return -1;
}

// Stores the partial as the kit's current partial when it differs (posting chg_kit).
void selectCurrentPartial(KorvoParameter& model, int partial);

} // namespace korvo::plg::envparts
