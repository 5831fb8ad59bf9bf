// The two drawing primitives every editor pane uses: a text at a view position with an
// alignment, and a line piece appended to a path the caller strokes. Both draw into the
// current context (GraphicsContext.h).
#pragma once

#include "app/graph/GraphicsContext.h"
#include "engine/model/ParameterTypes.h"

#include <limits>
#include <string>

// align 0: centred on x, 9 points; 1: ending at x, 9 points; any other: from x, 11 points.
// The box starts at y and is as large as the string measures in the font it is drawn in (a
// box measured in a smaller font would cut the text). Returns 1.
int DrawText(const std::string& text, int x, int y, int align);
// The same in the given colour, which also becomes the current colour.
int DrawText(const std::string& text, const korvo::graph::Colour& color, int x, int y, int align);
// The same at the given font size for every alignment (the size comes before x and y), with
// the box no wider than maxWidth: a text that does not fit ends in an ellipsis.
inline constexpr double kNoMaxWidth = std::numeric_limits<double>::infinity();
int DrawText(const std::string& text, const korvo::graph::Colour& color, int size, int x, int y,
             int align, double maxWidth = kNoMaxWidth);

// Makes the colour current and appends a move-to `from` and a line-to `to`; no stroke.
void DrawLine(korvo::graph::Path& path, const korvo::graph::Colour& color, tagPOINT from,
              tagPOINT to);
void DrawLine(korvo::graph::Path& path, const korvo::graph::Colour& color, double x0, double y0,
              double x1, double y1);
