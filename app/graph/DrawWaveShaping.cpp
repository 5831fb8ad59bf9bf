/*
 * Edits and draws the wave-shaping curve of the partial being edited. create binds the record to
 * that partial's parameters and point list and sets the canvas size globals. Init then places each
 * point on the canvas from its values. A left press selects or adds a point, and a move drags it,
 * updating pixel and value together while MoveBP keeps it between its neighbours. A right press
 * removes a point that is free in both axes. Point-list changes happen under KitLockGuard.
 */
#include "app/graph/DrawWaveShaping.h"

#include "app/editor/model/EditorGlobals.h"
#include "app/graph/DrawEnv.h"
#include "app/graph/DrawPrimitives.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"
#include "engine/dsp/CubicSpline.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/SndWaveShaping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using korvo::graph::toIntSaturated;

namespace {
constexpr int kSamples = 100;
} // namespace

double WaveShapePixelToValueX(double px, double w)
{
    // With w 200, pixel 50 gives -0.5, and pixels 0 and w give -1 and 1.
    return px / w * 2.0 - 1.0;
}

double WaveShapePixelToValueY(double py, double h)
{
    // y is flipped: pixel 0 is 1 and pixel h is -1.
    return 1.0 - py / h * 2.0;
}

int WaveShapeValueToPixelX(double x, double w)
{
    return toIntSaturated((x + 1.0) * w * 0.5);
}

int WaveShapeValueToPixelY(double y, double h)
{
    return toIntSaturated((1.0 - y) * h * 0.5);
}

void create(TESSELWAVESHAPING* p, korvo::graph::Rect frame)
{
    if (p == nullptr)
        return;
    // Cleared first, so that without a current voice the record stays unbound and later calls
    // return early.
    p->m_param = nullptr;
    p->m_cpList = nullptr;
    if (gpCurEditVoice != nullptr) {
        auto& ws =
            gpCurEditVoice->m_partialParam[std::clamp(gCurEditPartialId, 0, 7)].m_waveShaping;
        p->m_param = &ws;
        p->m_cpList = &ws.m_controlPoints;
        p->m_bThru = ws.m_bThru ? 1 : 0;
    }
    p->m_rectGraph = frame;
    {
        // Voice construction reads the canvas size.
        KitLockGuard guard;
        gWaveShapingWidth = toIntSaturated(frame.width);
        gWaveShapingHeight = toIntSaturated(frame.height);
    }
    Init(p);
}

void Init(TESSELWAVESHAPING* p)
{
    if (p == nullptr || p->m_cpList == nullptr)
        return;
    const double w = p->m_rectGraph.width;
    const double h = p->m_rectGraph.height;
    KitLockGuard guard;
    for (auto& cp : p->m_cpList->list) {
        cp->pointX(WaveShapeValueToPixelX(cp->valueXWS(), w));
        cp->pointY(WaveShapeValueToPixelY(cp->valueY(), h));
    }
}

int waveShapingDraw_OnLButtonDown(TESSELWAVESHAPING* p, short x, short y)
{
    if (p == nullptr)
        return 0;
    p->lX = x;
    p->lY = y;
    p->bCapture = 1;
    p->bDrag = 1;
    if (p->m_cpList == nullptr)
        return 1;
    const tagPOINT at{double(x), double(y)};
    // A press on an existing point selects it; a press elsewhere adds a new point at the pointer.
    p->curBP = p->m_cpList->GetBP(at);
    if (p->curBP)
        return 1;
    KitLockGuard guard;
    auto cp = p->m_cpList->AddPoint(at, false, false);
    cp->valueX(WaveShapePixelToValueX(x, p->m_rectGraph.width));
    cp->valueY(WaveShapePixelToValueY(y, p->m_rectGraph.height));
    // Sorting can move the new point, so its index is looked up afterwards.
    p->m_cpList->Sort();
    p->indexBP = p->m_cpList->GetIndex(cp);
    p->curBP = cp;
    return 1;
}

int waveShapingDraw_OnMouseMove(TESSELWAVESHAPING* p, short x, short y)
{
    if (p == nullptr)
        return 0;
    p->lX = x;
    p->lY = y;
    p->bDrag = 1;
    if (p->curBP) {
        KitLockGuard guard;
        ControlPoint& cp = *p->curBP;
        // A point fixed in one axis still follows the pointer in the other.
        if (!cp.FixedX()) {
            cp.pointX(x);
            cp.valueX(WaveShapePixelToValueX(x, p->m_rectGraph.width));
        }
        if (!cp.FixedY()) {
            cp.pointY(y);
            cp.valueY(WaveShapePixelToValueY(y, p->m_rectGraph.height));
        }
        // Pulls the point back if the drag took it past a neighbour; the result is not needed
        // here.
        MoveBP(p, p->curBP);
    }
    return 1;
}

int waveShapingDraw_OnLButtonUp(TESSELWAVESHAPING* p, short, short)
{
    if (p == nullptr)
        return 0;
    p->bDrag = 0;
    p->bCapture = 0;
    return 1;
}

int waveShapingDraw_OnRButtonDown(TESSELWAVESHAPING* p, short x, short y)
{
    // No removal happens while a left drag is in progress, since bDrag is cleared only on button
    // up.
    if (p == nullptr || p->bDrag || p->m_cpList == nullptr)
        return 0;
    auto cp = p->m_cpList->GetBP(tagPOINT{double(x), double(y)});
    if (!cp)
        return 0;
    // A point fixed in either axis stays, but hitting it still returns 1.
    if (!cp->FixedX() && !cp->FixedY()) {
        KitLockGuard guard;
        p->m_cpList->RemovePoint(cp);
    }
    return 1;
}

bool MoveBP(TESSELWAVESHAPING* p, const std::shared_ptr<ControlPoint>& cp)
{
    if (p == nullptr || p->m_cpList == nullptr || !cp)
        return false;
    auto& list = p->m_cpList->list;
    const int k = p->m_cpList->IndexOf(cp);
    const int n = int(list.size());
    if (k < 0)
        return false;
    // Copies the neighbour's screen x and x value (y stays).
    auto takeX = [&cp](const ControlPoint& from) {
        cp->pointX(from.pointX());
        cp->valueX(from.valueXWS());
    };
    bool moved = false;
    // The first point may not pass the second, and the last may not pass the one before it. A
    // middle point reaching its left neighbour takes that neighbour's x; one passing its right
    // neighbour goes one pixel left of it.
    if (k == 0 && n > 1) {
        if (cp->pointX() > list[1]->pointX()) {
            takeX(*list[1]);
            moved = true;
        }
    } else if (k == n - 1 && k > 0) {
        if (cp->pointX() < list[k - 1]->pointX()) {
            takeX(*list[k - 1]);
            moved = true;
        }
    } else if (k > 0 && k < n - 1) {
        if (cp->pointX() <= list[k - 1]->pointX()) {
            takeX(*list[k - 1]);
            moved = true;
        }
        if (cp->pointX() > list[k + 1]->pointX()) {
            cp->pointX(list[k + 1]->pointX() - 1);
            cp->valueX(list[k + 1]->valueXWS());
            moved = true;
        }
    }
    return moved;
}

void SplineLimit(TESSELWAVESHAPING* p)
{
    if (p == nullptr || p->xs == nullptr || p->ys == nullptr)
        return;
    // Samples are kept within pixels 0..w-1 and 0..h-1, so w 200 gives xMax 199.
    const float xMax = float(toIntSaturated(p->m_rectGraph.width - 1.0));
    const float yMax = float(toIntSaturated(p->m_rectGraph.height - 1.0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int j = 0; j < kSamples; ++j) {
        float& x = p->xs[j];
        float& y = p->ys[j];
        // Infinities also become NaN, so drawSpline skips them.
        x = std::isfinite(x) ? std::clamp(x, 0.0f, xMax) : nan;
        y = std::isfinite(y) ? std::clamp(y, 0.0f, yMax) : nan;
    }
}

void drawSpline(TESSELWAVESHAPING* p)
{
    if (p == nullptr || p->m_cpList == nullptr || p->m_cpList->Count() < 2)
        return;
    // The knots the engine fits: a point on the last knot's pixel is left out.
    std::vector<float> kx, ky;
    for (const auto& cp : p->m_cpList->list)
        AddSplineKnot(kx, ky, cp->pointX(), cp->pointY());
    if (kx.size() < 2)
        return;
    std::vector<float> xs, ys;
    // Fits kSamples points along the curve through the knots.
    CubicSpline::FitParametric(kx.data(), ky.data(), int(kx.size()), kSamples, xs, ys);
    if (int(xs.size()) < kSamples || int(ys.size()) < kSamples)
        return;
    // xs and ys point into these local vectors only for this call, so SplineLimit can clamp them
    // in place. They are cleared before the vectors go away.
    p->xs = xs.data();
    p->ys = ys.data();
    SplineLimit(p);
    korvo::graph::Path path;
    // 99 segments join the samples; any segment touching a NaN is skipped, leaving a gap.
    for (int j = 0; j + 1 < kSamples; ++j) {
        if (std::isnan(xs[j]) || std::isnan(ys[j]) || std::isnan(xs[j + 1]) ||
            std::isnan(ys[j + 1]))
            continue;
        DrawLine(path, korvo::graph::palette::redColor, toIntSaturated(xs[j]),
                 toIntSaturated(ys[j]), toIntSaturated(xs[j + 1]), toIntSaturated(ys[j + 1]));
    }
    // Needed when no segment was added, since DrawLine is the only other place the colour is set.
    korvo::graph::palette::redColor.set();
    path.stroke();
    p->xs = nullptr;
    p->ys = nullptr;
}

void WaveShaping_OnDraw(TESSELWAVESHAPING* p, korvo::graph::Rect area)
{
    // The outline is drawn even for a null or unbound record.
    korvo::graph::palette::secondaryLabelColor.set();
    korvo::graph::strokeRect(area);
    if (p == nullptr || p->m_cpList == nullptr)
        return;
    DrawBPAll(p->m_cpList);
    drawSpline(p);
}
