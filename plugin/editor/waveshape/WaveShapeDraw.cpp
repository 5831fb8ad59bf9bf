/*
 * Draws a partial's wave-shape curve in a graph inset 32 pixels on each side and edits its points
 * with the mouse. pixelOf and valueOf convert between curve values and pixels over the shape's
 * mMin..mMax range with Y flipped, and hitPoint finds the point under the mouse. mouseDown
 * selects, adds or removes a point, mouseDrag moves the selected one, and mouseUp clears the
 * selection. Each edit posts chg_wave_shape on the shape's notifier, which this component also
 * listens to for repaints. Reads take the model's read lock and edits its write lock.
 */
#include "plugin/editor/waveshape/WaveShapeDraw.h"

#include "engine/dsp/CubicSpline.h"
#include "plugin/editor/common/GraphCoordinates.h"
#include "plugin/processor/engine/SndWaveShaping.h"

#include <cmath>

namespace korvo::plg {

using editor::limitCoord;

WaveShapeDraw::WaveShapeDraw(int inst, int partial, KorvoParameter* model)
    : mInstIndex(juce::jlimit(0, 15, inst)), mPartialIndex(juce::jlimit(0, 7, partial)),
      mModel(model), mWaveShape(model->mInst[mInstIndex]->mPartial[mPartialIndex]->mOsc->mWaveShape)
{
    // Registered here and removed in the destructor, so the notifier never calls a deleted
    // component.
    mWaveShape->mNotify->addChangeListener(this);
    setSize(364, 364);
}

WaveShapeDraw::~WaveShapeDraw()
{
    mWaveShape->mNotify->removeChangeListener(this);
}

void WaveShapeDraw::resized()
{
    // At the default 364-pixel size the graph is 300 by 300 from (32, 32), leaving the margins for
    // axis labels.
    mGraph = {32.0f, 32.0f, float(getWidth() - 64), float(getHeight() - 64)};
    repaint();
}

juce::Point<double> WaveShapeDraw::pixelOf(float x, float y) const
{
    const auto lo = mWaveShape->mMin;
    const auto hi = mWaveShape->mMax;
    // With a -1..1 range and a 300-pixel graph, x = 0 maps to 32 + 1·300/2 = 182; y = 1 maps to
    // the top edge and y = -1 to the bottom.
    return {
        limitCoord(mGraph.getX() + (double(x) - lo.x) * mGraph.getWidth() / (double(hi.x) - lo.x)),
        limitCoord(mGraph.getY() +
                   (-double(y) - lo.y) * mGraph.getHeight() / (double(hi.y) - lo.y))};
}

juce::Point<float> WaveShapeDraw::valueOf(juce::Point<float> m) const
{
    const auto lo = mWaveShape->mMin;
    const auto hi = mWaveShape->mMax;
    // Inverse of pixelOf: mouse y = 32 on that graph gives -(0·2/300 + (-1)) = 1.
    return {(m.x - mGraph.getX()) * (hi.x - lo.x) / mGraph.getWidth() + lo.x,
            -((m.y - mGraph.getY()) * (hi.y - lo.y) / mGraph.getHeight() + lo.y)};
}

int WaveShapeDraw::hitPoint(juce::Point<float> m) const
{
    const auto& pts = mWaveShape->mPoints;
    for (int i = 0; i < pts.size(); ++i) {
        const auto p = pixelOf(pts[i].x, pts[i].y);
        // Markers are 8 pixels wide, so the mouse must be within 4 pixels on each axis; where
        // squares overlap the lowest index wins.
        if (std::abs(m.x - p.x) < mMarker.getWidth() / 2 &&
            std::abs(m.y - p.y) < mMarker.getHeight() / 2)
            return i;
    }
    return -1;
}

bool WaveShapeDraw::insideGraph(juce::Point<float> p) const
{
    return mGraph.getX() <= p.x && p.x < mGraph.getRight() && mGraph.getY() <= p.y &&
           p.y < mGraph.getBottom();
}

void WaveShapeDraw::mouseMove(const juce::MouseEvent& e)
{
    int hit;
    {
        // The read lock is held only for the hit test, not while the cursor is set.
        const ModelReadLock lock(mModel->mLock);
        hit = hitPoint(e.position);
    }
    setMouseCursor(hit >= 0 ? juce::MouseCursor::PointingHandCursor
                            : juce::MouseCursor::NormalCursor);
}

void WaveShapeDraw::mouseDown(const juce::MouseEvent& e)
{
    // Clicks on the label margins are ignored.
    if (!insideGraph(e.position))
        return;
    {
        const ModelWriteLock lock(mModel->mLock);
        auto& pts = mWaveShape->mPoints;
        const int hit = hitPoint(e.position);
        if (hit >= 0) {
            if (e.mods.isLeftButtonDown()) {
                mSelected = hit;
            } else if (e.mods.isRightButtonDown() && hit > 0 && hit < pts.size() - 1) {
                pts.remove(hit);
                pts.minimiseStorageOverheads();
                mWaveShape->mNotify->post(ParamterNotify::chg_wave_shape);
                mSelected = -1;
            }
        } else if (e.mods.isRightButtonDown()) {
            // A right click on empty space adds a point at the mouse's value and selects it at the
            // index addSorted returns.
            const auto v = valueOf(e.position);
            ParamWaveShape::sorter comparator;
            mSelected = pts.addSorted(comparator, {v.x, v.y});
            mWaveShape->mNotify->post(ParamterNotify::chg_wave_shape);
        } else {
            // A left click on empty space changes nothing, so no repaint.
            return;
        }
    }
    repaint();
}

void WaveShapeDraw::mouseDrag(const juce::MouseEvent& e)
{
    if (!insideGraph(e.position) || !e.mods.isLeftButtonDown() || mSelected < 0)
        return;
    {
        const ModelWriteLock lock(mModel->mLock);
        auto& pts = mWaveShape->mPoints;
        auto v = valueOf(e.position);
        const int n = pts.size();
        // Ends are pinned to the range's X edges and inner points cannot pass their neighbours,
        // keeping X sorted: dragging point 2 left of point 1 at X 0.2 stops it at 0.2.
        if (mSelected == 0)
            v.x = mWaveShape->mMin.x;
        else if (mSelected == n - 1)
            v.x = mWaveShape->mMax.x;
        else if (mSelected < n) {
            if (v.x < pts[mSelected - 1].x)
                v.x = pts[mSelected - 1].x;
            else if (v.x > pts[mSelected + 1].x)
                v.x = pts[mSelected + 1].x;
        }
        if (mSelected < n) {
            pts.getReference(mSelected) = {v.x, v.y};
            mWaveShape->mNotify->post(ParamterNotify::chg_wave_shape);
        }
    }
    repaint();
}

void WaveShapeDraw::mouseUp(const juce::MouseEvent&)
{
    mSelected = -1;
    repaint();
}

void WaveShapeDraw::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44u));
    // The lock is held through the rest of paint, since the curve's points are read until the last
    // marker.
    const ModelReadLock lock(mModel->mLock);
    const auto lo = mWaveShape->mMin;
    const auto hi = mWaveShape->mMax;
    const auto gridFrame = mGraph.getSmallestIntegerContainer();
    g.setColour(juce::Colours::darkgrey);
    // At most a few hundred lines, whatever a loaded range says.
    for (float x = lo.x; x <= hi.x && x - lo.x <= 256.0f; x += 1.0f) {
        // Lines fall on whole units from lo.x, so a -1..1 range gives lines at -1, 0 and 1.
        const double px = pixelOf(x, 0.0f).x;
        editor::drawClippedLine(g, px, mGraph.getY(), px, mGraph.getBottom(), gridFrame);
    }
    for (float y = lo.y; y <= hi.y && y - lo.y <= 256.0f; y += 1.0f) {
        const double py = pixelOf(0.0f, y).y;
        editor::drawClippedLine(g, mGraph.getX(), py, mGraph.getRight(), py, gridFrame);
    }
    g.setColour(juce::Colours::grey);
    for (float x = lo.x; x <= hi.x && x - lo.x <= 256.0f; x += 1.0f) {
        const double px = pixelOf(x, 0.0f).x;
        // Each label sits in a 20-pixel box centred under its grid line, hence the 10-pixel left
        // shift.
        g.drawText(juce::String(x), editor::truncCoord(px - 10.0),
                   editor::truncCoord(mGraph.getBottom() + 2.0f), mLabelW, mLabelH,
                   juce::Justification::centredTop);
    }
    for (float y = lo.y; y <= hi.y && y - lo.y <= 256.0f; y += 1.0f) {
        const double py = pixelOf(0.0f, y).y;
        g.drawText(juce::String(y), editor::truncCoord(mGraph.getX() - 22.0f),
                   editor::truncCoord(py - 10.0), mLabelW, mLabelH,
                   juce::Justification::centredRight);
    }

    // From here on drawing is clipped to the graph, so curve and markers at its border are cut
    // there.
    g.reduceClipRegion(mGraph.toNearestInt());
    const auto& pts = mWaveShape->mPoints;
    if (pts.size() >= 2) {
        // The points the shaper fits, so the plot shows what is heard.
        std::vector<float> xs, ys;
        SndWaveShaping::FitPoints(pts, xs, ys);
        if (xs.size() >= 2) {
            CubicSpline::FitParametric(xs.data(), ys.data(), int(xs.size()), 100, mCurveX, mCurveY);
            g.setColour(juce::Colours::red);
            juce::Point<double> prev;
            for (size_t i = 0; i < mCurveX.size(); ++i) {
                auto p = pixelOf(mCurveX[i], mCurveY[i]);
                // Curve samples outside the range are clamped to the graph edges, so an overshoot
                // runs along the border.
                p.x = juce::jlimit(double(mGraph.getX()), double(mGraph.getRight()), p.x);
                p.y = juce::jlimit(double(mGraph.getY()), double(mGraph.getBottom()), p.y);
                if (i > 0)
                    editor::drawClippedLine(g, prev.x, prev.y, p.x, p.y, gridFrame);
                prev = p;
            }
            // The vectors are scratch for this paint only and are emptied after drawing.
            mCurveX.clear();
            mCurveY.clear();
        }
    }
    for (int i = 0; i < pts.size(); ++i) {
        const auto p = pixelOf(pts[i].x, pts[i].y);
        // A degenerate range can make positions NaN; such points get no marker.
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        const juce::Rectangle<float> square(float(p.x) - mMarker.getWidth() / 2,
                                            float(p.y) - mMarker.getHeight() / 2,
                                            mMarker.getWidth(), mMarker.getHeight());
        // Markers more than 8 pixels outside the graph are skipped.
        if (!square.intersects(mGraph.expanded(8.0f)))
            continue;
        // The two end points are filled to set them apart, since they cannot be deleted.
        if (i == 0 || i == pts.size() - 1) {
            g.setColour(juce::Colours::darkgrey);
            g.fillRect(square);
        }
        g.setColour(juce::Colours::grey);
        g.drawRect(square, 1.0f);
    }
}

} // namespace korvo::plg
