// Second-order filter by the bilinear transform (direct form I) for the seven filter types,
// with its magnitude response for the editors' plots.
#pragma once

namespace korvo::dsp {

class Biquad
{
public:
    enum Type : int
    {
        LowPass = 0,
        HighPass = 1,
        Notch = 2,
        BandPass = 3,
        Peaking = 4,
        ShelfHigh = 5, // gain 1 at DC, the gain factor at half the sample rate
        ShelfLow = 6,  // the gain factor at DC, 1 at half the sample rate
    };

    // Values from files are not range-checked, so the coefficients are computed from a
    // frequency limited to (0, 0.499 x rate], Q >= kMinQ and a shelf/peak gain factor >= 0.
    static constexpr double kMinFreq = 1e-3;
    static constexpr double kMaxFreqRatio = 0.499;
    static constexpr double kMinQ = 1e-3;

    explicit Biquad(double sampleRate = 44100.0) : sampleRate(sampleRate) {}

    // Note the argument order. Recomputes the coefficients; the state is kept.
    void SetParam(int type, double freq, double q, double gain);
    void CalcParam();
    void SetSamplerate(double sr);
    double Samplerate() const { return sampleRate; }

    void SetFreq(double f) { freq = f; }
    void SetGain(double g) { gain = g; }
    void SetQ(double v) { q = v; }

    void Start() { ClearDelay(); }
    void ClearDelay() { x1 = x2 = y1 = y2 = 0.0; }

    double Filtering(double x)
    {
        const double y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return scalesOutput() ? y * gain : y;
    }

    // Filtering on copies of the coefficients and the state, kept in the caller's locals
    // over a run of samples: Begin takes them, End writes the state back.
    struct Run
    {
        double c0, c1, c2, d1, d2, x1, x2, y1, y2, gain;
        bool scale;
        double Filtering(double x)
        {
            const double y = c0 * x + c1 * x1 + c2 * x2 - d1 * y1 - d2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return scale ? y * gain : y;
        }
    };
    Run Begin() const { return {a0, a1, a2, b1, b2, x1, x2, y1, y2, gain, scalesOutput()}; }
    void End(const Run& r)
    {
        x1 = r.x1;
        x2 = r.x2;
        y1 = r.y1;
        y2 = r.y2;
    }

    // Filtering over a block, the state held in locals.
    void Generate(double* buf, int n)
    {
        Run r = Begin();
        for (int i = 0; i < n; ++i) {
            buf[i] = r.Filtering(buf[i]);
        }
        End(r);
    }

    // Linear magnitude at f Hz.
    double FreqResponse(double f) const;

    double freq = 0.0;
    double gain = 0.0;
    double q = 0.0;
    int type = 0;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    // Types 0..3 keep the gain out of the coefficients and multiply the output by it.
    bool scalesOutput() const { return type >= LowPass && type <= BandPass; }

private:
    double sampleRate;
};

} // namespace korvo::dsp
