/*
 * Draws the biquad editor's plot: frequency labels and vertical grid lines on a log axis, gain
 * labels and horizontal lines chosen by the edited filter's type, and the magnitude curves of the
 * current partial's two biquads. Biquad_OnDraw runs these steps in a fixed order: DrawGridStr,
 * then DrawGrid, then FreqCalc. FreqCalc reads the biquads through filterArray, so
 * RebuildFilterArray must have filled it first. It loads each biquad into the shared plotting
 * filter m_filter and samples its response once per point of plot width. Pass types 0..3 map to a
 * +20..-80 dB scale and shelf types 4..6 to a +20..-20 dB scale.
 */
#include "app/graph/DrawBiquad.h"

#include "app/graph/DrawPrimitives.h"
#include "app/graph/GraphicsContext.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/SndBiquad.h"

#include <cmath>
#include <limits>

using korvo::graph::Colour;
using korvo::graph::Path;
using korvo::graph::toIntSaturated;
namespace palette = korvo::graph::palette;

BiquadParam* filterArray[16] = {};
Colour gBQLineColor[2] = {};
const float m_freqAxis[12] = {30, 50, 70, 100, 300, 500, 700, 1000, 3000, 5000, 7000, 10000};
const char* const m_freqStr[12] = {"30",  "50", "70", "100", "300", "500",
                                   "700", "1K", "3K", "5K",  "7K",  "10K"};
const char* const m_gainStr1[11] = {"+20", "+10", "  0", "-10", "-20", "-30",
                                    "-40", "-50", "-60", "-70", "-80"};
const char* const gPartialName[8] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"};

namespace {

// log10 of 20, the axis's lowest frequency; three decades of plot width above it reach 20 kHz.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLeft = 26.5;
constexpr double kTop = 13.5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double plotWidth(const TESSELBIQUADDLG* p)
{
    return p->m_rectGraph.width - 26.5;
}

double plotHeight(const TESSELBIQUADDLG* p)
{
    return p->m_rectGraph.height - 27.0;
}

bool isPassType(int t)
{
    return t >= 0 && t <= 3;
}

bool isShelfType(int t)
{
    return t >= 4 && t <= 6;
}

// A half-pixel grid position from a single-precision coordinate.
double half(float v)
{
    // Adding 0.5 to the integer puts a one-point stroke on the middle of a pixel column or row.
    return toIntSaturated(double(v)) + 0.5;
}

} // namespace

void RebuildFilterArray(VoiceParam* voice)
{
    for (int p = 0; p < 8; ++p) {
        // Partial p owns entries 2p and 2p + 1. A null voice clears all 16 entries, so FreqCalc
        // then draws no curve.
        filterArray[2 * p] = voice != nullptr ? &voice->m_partialParam[p].m_biquad1 : nullptr;
        filterArray[2 * p + 1] = voice != nullptr ? &voice->m_partialParam[p].m_biquad2 : nullptr;
    }
}

void InitBiquadLineColors()
{
    gBQLineColor[0] = korvo::graph::colorWithRed(1.0, 128.0 / 255.0, 128.0 / 255.0, 1.0);
    gBQLineColor[1] = korvo::graph::colorWithRed(1.0, 191.0 / 255.0, 128.0 / 255.0, 1.0);
}

double BiquadFreqToX(double f, double w)
{
    // Example: f = 2000 gives (3.301 - 1.301) / 3 * w = 2w/3, so 2 kHz sits two thirds of the way
    // across, offset by kLeft.
    return kLeft + (std::log10(f) - kLog20) / 3.0 * w;
}

double BiquadPassY(double response, double h)
{
    // 0 dB (response 1) gives 20 * h / 100 = 0.2h, and each 10 dB is a tenth of h. A response of 0
    // makes the log -inf, the y becomes +inf, and the function returns NaN.
    const double y = (100.0 - (20.0 * std::log10(response) + 80.0)) * h / 100.0;
    return std::isfinite(y) ? y : kNaN;
}

double BiquadShelfY(double response, double h)
{
    // Response 1 lands at 0.5h, 10 (+20 dB) at 0 and 0.1 (-20 dB) at h. This matches the five
    // shelf labels +20..-20.
    const double y = std::log10(response) * h * -0.5 + 0.5 * h;
    return std::isfinite(y) ? double(toIntSaturated(y)) : kNaN;
}

int Biquad_OnDraw(TESSELBIQUADDLG* p)
{
    if (p == nullptr)
        return 0;
    DrawGridStr(p);
    DrawGrid(p);
    FreqCalc(p, 0);
    return 1;
}

void DrawGridStr(TESSELBIQUADDLG* p)
{
    const auto& frame = p->m_rectGraph;
    const int wi = toIntSaturated(plotWidth(p));
    const int hi = toIntSaturated(plotHeight(p));
    const double ox = frame.x;
    const double oy = frame.y;
    const int labelY = toIntSaturated(oy + frame.height) - 28;
    for (int i = 0; i < 12; ++i) {
        // This is the BiquadFreqToX mapping, but on the integer width.
        const int px = toIntSaturated((std::log10(double(m_freqAxis[i])) - kLog20) / 3.0 * wi);
        const int x = toIntSaturated(toIntSaturated(px + 26.5) + ox) - 14;
        DrawText(m_freqStr[i], palette::textColor, x, labelY, 0);
    }
    // Without a param, type is -1, so neither branch runs and no gain labels are drawn.
    const int type = p->m_param != nullptr ? p->m_param->m_type : -1;
    int count = 0;
    int step = 0;
    if (isPassType(type)) {
        count = 11;
        // 11 labels at tenths match the pass scale: +20 at the top down to -80 at the bottom, 10
        // dB apart.
        step = hi / 10;
    } else if (isShelfType(type)) {
        // Only the first five strings (+20..-20) are used, at quarters of the height.
        count = 5;
        step = hi / 4;
    }
    const int x = toIntSaturated(ox);
    for (int j = 0; j < count; ++j) {
        const int y = toIntSaturated(toIntSaturated(double(j) * step) + oy - 21 + 13.5);
        DrawText(m_gainStr1[j], palette::textColor, x, y, 0);
    }
}

void DrawGrid(TESSELBIQUADDLG* p)
{
    const float wf = float(plotWidth(p));
    const float hf = float(plotHeight(p));
    const Colour colour = palette::tertiaryLabelColor;
    const double yb = half(hf + 13.5f);
    auto line = [&](double x0, double y0, double x1, double y1) {
        Path path;
        DrawLine(path, colour, x0, y0, x1, y1);
        path.stroke();
    };
    line(kLeft, kTop, kLeft, yb);
    const double xr = half(26.5f + wf - 1.0f);
    line(xr, kTop, xr, yb);
    for (float f : m_freqAxis) {
        const float lf = std::log10(f);
        const double x = half((lf - float(kLog20)) / 3.0f * wf + 26.5f);
        line(x, kTop, x, yb);
    }
    const int type = p->m_param != nullptr ? p->m_param->m_type : -1;
    const double xe = half(26.5f + wf);
    if (isPassType(type)) {
        // The j loop runs 0..10 inclusive: 11 lines, one per pass gain label.
        for (int j = 0; j <= 10; ++j)
            line(kLeft, half(float(j) * hf / 10.0f + 13.5f), xe,
                 half(float(j) * hf / 10.0f + 13.5f));
    } else if (isShelfType(type)) {
        for (int j = 0; j <= 4; ++j)
            line(kLeft, half(float(j) * hf * 0.25f + 13.5f), xe,
                 half(float(j) * hf * 0.25f + 13.5f));
    }
}

void FreqCalc(TESSELBIQUADDLG* p, signed char /*flag*/)
{
    const double w = plotWidth(p);
    const double h = plotHeight(p);
    for (int i = 0; i < 2; ++i) {
        // Out-of-range indexes read as null and are skipped like absent biquads.
        const int index = 2 * p->m_curPartial + i;
        BiquadParam* bq = index >= 0 && index < 16 ? filterArray[index] : nullptr;
        if (bq == nullptr)
            continue;
        Path path;
        const int type = bq->m_type;
        // m_filter is shared by both curves, so it is reloaded before each one is sampled.
        m_filter.SetParam(type, bq->m_freq, bq->m_q, bq->m_gain);
        const bool selected = i == p->m_curBiquadID;
        Colour colour;
        double (*yOf)(double, double) = nullptr;
        // Shelf curves start one column in; pass curves start at column 0, whose first segment has
        // zero length.
        int m = 0;
        if (isPassType(type)) {
            colour = gBQLineColor[i];
            yOf = BiquadPassY;
        } else if (isShelfType(type)) {
            colour = selected ? palette::redColor : gBQLineColor[i];
            yOf = BiquadShelfY;
            m = 1;
        } else {
            continue;
        }
        path.setLineWidth(selected ? 2.0 : 1.0);
        double px = 0.0;
        // The first segment starts at x 0 with the response at 20 Hz.
        double py = yOf(m_filter.FreqResponse(20.0), h);
        for (; m < w; ++m) {
            // Example: m = 0 gives 20 Hz, m = w/3 gives 200 Hz, and m = w gives 20 kHz.
            const double f = std::pow(10.0, 3.0 * m / w + kLog20);
            const double y = yOf(m_filter.FreqResponse(f), h);
            // A non-finite response point is skipped; types 0..3 also skip points at or
            // below the bottom.
            if (std::isnan(y) || (isPassType(type) && !(y < h)))
                continue;
            DrawLine(path, colour, px + kLeft, py + kTop, m + kLeft, y + kTop);
            // Skipped points leave px and py unchanged, so the next kept point is joined straight
            // from the last kept one.
            px = m;
            py = y;
        }
        // The colour is set once after the path is built, so it applies to the whole stroke.
        colour.set();
        path.stroke();
    }
}
