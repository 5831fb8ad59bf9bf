// Two-integrator state-variable low-pass with a coefficient that glides linearly over each
// 16-sample control period, held below the point where the loop becomes unstable.
#pragma once

#include <cmath>

namespace korvo::dsp {

class StateVariableLowPass
{
public:
    static constexpr double kDefaultMaxCutoff = 7300.0;
    static constexpr double kDefaultMinResonance = 0.7;
    // Upper bound of coefficient + damping at every control tick.
    static constexpr double kStabilityLimit = 1.99;
    static constexpr int kServiceInterval = 16;

    explicit StateVariableLowPass(double sampleRate = 44100.0) : sampleRate(sampleRate) {}

    void SetSamplerate(double sr)
    {
        sampleRate = sr;
        m_coefCutoff = NAN;
    }
    double Samplerate() const { return sampleRate; }

    // Cutoff in Hz limited from above only.
    double LimitCutoff(double hz) const { return hz > maxCutoff ? maxCutoff : hz; }

    // 2 sin(pi fc / rate), kept >= 0: a negative coefficient would make the loop diverge.
    double Coefficient(double cutoffHz) const
    {
        const double f = 2.0 * std::sin(3.14159265358979323846 * cutoffHz / sampleRate);
        return f > 0.0 ? f : 0.0; // NaN too
    }

    void Reset() { low = band = 0.0; }

    // Coefficient now, before the first Service.
    void Begin(double cutoffHz) { fCur = Coefficient(LimitCutoff(cutoffHz)); }

    // Target for the coming control period. The step is taken before the stability limits,
    // so it keeps its value when a limit lowers the coefficients.
    void Service(double cutoffHz, double resonance)
    {
        cutoff = LimitCutoff(cutoffHz);
        // A held cutoff keeps its coefficient: no sine per control period (NaN never matches).
        if (cutoff != m_coefCutoff) {
            m_coefCutoff = cutoff;
            m_coef = Coefficient(cutoff);
        }
        fTarget = m_coef;
        fStep = (fTarget - fCur) / kServiceInterval;
        damping = 1.0 / (resonance > minResonance ? resonance : minResonance);
        if (fCur + damping > kStabilityLimit) {
            fCur = kStabilityLimit - damping;
        }
        if (fTarget + damping > kStabilityLimit) {
            fTarget = kStabilityLimit - damping;
        }
    }

    double Process(double x)
    {
        Run r = Begin();
        const double y = r.Process(x);
        End(r);
        return y;
    }

    // Process on copies of the state, kept in the caller's locals over a run of samples
    // (no Service among them): Begin takes them, End writes them back.
    struct Run
    {
        double low, band, fCur, fStep, damping;
        double Process(double x)
        {
            low = low + fCur * band;
            const double high = x - low - damping * band;
            band = band + fCur * high;
            // The step dates from before the limits, so after a lowered coefficient it can
            // carry fCur below 0 within the period; a negative coefficient makes the loop grow.
            fCur += fStep;
            if (fCur < 0.0) {
                fCur = 0.0;
            }
            return low;
        }
    };
    Run Begin() const { return {low, band, fCur, fStep, damping}; }
    void End(const Run& r)
    {
        low = r.low;
        band = r.band;
        fCur = r.fCur;
    }

    // Process over a block, the state held in locals.
    void Process(double* buf, int n)
    {
        Run r = Begin();
        for (int i = 0; i < n; ++i) {
            buf[i] = r.Process(buf[i]);
        }
        End(r);
    }

    double fTarget = 0.0;
    double fCur = 0.0;
    double fStep = 0.0;
    double damping = 1.0 / kDefaultMinResonance;
    double cutoff = 0.0;
    double low = 0.0;
    double band = 0.0;
    double maxCutoff = kDefaultMaxCutoff;
    double minResonance = kDefaultMinResonance;

private:
    double sampleRate;
    // The cutoff of the last Service and its coefficient.
    double m_coefCutoff = NAN;
    double m_coef = 0.0;
};

} // namespace korvo::dsp
