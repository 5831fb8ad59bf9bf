// Small value types of the drawing seam: rectangles, sizes, colours and text alignment, in
// view points of a flipped view (y grows downward).
#pragma once

namespace korvo::graph {

struct Size
{
    double width = 0.0;
    double height = 0.0;
};

struct Rect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // Includes the left and top edges, excludes the right and bottom edges.
    bool contains(double px, double py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    Rect intersection(const Rect& o) const;
    bool operator==(const Rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Components 0..1; alpha 1 is opaque.
struct Colour
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    bool operator==(const Colour& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Colour& o) const { return !(*this == o); }
    Colour withAlpha(double a) const { return Colour{red, green, blue, a}; }
    // Makes this the colour of later strokes and fills in the current context.
    void set() const;
};

// A list colour stored as 0x00BBGGRR (red in the low byte), at the given alpha.
Colour colourFromBGR(int bgr, double alpha);

// Paragraph alignment of a text box.
enum class TextAlign
{
    Left,
    Right,
    Centre,
};

} // namespace korvo::graph
