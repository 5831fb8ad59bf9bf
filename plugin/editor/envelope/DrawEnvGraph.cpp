/*
 * Draws and edits a scrolling envelope plot. refresh() copies an editor's scale and the viewport's
 * visible area, and update() rebuilds the time and value tick tables from them. The paint code
 * then draws the frame and grid, labels, point marks and curves from those tables and the geometry
 * helpers. The edit* handlers hit-test points through the same geometry, under the model's lock,
 * and select, move, add or remove points. They keep the selection in selectedEnv and selectedIndex
 * from press to release.
 */
#include "plugin/editor/envelope/DrawEnvGraph.h"

#include "plugin/editor/common/GraphCoordinates.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"

#include <cmath>

namespace korvo::plg {

using editor::drawClippedLine;
using editor::drawDottedLine;
using editor::truncCoord;

DrawEnvGraph::~DrawEnvGraph() = default;

// Must run again whenever the scale, time index or scroll position changes, because every tick and
// mapping below reads the copied visibleArea and graphBounds.
void DrawEnvGraph::refresh(float newYmax, float newYmin, int timeIndex, bool logAxis,
                           const juce::Viewport& viewport)
{
    ymax = newYmax;
    ymin = newYmin;
    totalTime = kTotalTime;
    // The time index is clamped to 0..13, the range of the 14-entry time-scale table.
    span = PitchEnvDraw::_TimeScaleValue[juce::jlimit(0, 13, timeIndex)];
    log = logAxis;
    graphBounds = getBounds();
    const auto view = viewport.getViewArea();
    // The plot starts 10 pixels below the top of the view and is 10 pixels shorter.
    visibleArea = {view.getX(), view.getY() + 10, view.getWidth(), view.getHeight() - 10};
    update();
}

// The frame leaves out the bottom 20 pixels of the visible area, where the time labels go.
juce::Rectangle<int> DrawEnvGraph::plotFrame() const
{
    return {visibleArea.getX(), visibleArea.getY(), visibleArea.getWidth(),
            visibleArea.getHeight() - 20};
}

float DrawEnvGraph::bottom() const
{
    return float(visibleArea.getY() + visibleArea.getHeight() - 20);
}

// Maps milliseconds across the whole graph width, not the visible part. For example, with width
// 6320 and totalTime 10000, t = 500 gives column 316.
float DrawEnvGraph::columnOf(float t) const
{
    return float(graphBounds.getWidth()) * t / totalTime;
}

float DrawEnvGraph::linearRowOf(float v) const
{
    const float top = float(visibleArea.getY());
    const float b = bottom();
    // ymin sits on the bottom row and ymax on the top. For example, with ymax 0, ymin -100, top 10
    // and bottom 300, v = -50 gives 300 + 50 * (-290) / 100 = 155.
    return b + (v - ymin) * (top - b) / (ymax - ymin);
}

float DrawEnvGraph::logRowOf(float v) const
{
    const float top = float(visibleArea.getY());
    const float b = bottom();
    // Needs ymin and v of the same sign as ymax, otherwise log10 gives NaN. With ymin 1 and ymax
    // 100, v = 10 lands halfway up.
    return b + std::log10(v / ymin) * (top - b) / std::log10(ymax / ymin);
}

float DrawEnvGraph::rowOf(float v) const
{
    return log ? logRowOf(v) : linearRowOf(v);
}

bool DrawEnvGraph::isVisibleColumn(float col) const
{
    return float(visibleArea.getX()) <= col && col < float(visibleArea.getRight());
}

float DrawEnvGraph::timeOfColumn(float mx) const
{
    // The column is truncated first, so every time inside one pixel column comes out the same.
    return float(truncCoord(mx)) * totalTime / float(graphBounds.getWidth());
}

// Uses the full visible height, not the 20-pixel-shorter frame, so it inverts fullHeightRowOf
// rather than rowOf. Only the log branch clamps the row to the area.
float DrawEnvGraph::valueOfRow(float my) const
{
    const float top = float(visibleArea.getY());
    const float h = float(visibleArea.getHeight());
    if (!log)
        return ymax + (my - top) * (ymin - ymax) / h;
    const float limited = juce::jlimit(top, top + h, my);
    // Row top gives ymax and row top + h gives ymin, on a geometric scale in between.
    return float(double(ymax) * std::pow(10.0, double(std::log10(ymin / ymax)) *
                                                   double(limited - top) / double(h)));
}

float DrawEnvGraph::fullHeightRowOf(float v) const
{
    const float top = float(visibleArea.getY());
    const float h = float(visibleArea.getHeight());
    if (!log)
        return top + (v - ymax) * h / (ymin - ymax);
    return top + h * std::log10(v / ymax) / std::log10(ymin / ymax);
}

// Returns the index of the tenth of a span that the column falls in. For example, with width 6320
// and span 1000, column 632 is 1000 ms, which gives 10.
int DrawEnvGraph::tenthOfColumn(int col) const
{
    return truncCoord(float(col) * totalTime / float(graphBounds.getWidth()) / span * 10.0f);
}

void DrawEnvGraph::update()
{
    timeTicks.clearQuick();
    valueTicks.clearQuick();

    const int x = visibleArea.getX();
    const int w = visibleArea.getWidth();
    if (w >= 2 && graphBounds.getWidth() > 0) {
        int kLast = tenthOfColumn(x);
        // A time tick goes one column after each column where the tenth index changes. Its label
        // is trunc(k * span) / 10 ms, so with span 200 and k = 3 the label is 60.
        for (int col = x + 1; col < x + w; ++col) {
            const int kPrev = tenthOfColumn(col - 1);
            if (kPrev != kLast) {
                timeTicks.add(
                    {float(col), float(truncCoord(float(tenthOfColumn(col)) * span)) / 10.0f});
                kLast = kPrev;
            }
        }
    }

    // The negated test also rejects a NaN bound.
    if (!(ymax >= ymin))
        return;
    const float top = float(visibleArea.getY());
    if (log) {
        // A scale without a positive bottom has no decades to walk.
        if (!(ymin > 0.0f) || !std::isfinite(ymax))
            return;
        // Inside the first decade the walk steps by ymin. Each later decade steps by its own
        // start, and only those starts get a label. With ymin 0.01 the ticks run 0.01, 0.02 … then
        // 0.1, 0.2 … and so on.
        float v = ymin;
        float step = ymin;
        float decadeEnd = 10.0f * ymin;
        while (v <= ymax) {
            float row = logRowOf(v);
            // A tick at or above the top edge is drawn half a pixel inside it.
            if (row <= top)
                row = top + 0.5f;
            valueTicks.add({row, v == step ? v : kNoLabel});
            v = v + step;
            if (v >= decadeEnd) {
                v = decadeEnd;
                step = decadeEnd;
                decadeEnd = 10.0f * decadeEnd;
            }
        }
    } else {
        // The step is a tenth of ymax when ymax is positive, else a tenth of the range, truncated
        // and at least 1. For example, ymax 0 and ymin -100 give step 10 and eleven ticks from 0
        // down to -100.
        const float a = ymax > 0.0f ? ymax : ymax - ymin;
        float step = float(truncCoord(a / 10.0f));
        if (step < 1.0f)
            step = 1.0f;
        // Refuses a non-finite ymin or more than 100000 steps, either of which would make the loop
        // below unbounded.
        if (!std::isfinite(ymin) || (ymax - ymin) / step > 100000.0f)
            return;
        for (float v = ymax; v >= ymin; v -= step)
            valueTicks.add({linearRowOf(v), v});
    }
}

// The frame is drawn before and after the dotted grid, so the border ends up on top of the grid
// ends. Value ticks at or below the bottom are skipped.
void DrawEnvGraph::drawTics(juce::Graphics& g)
{
    const auto frame = plotFrame();
    const float top = float(visibleArea.getY());
    const float b = bottom();
    g.setColour(juce::Colours::grey);
    g.drawRect(frame, 1);
    for (const auto& t : timeTicks)
        drawDottedLine(g, t.pos, b, t.pos, top);
    for (const auto& t : valueTicks)
        if (t.pos < b)
            drawDottedLine(g, float(visibleArea.getX()), t.pos, float(visibleArea.getRight()),
                           t.pos);
    g.drawRect(frame, 1);
}

// Time labels are 32 pixels wide, centred on each tick, in the bottom 20 pixels of area. Value
// labels are right-justified in a 64-pixel column and skip the unlabelled decade ticks.
void DrawEnvGraph::drawLabel(juce::Graphics& g, juce::Rectangle<int> area, bool valueAxis)
{
    g.setColour(juce::Colours::grey);
    if (!valueAxis) {
        for (const auto& t : timeTicks)
            g.drawText(juce::String(double(t.label)), truncCoord(t.pos - 16.0f),
                       area.getHeight() - 20, 32, 20, juce::Justification::centred);
        return;
    }
    for (const auto& t : valueTicks) {
        if (t.label == kNoLabel)
            continue;
        const juce::String text =
            t.label == -100.0f ? juce::String("-Inf") : juce::String(double(t.label));
        g.drawText(text, area.getX(), truncCoord(t.pos + float(area.getY()) - 7.0f), 64, 20,
                   juce::Justification::right);
    }
    // Any unitKind other than 0 or 1 gets the dB caption.
    const char* caption = unitKind == 0 ? "[Times]" : unitKind == 1 ? "[Hz]" : "[dB]";
    g.drawFittedText(caption, area.getX(), area.getY(), 32, 20, juce::Justification::left, 1, 0.5f);
}

void DrawEnvGraph::drawMark(juce::Graphics& g, juce::Colour, ParamEnvelope* env)
{
    // The clip is reduced before the null check, so it stays reduced for the caller's later
    // drawing even without an envelope.
    g.reduceClipRegion(plotFrame());
    if (env == nullptr)
        return;
    for (const auto& p : env->mPoints) {
        const float col = columnOf(p.x);
        if (!isVisibleColumn(col))
            continue;
        const float row = rowOf(p.y);
        if (std::isnan(row))
            continue;
        // The 7 by 7 mark is centred on the truncated point.
        const juce::Rectangle<int> mark(truncCoord(col) - 3, truncCoord(row) - 3, 7, 7);
        // Marks far off the frame are clipped away anyway; JUCE's edge tables would wrap.
        if (!mark.intersects(plotFrame()))
            continue;
        g.setColour(juce::Colours::darkgrey);
        g.fillRect(mark);
        g.setColour(juce::Colours::grey);
        g.drawRect(mark, 1);
    }
}

// Interpolates linearly in 10^(row/150) between the endpoints, one column at a time, and converts
// back with 150 * log10. A straight line in that domain therefore bends on screen. For example,
// rows 0 and 150 map to 1 and 10, and the middle column gets 5.5, which is row 150 * log10(5.5) ≈
// 111, not 75.
void DrawEnvGraph::drawBentSegment(juce::Graphics& g, double x0, double y0, double x1, double y1)
{
    const double e0 = std::pow(10.0, y0 / 150.0);
    const double e1 = std::pow(10.0, y1 / 150.0);
    const double slope = (e1 - e0) / (x1 - x0);
    const double offset = e0 - x0 * slope;
    auto rowAt = [&](double c) {
        double e = c * slope + offset;
        // A non-positive value is replaced by 1e-7 (row -1050) so log10 stays finite.
        if (e <= 0.0)
            e = 1e-7;
        return 150.0 * std::log10(e);
    };
    const auto frame = plotFrame();
    // Columns outside the visible frame draw nothing: start just left of it, with the row
    // the walk would have reached there, and stop just right of it.
    const double firstVisible = double(frame.getX()) - 2.0;
    const double lastVisible = double(frame.getRight()) + 2.0;
    // Each step draws from column c - 1 to c, starting at the first whole column after x0.
    double c = std::trunc(x0 + 1.0);
    double yPrev = y0;
    // A segment that starts far to the left jumps ahead to 2 pixels before the frame. yPrev is
    // recomputed at the column just before that point.
    if (c < firstVisible && firstVisible <= x1) {
        c = firstVisible;
        yPrev = rowAt(c - 1.0);
    }
    while (c <= x1 + 1.0) {
        // The last step is cut to x1, so the segment ends exactly on its endpoint and the loop
        // stops after drawing it.
        const double cc = std::min(c, x1);
        if (cc - 1.0 > lastVisible)
            break;
        const double y = rowAt(cc);
        drawClippedLine(g, cc - 1.0, yPrev, cc, y, frame);
        yPrev = y;
        if (cc == x1)
            break;
        c = cc + 1.0;
    }
}

// unitKind 2 and 3 draw straight lines in linear rows. Kinds 0 and 1 draw straight lines in log
// rows on a log axis, and bent segments otherwise. Any other kind draws nothing, and only the bent
// path skips NaN coordinates.
void DrawEnvGraph::drawLine(juce::Graphics& g, juce::Colour colour, ParamEnvelope* env)
{
    const auto frame = plotFrame();
    g.reduceClipRegion(frame);
    g.setColour(colour);
    if (env == nullptr || env->mPoints.size() < 2)
        return;
    const auto& pts = env->mPoints;
    for (int i = 1; i < pts.size(); ++i) {
        const double x0 = editor::limitCoord(columnOf(pts[i - 1].x));
        const double x1 = editor::limitCoord(columnOf(pts[i].x));
        if (unitKind == 2 || unitKind == 3) {
            drawClippedLine(g, x0, linearRowOf(pts[i - 1].y), x1, linearRowOf(pts[i].y), frame);
        } else if (unitKind == 0 || unitKind == 1) {
            if (log) {
                drawClippedLine(g, x0, logRowOf(pts[i - 1].y), x1, logRowOf(pts[i].y), frame);
            } else {
                const double y0 = editor::limitCoord(linearRowOf(pts[i - 1].y));
                const double y1 = editor::limitCoord(linearRowOf(pts[i].y));
                if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
                    continue;
                // Entirely left or right of the frame: nothing of it shows.
                if (std::max(x0, x1) < frame.getX() - 2 || std::min(x0, x1) > frame.getRight() + 2)
                    continue;
                drawBentSegment(g, x0, y0, x1, y1);
            }
        }
    }
}

// Returns the first point, in stored order, whose truncated centre lies within a half-open 14 by
// 14 square around p. Points in columns outside the visible area never match.
int DrawEnvGraph::getValueIndexFromPos(juce::Point<float> p, ParamEnvelope* env)
{
    if (env == nullptr)
        return -1;
    const auto& pts = env->mPoints;
    for (int i = 0; i < pts.size(); ++i) {
        const float cx = columnOf(pts[i].x);
        if (!isVisibleColumn(cx))
            continue;
        const float cy = rowOf(pts[i].y);
        if (std::isnan(cy))
            continue;
        const float ix = float(truncCoord(cx));
        const float iy = float(truncCoord(cy));
        if (ix - 7.0f <= p.x && p.x < ix + 7.0f && iy - 7.0f <= p.y && p.y < iy + 7.0f)
            return i;
    }
    return -1;
}

// Any move drops the selection. The cursor shows whether hoverCurve has a point under the mouse,
// read under the shared lock.
void DrawEnvGraph::editMouseMove(const juce::MouseEvent& e, const EditRules& rules)
{
    selectedIndex = -1;
    selectedEnv = nullptr;
    int hit = -1;
    {
        const ModelReadLock lock(rules.model->mLock);
        hit = getValueIndexFromPos(e.position, rules.hoverCurve);
    }
    setMouseCursor(hit >= 0 ? juce::MouseCursor::PointingHandCursor
                            : juce::MouseCursor::NormalCursor);
}

namespace {
// Clamps a dragged value to the range of its kind. Kind 3 is clamped like a level, and any unknown
// kind passes through unchanged.
float limitValue(int kind, float v)
{
    float lo, hi;
    switch (kind) {
    case ParamEnvelope::kind_pitch:
        lo = 0.01f;
        hi = 84.0f;
        break;
    case ParamEnvelope::kind_frequency:
        lo = 0.01f;
        hi = 10000.0f;
        break;
    case ParamEnvelope::kind_level:
    case 3:
        lo = -100.0f;
        hi = 0.0f;
        break;
    default:
        return v;
    }
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}
} // namespace

void DrawEnvGraph::editMouseDown(const juce::MouseEvent& e, const EditRules& rules)
{
    selectedIndex = -1;
    selectedEnv = nullptr;
    const bool left = e.mods.isLeftButtonDown();
    const bool right = e.mods.isRightButtonDown();
    bool changed = false;
    {
        const ModelWriteLock lock(rules.model->mLock);
        // The first shown curve with a point under the press takes it. A left press selects that
        // point, and a right press removes it, except point 0. Either way the search ends there.
        for (const auto& c : rules.pressOrder) {
            if (!c.shown || c.env == nullptr)
                continue;
            const int index = getValueIndexFromPos(e.position, c.env);
            if (index < 0)
                continue;
            if (left) {
                selectedEnv = c.env;
                selectedIndex = index;
            } else if (right && index > 0) {
                c.env->remove(index);
            }
            changed = true;
            break;
        }
        // When nothing was hit, only a right press with an addTarget goes on to add a point.
        if (!changed) {
            ParamEnvelope* target = rules.addTarget;
            if (!right || target == nullptr)
                return;
            const float t = timeOfColumn(e.position.x);
            const auto& pts = target->mPoints;
            // Any existing point within 10 columns of the press cancels the add.
            if (rules.refuseNearPoint)
                for (const auto& p : pts)
                    if (std::abs(columnOf(p.x) - e.position.x) < 10.0f)
                        return;
            // Finds the target's row at the press time by interpolating its neighbours. The row
            // stays 0 when the time lies outside the points or the value is exactly -1000000.
            float row = 0.0f;
            if (pts.size() >= 2)
                for (int i = 1; i < pts.size(); ++i)
                    if (pts[i - 1].x <= t && t <= pts[i].x) {
                        const float dx = pts[i].x - pts[i - 1].x;
                        const float v = dx == 0.0f
                                            ? pts[i - 1].y
                                            : pts[i - 1].y + (t - pts[i - 1].x) *
                                                                 (pts[i].y - pts[i - 1].y) / dx;
                        if (v != -1000000.0f)
                            row = fullHeightRowOf(v);
                        break;
                    }
            // A NaN row fails both tests, so an add on a curve that cannot be mapped is dropped.
            if (!(std::abs(row - e.position.y) <= 100000.0f || row > 100000.0f))
                return;
            float v = valueOfRow(e.position.y);
            if (v > rules.addCap)
                v = rules.addCap;
            // The time is rounded to whole milliseconds. The value is capped at addCap, and add's
            // return becomes the new selection, so the same press can go on to drag it.
            selectedIndex = target->add({std::round(t), v});
            selectedEnv = target;
        }
    }
    repaint();
}

void DrawEnvGraph::editMouseDrag(const juce::MouseEvent& e, const EditRules& rules)
{
    // Only a left-button drag with a selection moves anything.
    if (selectedIndex < 0 || selectedEnv == nullptr || !e.mods.isLeftButtonDown())
        return;
    float t = std::round(timeOfColumn(e.position.x));
    const float v = valueOfRow(e.position.y);
    {
        const ModelWriteLock lock(rules.model->mLock);
        auto& pts = selectedEnv->mPoints;
        const int n = pts.size();
        // A selection at or beyond the current point count writes nothing.
        if (selectedIndex < n) {
            // Point 0 is pinned to time 0. The others stay at least 1 ms after their previous
            // point and, except the last, 1 ms before the next.
            if (selectedIndex == 0) {
                t = 0.0f;
            } else {
                const float prev = pts[selectedIndex - 1].x;
                float lower = prev + 1.0f;
                const bool last = selectedIndex == n - 1;
                const float next = last ? 0.0f : pts[selectedIndex + 1].x;
                float upper = last ? 0.0f : next - 1.0f;
                // Neighbours closer than the 1 ms margins: keep the order by staying
                // between them.
                if (!last && lower > upper) {
                    lower = prev;
                    upper = next;
                }
                if (t < lower)
                    t = lower;
                else if (!last && t > upper)
                    t = upper;
            }
            // The value is clamped by the envelope's kind before the change code is posted.
            pts.getReference(selectedIndex) = {t, limitValue(selectedEnv->mValueKind, v)};
            selectedEnv->mNotify->post(selectedEnv->mChangeCode);
        }
    }
    repaint();
}

// Release drops the selection, so later drags move nothing until the next press.
void DrawEnvGraph::editMouseUp()
{
    selectedIndex = -1;
    selectedEnv = nullptr;
    repaint();
}

} // namespace korvo::plg
