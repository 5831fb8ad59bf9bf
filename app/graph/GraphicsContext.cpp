/*
 * Keeps a per-thread current context that colours, paths and the free functions draw into, falling
 * back to a context that discards everything. ContextScope saves the previous pointer and restores
 * it on destruction, so scopes must end in reverse order of creation. Path drops non-finite
 * vertices while recording, so its element list always begins with a move-to.
 */
#include "app/graph/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvo::graph {

namespace {

class NullContext final : public GraphicsContext
{
public:
    void setColour(const Colour&) override {}
    void setDefaultLineWidth(double) override {}
    double defaultLineWidth() const override { return 1.0; }
    void strokePath(const Path&) override {}
    void strokeRect(const Rect&) override {}
    void fillRect(const Rect&) override {}
    void clipRect(const Rect&) override {}
    Size measureText(const std::string&, double) const override { return {}; }
    void drawText(const std::string&, const Rect&, TextAlign, double, const Colour&) override {}
};

thread_local GraphicsContext* tCurrent = nullptr;

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

} // namespace

Rect Rect::intersection(const Rect& o) const
{
    const double l = std::max(x, o.x);
    const double t = std::max(y, o.y);
    const double r = std::min(right(), o.right());
    const double b = std::min(bottom(), o.bottom());
    // Disjoint or NaN edges fail these tests and give an empty rect at the overlap's corner:
    // {0,0,10,10} with {20,0,5,5} gives l=20 and r=10, so {20,0,0,0}.
    if (!(r > l) || !(b > t))
        return Rect{l, t, 0.0, 0.0};
    return Rect{l, t, r - l, b - t};
}

Colour colourFromBGR(int bgr, double alpha)
{
    // The low byte is red and the high byte blue: 0x0000FF gives red 1, green 0, blue 0.
    return Colour{(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0,
                  alpha};
}

void Colour::set() const
{
    currentContext().setColour(*this);
}

// The width is read when the path is made, so a path built outside any scope keeps 1.0 from the
// discarding context.
Path::Path() : m_lineWidth(currentContext().defaultLineWidth()) {}

void Path::moveTo(double x, double y)
{
    if (!finite(x, y)) {
        m_broken = true;
        return;
    }
    m_elements.push_back({PathElement::Kind::MoveTo, x, y});
    m_broken = false;
    m_hasPiece = true;
    m_startX = x;
    m_startY = y;
}

void Path::lineTo(double x, double y)
{
    if (!finite(x, y)) {
        m_broken = true;
        return;
    }
    // After a break, this vertex opens a new piece instead of joining one: moveTo(0,0),
    // lineTo(1,1), lineTo(NaN,0), lineTo(3,3) records a move-to at (3,3).
    if (m_broken) {
        moveTo(x, y);
        return;
    }
    m_elements.push_back({PathElement::Kind::LineTo, x, y});
}

void Path::closePath()
{
    if (!m_hasPiece)
        return;
    // Close carries the last move-to's coordinates, so the element list alone says where the piece
    // returns.
    m_elements.push_back({PathElement::Kind::Close, m_startX, m_startY});
    // Drawing continues from the start of the closed piece.
    m_broken = false;
}

void Path::setLineDash(std::vector<double> pattern, double phase)
{
    m_dash = std::move(pattern);
    m_dashPhase = phase;
}

void Path::stroke() const
{
    currentContext().strokePath(*this);
}

GraphicsContext& currentContext()
{
    static NullContext none;
    return tCurrent != nullptr ? *tCurrent : static_cast<GraphicsContext&>(none);
}

ContextScope::ContextScope(GraphicsContext& context) : m_previous(tCurrent)
{
    tCurrent = &context;
}

ContextScope::~ContextScope()
{
    tCurrent = m_previous;
}

void strokeRect(const Rect& r)
{
    currentContext().strokeRect(r);
}
void fillRect(const Rect& r)
{
    currentContext().fillRect(r);
}
void clipRect(const Rect& r)
{
    currentContext().clipRect(r);
}
void setDefaultLineWidth(double w)
{
    currentContext().setDefaultLineWidth(w);
}

} // namespace korvo::graph
