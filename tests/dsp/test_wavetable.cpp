// Band-limited tables and the table oscillator: which table serves which frequency, what the
// tables hold, and the oscillator's pitch, duty and phase handling.
#include "engine/dsp/TableOsc.h"
#include "engine/dsp/WaveTable.h"

#include <gtest/gtest.h>

#include <cmath>

using korvo::dsp::TableOsc;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Amplitude of harmonic h in a single-cycle table (sine component).
double harmonic(const WaveTableSlot& t, int h)
{
    double s = 0.0;
    for (int n = 0; n < t.length; ++n) {
        s += t.samples[n] * std::sin(2.0 * kPi * h * n / t.length);
    }
    return std::fabs(2.0 * s / t.length);
}

// Highest harmonic with audible content (the spectra fall as 1/h or 1/h^2).
int highestHarmonic(const WaveTableSlot& t, bool oddOnly)
{
    for (int h = t.length / 2 - 1; h >= 1; --h) {
        if ((!oddOnly || h % 2 == 1) && harmonic(t, h) > 1e-7) {
            return h;
        }
    }
    return 0;
}

int countRisingZeroCrossings(TableOsc& osc, int samples, double duty = 0.5)
{
    int count = 0;
    double prev = osc.Generate(duty);
    for (int i = 1; i < samples; ++i) {
        const double v = osc.Generate(duty);
        if (prev < 0.0 && v >= 0.0) {
            ++count;
        }
        prev = v;
    }
    return count;
}

} // namespace

// The process's tables are built while the program loads, once: each test runs in a process
// of its own, so nothing has asked for them before this test starts.
TEST(WaveTable, ProcessTablesAreBuiltAtLoadAndOnlyOnce)
{
    EXPECT_EQ(gWaveTableBuilds(), 1);
    TableOsc osc(TableOsc::Saw, 44100.0);
    osc.Start(440.0, 0.0, 440.0);
    EXPECT_TRUE(std::isfinite(osc.Generate(0.5)));
    EXPECT_EQ(&gWaveTable(), &gWaveTable());
    EXPECT_EQ(gWaveTableBuilds(), 1);
}

TEST(WaveTable, SetsAt44100HaveTheSpecifiedShape)
{
    const MakeWaveTable& w = gWaveTable();
    ASSERT_EQ(w.SinTables().count, 1);
    EXPECT_EQ(w.SinTables().tables[0].length, 4096);
    EXPECT_DOUBLE_EQ(w.SinTables().tables[0].topFreq * 44100.0, 20480.0);
    ASSERT_EQ(w.SawTables().count, 10);
    ASSERT_EQ(w.TriTables().count, 10);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(w.SawTables().tables[k].length, 4096);
        EXPECT_NEAR(w.SawTables().tables[k].topFreq * 44100.0, 40.0 * (1 << k), 1e-9);
        EXPECT_NEAR(w.TriTables().tables[k].topFreq * 44100.0, 40.0 * (1 << k), 1e-9);
    }
}

TEST(WaveTable, HarmonicsHalveFromTableToTable)
{
    const int expected[10] = {735, 367, 183, 91, 45, 22, 11, 5, 2, 1};
    const MakeWaveTable& w = gWaveTable();
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(highestHarmonic(w.SawTables().tables[k], false), expected[k]);
        const int odd = expected[k] % 2 ? expected[k] : expected[k] - 1;
        EXPECT_EQ(highestHarmonic(w.TriTables().tables[k], true), odd);
    }
    // The sawtooth's harmonics fall as 1/h.
    const WaveTableSlot& first = w.SawTables().tables[0];
    EXPECT_NEAR(harmonic(first, 2) / harmonic(first, 1), 0.5, 1e-6);
    EXPECT_NEAR(harmonic(first, 10) / harmonic(first, 1), 0.1, 1e-6);
}

TEST(WaveTable, EverySetSharesTheNormalisationOfItsRichestTable)
{
    const MakeWaveTable& w = gWaveTable();
    auto peak = [](const WaveTableSlot& t) {
        double p = 0.0;
        for (float v : t.samples) {
            p = std::max(p, double(std::fabs(v)));
        }
        return p;
    };
    EXPECT_NEAR(peak(w.SawTables().tables[0]), 0.999, 1e-6);
    EXPECT_NEAR(peak(w.SinTables().tables[0]), 0.999, 1e-6);
    // The one-harmonic sawtooth keeps the first table's scale instead of its own.
    EXPECT_LT(peak(w.SawTables().tables[9]), 0.7);
    EXPECT_NEAR(harmonic(w.SawTables().tables[9], 1), harmonic(w.SawTables().tables[0], 1), 1e-6);
}

TEST(WaveTable, TablesFollowTheRateTheyAreBuiltFor)
{
    const MakeWaveTable w(48000.0);
    // 800 harmonics at most; the first table still ends at 40 Hz, now of 48000.
    EXPECT_EQ(highestHarmonic(w.SawTables().tables[0], false), 800);
    EXPECT_NEAR(w.SawTables().tables[0].topFreq, 40.0 / 48000.0, 1e-15);
    EXPECT_EQ(w.SawTables().count, 10);
}

TEST(WaveTable, FrequencyChoosesTheFirstTableWhoseTopIsAbove)
{
    struct Case
    {
        double hz;
        int harmonics;
    };
    const Case cases[] = {
        {30.0, 735}, {100.0, 183}, {159.0, 183}, {161.0, 91}, {5000.0, 5}, {20000.0, 1},
    };
    const WaveTableSet& saw = gWaveTable().SawTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(highestHarmonic(saw.Pick(c.hz / 44100.0), false), c.harmonics);
    }
}

TEST(TableOsc, FirstSamples)
{
    TableOsc sine(TableOsc::Sine);
    sine.Start(440.0, 0.0, 440.0);
    EXPECT_NEAR(sine.Generate(0.5), 0.999, 1e-6); // cosine phase: starts at the peak

    TableOsc saw(TableOsc::Saw);
    saw.Start(440.0, 0.0, 440.0);
    EXPECT_NEAR(saw.Generate(0.5), 0.0, 1e-6); // the band-limited value at the jump

    TableOsc tri(TableOsc::Triangle);
    tri.Start(440.0, 0.0, 440.0);
    EXPECT_GT(tri.Generate(0.5), 0.99); // positive peak at its start
}

TEST(TableOsc, PitchByZeroCrossings)
{
    struct Case
    {
        int type;
        double hz;
    };
    const Case cases[] = {{TableOsc::Sine, 440.0},     {TableOsc::Sine, 20.0},
                          {TableOsc::Sine, 20000.0},   {TableOsc::Saw, 1000.0},
                          {TableOsc::Triangle, 220.0}, {TableOsc::Square, 330.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        TableOsc osc(c.type);
        osc.Start(c.hz, 0.0, c.hz);
        EXPECT_NEAR(countRisingZeroCrossings(osc, 44100), c.hz, 2.0 + c.hz * 0.001);
    }
}

TEST(TableOsc, DetuneActsFromTheFirstService)
{
    TableOsc osc(TableOsc::Sine);
    osc.Start(440.0, 100.0, 440.0);
    EXPECT_DOUBLE_EQ(osc.inc, 440.0 / 44100.0); // not detuned yet
    osc.Service(440.0);
    for (int i = 0; i < 16; ++i) {
        osc.Generate(0.5);
    }
    EXPECT_NEAR(osc.inc * 44100.0, 466.1638, 1e-3);
}

TEST(TableOsc, SquareDutyIsTheHighShareOfTheCycle)
{
    struct Case
    {
        double duty;
        double highShare;
    };
    // Duties outside [0, 1] act as the nearest end, where the two reads cancel.
    const Case cases[] = {{0.5, 0.5}, {0.25, 0.75}, {0.75, 0.25}, {1.5, 0.0}, {-0.5, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duty);
        TableOsc osc(TableOsc::Square);
        osc.Start(100.0, 0.0, 100.0);
        int high = 0;
        double sum = 0.0;
        for (int i = 0; i < 44100; ++i) {
            const double v = osc.Generate(c.duty);
            ASSERT_TRUE(std::isfinite(v));
            high += v > 0.05 ? 1 : 0;
            sum += v;
        }
        EXPECT_NEAR(high / 44100.0, c.highShare, 0.02);
        EXPECT_NEAR(sum / 44100.0, 0.0, 0.01); // no DC
    }
}

TEST(TableOsc, PhaseStaysInsideTheCycleForAnyIncrement)
{
    // Frequencies above the sample rate (a large detune, say) must not push the phase out of
    // [0, 1); NaN and infinite increments still read the table's entries.
    const double freqs[] = {44100.0 * 1.7, 44100.0 * 1000.5, 1e300, -5000.0};
    for (double f : freqs) {
        SCOPED_TRACE(f);
        TableOsc osc(TableOsc::Saw);
        osc.Start(f, 0.0, f);
        for (int i = 0; i < 1000; ++i) {
            const double v = osc.Generate(0.5);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(osc.phase, 0.0);
            ASSERT_LT(osc.phase, 1.0);
        }
    }
    TableOsc osc(TableOsc::Sine);
    osc.Start(440.0, 1e7, 440.0); // 2^(1e7/1200) overflows to infinity
    osc.Service(440.0);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(std::isfinite(osc.Generate(0.5)));
    }
}
