/*
 * Draws every control image in code on request. imageNamed looks the name up in a process-wide
 * cache; on a miss, drawImage dispatches on the name to the knob strips, switch faces and cursor
 * pictures, and sends any other name to the toolbar button table. A name nothing matches yields a
 * null image, which is cached like any other. Knob strips stack kKnobFrames square faces
 * vertically, frame i showing position i of 100. All geometry uses JUCE's y-down coordinates, with
 * angles measured clockwise from twelve o'clock.
 */
#include "app/controls/ControlImages.h"

#include <cmath>
#include <map>
#include <utility>

namespace korvo::controls {

namespace {

// The colours of one knob style; ticks adds a ring of 11 dots inside the face.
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
    // A tenth of the size is left round the face for the arc track, so a 40-point knob has a
    // 32-point face at (4, 4).
    const float margin = size * 0.1f;
    const juce::Rectangle<float> face(margin, y + margin, size - 2 * margin, size - 2 * margin);
    const float radius = face.getWidth() / 2.0f;
    const juce::Point<float> centre = face.getCentre();
    // JUCE measures arc angles clockwise from twelve o'clock: -0.75 pi is 7:30 and a sweep of 1.5
    // pi ends at 4:30; fraction 0.5 gives angle 0, straight up.
    const float start = juce::MathConstants<float>::pi * -0.75f;
    const float angle = start + fraction * juce::MathConstants<float>::pi * 1.5f;

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, radius + margin * 0.55f, radius + margin * 0.55f, 0,
                        start, -start, true);
    g.setColour(juce::Colour(0xff1c1c1c));
    g.strokePath(track, juce::PathStrokeType(margin * 0.6f));
    // At fraction 0 the lit arc would have no length, so only the dark track is drawn.
    if (fraction > 0.0f) {
        juce::Path lit;
        lit.addCentredArc(centre.x, centre.y, radius + margin * 0.55f, radius + margin * 0.55f, 0,
                          start, angle, true);
        g.setColour(look.body.brighter(0.3f));
        g.strokePath(lit, juce::PathStrokeType(margin * 0.6f));
    }

    // A diagonal gradient, light at the upper left and dark at the lower right, shades the disc.
    g.setGradientFill(juce::ColourGradient(look.body.brighter(0.45f), face.getX(), face.getY(),
                                           look.body.darker(0.5f), face.getRight(),
                                           face.getBottom(), false));
    g.fillEllipse(face);
    g.setColour(look.rim);
    g.drawEllipse(face.reduced(0.5f), 1.0f);
    if (look.ticks) {
        g.setColour(look.rim.withAlpha(0.6f));
        for (int i = 0; i <= 10; ++i) {
            // Steps of 0.15 pi (27 degrees) over 10 intervals cover the same 270 degrees as the
            // pointer.
            const float a = start + i * juce::MathConstants<float>::pi * 0.15f;
            const auto p = centre.getPointOnCircumference(radius * 0.72f, a);
            g.fillEllipse(p.x - 0.8f, p.y - 0.8f, 1.6f, 1.6f);
        }
    }
    const auto inner = centre.getPointOnCircumference(radius * 0.25f, angle);
    const auto outer = centre.getPointOnCircumference(radius * 0.9f, angle);
    g.setColour(look.pointer);
    // The pointer runs from a quarter to nine tenths of the radius. Its width is 6% of the size
    // but never under 1.5, so 2.4 on a 40-point strip.
    g.drawLine(juce::Line<float>(inner, outer), std::max(1.5f, size * 0.06f));
}

juce::Image makeKnobStrip(int size, const KnobLook& look)
{
    // One column of square frames, cleared to transparent; a 40 strip is 40 x 4040.
    juce::Image strip(juce::Image::ARGB, size, size * kKnobFrames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < kKnobFrames; ++i) {
        // Each face is clipped to its own square: the renderer sizes its scan tables by the
        // clip, and the whole strip's height made every stroke of every face pay for all.
        juce::Graphics::ScopedSaveState frame(g);
        g.reduceClipRegion(0, i * size, size, size);
        drawKnobFrame(g, static_cast<float>(size), static_cast<float>(i * size),
                      static_cast<float>(i) / (kKnobFrames - 1), look);
    }
    return strip;
}

juce::Image makeSwitchFace(juce::Colour colour)
{
    const int size = 20;
    juce::Image face(juce::Image::ARGB, size, size, true);
    juce::Graphics g(face);
    const juce::Rectangle<float> r(1.0f, 1.0f, size - 2.0f, size - 2.0f);
    // A vertical gradient from a brighter to a darker shade of the colour, with a darker edge,
    // gives the raised look.
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.3f), 0, 0, colour.darker(0.2f), 0,
                                           static_cast<float>(size), false));
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(colour.darker(0.6f));
    g.drawRoundedRectangle(r.reduced(0.5f), 3.0f, 1.0f);
    return face;
}

// The sequencer's toolbar buttons, 32 x 32: a raised light face with a dark glyph while off,
// a sunk dark face with a white (or green, or red) glyph while on.
enum class ToolGlyph
{
    arrow,
    pencil,
    eraser,
    line,
    play,
    stop,
    rec,
    goTop,
    goEnd
};

juce::Path toolGlyph(ToolGlyph glyph)
{
    juce::Path p;
    // A -45 degree turn about the centre of the 32-point face, used to tilt the pencil and the
    // eraser.
    const auto diagonal =
        juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4, 16.0f, 16.0f);
    switch (glyph) {
    case ToolGlyph::arrow:
        p.startNewSubPath(10, 5);
        p.lineTo(10, 24);
        p.lineTo(14.5f, 19.5f);
        p.lineTo(18, 27);
        p.lineTo(21, 25.5f);
        p.lineTo(17.5f, 18.5f);
        p.lineTo(23.5f, 18.5f);
        p.closeSubPath();
        break;
    case ToolGlyph::pencil:
        p.startNewSubPath(4, 16);
        p.lineTo(9, 13);
        p.lineTo(9, 19);
        p.closeSubPath();
        p.addRectangle(10, 13, 14, 6);
        p.addRectangle(25, 13, 3, 6);
        p.applyTransform(diagonal);
        break;
    case ToolGlyph::eraser:
        p.addRectangle(7, 11, 9, 10);
        p.addRectangle(17, 11, 9, 10);
        p.applyTransform(diagonal);
        break;
    case ToolGlyph::line: {
        juce::Path segment;
        segment.startNewSubPath(8, 24);
        segment.lineTo(24, 8);
        // The stroked segment becomes a filled outline, so the single fillPath in makeToolButton
        // draws it like the other glyphs; the two dots mark its ends.
        juce::PathStrokeType(2.5f).createStrokedPath(p, segment);
        p.addEllipse(6, 22, 4, 4);
        p.addEllipse(22, 6, 4, 4);
        break;
    }
    case ToolGlyph::play:
        p.addTriangle(11, 8, 11, 24, 24, 16);
        break;
    case ToolGlyph::stop:
        p.addRectangle(10, 10, 12, 12);
        break;
    case ToolGlyph::rec:
        p.addEllipse(9, 9, 14, 14);
        break;
    case ToolGlyph::goTop:
        p.addRectangle(7, 9, 3, 14);
        p.addTriangle(17, 9, 10, 16, 17, 23);
        p.addTriangle(25, 9, 18, 16, 25, 23);
        break;
    case ToolGlyph::goEnd:
        p.addRectangle(22, 9, 3, 14);
        p.addTriangle(15, 9, 22, 16, 15, 23);
        p.addTriangle(7, 9, 14, 16, 7, 23);
        break;
    }
    return p;
}

juce::Image makeToolButton(ToolGlyph glyph, bool on, juce::Colour glyphColour)
{
    const int size = 32;
    juce::Image face(juce::Image::ARGB, size, size, true);
    juce::Graphics g(face);
    const juce::Rectangle<float> r(1.0f, 1.0f, size - 2.0f, size - 2.0f);
    const juce::Colour top = on ? juce::Colour(0xff2a2d31) : juce::Colour(0xfff6f6f6);
    const juce::Colour bottom = on ? juce::Colour(0xff464a50) : juce::Colour(0xffcfd0d2);
    g.setGradientFill(juce::ColourGradient(top, 0, 0, bottom, 0, static_cast<float>(size), false));
    g.fillRoundedRectangle(r, 4.0f);
    g.setColour(on ? juce::Colour(0xff101214) : juce::Colour(0xff8c8e92));
    g.drawRoundedRectangle(r.reduced(0.5f), 4.0f, 1.0f);
    g.setColour(glyphColour);
    g.fillPath(toolGlyph(glyph));
    return face;
}

// The toolbar images: "<Tool>32" off, "<Tool>_W32" on (Play in green, Rec in red).
juce::Image drawToolButton(const std::string& name)
{
    // Each entry pairs a name with a glyph and yields one off name and one on name.
    static const std::pair<const char*, ToolGlyph> tools[] = {
        {"Arrow", ToolGlyph::arrow}, {"Pencil", ToolGlyph::pencil}, {"Eraser", ToolGlyph::eraser},
        {"Line", ToolGlyph::line},   {"Play", ToolGlyph::play},     {"Stop", ToolGlyph::stop},
        {"Rec", ToolGlyph::rec},     {"GoTop", ToolGlyph::goTop},   {"GoEnd", ToolGlyph::goEnd},
    };
    const juce::Colour dark(0xff2c2c2c);
    for (const auto& [tool, glyph] : tools) {
        const std::string base = tool;
        // Play's on image is "Play_G32" and Rec's is "Rec_R32"; the rest use "_W32", so "Play_W32"
        // matches nothing.
        const std::string onName = base + (glyph == ToolGlyph::play  ? "_G32"
                                           : glyph == ToolGlyph::rec ? "_R32"
                                                                     : "_W32");
        if (name == base + "32")
            return makeToolButton(glyph, false,
                                  glyph == ToolGlyph::rec ? juce::Colour(0xffb02020) : dark);
        if (name == onName)
            return makeToolButton(glyph, true,
                                  glyph == ToolGlyph::play  ? juce::Colour(0xff40e050)
                                  : glyph == ToolGlyph::rec ? juce::Colour(0xffff3838)
                                                            : juce::Colours::white);
    }
    // Unmatched names end here as a null image.
    return {};
}

// The note grid's cursor pictures, 16 x 16, outlined so they show on white and on notes: the
// pencil writes with its tip at (0, 15), the eraser rubs around (8, 6).
juce::Image drawCursorPicture(bool pencil)
{
    juce::Image picture(juce::Image::ARGB, 16, 16, true);
    juce::Graphics g(picture);
    juce::Path body;
    if (pencil) {
        body.startNewSubPath(0.5f, 15.5f);
        body.lineTo(1.5f, 11.0f);
        body.lineTo(11.0f, 1.5f);
        body.lineTo(14.5f, 5.0f);
        body.lineTo(5.0f, 14.5f);
        body.closeSubPath();
        g.setColour(juce::Colour(0xfff4d03c));
    } else {
        body.addRoundedRectangle(2.0f, 2.5f, 12.0f, 7.0f, 1.5f);
        // Tilted half a radian anticlockwise about (8, 6).
        body.applyTransform(juce::AffineTransform::rotation(-0.5f, 8.0f, 6.0f));
        g.setColour(juce::Colour(0xfff4a0b4));
    }
    g.fillPath(body);
    g.setColour(juce::Colours::black);
    g.strokePath(body, juce::PathStrokeType(1.0f));
    if (pencil) {
        juce::Path tip;
        // A filled black triangle sharpens the pencil's point toward the lower left corner.
        tip.addTriangle(0.0f, 16.0f, 1.0f, 12.5f, 3.5f, 15.0f);
        g.fillPath(tip);
    }
    return picture;
}

juce::Image drawImage(const std::string& name)
{
    // The orange and white strips are 40 points and plain; the master strip is 60 points with tick
    // dots.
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
    if (name == "Pencil.png" || name == "Eraser.png")
        return drawCursorPicture(name == "Pencil.png");
    // Any other name, including an unknown one, goes to the toolbar table.
    return drawToolButton(name);
}

} // namespace

juce::Image imageNamed(const std::string& name)
{
    // The images are kept until the process ends. Debug builds of JUCE count images in
    // counters of their own, made with the first image, and report the images alive when a
    // counter ends: making one image before the cache makes those counters first, so they
    // end after it.
    static std::map<std::string, juce::Image> cache = [] {
        juce::Image(juce::Image::ARGB, 1, 1, false);
        return std::map<std::string, juce::Image>();
    }();
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, drawImage(name)).first;
    // juce::Image copies share their pixels, so callers get the cached image rather than a copy of
    // its data.
    return it->second;
}

} // namespace korvo::controls
