/*
 * Implements the drawing seam on juce::Graphics. A Path is split into one juce::Path per move-to,
 * and each piece is stroked or dashed into an outline. All outlines are merged and filled in the
 * graphics' current colour. Rectangles, clips and text go straight to the matching JUCE calls with
 * float rects, and text uses the sans-serif face sized in points.
 */
#include "app/graph/JuceGraphicsContext.h"

#include <cmath>
#include <vector>

namespace korvo::graph {

namespace {

// The pieces of a path (each from a move-to), as JUCE paths.
std::vector<juce::Path> toJucePieces(const Path& path)
{
    std::vector<juce::Path> pieces;
    for (const PathElement& e : path.elements()) {
        const auto x = static_cast<float>(e.x);
        const auto y = static_cast<float>(e.y);
        switch (e.kind) {
        case PathElement::Kind::MoveTo:
            // Path always begins with a move-to, so pieces is never empty when a line-to or close
            // reaches back().
            pieces.emplace_back();
            pieces.back().startNewSubPath(x, y);
            break;
        case PathElement::Kind::LineTo:
            pieces.back().lineTo(x, y);
            break;
        case PathElement::Kind::Close:
            pieces.back().closeSubPath();
            break;
        }
    }
    return pieces;
}

juce::Rectangle<float> toJuceRect(const Rect& r)
{
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

// JUCE's dashes have no phase: a phase shifts the pattern by rotating its entries.
std::vector<float> dashLengths(const std::vector<double>& dash, double phase)
{
    std::vector<float> lengths;
    for (double d : dash)
        lengths.push_back(static_cast<float>(d));
    double total = 0.0;
    for (float d : lengths)
        total += d;
    // The phase wraps modulo the total: {4,2} with phase 3 takes 3 off the first entry and gives
    // {1,2}, and phase 9 wraps to 3 and gives the same.
    double skip = total > 0.0 && phase > 0.0 ? std::fmod(phase, total) : 0.0;
    while (skip > 0.0) {
        const float first = lengths.front();
        if (skip < first) {
            lengths.front() = static_cast<float>(first - skip);
            break;
        }
        skip -= first;
        lengths.erase(lengths.begin());
        lengths.push_back(first);
    }
    // An odd pattern is repeated once, so each entry serves both as drawn and as gap, as it does
    // when the pattern cycles: {3} becomes {3,3}.
    if (lengths.size() % 2 != 0)
        lengths.insert(lengths.end(), lengths.begin(), lengths.end());
    return lengths;
}

// Strokes the pieces as one shape, so overlaps are covered once. Each piece starts its own
// dash pattern, and a closed piece runs the pattern on along its retrace.
void stroke(juce::Graphics& g, const std::vector<juce::Path>& pieces, double width,
            const std::vector<double>& dash, double phase)
{
    // Mitered joins and butt caps, so line ends stop exactly at their vertices.
    const juce::PathStrokeType type(static_cast<float>(width), juce::PathStrokeType::mitered,
                                    juce::PathStrokeType::butt);
    juce::Path shape;
    const std::vector<float> lengths = dashLengths(dash, phase);
    for (const juce::Path& piece : pieces) {
        juce::Path outline;
        if (lengths.empty())
            type.createStrokedPath(outline, piece);
        else
            type.createDashedStroke(outline, piece, lengths.data(),
                                    static_cast<int>(lengths.size()));
        shape.addPath(outline);
    }
    // The fill uses the colour last given to g, including one set by drawText.
    g.fillPath(shape);
}

} // namespace

juce::Colour toJuceColour(const Colour& c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

juce::Font systemFontOfSize(double points)
{
    // The font is made at 12 and then resized to the point height, so only points decides its
    // size.
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain)
        .withPointHeight(static_cast<float>(points));
}

JuceGraphicsContext::JuceGraphicsContext(juce::Graphics& g) : m_g(g) {}

void JuceGraphicsContext::setColour(const Colour& c)
{
    m_g.setColour(toJuceColour(c));
}

void JuceGraphicsContext::strokePath(const Path& path)
{
    if (path.isEmpty())
        return;
    stroke(m_g, toJucePieces(path), path.lineWidth(), path.lineDash(), path.lineDashPhase());
}

void JuceGraphicsContext::strokeRect(const Rect& r)
{
    juce::Path p;
    p.addRectangle(toJuceRect(r));
    // Uses the context's default width and no dash, unlike strokePath, which takes both from the
    // path.
    stroke(m_g, {p}, m_defaultLineWidth, {}, 0.0);
}

void JuceGraphicsContext::fillRect(const Rect& r)
{
    m_g.fillRect(toJuceRect(r));
}

void JuceGraphicsContext::clipRect(const Rect& r)
{
    juce::Path p;
    p.addRectangle(toJuceRect(r));
    // reduceClipRegion only narrows the clip, so successive calls intersect.
    m_g.reduceClipRegion(p);
}

Size JuceGraphicsContext::measureText(const std::string& text, double fontSize) const
{
    const juce::Font font = systemFontOfSize(fontSize);
    // The height is the font's full height, not that of the string's ink.
    return Size{font.getStringWidthFloat(juce::String::fromUTF8(text.c_str())), font.getHeight()};
}

void JuceGraphicsContext::drawText(const std::string& text, const Rect& box, TextAlign align,
                                   double fontSize, const Colour& colour)
{
    juce::Justification how = juce::Justification::topLeft;
    if (align == TextAlign::Right)
        how = juce::Justification::topRight;
    else if (align == TextAlign::Centre)
        how = juce::Justification::centredTop;
    // This sets g's colour for good, so later strokes and fills use the text colour until
    // setColour is called.
    m_g.setColour(toJuceColour(colour));
    m_g.setFont(systemFontOfSize(fontSize));
    // The final true makes JUCE end overlong text with an ellipsis instead of cutting it.
    m_g.drawText(juce::String::fromUTF8(text.c_str()), toJuceRect(box), how, true);
}

} // namespace korvo::graph
