/*
 * Draws labels and line pieces into the current context. Every DrawText overload goes through
 * drawTextBox, which measures the string at its font size, narrows the box to maxWidth and places
 * it by alignment before drawing. DrawLine only sets the colour and extends a path that the caller
 * strokes later.
 */
#include "app/graph/DrawPrimitives.h"

#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"

#include <algorithm>

using korvo::graph::Colour;
using korvo::graph::currentContext;
using korvo::graph::Rect;
using korvo::graph::TextAlign;
using korvo::graph::toIntSaturated;

namespace {

void drawTextBox(const std::string& text, const Colour& color, double size, int x, int y, int align,
                 double maxWidth = kNoMaxWidth)
{
    auto& context = currentContext();
    korvo::graph::Size s = context.measureText(text, size);
    // A negative maxWidth counts as 0. With the infinite default the measured width stays; an
    // 80-point string with maxWidth 50 gets a 50-point box.
    s.width = std::min(s.width, std::max(maxWidth, 0.0));
    Rect box{static_cast<double>(x), static_cast<double>(y), s.width, s.height};
    TextAlign how = TextAlign::Left;
    if (align == 0) {
        // Centred: x 100 and a measured width of 40 give a box starting at 80.
        box.x = toIntSaturated(x - s.width / 2);
        how = TextAlign::Centre;
    } else if (align == 1) {
        // A label wider than the room left of its anchor starts at the view's edge rather
        // than losing its first figures ("10000.00" beside a plot 50 points in).
        box.x = std::max(x - s.width, 0.0);
        how = TextAlign::Right;
    }
    context.drawText(text, box, how, size, color);
}

double defaultSize(int align)
{
    // Centred and right-aligned text get 9 points, every other alignment 11.
    return align == 0 || align == 1 ? 9.0 : 11.0;
}

} // namespace

int DrawText(const std::string& text, int x, int y, int align)
{
    drawTextBox(text, korvo::graph::palette::textColor, defaultSize(align), x, y, align);
    return 1;
}

int DrawText(const std::string& text, const Colour& color, int x, int y, int align)
{
    color.set();
    drawTextBox(text, color, defaultSize(align), x, y, align);
    return 1;
}

int DrawText(const std::string& text, const Colour& color, int size, int x, int y, int align,
             double maxWidth)
{
    color.set();
    drawTextBox(text, color, size, x, y, align, maxWidth);
    return 1;
}

void DrawLine(korvo::graph::Path& path, const Colour& color, tagPOINT from, tagPOINT to)
{
    DrawLine(path, color, from.X, from.Y, to.X, to.Y);
}

void DrawLine(korvo::graph::Path& path, const Colour& color, double x0, double y0, double x1,
              double y1)
{
    color.set();
    path.moveTo(x0, y0);
    path.lineTo(x1, y1);
}
