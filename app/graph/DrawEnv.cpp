/*
 * Lays out and draws an envelope graph and converts between samples, seconds, values and view
 * points. InitGraph sets the plot rectangle from the client size, and SetXRangeEnv derives samples
 * per pixel from it. On each draw, InitGraph2 refreshes the log bounds, draws the value and time
 * axes, and outlines the view. It then converts the edited list and the current partial's
 * secondary list to view coordinates and draws the translucent secondary curve inside a clip. The
 * conversions use fixed margins of 50 and 30, which match kLeft and kTop in InitGraph. They also
 * read the globals gScrollPos and gSamplerate, so changing either moves every curve and axis.
 */
#include "app/graph/DrawEnv.h"
#include "app/editor/model/EditorGlobals.h"

#include "app/graph/DrawPoints.h"
#include "app/graph/DrawPrimitives.h"
#include "app/graph/GraphFormat.h"
#include "app/graph/LinePieces.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"
#include "app/graph/TimeView.h"
#include "engine/dsp/GraphLineEquation.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"

#include <algorithm>
#include <cmath>
#include <vector>

using korvo::graph::Colour;
using korvo::graph::formatString;
using korvo::graph::Path;
using korvo::graph::Rect;
using korvo::graph::toIntSaturated;
namespace palette = korvo::graph::palette;

namespace {

constexpr int kLeft = 50;
constexpr int kTop = 30;

int I(double v)
{
    return toIntSaturated(v);
}
// int + int without overflow.
int addSat(int a, int b)
{
    // The sum is taken in double so that two large ints saturate instead of wrapping.
    return I(static_cast<double>(a) + b);
}

double plotW(const TESSELDRAWENV* env)
{
    return env->m_rectGraph.width;
}
double plotH(const TESSELDRAWENV* env)
{
    return env->m_rectGraph.height;
}

void strokeLines(const std::vector<DrawPoints>& lines, const Colour& colour, bool dashed,
                 bool close)
{
    Path path;
    // The dash pattern is 1 point on and 2 off. All lines share one path, one colour and one
    // stroke.
    if (dashed)
        path.setLineDash({1.0, 2.0}, 0.0);
    for (const DrawPoints& line : lines)
        line.drawLine(path);
    if (close)
        path.closePath();
    colour.set();
    path.stroke();
}

// The top and bottom frame lines of a value axis.
void addValueFrame(const TESSELDRAWENV* env, std::vector<DrawPoints>& frame)
{
    const Rect& r = env->m_rectGraph;
    const double x0 = I(r.x) + 0.5;
    const double x1 = I(r.x + r.width) + 0.5;
    for (double y : {I(r.y) + 0.5, I(r.y + r.height) + 0.5})
        frame.emplace_back(x0, y, x1, y);
}

void drawAxisTitle(const TESSELDRAWENV* env)
{
    const Rect& r = env->m_rectGraph;
    DrawText(env->bMode != 0 ? "Level" : "Frequency", I(r.x), I(r.y - 25), 2);
}

void transformAll(TESSELDRAWENV* env, ControlPointList* list)
{
    // The guard lives for the whole loop, so every point of the list is converted under it.
    KitLockGuard guard;
    for (const auto& cp : list->list)
        CoordinateTransformation(env, cp);
}

} // namespace

korvo::graph::LinePieces PlotPieces(const TESSELDRAWENV* env, Path& path)
{
    const Rect& r = env->m_rectGraph;
    // The range runs one point beyond each side of the plot, so segments crossing an edge still
    // reach it.
    return korvo::graph::LinePieces(path, r.x - 1, r.right() + 1);
}

bool GraphIsUsable(const TESSELDRAWENV* env)
{
    return env != nullptr && env->m_rectGraph.width >= 1.0 && env->m_rectGraph.height >= 1.0 &&
           korvo::graph::isPositiveFinite(env->m_samplesPerPixel);
}

void InitGraph(TESSELDRAWENV* env, Rect)
{
    if (env->m_cpList == nullptr)
        return;
    // Example: a 600x300 client gives a plot at (50, 30) of 500x240, leaving 50 each side and 30
    // above and below.
    const Rect plot{kLeft, kTop, env->lClientX - 100.0, env->lClientY - 60.0};
    if (plot.width < 1.0 || plot.height < 1.0)
        return; // too small to show a plot: keep the last layout
    env->m_rectGraph = plot;
}

void SetXRangeEnv(TESSELDRAWENV* env, double seconds)
{
    const int width = I(plotW(env));
    // A plot under one point wide keeps the previous scale. Example: 48000 Hz, 2 s and a width of
    // 500 give 192 samples per pixel.
    if (width >= 1)
        env->m_samplesPerPixel = gSamplerate * seconds / width;
    gGridIntervalTime = GridIntervalForRange(gRange, gGridIntervalTime);
}

void DrawGraphLinX(TESSELDRAWENV* env)
{
    const Rect& r = env->m_rectGraph;
    const double s = gScrollPos;
    const double rate = gSamplerate;
    const double spp = env->m_samplesPerPixel;
    // More decimals are used as the visible range shrinks. Example: gRange 0.5 picks "%1.1lf".
    const char* format = gRange > 2       ? "%1.0lf"
                         : gRange > 0.2   ? "%1.1lf"
                         : gRange > 0.02  ? "%1.2lf"
                         : gRange > 0.002 ? "%1.3lf"
                                          : "%1.4lf";
    std::vector<DrawPoints> lines;
    const double endTime = (plotW(env) * spp + s) / rate;
    if (korvo::graph::isPositiveFinite(gGridIntervalTime)) {
        // The first tick is a multiple of the grid interval near the time at the scroll position.
        // Ticks left of the plot are skipped below.
        double t = I(s / rate / gGridIntervalTime + 0.5) * gGridIntervalTime;
        while (t <= endTime) {
            const int x = addSat(I((rate * t - s) / spp), kLeft);
            if (x >= kLeft) {
                lines.emplace_back(x + 0.5, I(r.y), x + 0.5, I(r.y + r.height));
                DrawText(formatString(format, t), x, addSat(I(r.y + r.height), 7), 0);
            }
            const double next = t + gGridIntervalTime;
            // This stops the loop when adding the interval no longer moves t, which would
            // otherwise never end.
            if (!(next > t) || !korvo::graph::isPositiveFinite(gGridIntervalTime))
                break;
            t = next;
        }
    }
    for (double x : {I(r.x) + 0.5, I(r.x + r.width) + 0.5})
        lines.emplace_back(x, I(r.y) + 0.5, x, I(r.y + r.height) + 0.5);
    strokeLines(lines, palette::secondaryLabelColor, false, false);
    DrawText("(sec)", I(r.x + r.width + 25), I(r.y + r.height + 7), 0);
}

void DrawGraphLinY(TESSELDRAWENV* env)
{
    const Rect& r = env->m_rectGraph;
    const double min = env->m_minValueY;
    const double max = env->m_maxValueY;
    const int top = I(max);
    // The step is a tenth of the integer part of max, and each listed maximum gives that same
    // tenth. A max below 1 gives a step of 0, so no lines or labels are drawn.
    double step = top * 0.1;
    switch (top) {
    case 1:
        step = 0.1;
        break;
    case 10:
        step = 1;
        break;
    case 100:
        step = 10;
        break;
    case 1000:
        step = 100;
        break;
    case 10000:
        step = 1000;
        break;
    case 20000:
        step = 2000;
        break;
    default:
        break;
    }
    std::vector<DrawPoints> grid;
    if (korvo::graph::isPositiveFinite(step)) {
        // Values start at the multiple of step near min and run until they pass max or become NaN.
        for (double k = I(min / step);; k += 1) {
            const double v = k * step;
            if (!(v <= max))
                break;
            const int y = I(r.y + r.height - (v - min) * (r.height / (max - min)));
            // Lines are drawn only strictly inside the plot; labels are drawn for every value,
            // including the edges.
            if (r.y < y + 0.5 && y + 0.5 < r.y + r.height)
                grid.emplace_back(I(r.x) + 0.5, y + 0.5, I(r.x + r.width) + 0.5, y + 0.5);
            DrawText(formatString("%7.2lf", v), I(r.x) - 5, addSat(y, -5), 1);
        }
    }
    std::vector<DrawPoints> frame;
    addValueFrame(env, frame);
    drawAxisTitle(env);
    strokeLines(grid, palette::secondaryLabelColor, true, false);
    strokeLines(frame, palette::secondaryLabelColor, false, false);
}

void DrawGraphLogY(TESSELDRAWENV* env)
{
    const Rect& r = env->m_rectGraph;
    const double min = env->m_minValueY;
    const double max = env->m_maxValueY;
    std::vector<DrawPoints> major;
    std::vector<DrawPoints> minor;
    if (korvo::graph::isPositiveFinite(min)) {
        // The decade starts at min itself. A min of exactly 0.5 is handled as 5 * 0.1, so labels
        // then fall at 0.5, 5, 50 and so on.
        double decade = min;
        int m = 1;
        if (min == 0.5) {
            decade = 0.1;
            m = 5;
        }
        for (;;) {
            const double v = m * decade;
            // The m == 1 exception lets the first value of the decade above max through once; m ==
            // 2 then ends the loop.
            if (!std::isfinite(v) || (!(v <= max) && m != 1))
                break;
            // This uses m_yMin and m_yMax, which InitGraph2 sets before calling this function.
            const double f = 1 - (std::log10(v) - env->m_yMin) / (env->m_yMax - env->m_yMin);
            const double y = I(r.height * f + r.y) + 0.5;
            if (r.y < y && y < r.y + r.height) {
                // Decade starts, and a value equal to the integer part of max, go to the darker
                // major lines.
                const bool isMajor = m == 1 || v == static_cast<double>(I(max));
                (isMajor ? major : minor).emplace_back(I(r.x) + 0.5, y, I(r.x + r.width) + 0.5, y);
            }
            if (m == 1 || (m == 5 && min == 0.5)) {
                std::string label;
                if (env->bMode == 0) {
                    // Frequency labels: decades of 10000 and 1000 read "10k" and "1k", decades of
                    // 1 or more are integers, and smaller decades get two decimals.
                    label = decade == 10000  ? "10k"
                            : decade == 1000 ? "1k"
                            : decade >= 1    ? formatString("%3.0lf", v)
                                             : formatString("%1.2lf", v);
                } else {
                    // Level labels use two decimals down to a decade of 0.009 and exponent form
                    // below that.
                    label = decade >= 0.009 ? formatString("%1.2lf", v) : formatString("%1.0E", v);
                }
                DrawText(label, I(r.x - 5), I(f * r.height + r.y - 7), 1);
            }
            if (++m == 10) {
                m = 1;
                decade *= 10;
            }
        }
    }
    std::vector<DrawPoints> frame;
    addValueFrame(env, frame);
    drawAxisTitle(env);
    strokeLines(major, palette::secondaryLabelColor, true, true);
    strokeLines(minor, palette::tertiaryLabelColor, true, true);
    strokeLines(frame, palette::secondaryLabelColor, false, true);
}

void InitGraph2(TESSELDRAWENV* env, Rect)
{
    // These are refreshed first because DrawGraphLogY and LogValueToY divide by their difference.
    env->m_yMin = std::log10(env->m_minValueY);
    env->m_yMax = std::log10(env->m_maxValueY);
    const bool usable = GraphIsUsable(env);
    if (usable) {
        if (env->m_bYLog)
            DrawGraphLogY(env);
        else
            DrawGraphLinY(env);
        DrawGraphLinX(env);
    }
    palette::secondaryLabelColor.set();
    // The frame around the whole view is drawn even when the layout is unusable; only it is drawn
    // then.
    korvo::graph::strokeRect(
        {0, 0, static_cast<double>(env->lClientX), static_cast<double>(env->lClientY)});
    if (!usable)
        return;
    if (env->m_cpList != nullptr)
        transformAll(env, env->m_cpList);
    const Rect& r = env->m_rectGraph;
    // The clip is set after the axes so that labels outside the plot stay visible while curves are
    // cut to it.
    korvo::graph::clipRect({r.x + 0.5, r.y - 0.5, r.width + 0.5, r.height + 0.5});
    if (env->m_cpArray == nullptr)
        return;
    for (int i = 0; i < env->m_numOfEnv; ++i) {
        ControlPointList* list = env->m_cpArray[i];
        // Only the list of the partial being edited is converted. It is drawn when m_bDrawAll is 1
        // or when it is the displayed partial.
        if (i != gCurEditPartialId || list == nullptr)
            continue;
        transformAll(env, list);
        if (env->m_bDrawAll == 1 || env->m_displayPartialID == list->m_partial)
            DrawCPLine(env, list);
    }
}

void CoordinateTransformation(TESSELDRAWENV* env, const std::shared_ptr<ControlPoint>& cp)
{
    // The view coordinates are stored in the point for the marker and log-curve drawing that
    // follows.
    cp->pointX(LinSampleToX(env, cp->Sample()));
    cp->pointY(env->m_bYLog ? LogValueToY(env, cp->valueY()) : LinValueToY(env, cp->valueY()));
}

void DrawCPLine(TESSELDRAWENV* env, ControlPointList* list)
{
    if (list == nullptr || list->Active() || list->Count() == 0)
        return;
    // The list's BGR colour is drawn at 25% opacity.
    const Colour colour = korvo::graph::colourFromBGR(list->LineColor(), 0.25);
    const double spp = env->m_samplesPerPixel;
    const auto& points = list->list;
    const int n = list->Count();
    for (int pass = 0; pass < n; ++pass) {
        if (env->m_bYLog) {
            // On a log y axis, each segment is a straight line between the stored view points.
            Path path;
            path.setLineWidth(1.0);
            auto pieces = PlotPieces(env, path);
            for (int i = 0; i + 1 < n; ++i)
                pieces.piece(points[i]->bpPoint.X, points[i]->bpPoint.Y, points[i + 1]->bpPoint.X,
                             points[i + 1]->bpPoint.Y);
            colour.set();
            path.closePath();
            path.stroke();
            continue;
        }
        for (int i = 0; i + 1 < n; ++i) {
            const ControlPoint& p = *points[i];
            const ControlPoint& q = *points[i + 1];
            Path path;
            path.setLineWidth(1.0);
            auto pieces = PlotPieces(env, path);
            pieces.start(p.pointX(), p.pointY());
            if (spp >= 1) {
                const GraphLineEquation eq(GraphLineEquation::XLin, GraphLineEquation::YLog,
                                           p.valueX() * gSamplerate, p.valueY(),
                                           q.valueX() * gSamplerate, q.valueY());
                // Columns outside 49 <= x < int(width + 50) add nothing: skip them.
                const long long first = std::max<long long>(p.pointX(), 49);
                const long long last = std::min<long long>(static_cast<long long>(q.pointX()) - 2,
                                                           I(plotW(env) + 50) - 1);
                for (long long x = first; x <= last; ++x) {
                    const int sample = I(gScrollPos + (x + 1 - 50) * spp);
                    pieces.to(static_cast<double>(x + 1), LinValueToVertexY(env, eq.Func(sample)));
                }
            } else {
                const GraphLineEquation eq(GraphLineEquation::XLin, GraphLineEquation::YLog,
                                           p.Sample(), p.valueY(), q.Sample(), q.valueY());
                // Only the samples inside the plot, and one beyond each edge.
                const double lo = std::floor(gScrollPos - 1.0);
                const double hi = std::ceil(gScrollPos + plotW(env) * spp + 1.0);
                const long long first = std::max<long long>(p.Sample(), I(lo));
                const long long last =
                    std::min<long long>(static_cast<long long>(q.Sample()) - 1, I(hi));
                for (long long s = first; s <= last; ++s) {
                    // When zoomed in below one sample per pixel, one vertex is drawn per sample
                    // rather than per column.
                    const int x = I((s - gScrollPos) / spp + 50);
                    pieces.to(x, LinValueToVertexY(env, eq.Func(static_cast<double>(s))));
                }
            }
            colour.set();
            path.closePath();
            path.stroke();
        }
    }
}

void DrawBPAll(ControlPointList* list)
{
    if (list == nullptr)
        return;
    for (const auto& cp : list->list)
        DrawBP(cp);
}

void DrawBP(const std::shared_ptr<ControlPoint>& cp)
{
    int type = cp->Type;
    if (cp->IsFixed())
        type = 2;
    if (type != 2 && type != 4 && type != 8 && type != 32 && type != 128)
        return;
    // The 7x7 box starts 3 points up and left of the point, so the point falls on its centre
    // pixel.
    DrawImageBP(type, I(cp->bpPoint.X - 3), I(cp->bpPoint.Y - 3));
}

void DrawImageBP(int type, int x, int y)
{
    Colour fill;
    switch (type) {
    case 2:
        fill = palette::greenColor;
        break;
    case 4:
        fill = palette::yellowColor;
        break;
    case 8:
        fill = palette::cyanColor;
        break;
    case 32:
        fill = palette::blueColor;
        break;
    case 128:
        fill = palette::purpleColor;
        break;
    default:
        return;
    }
    const Rect box{static_cast<double>(x), static_cast<double>(y), 7, 7};
    fill.set();
    korvo::graph::fillRect(box);
    palette::blackColor.set();
    korvo::graph::strokeRect(box);
}

int LinSampleToX(TESSELDRAWENV* env, int sample)
{
    // Example: scroll 1000, spp 10 and sample 2000 give (2000 - 1000) / 10 + 50 = 150.
    return I((static_cast<double>(sample) - gScrollPos) / env->m_samplesPerPixel + 50);
}

int LinTimeToX(TESSELDRAWENV* env, double seconds)
{
    return addSat(I((gSamplerate * seconds - gScrollPos) / env->m_samplesPerPixel), 50);
}

int LinXToSample(TESSELDRAWENV* env, int x)
{
    return I(gScrollPos + (static_cast<double>(x) - 50) * env->m_samplesPerPixel);
}

double LinXToValue(TESSELDRAWENV* env, int x)
{
    // x is clamped to the plot first, so a press left of the plot gives the scroll time.
    const double b = std::clamp(static_cast<double>(x) - 50, 0.0, std::max(plotW(env), 0.0));
    return (gScrollPos + b * env->m_samplesPerPixel) / gSamplerate;
}

double LinValueToVertexY(TESSELDRAWENV* env, double v)
{
    return std::isfinite(v) ? LinValueToY(env, v) : NAN;
}

int LinValueToY(TESSELDRAWENV* env, double v)
{
    // Example: with min 0, max 100 and height 200, a value of 25 gives (1 - 0.25) * 200 + 30 =
    // 180.
    return I((1 - (v - env->m_minValueY) / (env->m_maxValueY - env->m_minValueY)) * plotH(env) +
             30);
}

int LogValueToY(TESSELDRAWENV* env, double v)
{
    const double h = plotH(env);
    if (!(v > 0))
        return I(30 + h); // no logarithm: the bottom edge
    return I(30 + h - (std::log10(v) - env->m_yMin) * h / (env->m_yMax - env->m_yMin));
}

double LinYToValue(TESSELDRAWENV* env, int y)
{
    const double h = plotH(env);
    // y is clamped to the plot. Results at or below gNearZero are raised to gNearZero.
    const double c = std::clamp(30 + h - y, 0.0, std::max(h, 0.0));
    const double v = env->m_minValueY + (c / h) * (env->m_maxValueY - env->m_minValueY);
    return v <= gNearZero ? gNearZero : v;
}

double LogYToValue(TESSELDRAWENV* env, int y)
{
    const double h = plotH(env);
    const double a = static_cast<double>(y) - 30;
    // -1 marks a y outside the plot. Example: with the default range 1e-5..1000 (log bounds -5 and
    // 3), y = 30 gives 10^3 = 1000.
    if (a < 0 || a > h)
        return -1;
    return std::pow(10.0, (env->m_yMax - env->m_yMin) * ((h - a) / h) + env->m_yMin);
}

double LogXToValue(TESSELDRAWENV* env, int x)
{
    const double w = plotW(env);
    const double b = static_cast<double>(x) - 50;
    // -1 marks an x outside the plot; inside it, the mapping is log-linear between 10^m_xMin and
    // 10^m_xMax.
    if (b < 0 || b > w)
        return -1;
    return std::pow(10.0, (env->m_xMax - env->m_xMin) * b / w + env->m_xMin);
}

int LogValueToX(TESSELDRAWENV* env, double v)
{
    return I((std::log10(v) - env->m_xMin) * plotW(env) / (env->m_xMax - env->m_xMin) + 50);
}

int SampleToPixel(TESSELDRAWENV* env, int sample)
{
    // This gives a distance in pixels, with no scroll offset or margin added.
    return I(sample / env->m_samplesPerPixel);
}
double TimeToSample(double seconds)
{
    return seconds * gSamplerate;
}
double SampleToTime(double samples)
{
    return samples / gSamplerate;
}
double SampleToSec(int samples)
{
    return static_cast<double>(samples) / gSamplerate;
}
double MsToSample(double ms)
{
    return ms * gSamplerate * 0.001;
}
double SampleToMs(int samples)
{
    return static_cast<double>(samples) / gSamplerate * 1000;
}
double nx(TESSELDRAWENV* env, double a)
{
    // a is a fraction of the plot: 0 is the left edge and 1 the right.
    return a * plotW(env) + env->m_rectGraph.x;
}
double ny(TESSELDRAWENV* env, double a)
{
    // The fraction is flipped so that a = 1 is the top edge and a = 0 the bottom.
    return (1 - a) * plotH(env) + env->m_rectGraph.y;
}

void SetScrollPos(TESSELDRAWENV*, int pos)
{
    gScrollPos = pos;
}
void YMax(TESSELDRAWENV* env, double v)
{
    env->m_maxValueY = v;
}
void YMin(TESSELDRAWENV* env, double v)
{
    env->m_minValueY = v;
}
void AxisYLog(TESSELDRAWENV* env, char b)
{
    env->m_bYLog = b;
}
char AxisYLog(TESSELDRAWENV* env)
{
    return env->m_bYLog;
}
void SetAxisYLog(TESSELDRAWENV* env)
{
    env->m_bYLog = 1;
}
void SetAxisYLin(TESSELDRAWENV* env)
{
    env->m_bYLog = 0;
}
int GetMerginTop()
{
    // These margins match the 50 and 30 used by InitGraph and the conversions.
    return 30;
}
int GetMerginBottom()
{
    return 30;
}
int GetMerginLeft()
{
    return 50;
}
int GetMerginRight()
{
    return 50;
}
int GetGridPixels()
{
    return 0;
}
