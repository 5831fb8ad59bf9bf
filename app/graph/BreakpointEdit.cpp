/*
 * Handles mouse editing and drawing of an envelope graph's breakpoint list. A left press picks a
 * point or adds one snapped to the gBPGrid slot grid, a move drags the picked point between its
 * neighbours' slots and reports the cursor's time and value, and a right press removes a point
 * that is not fixed. The press stores the dragged point and its neighbours' slots in the
 * TESSELDRAWENV, so moves check bounds without searching the list. List changes happen under
 * KitLockGuard, and each add or removal posts FREQ_POINT_EDIT or AMP_POINT_EDIT by the graph's
 * bMode. OnDraw strokes the curve, placing points after the sustain point at the sustain sample
 * plus their RelSample.
 */
#include "app/graph/BreakpointEdit.h"
#include "app/editor/model/EditorGlobals.h"

#include "app/graph/GraphFormat.h"
#include "app/graph/GraphicsContext.h"
#include "app/graph/Saturate.h"
#include "app/graph/TimeView.h"
#include "engine/dsp/GraphLineEquation.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/SndObj.h"
#include "platform/api/NotificationCenter.h"

#include <algorithm>
#include <cmath>

using korvo::graph::Path;
using korvo::graph::Rect;
using korvo::graph::toIntSaturated;

// The point under the last right press and its list; gCPList is set on every usable press, and gCP
// is null when nothing was hit.
std::shared_ptr<ControlPoint> gCP;
ControlPointList* gCPList = nullptr;

namespace {

int I(double v)
{
    return toIntSaturated(v);
}

int slotOfSample(int sample)
{
    // The slot of a sample: sample / gBPGrid, offset by 0.5 before the saturating conversion.
    return I(static_cast<double>(sample) / gBPGrid + 0.5);
}

double valueAtY(TESSELDRAWENV* env, int y)
{
    // Callers treat a result of -1 as no value at that y.
    return env->m_bYLog ? LogYToValue(env, y) : LinYToValue(env, y);
}

void postPointEdit(const TESSELDRAWENV* env)
{
    korvo::NotificationCenter::defaultCenter().postNotification(
        env->bMode != 0 ? "AMP_POINT_EDIT" : "FREQ_POINT_EDIT");
}

// A stable sort by sample, so that a list holding equal samples keeps their order.
void sortByTime(ControlPointList* list)
{
    std::stable_sort(list->list.begin(), list->list.end(),
                     [](const ControlPointList::PointPtr& a, const ControlPointList::PointPtr& b) {
                         return a->Sample() < b->Sample();
                     });
}

} // namespace

int GetGridNo(TESSELDRAWENV* env, int x)
{
    return slotOfSample(LinXToSample(env, x));
}

int GetGridNo(const std::shared_ptr<ControlPoint>& cp)
{
    return slotOfSample(cp->Sample());
}

int GetGridSample(TESSELDRAWENV* env, int x)
{
    // The first sample of x's slot: with gBPGrid 100, slot 3 gives sample 300.
    return I(static_cast<double>(GetGridNo(env, x)) * gBPGrid);
}

void calcYLimit(TESSELDRAWENV* env)
{
    // Without a valid edited voice and partial, note 0 with no detune is used.
    int note = 0;
    double detune = 0.0;
    if (gpCurEditVoice != nullptr && gCurEditPartialId >= 0 &&
        gCurEditPartialId < VoiceParam::NumOfPartial) {
        const PartialParam& p = gpCurEditVoice->m_partialParam[gCurEditPartialId];
        note = p.gNoteNo;
        detune = p.m_detune;
    }
    // The equal-tempered pitch of the note, note 69 at 440 Hz, shifted by detune in cents: note 69
    // with no detune gives 440 Hz, note 81 gives 880 Hz.
    const double base = 440.0 * std::pow(2.0, (note - 69) / 12.0) * std::pow(2.0, detune / 1200.0);
    // How many multiples of that pitch fit below half gSamplerate: at 44100 Hz and 440 Hz, 22050 /
    // 440 ≈ 50.1 gives 50.
    env->m_yLimit = I((gSamplerate / 2) / base);
}

bool CanPutCP(TESSELDRAWENV* env, int x)
{
    const auto& points = env->m_cpList->list;
    if (points.empty())
        return true; // an emptied list takes a point at any slot
    const int g = GetGridNo(env, x);
    // Walks back to the last point whose slot lies before g; the new point may go there only if
    // the next point's slot is greater than g, so an occupied slot is refused. When g is after
    // every point, it may follow the last point only if that point's Y is not fixed.
    for (int i = static_cast<int>(points.size()) - 1; i >= 0; --i) {
        if (GetGridNo(points[i]) >= g)
            continue;
        if (i + 1 < static_cast<int>(points.size()))
            return GetGridNo(points[i + 1]) > g;
        return !points[i]->FixedY();
    }
    // No point lies in an earlier slot, so a point before the first one, or in its slot, is
    // refused.
    return false;
}

void SetRelease(TESSELDRAWENV* env)
{
    env->m_cpList->SetRelease();
}

int DrawEnv_OnLButtonDown(TESSELDRAWENV* env, short x, short y, unsigned modifierFlags)
{
    if (env == nullptr || env->m_cpList == nullptr || !GraphIsUsable(env))
        return 0;
    ControlPointList* list = env->m_cpList;
    calcYLimit(env);
    // The neighbours are cleared on every press, so a refused press leaves none from an earlier
    // drag.
    env->m_smallerCP.reset();
    env->m_largerCP.reset();
    env->m_smallerBPGrid = -1;
    env->m_largerBPGrid = -1;
    const bool shift = (modifierFlags & kShiftKeyMask) != 0;
    const bool control = (modifierFlags & kControlKeyMask) != 0;
    env->m_bShiftKey = shift ? 1 : 0;
    env->m_bControlKey = control ? 1 : 0;

    const tagPOINT at{static_cast<double>(x), static_cast<double>(y)};
    const auto hit = list->GetBP(at);
    // A hit on an existing point counts even outside m_rectGraph; an empty spot must lie inside
    // the graph rectangle.
    if (!hit && !env->m_rectGraph.contains(x, y)) {
        env->m_bDrag = 0;
        return 0;
    }
    const double value = valueAtY(env, y);
    env->m_curCP = hit;
    env->m_bDrag = 1;

    if (hit) {
        KitLockGuard guard;
        list->Do();
        // With control held, the picked point gets AttackArea after ResetAttackArea is called on
        // the list.
        if (control) {
            list->ResetAttackArea();
            hit->AttackArea = 1;
        }
    } else {
        // A new point is refused when its slot is not free, or when shift asks for a sustain point
        // and the list already has one.
        if (!CanPutCP(env, x) || (shift && list->SustainBPIndex() >= 0)) {
            env->m_bDrag = 0;
            return 0;
        }
        {
            KitLockGuard guard;
            // The point is added at the press, then Sample and valueY replace its position with
            // the slot's sample and the value read from y.
            auto cp = list->AddPoint(at, false, false);
            env->m_curCP = cp;
            cp->Sample(GetGridSample(env, x));
            cp->valueY(value);
            cp->Sustain = shift ? 1 : 0;
            if (control) {
                list->ResetAttackArea();
                cp->AttackArea = 1;
            }
            // In time order: the press x and the slot's sample need not agree when zoomed
            // out, and everything else walks the list as a time order.
            sortByTime(list);
            // Runs after the sort, so the release setting sees the list in time order.
            SetRelease(env);
        }
        postPointEdit(env);
    }

    // The neighbours in list order; their slots bound the drag in DrawEnv_OnMouseMove, with -1
    // when there is none.
    const auto prev = list->GetPrevPoint(env->m_curCP);
    const auto next = list->GetNextPoint(env->m_curCP);
    env->m_smallerCP = prev;
    env->m_smallerBPGrid = prev ? GetGridNo(prev) : -1;
    env->m_largerCP = next;
    env->m_largerBPGrid = next ? GetGridNo(next) : -1;
    env->m_mouseDownSample = env->m_curCP->Sample();
    return 1;
}

int DrawEnv_OnRButtonDown(TESSELDRAWENV* env, short x, short y)
{
    if (env == nullptr || env->m_cpList == nullptr || !GraphIsUsable(env))
        return 0;
    gCPList = env->m_cpList;
    gCP = gCPList->GetBP(tagPOINT{static_cast<double>(x), static_cast<double>(y)});
    if (!gCP)
        return 0;
    // A fixed point is found but kept, and 1 still reports the press as handled, without a
    // notification.
    if (gCP->IsFixed())
        return 1;
    {
        KitLockGuard guard;
        gCPList->RemovePoint(gCP);
    }
    postPointEdit(env);
    return 1;
}

int DrawEnv_OnMouseMove(TESSELDRAWENV* env, short x, short y, korvo::graph::TextOutlet* info)
{
    if (env == nullptr || env->m_cpList == nullptr || !GraphIsUsable(env))
        return 0;
    ControlPointList* list = env->m_cpList;
    if (env->m_bDrag && env->m_curCP) {
        const int slot = GetGridNo(env, x);
        // The slot must stay strictly between the neighbours' slots: with neighbours at slots 2
        // and 5 only 3 and 4 are allowed, and any other move changes nothing and returns 0.
        if (env->m_smallerCP && env->m_smallerBPGrid >= slot)
            return 0;
        if (env->m_largerCP && slot >= env->m_largerBPGrid)
            return 0;
        const double value = valueAtY(env, y);
        if (value == -1)
            return 0;
        ControlPoint& cp = *env->m_curCP;
        KitLockGuard guard;
        if (!cp.FixedX()) {
            const int b = GetGridSample(env, x);
            // A negative snapped sample refuses the whole move, so Y does not change either.
            if (b < 0)
                return 0;
            cp.Sample(b);
            if (const auto sustain = list->GetSustainBP()) {
                // The sustain point's RelSample is 0 and a release point's is its distance from
                // it: with the sustain point at 1000, a release point moved to 1500 gets 500.
                sustain->RelSample(0);
                if (cp.Release)
                    cp.RelSample(I(static_cast<double>(b) - sustain->Sample()));
            }
            cp.pointX(LinSampleToX(env, b));
        }
        if (!cp.FixedY()) {
            cp.pointY(y);
            // In a pitch list a dragged value above 84 is stored as 84.
            cp.valueY(list->m_envID == ENV_PITCH && value > 84 ? 84 : value);
        }
    }
    // The info line is written on every usable move, dragging or not; t is shown both as the time
    // and, multiplied by gSamplerate, as a sample count.
    const double t = LinXToValue(env, x);
    const double h = valueAtY(env, y);
    if (h == -1)
        return 0;
    if (info != nullptr) {
        const char* format = env->bMode == 0
                                 ? "X: %d, Y: %d,    Time: %2.5lf (%3.1lf sample), Freq: %4.3lf"
                                 : "X: %d, Y: %d,    Time: %2.5lf (%3.1lf sample), Level: %4.3lf";
        info->setStringValue(korvo::graph::formatString(
            format, static_cast<int>(x), static_cast<int>(y), t, t * gSamplerate, h));
    }
    return 1;
}

int DrawEnv_OnLButtonUp(TESSELDRAWENV*, short, short)
{
    // A release does nothing and reports 0.
    return 0;
}

void ConvertPoints(TESSELDRAWENV* env)
{
    KitLockGuard guard;
    // Recomputes each point's pixel position from its sample and value, under the lock.
    for (const auto& cp : env->m_cpList->list)
        CoordinateTransformation(env, cp);
}

tagPOINT GetPoint(TESSELDRAWENV* env, int index)
{
    const ControlPoint& cp = *env->m_cpList->list[index];
    // Y follows the graph's log or linear scale; only the log path of DrawEnv_OnDraw uses this.
    const int y = env->m_bYLog ? LogValueToY(env, cp.valueY()) : LinValueToY(env, cp.valueY());
    return tagPOINT{static_cast<double>(LinSampleToX(env, cp.Sample())), static_cast<double>(y)};
}

void DrawBPs(TESSELDRAWENV* env)
{
    ControlPointList* list = env->m_cpList;
    const int k = list->SustainBPIndex();
    const int sustainSample = k >= 0 ? list->list[k]->Sample() : 0;
    {
        KitLockGuard guard;
        for (int i = 0; i < list->Count(); ++i) {
            ControlPoint& cp = *list->list[i];
            // Points after the sustain point are placed at the sustain sample plus RelSample: with
            // the sustain point at 1000 and RelSample 500, the point is drawn at sample 1500.
            const double sample =
                k >= 0 && i > k ? static_cast<double>(sustainSample) + cp.RelSample() : cp.Sample();
            cp.pointX(LinSampleToX(env, I(sample)));
        }
    }
    DrawBPAll(list);
}

int DrawEnv_OnDraw(TESSELDRAWENV* env, Rect dirty)
{
    if (env == nullptr || env->m_cpList == nullptr)
        return 0;
    // An unusable graph returns 1 without drawing, while a missing graph or list returns 0.
    if (!GraphIsUsable(env))
        return 1;
    ControlPointList* list = env->m_cpList;
    calcYLimit(env);
    const int k = list->SustainBPIndex();
    const double sustainSample = k >= 0 ? list->list[k]->Sample() : 0;
    // Pixel positions are refreshed before the loop reads pointX and pointY.
    ConvertPoints(env);

    Path path;
    path.setLineWidth(2);
    korvo::graph::colourFromBGR(list->LineColor(), 1.0).set();
    const double spp = env->m_samplesPerPixel;
    // The last column drawn is the dirty width plus 50; the loops below start at column 50.
    const int lastColumn = I(dirty.width + 50);
    for (int i = 0; i + 1 < list->Count(); ++i) {
        const ControlPoint& p = *list->list[i];
        const ControlPoint& q = *list->list[i + 1];
        // Segments from the sustain point on use sustain-relative samples, as DrawBPs places their
        // points.
        const bool release = k >= 0 && i >= k;
        const int s0 = release ? I(sustainSample + p.RelSample()) : p.Sample();
        const int s1 = release ? I(sustainSample + q.RelSample()) : q.Sample();
        const int x0 = release ? LinSampleToX(env, s0) : p.pointX();
        const int x1 = release ? LinSampleToX(env, s1) : q.pointX();
        auto pieces = PlotPieces(env, path);
        // On a log scale each segment is one straight piece between pixel positions; on a linear
        // scale the GraphLineEquation curve is evaluated point by point below.
        if (env->m_bYLog) {
            if (release) {
                pieces.piece(x0, p.pointY(), x1, q.pointY());
            } else {
                const tagPOINT a = GetPoint(env, i);
                const tagPOINT b = GetPoint(env, i + 1);
                pieces.piece(a.X, a.Y, b.X, b.Y);
            }
            continue;
        }
        const GraphLineEquation eq(GraphLineEquation::XLin, GraphLineEquation::YLog, s0, p.valueY(),
                                   s1, q.valueY());
        pieces.start(LinSampleToX(env, s0), p.pointY());
        // At one sample per pixel or more, the curve is evaluated once per column from x0 to x1,
        // clipped to 50..lastColumn; a segment with x0 equal to x1 becomes a vertical piece from
        // p's value to q's.
        if (spp >= 1) {
            const long long first = std::max(x0, 50);
            const long long last = std::min(x1, lastColumn);
            for (long long x = first; x <= last; ++x) {
                if (x0 == x1) {
                    pieces.start(x0, LinValueToVertexY(env, p.valueY()));
                    pieces.to(x0, LinValueToVertexY(env, q.valueY()));
                } else {
                    pieces.to(
                        static_cast<double>(x),
                        LinValueToVertexY(env, eq.Func(LinXToSample(env, static_cast<int>(x)))));
                }
            }
        } else {
            // Only the samples whose columns can lie in 50..lastColumn; the test below
            // picks them exactly.
            const double lo = std::floor(gScrollPos - spp) - 1;
            // Padded by one sample beyond each end, so that rounding in LinSampleToX cannot drop
            // an edge column.
            const double hi = std::ceil(gScrollPos + (lastColumn - 50 + 1) * spp) + 1;
            const long long first = std::max<long long>(s0, static_cast<long long>(lo));
            const long long last = std::min<long long>(s1, static_cast<long long>(hi));
            for (long long s = first; s <= last; ++s) {
                const int x = LinSampleToX(env, static_cast<int>(s));
                if (x >= 50 && x <= lastColumn)
                    pieces.to(x, LinValueToVertexY(env, eq.Func(static_cast<double>(s))));
            }
        }
    }
    path.closePath();
    path.stroke();
    // The points are drawn after the stroke, so they lie on top of the curve.
    DrawBPs(env);
    return 1;
}
