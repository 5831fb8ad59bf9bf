// The drawing seam: the path, colour, clip and text operations the graph code draws with,
// into the current context that a `ContextScope` sets for one paint (a JUCE adaptor) or one
// test (a recorder). Without a scope, drawing goes nowhere.
#pragma once

#include "app/graph/DrawTypes.h"

#include <string>
#include <vector>

namespace korvo::graph {

struct PathElement
{
    enum class Kind
    {
        MoveTo,
        LineTo,
        Close,
    };
    Kind kind = Kind::MoveTo;
    double x = 0.0;
    double y = 0.0;

    bool operator==(const PathElement& o) const { return kind == o.kind && x == o.x && y == o.y; }
};

// A path of straight pieces with its own line width and dash pattern. A vertex with a
// non-finite coordinate is not drawn: it ends the piece, and the next line-to starts a new
// one. A close returns to the start of the last move-to only, so on a path of separate
// move-to/line-to pieces it retraces the last piece.
class Path
{
public:
    // Line width from the current context's default (1 unless set).
    Path();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePath();
    void setLineWidth(double w) { m_lineWidth = w; }
    double lineWidth() const { return m_lineWidth; }
    // Dash lengths alternate drawn and gap; an empty pattern is solid.
    void setLineDash(std::vector<double> pattern, double phase);
    const std::vector<double>& lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }
    const std::vector<PathElement>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }

    // Strokes the path in the current context's colour.
    void stroke() const;

private:
    std::vector<PathElement> m_elements;
    double m_lineWidth = 1.0;
    std::vector<double> m_dash;
    double m_dashPhase = 0.0;
    bool m_broken = true;    // the next line-to starts a piece
    bool m_hasPiece = false; // a move-to was made that a close can return to
    double m_startX = 0.0;
    double m_startY = 0.0;
};

class GraphicsContext
{
public:
    virtual ~GraphicsContext() = default;

    // The colour of later strokes and fills.
    virtual void setColour(const Colour& c) = 0;
    // The line width of `strokeRect` and of paths created from now on.
    virtual void setDefaultLineWidth(double w) = 0;
    virtual double defaultLineWidth() const = 0;
    virtual void strokePath(const Path& path) = 0;
    // Outlines the rectangle centred on its edges, at the default line width.
    virtual void strokeRect(const Rect& r) = 0;
    virtual void fillRect(const Rect& r) = 0;
    // Narrows the clip to its intersection with r for the rest of the pass.
    virtual void clipRect(const Rect& r) = 0;
    // The size of a plain string in the one sans-serif face at `fontSize` points.
    virtual Size measureText(const std::string& text, double fontSize) const = 0;
    // Draws text from the top of the box in the one sans-serif face at `fontSize` points; a
    // text wider than the box ends in an ellipsis at the box's end.
    virtual void drawText(const std::string& text, const Rect& box, TextAlign align,
                          double fontSize, const Colour& colour) = 0;
};

// The context drawing goes to: the innermost live scope's, else one that draws nothing.
GraphicsContext& currentContext();

// Makes a context current for its lifetime (one paint or one test), then restores the one
// before it. Scopes nest; each thread has its own.
class ContextScope
{
public:
    explicit ContextScope(GraphicsContext& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    GraphicsContext* m_previous;
};

// The class-wide path operations, on the current context.
void strokeRect(const Rect& r);
void fillRect(const Rect& r);
void clipRect(const Rect& r);
void setDefaultLineWidth(double w);

} // namespace korvo::graph
