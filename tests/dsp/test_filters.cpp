// Biquad magnitudes for the seven types, the DC cut's decay, and the state-variable low-pass
// with its limits; every filter stays finite and bounded for any finite setting.
#include "engine/dsp/Biquad.h"
#include "engine/dsp/DCCut.h"
#include "engine/dsp/StateVariableLowPass.h"
#include "engine/dsp/XorShiftNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using korvo::dsp::Biquad;
using korvo::dsp::DCCut;
using korvo::dsp::StateVariableLowPass;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kNyquist = 22050.0;

// Peak of the steady-state output for a sine input at f.
double measuredGain(Biquad& bq, double f)
{
    bq.ClearDelay();
    double peak = 0.0;
    for (int n = 0; n < 44100; ++n) {
        const double y = bq.Filtering(std::sin(2.0 * kPi * f * n / 44100.0));
        if (n > 22050) {
            peak = std::max(peak, std::fabs(y));
        }
    }
    return peak;
}
} // namespace

TEST(Biquad, MagnitudeAtDcCornerAndNyquist)
{
    struct Case
    {
        int type;
        double freq, q, gain;
        double atDc, atCorner, atNyquist;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {Biquad::LowPass, 1000, r, 1.0, 1.0, r, 0.0},
        {Biquad::HighPass, 1000, r, 1.0, 0.0, r, 1.0},
        {Biquad::Notch, 1000, 2.0, 1.0, 1.0, 0.0, 1.0},
        {Biquad::BandPass, 1000, 2.0, 2.0, 0.0, 2.0, 0.0}, // the gain scales the output
        {Biquad::Peaking, 1000, 1.0, 1.0, 1.0, 1.0, 1.0},  // V = 1 is flat
        {Biquad::Peaking, 1000, 1.0, 4.0, 1.0, 4.0, 1.0},
        {Biquad::ShelfHigh, 200, r, 2.0, 1.0, -1.0, 2.0}, // acts on the top
        {Biquad::ShelfLow, 200, r, 2.0, 2.0, -1.0, 1.0},  // acts on the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Biquad bq;
        bq.SetParam(c.type, c.freq, c.q, c.gain);
        EXPECT_NEAR(bq.FreqResponse(0.0), c.atDc, 1e-9);
        if (c.atCorner >= 0.0) {
            EXPECT_NEAR(bq.FreqResponse(c.freq), c.atCorner, 1e-9);
        }
        EXPECT_NEAR(bq.FreqResponse(kNyquist), c.atNyquist, 1e-9);
    }
}

TEST(Biquad, FilteringSoundsWhatTheResponseShows)
{
    struct Case
    {
        int type;
        double freq, q, gain, probe;
    };
    const Case cases[] = {{Biquad::LowPass, 1000, 0.7071, 1.0, 1000},
                          {Biquad::BandPass, 2000, 3.0, 2.0, 2000},
                          {Biquad::ShelfLow, 300, 0.7071, 3.0, 100},
                          {Biquad::Peaking, 500, 2.0, 0.5, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Biquad bq;
        bq.SetParam(c.type, c.freq, c.q, c.gain);
        EXPECT_NEAR(measuredGain(bq, c.probe), bq.FreqResponse(c.probe), 0.01);
    }
}

TEST(Biquad, UnsetFilterIsSilentAndUnknownTypeKeepsCoefficients)
{
    Biquad unset;
    EXPECT_EQ(unset.Filtering(1.0), 0.0);

    Biquad bq;
    bq.SetParam(Biquad::LowPass, 1000, 0.7071, 1.0);
    const double a0 = bq.a0, b1 = bq.b1;
    bq.SetParam(7, 5000, 3.0, 2.0);
    EXPECT_EQ(bq.a0, a0);
    EXPECT_EQ(bq.b1, b1);
}

TEST(Biquad, AnyFiniteSettingStaysFiniteAndBounded)
{
    // Values from files are unchecked: frequencies at or beyond the ends, Q of 0 or below,
    // negative shelf and peak gains.
    struct Case
    {
        double freq, q, gain;
    };
    const Case cases[] = {{0.0, 0.7, 1.0},        {-100.0, 0.7, 1.0},  {22050.0, 0.7, 1.0},
                          {1e9, 0.7, 1.0},        {1000.0, 0.0, 1.0},  {1000.0, -3.0, 1.0},
                          {1000.0, 1e-300, 1.0},  {1000.0, 0.7, -2.0}, {30000.0, -1.0, -1e6},
                          {1e-300, 1e300, 1e-300}};
    for (int type = 0; type <= 6; ++type) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "type " << type << " f " << c.freq << " q " << c.q << " g " << c.gain);
            Biquad bq;
            bq.SetParam(type, c.freq, c.q, c.gain);
            korvo::dsp::XorShiftNoise noise;
            double peak = 0.0;
            for (int n = 0; n < 44100; ++n) {
                const double y = bq.Filtering(noise.NextSample());
                ASSERT_TRUE(std::isfinite(y));
                peak = std::max(peak, std::fabs(y));
            }
            const double scale = type <= 3 ? std::max(1.0, std::fabs(c.gain)) : 1.0;
            EXPECT_LT(peak, 1e6 * scale);
        }
    }
}

TEST(DCCut, DcDecaysWithThePole)
{
    DCCut dc(20.0, 44100.0);
    dc.Reset();
    dc.R = 0.99714;
    for (int n = 0; n < 2000; ++n) {
        ASSERT_NEAR(dc.Generate(1.0), std::pow(0.99714, n), 1e-9) << n;
    }
    EXPECT_NEAR(DCCut::PoleFor(100.0, 44100.0), 0.98575, 1e-5);
}

TEST(StateVariableLowPass, LimitsOfCutoffResonanceAndStability)
{
    struct Case
    {
        double cutoff, resonance;
        double expectCutoff, expectDamping;
    };
    const Case cases[] = {
        {1000.0, 1.5, 1000.0, 1.0 / 1.5},
        {20000.0, 1.5, 7300.0, 1.0 / 1.5}, // cutoff at most 7300 Hz
        {1000.0, 0.2, 1000.0, 1.0 / 0.7},  // resonance at least 0.7
        {1000.0, -5.0, 1000.0, 1.0 / 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutoff);
        StateVariableLowPass f;
        f.Begin(c.cutoff);
        f.Service(c.cutoff, c.resonance);
        EXPECT_DOUBLE_EQ(f.cutoff, c.expectCutoff);
        EXPECT_DOUBLE_EQ(f.damping, c.expectDamping);
        EXPECT_DOUBLE_EQ(f.fTarget, 2.0 * std::sin(kPi * c.expectCutoff / 44100.0));
    }

    // High cutoff with the least resonance: both coefficients are lowered to 1.99 - damping,
    // while the step keeps the value computed before the limit.
    StateVariableLowPass f(8000.0);
    f.Begin(2000.0);
    const double before = f.fCur;
    f.Service(3900.0, 0.5);
    EXPECT_DOUBLE_EQ(f.fTarget, 1.99 - 1.0 / 0.7);
    EXPECT_DOUBLE_EQ(f.fCur, 1.99 - 1.0 / 0.7);
    EXPECT_DOUBLE_EQ(f.fStep, (2.0 * std::sin(kPi * 3900.0 / 8000.0) - before) / 16.0);
}

TEST(StateVariableLowPass, PassesDcAndDampsTheTop)
{
    StateVariableLowPass f;
    f.Begin(500.0);
    f.Service(500.0, 0.7071);
    double y = 0.0;
    for (int n = 0; n < 44100; ++n) {
        y = f.Process(1.0);
    }
    EXPECT_NEAR(y, 1.0, 1e-6);

    f.Reset();
    double peak = 0.0;
    for (int n = 0; n < 44100; ++n) {
        const double v = f.Process(n % 2 ? 1.0 : -1.0); // Nyquist
        if (n > 1000) {
            peak = std::max(peak, std::fabs(v));
        }
    }
    EXPECT_LT(peak, 0.01);
}

TEST(StateVariableLowPass, NegativeCutoffKeepsTheFilterBounded)
{
    // A negative cutoff (envelope depth above 1 with a small envelope value) would give a
    // negative coefficient, on which the loop diverges; the coefficient is held at 0.
    const double cutoffs[] = {-1000.0, -1e9, -std::numeric_limits<double>::max()};
    for (double c : cutoffs) {
        SCOPED_TRACE(c);
        StateVariableLowPass f;
        f.Begin(c);
        f.Service(c, 0.7);
        EXPECT_GE(f.fCur, 0.0);
        EXPECT_GE(f.fTarget, 0.0);
        korvo::dsp::XorShiftNoise noise;
        for (int n = 0; n < 44100; ++n) {
            const double y = f.Process(noise.NextSample());
            ASSERT_TRUE(std::isfinite(y));
            ASSERT_LT(std::fabs(y), 10.0);
        }
    }
}

TEST(StateVariableLowPass, FallingCutoffAfterALoweredCoefficientNeverGoesNegative)
{
    // At the top cutoff with the least resonance the coefficient is lowered at every other
    // tick while the step keeps its unlowered value. When the cutoff then falls to 0, that
    // step would carry the coefficient to about -0.43 within the period: a burst of many
    // times the input. Ticks 1 and 3 fall from an unlowered coefficient.
    const int dropTicks[] = {1, 2, 3, 4};
    for (int drop : dropTicks) {
        SCOPED_TRACE(drop);
        StateVariableLowPass f;
        korvo::dsp::XorShiftNoise noise;
        f.Begin(7300.0);
        f.Service(7300.0, 0.7);
        for (int tick = 0; tick < 40; ++tick) {
            if (tick > 0) {
                f.Service(tick >= drop ? 0.0 : 7300.0, 0.7);
            }
            for (int i = 0; i < 16; ++i) {
                const double y = f.Process(noise.NextSample());
                ASSERT_GE(f.fCur, 0.0);
                ASSERT_LT(std::fabs(y), 1.5);
            }
        }
    }
}
