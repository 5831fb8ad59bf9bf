/*
 * Keeps a display list of drawing calls in place of real drawing. The setters change the
 * recorder's colour, default line width or clip and also append an op. base() stamps each appended
 * op with that state as it stands at the call, and the queries only filter m_ops. Text measurement
 * goes to the injected Measure.
 */
#include "app/graph/DrawRecorder.h"

#include <utility>

namespace korvo::graph {

DrawRecorder::DrawRecorder()
    : DrawRecorder([](const std::string& s, double) {
          // "hello" measures 30 x 14 at any font size.
          return Size{6.0 * s.size(), 14.0};
      })
{
}

DrawRecorder::DrawRecorder(Measure measure) : m_measure(std::move(measure)) {}

DrawOp DrawRecorder::base(DrawOp::Kind kind) const
{
    DrawOp op;
    op.kind = kind;
    op.colour = m_colour;
    op.lineWidth = m_defaultLineWidth;
    op.clipped = m_clipped;
    op.clip = m_clip;
    return op;
}

void DrawRecorder::setColour(const Colour& c)
{
    m_colour = c;
    m_ops.push_back(base(DrawOp::Kind::SetColour));
}

void DrawRecorder::setDefaultLineWidth(double w)
{
    m_defaultLineWidth = w;
    m_ops.push_back(base(DrawOp::Kind::SetDefaultLineWidth));
}

void DrawRecorder::strokePath(const Path& path)
{
    DrawOp op = base(DrawOp::Kind::StrokePath);
    op.path = path;
    // A stroked path records its own line width, not the default.
    op.lineWidth = path.lineWidth();
    m_ops.push_back(std::move(op));
}

void DrawRecorder::strokeRect(const Rect& r)
{
    DrawOp op = base(DrawOp::Kind::StrokeRect);
    op.rect = r;
    m_ops.push_back(std::move(op));
}

void DrawRecorder::fillRect(const Rect& r)
{
    DrawOp op = base(DrawOp::Kind::FillRect);
    op.rect = r;
    m_ops.push_back(std::move(op));
}

void DrawRecorder::clipRect(const Rect& r)
{
    // Successive clips narrow: {0,0,100,100} then {50,50,100,100} leave {50,50,50,50} in force,
    // while op.rect keeps the rectangle as asked.
    m_clip = m_clipped ? m_clip.intersection(r) : r;
    m_clipped = true;
    DrawOp op = base(DrawOp::Kind::ClipRect);
    op.rect = r;
    m_ops.push_back(std::move(op));
}

Size DrawRecorder::measureText(const std::string& text, double fontSize) const
{
    return m_measure(text, fontSize);
}

void DrawRecorder::drawText(const std::string& text, const Rect& box, TextAlign align,
                            double fontSize, const Colour& colour)
{
    DrawOp op = base(DrawOp::Kind::DrawText);
    // The text's own colour is recorded; the recorder's current colour is left unchanged.
    op.colour = colour;
    op.rect = box;
    op.text = text;
    op.align = align;
    op.fontSize = fontSize;
    m_ops.push_back(std::move(op));
}

std::vector<DrawOp> DrawRecorder::ops(DrawOp::Kind kind) const
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : m_ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

std::vector<std::string> DrawRecorder::texts() const
{
    std::vector<std::string> out;
    for (const DrawOp& op : m_ops)
        if (op.kind == DrawOp::Kind::DrawText)
            out.push_back(op.text);
    return out;
}

const DrawOp* DrawRecorder::findText(const std::string& text) const
{
    // The returned pointer lies inside m_ops, so a later recorded call or clear() can invalidate
    // it as the vector grows or empties.
    for (const DrawOp& op : m_ops)
        if (op.kind == DrawOp::Kind::DrawText && op.text == text)
            return &op;
    return nullptr;
}

void DrawRecorder::clear()
{
    // Only the list empties; colour, line width and clip stay as they were.
    m_ops.clear();
}

} // namespace korvo::graph
