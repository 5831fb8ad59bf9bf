// A drawing context that draws nothing and keeps every call with its arguments, and the
// colour, default line width and clip in force at the time, as a display list for tests.
#pragma once

#include "app/graph/GraphicsContext.h"

#include <functional>
#include <string>
#include <vector>

namespace korvo::graph {

struct DrawOp
{
    enum class Kind
    {
        SetColour,
        SetDefaultLineWidth,
        StrokePath,
        StrokeRect,
        FillRect,
        ClipRect,
        DrawText,
    };
    Kind kind = Kind::SetColour;
    Colour colour;          // the colour set, or the one in force for a stroke or fill
    double lineWidth = 1.0; // the width set, the path's, or the default for a rectangle
    Path path;              // StrokePath
    Rect rect;              // StrokeRect, FillRect, ClipRect (as asked); the text's box
    std::string text;       // DrawText
    TextAlign align = TextAlign::Left;
    double fontSize = 0.0;
    bool clipped = false; // whether a clip was in force
    Rect clip;            // the clip in force (after a ClipRect: the narrowed one)
};

class DrawRecorder final : public GraphicsContext
{
public:
    using Measure = std::function<Size(const std::string& text, double fontSize)>;

    // Measures every character as 6 x 14 points, whatever the size, unless told otherwise.
    DrawRecorder();
    explicit DrawRecorder(Measure measure);

    void setColour(const Colour& c) override;
    void setDefaultLineWidth(double w) override;
    double defaultLineWidth() const override { return m_defaultLineWidth; }
    void strokePath(const Path& path) override;
    void strokeRect(const Rect& r) override;
    void fillRect(const Rect& r) override;
    void clipRect(const Rect& r) override;
    Size measureText(const std::string& text, double fontSize) const override;
    void drawText(const std::string& text, const Rect& box, TextAlign align, double fontSize,
                  const Colour& colour) override;

    const std::vector<DrawOp>& ops() const { return m_ops; }
    // The recorded calls of one kind, in order.
    std::vector<DrawOp> ops(DrawOp::Kind kind) const;
    // The strings of every DrawText, in order.
    std::vector<std::string> texts() const;
    // The first DrawText of this string, or null.
    const DrawOp* findText(const std::string& text) const;
    void clear();

private:
    DrawOp base(DrawOp::Kind kind) const;

    Measure m_measure;
    std::vector<DrawOp> m_ops;
    Colour m_colour{0.0, 0.0, 0.0, 1.0};
    double m_defaultLineWidth = 1.0;
    bool m_clipped = false;
    Rect m_clip;
};

} // namespace korvo::graph
