#include "app/sequencer/SeqGridPanes.h"

#include "app/sequencer/SeqScrollView.h"
#include "app/sequencer/SequencerView.h"

#include <algorithm>

using korvo::seq::PaneRect;
using korvo::seq::PaneSegment;
using korvo::seq::Rgb;

namespace {

juce::Colour colourOf(const Rgb& c)
{
    return juce::Colour(static_cast<juce::uint8>(c.r), static_cast<juce::uint8>(c.g),
                        static_cast<juce::uint8>(c.b));
}

juce::Rectangle<float> toFloat(const PaneRect& r)
{
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

PaneRect toPane(const juce::Rectangle<int>& r)
{
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}

// Lines of the panes are upright or level: drawn as filled rectangles of the line's width
// on the pixels they name, so they keep their colour exactly.
void strokeSegment(juce::Graphics& g, const PaneSegment& s, float width)
{
    const float half = std::floor(width / 2.0f);
    if (s.x0 == s.x1) {
        const float y0 = static_cast<float>(std::min(s.y0, s.y1));
        const float y1 = static_cast<float>(std::max(s.y0, s.y1));
        g.fillRect(static_cast<float>(s.x0) - half, y0, width, y1 - y0);
    } else if (s.y0 == s.y1) {
        const float x0 = static_cast<float>(std::min(s.x0, s.x1));
        const float x1 = static_cast<float>(std::max(s.x0, s.x1));
        g.fillRect(x0, static_cast<float>(s.y0) - half, x1 - x0, width);
    } else {
        g.drawLine(static_cast<float>(s.x0), static_cast<float>(s.y0), static_cast<float>(s.x1),
                   static_cast<float>(s.y1), width);
    }
}

// The segments that touch `area` and the clip.
void strokeSegments(juce::Graphics& g, const std::vector<PaneSegment>& segments, float width,
                    const PaneRect* area, const PaneRect& clip)
{
    for (const PaneSegment& s : segments) {
        if (area != nullptr && !korvo::seq::touches(*area, s))
            continue;
        const PaneRect box{std::min(s.x0, s.x1) - 2, std::min(s.y0, s.y1) - 2,
                           std::abs(s.x1 - s.x0) + 4, std::abs(s.y1 - s.y0) + 4};
        if (korvo::seq::touches(clip, box))
            strokeSegment(g, s, width);
    }
}

void fillRects(juce::Graphics& g, const std::vector<PaneRect>& rects, const PaneRect& area,
               const PaneRect& clip, bool ellipses)
{
    for (const PaneRect& r : rects) {
        if (!korvo::seq::touches(area, r) || !korvo::seq::touches(clip, r))
            continue;
        if (ellipses)
            g.fillEllipse(toFloat(r));
        else
            g.fillRect(toFloat(r));
    }
}

} // namespace

korvo::seq::VisibleArea SeqPaneBase::visibleArea() const
{
    return m_scroll != nullptr ? m_scroll->visibleArea() : korvo::seq::VisibleArea{};
}

pictureBoxRightSeqBackView::pictureBoxRightSeqBackView()
{
    setInterceptsMouseClicks(false, false);
}

void pictureBoxRightSeqBackView::prepareScoreDraw()
{
    if (topView() == nullptr)
        return;
    m_lists.prepareScoreDraw(*topView(), toPane(getLocalBounds()));
    repaint();
}

void pictureBoxRightSeqBackView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour::greyLevel(192.0f / 255.0f));
    const PaneRect clip = toPane(g.getClipBounds());
    // The framework's light grey: two thirds of white.
    g.setColour(juce::Colour(170, 170, 170));
    strokeSegments(g, m_lists.mPenLGArray, 1.0f, nullptr, clip);
    strokeSegments(g, m_lists.mPenDGArray, 1.0f, nullptr, clip);
    g.setColour(juce::Colours::white);
    strokeSegments(g, m_lists.mPenWArray, 1.0f, nullptr, clip);
}

void pictureBoxRightSeqScoreView::prepareScoreDraw()
{
    if (topView() != nullptr)
        m_lists.prepareScoreDraw(*topView());
}

void pictureBoxRightSeqScoreView::paint(juce::Graphics& g)
{
    if (!seq() || set1() == nullptr)
        return;
    const PaneRect area = korvo::seq::visibleGrid(visibleArea());
    const PaneRect clip = toPane(g.getClipBounds());
    const korvo::seq::NoteColours colours = korvo::seq::noteColours(*set1());
    g.setColour(colourOf(colours.inverse));
    fillRects(g, m_lists.mBrInvArray, area, clip, false);
    fillRects(g, m_lists.mBrInvEllipse, area, clip, true);
    g.setColour(colourOf(colours.light));
    fillRects(g, m_lists.mBrNote2Array, area, clip, false);
    g.setColour(colourOf(colours.base));
    strokeSegments(g, m_lists.mPenNoteArray, 2.0f, &area, clip);
    fillRects(g, m_lists.mBrNote1Ellipse, area, clip, true);
}

juce::Point<double> pictureBoxRightSeqScoreView::convMousePos(const juce::MouseEvent& e) const
{
    return getLocalPoint(e.eventComponent, e.position).toDouble();
}

void pictureBoxRightSeqScoreView::mouseDown(const juce::MouseEvent& e)
{
    const bool left = e.mods.isLeftButtonDown();
    if (topView() == nullptr || (!left && !e.mods.isRightButtonDown()))
        return;
    const juce::Point<double> p = convMousePos(e);
    // The note dialog's view comes from the dialog factory; without it a right press on a
    // note only selects and sounds it.
    korvo::seq::scoreMouseDown(*topView(), p.x, p.y, left);
}

void pictureBoxRightSeqScoreView::mouseDrag(const juce::MouseEvent& e)
{
    if (topView() == nullptr || !e.mods.isLeftButtonDown())
        return;
    const juce::Point<double> p = convMousePos(e);
    if (korvo::seq::scoreMouseDragged(*topView(), p.x, p.y, getWidth(), visibleArea().x)) {
        prepareScoreDraw();
        repaint();
    }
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
        strokeSegments(g, {mark.segment}, 1.0f, nullptr, clip);
    }
}
