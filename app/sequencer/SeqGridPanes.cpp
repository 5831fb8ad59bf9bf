/*
 * Paints the note grid's three panes from display lists built elsewhere and routes mouse input on
 * the notes pane to the sequencer hub. The back and cursor panes let clicks pass to whatever lies
 * beneath them. Level and upright lines are drawn as filled rectangles cut to the clip, and bars
 * as clipped fills. Note dots are stamped from a cached 10-pixel oval image, one per colour role.
 * The notes pane skips shapes outside both the clip and the visible grid area that the scroll view
 * reports.
 */
#include "app/sequencer/SeqGridPanes.h"

#include "app/sequencer/SeqPanel.h"
#include "app/sequencer/SeqScrollView.h"
#include "app/sequencer/SequencerView.h"

#include <algorithm>
#include <cstdint>

using korvo::seq::PaneRect;
using korvo::seq::PaneSegment;
using korvo::seq::Rgb;

namespace {

juce::Colour colourOf(const Rgb& c)
{
    return juce::Colour(static_cast<juce::uint8>(c.r), static_cast<juce::uint8>(c.g),
                        static_cast<juce::uint8>(c.b));
}

PaneRect toPane(const juce::Rectangle<int>& r)
{
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}

// Fills the part of the rectangle (x, y, w, h) inside the clip; computed in 64 bits, so a bar
// of any length stays a valid rectangle.
void fillClipped(juce::Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                 const PaneRect& clip)
{
    // Intersects the rectangle with the clip. Example: a bar at x = 2147483000 with width 5000 has
    // its right edge computed as 2147488000 without wrapping. That edge is then cut to the clip's
    // right edge, so the int casts below stay in range.
    const std::int64_t x0 = std::max<std::int64_t>(x, clip.x);
    const std::int64_t y0 = std::max<std::int64_t>(y, clip.y);
    const std::int64_t x1 = std::min<std::int64_t>(x + w, std::int64_t{clip.x} + clip.width);
    const std::int64_t y1 = std::min<std::int64_t>(y + h, std::int64_t{clip.y} + clip.height);
    // Rectangles that are empty, have negative size or lie fully outside the clip draw nothing.
    if (x1 > x0 && y1 > y0)
        g.fillRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                   static_cast<int>(y1 - y0));
}

// Lines of the panes are upright or level: drawn as filled rectangles of the line's width
// on the pixels they name, so they keep their colour exactly.
void strokeSegment(juce::Graphics& g, const PaneSegment& s, int width, const PaneRect& clip)
{
    // With width 2, half is 1, so an upright line at x = 10 fills columns 9 and 10.
    const int half = width / 2;
    if (s.x0 == s.x1) {
        const std::int64_t y0 = std::min(s.y0, s.y1), y1 = std::max(s.y0, s.y1);
        // The length is the distance between the endpoints, so the pixel at the far endpoint is
        // not filled.
        fillClipped(g, std::int64_t{s.x0} - half, y0, width, y1 - y0, clip);
    } else if (s.y0 == s.y1) {
        const std::int64_t x0 = std::min(s.x0, s.x1), x1 = std::max(s.x0, s.x1);
        fillClipped(g, x0, std::int64_t{s.y0} - half, x1 - x0, width, clip);
    } else {
        // Slanted segments go to the context's own line drawing; only the context's clip applies
        // to them.
        g.drawLine(static_cast<float>(s.x0), static_cast<float>(s.y0), static_cast<float>(s.x1),
                   static_cast<float>(s.y1), static_cast<float>(width));
    }
}

// The segments that touch `area` (all without one), drawn inside the clip.
void strokeSegments(juce::Graphics& g, const std::vector<PaneSegment>& segments, int width,
                    const PaneRect* area, const PaneRect& clip)
{
    for (const PaneSegment& s : segments)
        if (area == nullptr || korvo::seq::touches(*area, s))
            strokeSegment(g, s, width, clip);
}

void fillRects(juce::Graphics& g, const std::vector<PaneRect>& rects, const PaneRect& area,
               const PaneRect& clip)
{
    // A rectangle is filled only when it overlaps the visible grid; the clip then trims it.
    for (const PaneRect& r : rects)
        if (korvo::seq::touches(area, r))
            fillClipped(g, r.x, r.y, r.width, r.height, clip);
}

// Dots are all the same size at whole pixels: one drawn oval, copied to each place.
void fillDots(juce::Graphics& g, const std::vector<PaneRect>& dots, const juce::Image& dot,
              const PaneRect& area, const PaneRect& clip)
{
    // Each dot rectangle gives the image's top-left corner. Its size is used only in the two touch
    // tests.
    for (const PaneRect& r : dots)
        if (korvo::seq::touches(area, r) && korvo::seq::touches(clip, r))
            g.drawImageAt(dot, r.x, r.y);
}

} // namespace

korvo::seq::VisibleArea SeqPaneBase::visibleArea() const
{
    return m_scroll != nullptr ? m_scroll->visibleArea() : korvo::seq::VisibleArea{};
}

pictureBoxRightSeqBackView::pictureBoxRightSeqBackView()
{
    // Clicks pass to the components beneath this pane.
    setInterceptsMouseClicks(false, false);
}

void pictureBoxRightSeqBackView::prepareScoreDraw()
{
    if (topView() == nullptr)
        return;
    // The lines span this pane's own bounds, so they are rebuilt whenever the size changes.
    m_lists.prepareScoreDraw(*topView(), toPane(getLocalBounds()));
    repaint();
}

void pictureBoxRightSeqBackView::paint(juce::Graphics& g)
{
    // Both grey lists are drawn in the same light grey. The white row and measure lines are drawn
    // last, so they cover any grey at the same pixels.
    g.fillAll(juce::Colour::greyLevel(192.0f / 255.0f));
    const PaneRect clip = toPane(g.getClipBounds());
    // The framework's light grey: two thirds of white.
    g.setColour(juce::Colour(170, 170, 170));
    // No area test here: every grid line is considered, and only the clip trims it.
    strokeSegments(g, m_lists.mPenLGArray, 1, nullptr, clip);
    strokeSegments(g, m_lists.mPenDGArray, 1, nullptr, clip);
    g.setColour(juce::Colours::white);
    strokeSegments(g, m_lists.mPenWArray, 1, nullptr, clip);
}

void pictureBoxRightSeqScoreView::prepareScoreDraw()
{
    if (topView() != nullptr)
        m_lists.prepareScoreDraw(*topView());
}

void pictureBoxRightSeqScoreView::paint(juce::Graphics& g)
{
    // Nothing is drawn without a song or settings, because the note colours come from the
    // settings.
    if (!seq() || set1() == nullptr)
        return;
    const PaneRect area = korvo::seq::visibleGrid(visibleArea());
    const PaneRect clip = toPane(g.getClipBounds());
    const korvo::seq::NoteColours colours = korvo::seq::noteColours(*set1());
    // Drawing order: the selected note's bar and dot in the inverse colour first, then unselected
    // bars in the light colour, then 2-pixel velocity strokes, then base-coloured dots. Later
    // shapes cover earlier ones, so dots lie over bar starts and velocity lines.
    g.setColour(colourOf(colours.inverse));
    fillRects(g, m_lists.mBrInvArray, area, clip);
    fillDots(g, m_lists.mBrInvEllipse, dotImage(m_inverseDot, colourOf(colours.inverse)), area,
             clip);
    g.setColour(colourOf(colours.light));
    fillRects(g, m_lists.mBrNote2Array, area, clip);
    g.setColour(colourOf(colours.base));
    // A velocity stroke is drawn when either of its endpoints lies in the visible grid.
    strokeSegments(g, m_lists.mPenNoteArray, 2, &area, clip);
    fillDots(g, m_lists.mBrNote1Ellipse, dotImage(m_baseDot, colourOf(colours.base)), area, clip);
}

const juce::Image& pictureBoxRightSeqScoreView::dotImage(Dot& dot, juce::Colour colour)
{
    // The 10x10 oval is redrawn only on first use or when the colour from the settings changes.
    // Keeping one Dot per colour role stops the two roles from replacing each other's image.
    if (!dot.image.isValid() || dot.colour != colour) {
        dot.colour = colour;
        // The image is cleared to transparent, so only the oval covers the grid beneath it.
        dot.image = juce::Image(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(dot.image);
        g.setColour(colour);
        g.fillEllipse(0.0f, 0.0f, 10.0f, 10.0f);
    }
    return dot.image;
}

juce::Point<double> pictureBoxRightSeqScoreView::convMousePos(const juce::MouseEvent& e) const
{
    // Converts from the component that received the event to this pane's coordinates.
    return getLocalPoint(e.eventComponent, e.position).toDouble();
}

void pictureBoxRightSeqScoreView::mouseDown(const juce::MouseEvent& e)
{
    // Only left and right presses reach the hub; other buttons are ignored.
    const bool left = e.mods.isLeftButtonDown();
    if (topView() == nullptr || (!left && !e.mods.isRightButtonDown()))
        return;
    const juce::Point<double> p = convMousePos(e);
    // scoreMouseDown returns true only for a right press on a note; only that case goes on to the
    // note dialog.
    if (!korvo::seq::scoreMouseDown(*topView(), p.x, p.y, left))
        return;
    // Without the note dialog's view a right press on a note only selects and sounds it.
    if (auto dialog = SeqPanel::getObjectWithName("SeqNoteInfoView"))
        SeqPanel::present(std::move(dialog), *topView());
}

void pictureBoxRightSeqScoreView::mouseDrag(const juce::MouseEvent& e)
{
    if (topView() == nullptr || !e.mods.isLeftButtonDown())
        return;
    const juce::Point<double> p = convMousePos(e);
    // A true result means a note was moved or resized. This pane's prepareScoreDraw does not
    // repaint, so the repaint follows it.
    if (korvo::seq::scoreMouseDragged(*topView(), p.x, p.y, getWidth(), visibleArea().x)) {
        prepareScoreDraw();
        repaint();
    }
}

void pictureBoxRightSeqScoreView::mouseEnter(const juce::MouseEvent&)
{
    if (topView() != nullptr)
        topView()->mouseEntered();
}

void pictureBoxRightSeqScoreView::mouseExit(const juce::MouseEvent&)
{
    if (topView() != nullptr)
        topView()->mouseExited();
}

pictureBoxRightSeqCursorView::pictureBoxRightSeqCursorView()
{
    setInterceptsMouseClicks(false, false);
}

void pictureBoxRightSeqCursorView::paint(juce::Graphics& g)
{
    if (topView() == nullptr)
        return;
    const PaneRect clip = toPane(g.getClipBounds());
    // cursorMarks already leaves out marks whose clocks lie outside the visible range.
    for (const auto& mark : korvo::seq::cursorMarks(*topView(), visibleArea()).marks) {
        switch (mark.kind) {
        case korvo::seq::CursorMarks::Kind::cursor:
            g.setColour(juce::Colours::lime); // (0, 255, 0)
            break;
        case korvo::seq::CursorMarks::Kind::start:
            g.setColour(juce::Colours::cyan);
            break;
        case korvo::seq::CursorMarks::Kind::repeatEnd:
            g.setColour(juce::Colours::red);
            break;
        }
        // One-pixel lines; upright marks are filled as single columns.
        strokeSegment(g, mark.segment, 1, clip);
    }
}
