// Whether a window can be read: the contrast of every text, tick and outline of a component
// tree against what it is drawn on, by the relative-luminance formula of the web's
// accessibility guidelines (text and ticks at least 4.5:1, outlines of boxes at least 3:1).
//
// The ink comes from the colours the look-and-feel or the component gives each widget (label,
// text button, toggle button, combo box, text editor; a combo box's text is its own label);
// what it is drawn on is read from the tree as rendered: every colour that covers at least a
// fifth of the component's area, since text takes only a small share of it. Disabled
// controls are left out: they are meant to look faint.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>
#include <vector>

namespace korvo::test {

// Relative luminance of an sRGB colour, alpha ignored.
inline double relativeLuminance(juce::Colour c)
{
    auto linear = [](juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) +
           0.0722 * linear(c.getBlue());
}

inline double contrastRatio(juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours covering at least a fifth of `area` of the rendered image, most common first.
inline std::vector<juce::Colour> coloursCovering(const juce::Image& image,
                                                 juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt(x, y).withAlpha(1.0f).getARGB()];
    std::vector<std::pair<int, juce::uint32>> byCount;
    for (const auto& [argb, n] : counts)
        byCount.emplace_back(n, argb);
    std::sort(byCount.rbegin(), byCount.rend());
    std::vector<juce::Colour> out;
    for (const auto& [n, argb] : byCount)
        if (out.empty() || n * 5 >= area.getWidth() * area.getHeight())
            out.emplace_back(argb);
    return out;
}

// The root rendered opaque, as a window shows it; only `area` of it when given.
inline juce::Image renderOpaque(juce::Component& root, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = root.getLocalBounds();
    juce::Image image(juce::Image::RGB, std::max(1, area.getWidth()), std::max(1, area.getHeight()),
                      true);
    juce::Graphics g(image);
    g.setOrigin(-area.getPosition());
    root.paintEntireComponent(g, false);
    return image;
}

// One ink of a component on one colour under it.
struct InkOnPaper
{
    juce::Component* component = nullptr;
    juce::String what; // "text", "tick" or "outline"
    juce::Colour ink;
    juce::Colour paper;
    double ratio = 0.0;
    double minimum = 0.0;

    juce::String describe() const
    {
        juce::String path;
        for (auto* c = component; c != nullptr; c = c->getParentComponent()) {
            const juce::String id = c->getComponentID().isNotEmpty()
                                        ? c->getComponentID()
                                        : juce::String(typeid(*c).name());
            path = path.isEmpty() ? id : id + "/" + path;
        }
        return path + " " + what + " #" + ink.toDisplayString(false) + " on #" +
               paper.toDisplayString(false) + ": " + juce::String(ratio, 2) + ":1";
    }
};

namespace legibility_detail {

struct Ink
{
    const char* what;
    juce::Colour colour;
    double minimum;
    bool onBackdrop; // drawn on what lies behind the component, not on its own fill
};

// What a widget draws in ink, from its colours; nothing for components that draw no text.
inline std::vector<Ink> inksOf(juce::Component& c)
{
    if (auto* label = dynamic_cast<juce::Label*>(&c))
        return {{"text", label->findColour(juce::Label::textColourId), 4.5, false}};
    if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&c))
        return {
            {"text", toggle->findColour(juce::ToggleButton::textColourId), 4.5, false},
            {"tick", toggle->findColour(juce::ToggleButton::tickColourId), 4.5, false},
            // The box around the tick.
            {"outline", toggle->findColour(juce::ToggleButton::tickDisabledColourId), 3.0, false}};
    if (auto* button = dynamic_cast<juce::TextButton*>(&c))
        return {{"text",
                 button->findColour(button->getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId),
                 4.5, false},
                {"outline", button->findColour(juce::ComboBox::outlineColourId), 3.0, true}};
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&c))
        return {{"outline", combo->findColour(juce::ComboBox::outlineColourId), 3.0, true},
                {"arrow", combo->findColour(juce::ComboBox::arrowColourId), 3.0, false}};
    if (auto* editor = dynamic_cast<juce::TextEditor*>(&c))
        return {{"text", editor->findColour(juce::TextEditor::textColourId), 4.5, false},
                {"outline", editor->findColour(juce::TextEditor::outlineColourId), 3.0, true}};
    return {};
}

inline void walk(juce::Component& root, juce::Component& c, const juce::Image& image,
                 std::vector<InkOnPaper>& out)
{
    // The root need not be on screen; whatever it hides is not drawn.
    if ((&c != &root && !c.isVisible()) || !c.isEnabled())
        return;
    const auto inks = inksOf(c);
    if (!inks.empty()) {
        const auto area = root.getLocalArea(&c, c.getLocalBounds());
        const auto drawnOn = coloursCovering(image, area);
        // Behind the component: the root rendered without it.
        std::vector<juce::Colour> behind;
        for (const auto& ink : inks)
            if (ink.onBackdrop && behind.empty()) {
                c.setVisible(false);
                const juce::Image without = renderOpaque(root, area);
                behind = coloursCovering(without, without.getBounds());
                c.setVisible(true);
            }
        for (const auto& ink : inks)
            for (const auto& paper : ink.onBackdrop ? behind : drawnOn) {
                const juce::Colour seen = paper.overlaidWith(ink.colour);
                out.push_back(
                    {&c, ink.what, ink.colour, paper, contrastRatio(seen, paper), ink.minimum});
            }
    }
    for (auto* child : c.getChildren())
        walk(root, *child, image, out);
}

} // namespace legibility_detail

// Every ink of the visible, enabled tree under `root` with each colour it is drawn on.
inline std::vector<InkOnPaper> inksOnPaper(juce::Component& root)
{
    std::vector<InkOnPaper> out;
    const juce::Image image = renderOpaque(root);
    legibility_detail::walk(root, root, image, out);
    return out;
}

// The inks below their minimum, one line each ("" when the window reads well).
inline juce::String illegibleInks(juce::Component& root)
{
    juce::String lines;
    for (const auto& i : inksOnPaper(root))
        if (i.ratio < i.minimum)
            lines << i.describe() << "\n";
    return lines;
}

} // namespace korvo::test
