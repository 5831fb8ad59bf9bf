// The drawing seam over juce::Graphics, for a component's paint: paths stroked (or dashed)
// in the current colour, clips narrowed, text in the one sans-serif face at point sizes.
#pragma once

#include "app/graph/GraphicsContext.h"

#include <juce_graphics/juce_graphics.h>

namespace korvo::graph {

juce::Colour toJuceColour(const Colour& c);
// The one sans-serif face at a size in points (one point per pixel).
juce::Font systemFontOfSize(double points);

class JuceGraphicsContext final : public GraphicsContext
{
public:
    explicit JuceGraphicsContext(juce::Graphics& g);

    void setColour(const Colour& c) override;
    void setDefaultLineWidth(double w) override { m_defaultLineWidth = w; }
    double defaultLineWidth() const override { return m_defaultLineWidth; }
    void strokePath(const Path& path) override;
    void strokeRect(const Rect& r) override;
    void fillRect(const Rect& r) override;
    void clipRect(const Rect& r) override;
    Size measureText(const std::string& text, double fontSize) const override;
    void drawText(const std::string& text, const Rect& box, TextAlign align, double fontSize,
                  const Colour& colour) override;

private:
    juce::Graphics& m_g;
    double m_defaultLineWidth = 1.0;
};

} // namespace korvo::graph
