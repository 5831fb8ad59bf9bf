#include "app/controls/ControlImages.h"

#include <cmath>
#include <map>

namespace korvo::controls {

namespace {

struct KnobLook
{
    juce::Colour body;
    juce::Colour rim;
    juce::Colour pointer;
    bool ticks;
};

// One face: a shaded disc with a pointer swept over 270 degrees, from 7:30 (frame 0) to
// 4:30 (the last frame), and a lit arc up to the pointer.
void drawKnobFrame(juce::Graphics& g, float size, float y, float fraction, const KnobLook& look)
{
    const float margin = size * 0.1f;
    const juce::Rectangle<float> face(margin, y + margin, size - 2 * margin, size - 2 * margin);
    const float radius = face.getWidth() / 2.0f;
    const juce::Point<float> centre = face.getCentre();
    const float start = juce::MathConstants<float>::pi * -0.75f;
    const float angle = start + fraction * juce::MathConstants<float>::pi * 1.5f;

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, radius + margin * 0.55f, radius + margin * 0.55f, 0,
                        start, -start, true);
    g.setColour(juce::Colour(0xff1c1c1c));
    g.strokePath(track, juce::PathStrokeType(margin * 0.6f));
    if (fraction > 0.0f) {
        juce::Path lit;
        lit.addCentredArc(centre.x, centre.y, radius + margin * 0.55f, radius + margin * 0.55f, 0,
                          start, angle, true);
        g.setColour(look.body.brighter(0.3f));
        g.strokePath(lit, juce::PathStrokeType(margin * 0.6f));
    }

    g.setGradientFill(juce::ColourGradient(look.body.brighter(0.45f), face.getX(), face.getY(),
                                           look.body.darker(0.5f), face.getRight(),
                                           face.getBottom(), false));
    g.fillEllipse(face);
    g.setColour(look.rim);
    g.drawEllipse(face.reduced(0.5f), 1.0f);
    if (look.ticks) {
        g.setColour(look.rim.withAlpha(0.6f));
        for (int i = 0; i <= 10; ++i) {
            const float a = start + i * juce::MathConstants<float>::pi * 0.15f;
            const auto p = centre.getPointOnCircumference(radius * 0.72f, a);
            g.fillEllipse(p.x - 0.8f, p.y - 0.8f, 1.6f, 1.6f);
        }
    }
    const auto inner = centre.getPointOnCircumference(radius * 0.25f, angle);
    const auto outer = centre.getPointOnCircumference(radius * 0.9f, angle);
    g.setColour(look.pointer);
    g.drawLine(juce::Line<float>(inner, outer), std::max(1.5f, size * 0.06f));
}

juce::Image makeKnobStrip(int size, const KnobLook& look)
{
    juce::Image strip(juce::Image::ARGB, size, size * kKnobFrames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < kKnobFrames; ++i)
        drawKnobFrame(g, static_cast<float>(size), static_cast<float>(i * size),
                      static_cast<float>(i) / (kKnobFrames - 1), look);
    return strip;
}

juce::Image makeSwitchFace(juce::Colour colour)
{
    const int size = 20;
    juce::Image face(juce::Image::ARGB, size, size, true);
    juce::Graphics g(face);
    const juce::Rectangle<float> r(1.0f, 1.0f, size - 2.0f, size - 2.0f);
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.3f), 0, 0, colour.darker(0.2f), 0,
                                           static_cast<float>(size), false));
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(colour.darker(0.6f));
    g.drawRoundedRectangle(r.reduced(0.5f), 3.0f, 1.0f);
    return face;
}

juce::Image drawImage(const std::string& name)
{
    if (name == "korvo_orange_40")
        return makeKnobStrip(
            40, {juce::Colour(0xfff07818), juce::Colour(0xff5a2800), juce::Colours::white, false});
    if (name == "korvo_white_40")
        return makeKnobStrip(40, {juce::Colour(0xffe8e8e8), juce::Colour(0xff505050),
                                  juce::Colour(0xff202020), false});
    if (name == "korvo_master_60")
        return makeKnobStrip(60, {juce::Colour(0xffb8bcc4), juce::Colour(0xff303030),
                                  juce::Colour(0xfff07818), true});
    if (name == "SwRedBack")
        return makeSwitchFace(juce::Colour(0xffe03030));
    if (name == "SwOrangeBack")
        return makeSwitchFace(juce::Colour(0xfff08c20));
    if (name == "BlueBack")
        return makeSwitchFace(juce::Colour(0xff3070e0));
    if (name == "WhiteBack")
        return makeSwitchFace(juce::Colour(0xfff4f4f4));
    return {};
}

} // namespace

juce::Image imageNamed(const std::string& name)
{
    static std::map<std::string, juce::Image> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, drawImage(name)).first;
    return it->second;
}

} // namespace korvo::controls
