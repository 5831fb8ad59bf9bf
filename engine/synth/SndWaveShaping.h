// The transfer curve of a partial: a parametric spline through the curve's points, fitted on
// the wave-shape editor's pixel canvas, sampled into a 101-entry table at note start.
#pragma once

#include "engine/synth/SndObj.h"

#include <vector>

class WaveShapingParam;

// Canvas of the wave-shape editor (265 x 265 until the editor sets its own size).
extern int gWaveShapingWidth;
extern int gWaveShapingHeight;

// Appends a point's canvas pixel to the knots of the curve's fit, unless it lies on the last
// knot's pixel (a zero chord breaks the chord-length parametrisation). The engine and the
// wave-shape editor both fit through these knots, so the drawn curve is the played one.
// Returns whether the knot was kept.
bool AddSplineKnot(std::vector<float>& xs, std::vector<float>& ys, int x, int y);

class SndWaveShaping : public SndObj
{
public:
    static constexpr int kSplinePoints = 100;
    static constexpr int kTableSize = 101;

    // Reads the canvas size now; a size below 1 is taken as 1.
    SndWaveShaping();

    void SetParam(WaveShapingParam* p) { m_param = p; }
    // Builds the transfer table from the bound curve (writes the points' screen positions).
    void Start();
    // The curve at x: +-1 outside -1..1, 0 for NaN.
    double Convert(double x) const
    {
        if (x >= 1.0) {
            return 1.0;
        }
        if (x <= -1.0) {
            return -1.0;
        }
        if (x != x) {
            return 0.0;
        }
        const double a = (x + 1.0) * 50.0;
        const int i = int(a);
        if (i > 99) {
            return 1.0;
        }
        return convert[i] + (a - i) * (convert[i + 1] - convert[i]);
    }

    int ValueToPixelX(double x) const;
    int ValueToPixelY(double y) const;
    double PixelToValueX(int px) const { return double(px) / width * 2.0 - 1.0; }
    double PixelToValueY(int py) const { return 1.0 - double(py) / height * 2.0; }

    WaveShapingParam* m_param = nullptr;
    int width;
    int height;
    std::vector<float> tableX;
    std::vector<float> tableY;
    double convert[kTableSize] = {};

private:
    void Init();
    void CalcSpline();
};
