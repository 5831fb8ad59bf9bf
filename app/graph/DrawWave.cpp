/*
 * Draws the wave monitor from the captured buffer gWave, sharing scroll position, sample rate,
 * range and grid interval through globals. LayoutWave sets the plot rectangle and SetXRangeWave
 * the samples per pixel. DrawWave_OnDraw then draws the grid with its labels and the trace clipped
 * to the plot. The trace is an interpolated line when a pixel holds less than one sample, and
 * per-column min-max bars otherwise. The pointer read-out maps x back to a sample with the same
 * scale.
 */
#include "app/graph/DrawWave.h"

#include "app/graph/DrawPrimitives.h"
#include "app/graph/GraphFormat.h"
#include "app/graph/LinePieces.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"
#include "app/graph/TimeView.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/WaveCapture.h"

#include <algorithm>
#include <cmath>

using korvo::graph::Path;
using korvo::graph::Rect;
using korvo::graph::toIntSaturated;
namespace palette = korvo::graph::palette;

namespace {

int I(double v)
{
    return toIntSaturated(v);
}

// One captured sample; 0 outside the buffer. The render thread writes while this reads.
double waveAt(long long index)
{
    // Out-of-range indices read as 0, so interpolating toward n + 1 at the last sample, or
    // scrolling past the end, draws the zero level.
    if (index < 0 || index >= gWaveLength)
        return 0.0;
    // Each sample is read atomically but without ordering, so one frame can mix older and newer
    // samples.
    return gWave[index].load(std::memory_order_relaxed);
}

} // namespace

bool WaveIsUsable(const TESSELDRAWWAVE* p)
{
    return p != nullptr && p->m_rectGraph.width >= 1.0 && p->m_rectGraph.height >= 1.0 &&
           korvo::graph::isPositiveFinite(p->m_samplesPerPixel);
}

void LayoutWave(TESSELDRAWWAVE* p, int width, int height, double seconds)
{
    p->lClientX = width;
    p->lClientY = height;
    const Rect plot{50, 10, width - 100.0, height - 20.0};
    if (plot.width >= 1.0 && plot.height >= 1.0)
        p->m_rectGraph = plot;
    SetXRangeWave(p, seconds);
}

void SetXRangeWave(TESSELDRAWWAVE* p, double seconds)
{
    // At 48000 Hz, 0.5 seconds over 500 points gives 48 samples per pixel.
    if (p->m_rectGraph.width >= 1.0)
        p->m_samplesPerPixel = gSamplerate * seconds / p->m_rectGraph.width;
    GridIntervalX(p);
}

void GridIntervalX(TESSELDRAWWAVE* p)
{
    p->m_GridIntervalTime = GridIntervalForRange(gRange, p->m_GridIntervalTime);
}

void DrawGrid(TESSELDRAWWAVE* p)
{
    const Rect& r = p->m_rectGraph;
    Path path;
    path.setLineWidth(1.0);
    for (int i = 1; i <= 8; ++i) {
        // Eight lines sit at eighths of the height, the fourth (the zero level) in the darker
        // colour. I(...) + 0.5 puts each 1-point line on a pixel centre.
        const double y = I(r.height * 0.125 * i + r.y) + 0.5;
        DrawLine(path, i == 4 ? palette::secondaryLabelColor : palette::tertiaryLabelColor,
                 I(r.x) + 0.5, y, I(r.width) + r.x + 0.5, y);
    }
    const double s = gScrollPos;
    const double fs = gSamplerate;
    const double spp = p->m_samplesPerPixel;
    const double g = gGridIntervalTime;
    if (korvo::graph::isPositiveFinite(g)) {
        const double end = (r.width * spp + s) / fs;
        // t starts at a whole multiple of g near the scroll time; lines falling outside the plot
        // are dropped by the test below.
        for (double t = I(s / fs / g + 0.5) * g; t <= end; t += g) {
            const int px = I(I((fs * t - s) / spp) + r.x);
            // Lines on the plot's left or right edge, or beyond them, are skipped.
            if (r.x < px && px < r.x + r.width)
                DrawLine(path, palette::secondaryLabelColor, px + 0.5, I(r.y), px + 0.5,
                         I(r.height + r.y));
            // Once g is too small to change t, the loop would otherwise never end.
            if (!(t + g > t))
                break;
        }
    }
    path.stroke();
}

void DrawLevelGridValue(TESSELDRAWWAVE* p, Rect)
{
    const Rect& r = p->m_rectGraph;
    // The top label is 1 / m_waveMagY cut to four decimals, so magnification 3 gives 0.3333. The
    // nine labels then step down by top / 4 to -top.
    const double top = std::floor(10000 / p->m_waveMagY) / 10000;
    for (int i = 0; i <= 8; ++i) {
        const double v = top - i * top / 4;
        // An exact 0 prints as "0"; values get one decimal when top is at least 1, and three below
        // it.
        const std::string text = v == 0     ? "0"
                                 : top >= 1 ? korvo::graph::formatString("%4.1lf", v)
                                            : korvo::graph::formatString("%4.3lf", v);
        DrawText(text, I(r.x - 5), I(i * r.height * 0.125), 1);
    }
}

int DrawWave_OnDraw(TESSELDRAWWAVE* p, Rect rect)
{
    if (p == nullptr)
        return 0;
    const Rect& r = p->m_rectGraph;
    const bool usable = WaveIsUsable(p);
    if (usable) {
        DrawGrid(p);
        DrawLevelGridValue(p, rect);
    }
    // Without a buffer only the grid is drawn, with no outline, and the result is 0.
    if (gWave == nullptr || gWaveLength == 0)
        return 0;
    Path path;
    path.setLineWidth(1.0);
    palette::labelColor.set();
    if (usable) {
        korvo::graph::clipRect(r);
        korvo::graph::LinePieces pieces(path, r.x - 1, r.right() + 1);
        const double half = r.height / 2;
        const double spp = p->m_samplesPerPixel;
        const double s = gScrollPos;
        const double mag = p->m_waveMagY;
        double prevTop = 0;
        double prevBottom = 0;
        for (int i = 0; i < r.width; ++i) {
            const double x = r.x + i;
            // Under one sample per pixel the trace interpolates. spp 0.25, scroll 100 and column 6
            // give pos 101.5, halfway between samples 101 and 102.
            if (spp < 1) {
                const double pos = i * spp + s;
                const double whole = std::floor(pos);
                const auto n = static_cast<long long>(whole);
                const double v = waveAt(n) + (waveAt(n + 1) - waveAt(n)) * (pos - whole);
                // v * mag of 1 maps to the plot's top, 0 to its middle and -1 to its bottom.
                const double y = (1 - v * mag) * half + r.y;
                if (i == 0)
                    pieces.start(x, y);
                else
                    pieces.to(x, y);
                continue;
            }
            // With spp 48, scroll 1000 and column 2, the column covers samples 1096 to 1143.
            const long long first = static_cast<long long>(s) + I(i * spp);
            const double last = first + spp;
            double mn = 2;
            double mx = -2;
            for (long long j = first; j < last; ++j) {
                // Past the buffer's end the whole column collapses to the zero level.
                if (j >= gWaveLength) {
                    mn = mx = 0;
                    break;
                }
                const double v = waveAt(j);
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
            const double top = (1 - mx * mag) * half + r.y;
            const double bottom = (1 - mn * mag) * half + r.y;
            path.moveTo(x, top);
            path.lineTo(x, bottom);
            // Joins each bar to the previous column so steep changes stay connected. When the
            // previous bar lies wholly below this one on screen, its top meets this bar's bottom;
            // otherwise its bottom meets this bar's top.
            if (i > 0) {
                if (prevTop > bottom) {
                    path.moveTo(x - 1, prevTop);
                    path.lineTo(x, bottom);
                } else {
                    path.moveTo(x - 1, prevBottom);
                    path.lineTo(x, top);
                }
            }
            prevTop = top;
            prevBottom = bottom;
        }
        path.stroke();
    }
    // The outline is drawn whenever the buffer exists, even when the plot is unusable.
    korvo::graph::strokeRect({r.x + 0.5, r.y + 0.5, r.width - 1, r.height});
    return 1;
}

int DrawWave_OnMouseMove(TESSELDRAWWAVE* p, short x, short, korvo::graph::TextOutlet* info)
{
    if (p == nullptr || !WaveIsUsable(p))
        return 0;
    // x 150, plot x 50, spp 48 and scroll 0 give sample 4800, shown at 48000 Hz as "4800 sample
    // (100.000 ms)".
    const int sample = I(gScrollPos + (x - p->m_rectGraph.x) * p->m_samplesPerPixel);
    if (info != nullptr)
        info->setStringValue(korvo::graph::formatString(
            "%d sample (%1.3lf ms)", sample, static_cast<double>(sample) / gSamplerate * 1000));
    return 1;
}

int DrawWave_OnLButtonDown(TESSELDRAWWAVE*, short, short)
{
    return 0;
}
int DrawWave_OnLButtonUp(TESSELDRAWWAVE*, short, short)
{
    return 0;
}

void Init(TESSELDRAWWAVE* p, Rect frame)
{
    p->m_waveMagY = 1.0;
    p->m_waveMagXLimit = 100;
    LayoutWave(p, I(frame.width), I(frame.height), gRange);
}

double MagY(TESSELDRAWWAVE* p)
{
    return p->m_waveMagY;
}
void MagY(TESSELDRAWWAVE* p, double mag)
{
    p->m_waveMagY = mag;
}
void waveZoomInY(TESSELDRAWWAVE* p)
{
    p->m_waveMagY *= 2;
}
void waveZoomOutY(TESSELDRAWWAVE* p)
{
    p->m_waveMagY /= 2;
}

int getTimeXpixel(TESSELDRAWWAVE* p, double seconds)
{
    // The inverse of the read-out: the time's sample offset from the scroll position, in pixels,
    // from the plot's left.
    return I((gSamplerate * seconds - gScrollPos) / p->m_samplesPerPixel + p->m_rectGraph.x);
}

double nx(TESSELDRAWWAVE* p, double a)
{
    return a * p->m_rectGraph.width + p->m_rectGraph.x;
}
double ny(TESSELDRAWWAVE* p, double a)
{
    return (1 - a) * p->m_rectGraph.height + p->m_rectGraph.y;
}

double lerp(double x0, double y0, double x1, double y1, double x)
{
    // The line through (x0, y0) and (x1, y1), evaluated at x: lerp(0, 0, 10, 100, 2.5) is 25.
    return (x - x0) * (y1 - y0) / (x1 - x0) + y0;
}
