/*
 * Builds and places the controls the envelope editors share. Partial buttons go in radio group 4
 * and the fourteen time buttons in group 2, each wired to the caller's listener and stored for it.
 * The viewport that owns and scrolls the graph is made here too, and sizeGraph widens the graph so
 * the viewport spans exactly one time span. It also paints the editor frame with the graph's value
 * labels and writes the current partial under the model's write lock.
 */
#include "plugin/editor/envelope/EnvEditorParts.h"

#include "plugin/editor/envelope/PitchEnvDraw.h"

namespace korvo::plg::envparts {

void colourTextButton(juce::TextButton& b, juce::uint32 button, juce::uint32 buttonOn)
{
    b.setColour(juce::TextButton::buttonColourId, juce::Colour(button));
    b.setColour(juce::TextButton::buttonOnColourId, juce::Colour(buttonOn));
    b.setColour(juce::TextButton::textColourOffId, juce::Colour(0x80ffffffu));
    b.setColour(juce::TextButton::textColourOnId, juce::Colour(0x80ffffffu));
}

std::unique_ptr<juce::TextButton> makePartialButton(juce::Component& parent,
                                                    juce::Button::Listener* listener, int k)
{
    // Each button is 70 wide, so neighbours overlap by 2 pixels, and the eighth overlaps the
    // seventh by 6.
    static const int xs[8] = {0, 68, 136, 204, 272, 340, 408, 472};
    auto b = std::make_unique<juce::TextButton>(juce::translate("Partial " + juce::String(k)));
    parent.addAndMakeVisible(*b);
    // k must be 1..8, the range of xs.
    b->setBounds(xs[k - 1], 0, 70, 24);
    b->setRadioGroupId(4);
    b->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    colourTextButton(*b, 0xff263238u, 0xff4a5f6au);
    b->addListener(listener);
    return b;
}

void PartialButtons::makeEighth(juce::Component& parent, juce::Button::Listener* listener)
{
    eighth = makePartialButton(parent, listener, 8);
}

void PartialButtons::makeFirstSeven(juce::Component& parent, juce::Button::Listener* listener)
{
    for (int k = 1; k <= 7; ++k)
        firstSeven[size_t(k - 1)] = makePartialButton(parent, listener, k);
}

// Index 7 maps to eighth and 0..6 to firstSeven; anything else gives null.
juce::TextButton* PartialButtons::at(int index) const
{
    if (index == 7)
        return eighth.get();
    return index >= 0 && index < 7 ? firstSeven[size_t(index)].get() : nullptr;
}

int PartialButtons::indexOf(const juce::Button* b) const
{
    // A null b never matches, even where a slot is still empty.
    for (int i = 0; i < 8; ++i)
        if (b != nullptr && at(i) == b)
            return i;
    return -1;
}

void PartialButtons::light(int index) const
{
    if (auto* b = at(index))
        b->setToggleState(true, juce::dontSendNotification);
}

void makeTimeButtons(juce::Component& parent, juce::Button::Listener* listener, TextButtons14& out,
                     int x0)
{
    static const char* texts[14] = {"0.5ms", "1ms",  "2ms",  "5ms", "10ms", "20ms", "50ms",
                                    "0.1s",  "0.2s", "0.5s", "1s",  "2s",   "5s",   "10s"};
    for (int i = 0; i < 14; ++i) {
        auto b = std::make_unique<juce::TextButton>(juce::translate(texts[i]));
        parent.addAndMakeVisible(*b);
        // Buttons 45 wide set 44 apart overlap by one pixel along the row at y 393.
        b->setBounds(x0 + 44 * i, 393, 45, 24);
        b->setRadioGroupId(2);
        // The end buttons are joined only on their inner side.
        b->setConnectedEdges(i == 0 ? juce::Button::ConnectedOnRight
                             : i == 13
                                 ? juce::Button::ConnectedOnLeft
                                 : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        colourTextButton(*b, 0x404a5f6au, 0xff4a5f6au);
        b->addListener(listener);
        out[size_t(i)] = std::move(b);
    }
}

std::unique_ptr<juce::ToggleButton> makeToggle(juce::Component& parent,
                                               juce::Button::Listener* listener, const char* text,
                                               juce::Rectangle<int> bounds, int group, int edges,
                                               juce::uint32 textColour)
{
    auto b = std::make_unique<juce::ToggleButton>(juce::translate(text));
    parent.addAndMakeVisible(*b);
    b->setBounds(bounds);
    b->setRadioGroupId(group);
    b->setConnectedEdges(edges);
    b->setColour(juce::ToggleButton::textColourId, juce::Colour(textColour));
    b->addListener(listener);
    return b;
}

// With n = 1 the single button gets ConnectedOnBottom, because index 0 is tested first.
int columnEdges(int i, int n)
{
    if (i == 0)
        return juce::Button::ConnectedOnBottom;
    if (i == n - 1)
        return juce::Button::ConnectedOnTop;
    return juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;
}

std::unique_ptr<juce::Viewport> makeViewport(juce::Component& parent, DrawEnvGraph* graph)
{
    auto v = std::make_unique<juce::Viewport>();
    parent.addAndMakeVisible(*v);
    v->setBounds(152, 33, 632, 345);
    v->setScrollBarsShown(false, true);
    v->setWantsKeyboardFocus(false);
    graph->setSize(696, 384);
    // The true flag makes the viewport delete the graph.
    v->setViewedComponent(graph, true);
    return v;
}

void sizeGraph(DrawEnvGraph& graph, const juce::Viewport& viewport, int timeIndex)
{
    const float span = PitchEnvDraw::_TimeScaleValue[juce::jlimit(0, 13, timeIndex)];
    // Width is (10000 / span) times the viewport width. For example, span 1000 and a 632-pixel
    // viewport give 6320, so 632 visible pixels hold 1000 ms.
    graph.setSize(int((10000.0f / span) * float(viewport.getWidth())), viewport.getHeight());
}

void paintEditor(juce::Graphics& g, const juce::Viewport& viewport, DrawEnvGraph& graph)
{
    g.fillAll(juce::Colour(0xff323e44u));
    // The frame reaches 66 pixels left of the viewport for the value labels and 2 pixels past its
    // other edges.
    const juce::Rectangle<int> frame(viewport.getX() - 66, viewport.getY() - 2,
                                     viewport.getWidth() + 68, viewport.getHeight() + 4);
    g.setColour(juce::Colour(0xff4a5f6au));
    g.drawRect(frame, 1);
    graph.drawLabel(g, frame, true);
}

void selectCurrentPartial(KorvoParameter& model, int partial)
{
    const ModelWriteLock lock(model.mLock);
    model.setCurrentPartial(partial);
}

} // namespace korvo::plg::envparts
