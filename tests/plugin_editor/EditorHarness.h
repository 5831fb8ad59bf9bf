// The GUI test harness of the plug-in's editors: a JUCE message thread, the default kit,
// synthetic mouse events with any button, change-message pumping, offscreen snapshots and
// pixel probes.
#pragma once

#include "plugin/processor/KorvoParameter.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/plugin/ChangeRecorder.h"
#include "tests/plugin_engine/EngineFixture.h"
#include "tests/plugin_processor/StateFixture.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo::plg::test {

using korvo::test::mouseEventAt;
using korvo::test::snapshot;

inline const juce::ModifierKeys kLeft{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys kRight{juce::ModifierKeys::rightButtonModifier};

// Press, optional drags, release, all with the same buttons.
inline void click(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    c.mouseDown(mouseEventAt(c, at, mods));
    c.mouseUp(mouseEventAt(c, at, mods));
}

inline void drag(juce::Component& c, juce::Point<float> from,
                 std::initializer_list<juce::Point<float>> path, juce::ModifierKeys mods = kLeft)
{
    c.mouseDown(mouseEventAt(c, from, mods));
    for (const auto& p : path)
        c.mouseDrag(mouseEventAt(c, p, mods));
    c.mouseUp(mouseEventAt(c, path.size() ? *(path.end() - 1) : from, mods));
}

// A message thread and the default kit for each test.
class EditorTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<KorvoParameter> model = makeDefaultKit();

    ParameterPartial& partial(int inst, int k) { return *model->mInst[inst]->mPartial[k]; }
    // Delivers the pending change message, as the message loop would.
    void deliver() { model->mNotify->dispatchPendingMessages(); }
};

// Pixels of `colour` (exactly) inside `area` of an image.
inline int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getARGB() == colour.getARGB())
                ++n;
    return n;
}

// Pixels whose colour is close to `colour` (each channel within `tolerance`).
inline int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                     int tolerance = 24)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(int(p.getRed()) - int(colour.getRed())) <= tolerance &&
                std::abs(int(p.getGreen()) - int(colour.getGreen())) <= tolerance &&
                std::abs(int(p.getBlue()) - int(colour.getBlue())) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace korvo::plg::test
