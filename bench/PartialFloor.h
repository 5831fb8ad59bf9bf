// The floor the engines' speed is quoted against: the partial chain's bare arithmetic as
// straight scalar code. Eight partials per voice, each a table oscillator (one read, no table
// search), two biquads in series around the shaper lookup, the state-variable low-pass and an
// amplifier, with 16-sample ramps for the frequency, the filter coefficient and the gain, whose
// targets come from fixed factors (no envelope evaluation); then the voice mix into a stereo
// pair with a clip. Both engine benchmarks render it in the same run as their engine.
#pragma once

#include <cmath>
#include <vector>

namespace korvo::bench {

class FloorVoice
{
public:
    static constexpr int kPartials = 8;
    static constexpr int kTableLength = 4096;
    static constexpr int kRamp = 16;
    static constexpr double kPi = 3.14159265358979323846;

    // A voice whose partials start at different pitches and filter settings.
    FloorVoice(double rate, int seed) : m_table(kTableLength)
    {
        for (int i = 0; i < kTableLength; ++i)
            m_table[i] = float(0.999 * std::sin(2.0 * kPi * i / kTableLength));
        for (int k = 0; k < kShape; ++k)
            m_shape[k] = std::tanh(2.0 * (k / 50.0 - 1.0));
        for (int k = 0; k < kPartials; ++k) {
            Partial& p = m_partials[k];
            p.inc = (110.0 + 37.0 * (k + seed % 7)) / rate;
            p.incTarget = p.inc * (1.0 + 0.01 * k);
            biquad(p.bq1, 3000.0 / rate, 0.7);
            biquad(p.bq2, 800.0 / rate, 2.0);
            p.f = 2.0 * std::sin(kPi * 2500.0 / rate);
            p.fTarget = 2.0 * std::sin(kPi * 2000.0 / rate);
            p.gain = 0.1;
            p.decay = 0.9995;
            p.buffer.resize(kMaxBlock);
        }
    }

    // Adds n <= kMaxBlock frames of the voice into left and right. Kept out of line so that
    // profilers can count it.
    __attribute__((noinline)) void Render(float* left, float* right, int n)
    {
        for (Partial& p : m_partials)
            RenderPartial(p, n);
        const double gainL = 0.7071067811865476;
        const double gainR = 0.7071067811865476;
        for (int i = 0; i < n; ++i) {
            double mix = 0.0;
            for (const Partial& p : m_partials)
                mix += p.buffer[i];
            double out = mix * m_voiceGain;
            out = out > 1.0 ? 1.0 : (out < -1.0 ? -1.0 : out);
            left[i] = float(left[i] + gainL * out);
            right[i] = float(right[i] + gainR * out);
        }
    }

    static constexpr int kMaxBlock = 512;

private:
    static constexpr int kShape = 101;

    struct Biquad
    {
        double a0, a1, a2, b1, b2;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    struct Partial
    {
        double phase = 0.0, inc = 0.0, incTarget = 0.0;
        Biquad bq1{}, bq2{};
        double low = 0.0, band = 0.0, f = 0.0, fTarget = 0.0, damping = 1.0;
        double gain = 0.0, decay = 1.0;
        std::vector<double> buffer;
    };

    // Low-pass (normalised frequency w, quality q) by the bilinear transform.
    static void biquad(Biquad& b, double w, double q)
    {
        const double k = std::tan(kPi * w);
        const double n = 1.0 / (1.0 + k / q + k * k);
        b.a0 = k * k * n;
        b.a1 = 2.0 * b.a0;
        b.a2 = b.a0;
        b.b1 = 2.0 * (k * k - 1.0) * n;
        b.b2 = (1.0 - k / q + k * k) * n;
    }

    void RenderPartial(Partial& p, int n)
    {
        const float* table = m_table.data();
        const double* shape = m_shape;
        double* out = p.buffer.data();
        double phase = p.phase, inc = p.inc;
        double low = p.low, band = p.band, f = p.f;
        double gain = p.gain;
        Biquad b1 = p.bq1, b2 = p.bq2;
        for (int i0 = 0; i0 < n; i0 += kRamp) {
            // The ramps' targets for the coming 16 samples.
            const double incStep = (p.incTarget - inc) / kRamp;
            const double fStep = (p.fTarget - f) / kRamp;
            const double gainStep = (gain * p.decay - gain) / kRamp;
            const int end = i0 + kRamp < n ? i0 + kRamp : n;
            for (int i = i0; i < end; ++i) {
                double x = -table[int(phase * kTableLength)];
                inc += incStep;
                phase += inc;
                if (phase >= 1.0)
                    phase -= 1.0;
                double y =
                    b1.a0 * x + b1.a1 * b1.x1 + b1.a2 * b1.x2 - b1.b1 * b1.y1 - b1.b2 * b1.y2;
                b1.x2 = b1.x1;
                b1.x1 = x;
                b1.y2 = b1.y1;
                b1.y1 = y;
                x = y;
                if (x >= 1.0) {
                    x = 1.0;
                } else if (x <= -1.0) {
                    x = -1.0;
                } else {
                    const double a = (x + 1.0) * 50.0;
                    const int k = int(a);
                    x = k > 99 ? 1.0 : shape[k] + (a - k) * (shape[k + 1] - shape[k]);
                }
                y = b2.a0 * x + b2.a1 * b2.x1 + b2.a2 * b2.x2 - b2.b1 * b2.y1 - b2.b2 * b2.y2;
                b2.x2 = b2.x1;
                b2.x1 = x;
                b2.y2 = b2.y1;
                b2.y1 = y;
                low += f * band;
                const double high = y - low - p.damping * band;
                band += f * high;
                f += fStep;
                out[i] = low * gain;
                gain += gainStep;
            }
        }
        // Keep the voice sounding at the same cost for any number of blocks.
        if (gain < 1e-3)
            gain = 0.1;
        p.phase = phase;
        p.inc = inc;
        p.low = low;
        p.band = band;
        p.f = f;
        p.gain = gain;
        p.bq1 = b1;
        p.bq2 = b2;
    }

    std::vector<float> m_table;
    double m_shape[kShape] = {};
    Partial m_partials[kPartials];
    double m_voiceGain = 0.5;
};

} // namespace korvo::bench
