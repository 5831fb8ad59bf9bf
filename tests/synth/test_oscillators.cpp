// The partial oscillator: pitch from note and pitch envelope, the 20..20000 Hz clamp, detune,
// duty, mute; the metallic cluster; the shared noise buffers.
#include "SynthFixtures.h"

#include "engine/model/PartialParam.h"
#include "engine/synth/MetallicOsc.h"
#include "engine/synth/SndNoiseGenerator.h"
#include "engine/synth/SndOsc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// A partial at `note` whose pitch envelope holds `factor`.
PartialParam partial(int type, int note = 69, double factor = 1.0)
{
    PartialParam p;
    p.m_type = WAVE_TYPE(type);
    p.gNoteNo = note;
    setPoints(p.m_pitchEnv.m_controlPoints, {{0, factor}});
    return p;
}

std::vector<double> render(SndOsc& osc, PartialParam& p, int n, bool mute = false)
{
    osc.SetParam(&p);
    osc.SetType(p.m_type);
    osc.Start(false);
    std::vector<double> buf(n);
    osc.Generate(buf.data(), n, mute);
    return buf;
}

int risingZeroCrossings(const std::vector<double>& b)
{
    int c = 0;
    for (std::size_t i = 1; i < b.size(); ++i) {
        c += (b[i - 1] < 0.0 && b[i] >= 0.0) ? 1 : 0;
    }
    return c;
}

} // namespace

TEST(SndOsc, PitchFromNoteAndEnvelopeWithinTheClamp)
{
    struct Case
    {
        int note;
        double factor;
        double hz;
    };
    const Case cases[] = {
        {69, 1.0, 440.0},       {69, 0.5, 220.0},
        {57, 1.0, 220.0},       {69, 25000.0 / 440, 20000.0}, // above the clamp
        {69, 10.0 / 440, 20.0},                               // below it
        {69, 0.0, 20.0},                                      // 0 Hz clamps to 20
        {-100000, 1.0, 20.0},   {100000, 1.0, 20000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.note << " x" << c.factor);
        PartialParam p = partial(SIN, c.note, c.factor);
        SndOsc osc;
        const std::vector<double> b = render(osc, p, 44100);
        EXPECT_NEAR(risingZeroCrossings(b), c.hz, 1.0 + c.hz * 0.001);
    }
}

TEST(SndOsc, DetuneActsFromTheFirstServiceAfterTheClamp)
{
    PartialParam p = partial(SIN);
    p.m_detune = 100.0;
    SndOsc osc;
    osc.SetParam(&p);
    osc.SetType(SIN);
    osc.Start(false);
    std::vector<double> buf(64);
    osc.Generate(buf.data(), 15, false);
    EXPECT_NEAR(osc.m_sin.inc * 44100.0, 440.0, 1e-9); // first 16 samples undetuned
    osc.Generate(buf.data(), 32, false);
    EXPECT_NEAR(osc.m_sin.inc * 44100.0, 466.1638, 1e-3);

    // Detune multiplies the clamped frequency: 20000 Hz + 100 cents plays above 20000 Hz.
    PartialParam high = partial(SIN, 69, 25000.0 / 440);
    high.m_detune = 100.0;
    SndOsc h;
    render(h, high, 48);
    EXPECT_NEAR(h.m_sin.inc * 44100.0, 20000.0 * std::pow(2.0, 1.0 / 12), 1e-6);
}

TEST(SndOsc, SquareDutyAndMute)
{
    PartialParam p = partial(SQUARE, 45); // 110 Hz
    p.m_duty = 0.25;
    SndOsc osc;
    const std::vector<double> b = render(osc, p, 44100);
    int high = 0;
    for (double v : b) {
        high += v > 0.05 ? 1 : 0;
    }
    EXPECT_NEAR(high / 44100.0, 0.75, 0.02);

    // A muted oscillator writes zeros and its phase stands still; the envelope runs on.
    SndOsc muted;
    const std::vector<double> m = render(muted, p, 1000, true);
    for (double v : m) {
        ASSERT_EQ(v, 0.0);
    }
    EXPECT_EQ(muted.m_square.phase, 0.0);
    EXPECT_EQ(muted.m_pitchEnv.sampleCount, 1000);
}

TEST(SndOsc, SilentTypes)
{
    const int types[] = {NOP, 8, -3, 1000};
    for (int t : types) {
        SCOPED_TRACE(t);
        PartialParam p = partial(SIN);
        SndOsc osc;
        osc.SetParam(&p);
        osc.SetType(t);
        osc.Start(false);
        std::vector<double> buf(256, 1.0);
        osc.Generate(buf.data(), 256, false);
        for (double v : buf) {
            ASSERT_EQ(v, 0.0);
        }
    }
}

// Oscillators rendered as a group (the table oscillators side by side, four to a register
// where the processor has AVX2) give bit for bit what each gives alone: pitch sweeps that
// change tables on the way up and down, a detune that pushes the increment past a whole cycle
// per sample, square duties at 0, near 0, near 1 and beyond 1, pitch envelopes out of step
// with each other, a release part way, blocks of odd lengths, and metallic, noise, muted and
// silent oscillators among them. Ten oscillators leave two lanes of a register empty.
TEST(SndOsc, GroupGivesTheSamplesOfEachAlone)
{
    struct Osc
    {
        int type;
        int note;
        double duty;
        double detune;
        int pitch; // kUp, kDown, kHigh
        bool mute;
    };
    enum
    {
        kUp,
        kDown,
        kHigh,
    };
    const Osc oscs[] = {
        {SAW, 30, 0.5, 0.0, kUp, false},
        {SQUARE, 40, 0.02, 4800.0, kHigh, false}, // 16 times 20 kHz: past a cycle per sample
        {SIN, 50, 0.5, 0.0, kDown, false},
        {TRIANGLE, 35, 0.5, -30.0, kUp, false},
        {SQUARE, 60, 0.999, 0.0, kDown, false},
        {Metallic, 60, 0.5, 0.0, kUp, false},
        {NOP, 60, 0.5, 0.0, kUp, false},
        {SQUARE, 45, 0.0, -1200.0, kUp, false},
        {SAW, 60, 0.5, 0.0, kUp, true},
        {NOISE, 60, 0.5, 0.0, kUp, false},
        {SQUARE, 55, 1.5, 0.0, kDown, false},
        {SIN, 69, 0.5, 0.0, kHigh, false},
        {TRIANGLE, 33, 0.5, 4800.0, kHigh, false},
        {Metallic, 60, 0.5, 0.0, kDown, false},
        {Metallic, 60, 0.5, 0.0, kUp, false},
        {Metallic, 60, 0.5, 0.0, kHigh, false},
    };
    constexpr int kCount = int(std::size(oscs));
    PartialParam params[kCount];
    for (int k = 0; k < kCount; ++k) {
        const Osc& o = oscs[k];
        PartialParam& p = params[k];
        p = partial(o.type, o.note);
        p.m_duty = o.duty;
        p.m_detune = o.detune;
        // The fixed set, and log-spaced sets of other sizes (their phases drawn from rand()).
        p.m_metallic.m_bKorvoSet = k == 5;
        p.m_metallic.m_num = k - 10;
        auto& pitch = p.m_pitchEnv.m_controlPoints;
        if (o.pitch == kUp)
            setPoints(pitch, {{0, 0.02}, {600, 60.0, true}, {9000, 0.01}});
        else if (o.pitch == kDown)
            setPoints(pitch, {{0, 8.0}, {200, 0.5, true}, {12000, 0.04}});
        else
            setPoints(pitch, {{0, 300.0}});
    }
    // Four to a register where the processor can, and the two-in-one-loop path on any.
    struct Run
    {
        int count, width;
    };
    for (const Run run : {Run{kCount, 4}, Run{10, 4}, Run{kCount, 2}}) {
        const int count = run.count;
        const int width = run.width;
        SCOPED_TRACE(::testing::Message() << count << " oscillators, width " << width);
        SndOsc osc[2][kCount]; // [alone, group]
        std::vector<double> buf[2][kCount];
        SndOsc* group[kCount];
        double* groupBufs[kCount];
        bool mute[kCount];
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < count; ++k) {
                SndOsc& o = osc[side][k];
                std::srand(unsigned(k)); // the same phases on both sides
                o.SetParam(&params[k]);
                o.SetType(params[k].m_type);
                o.Start(false);
                buf[side][k].assign(512, 0.0);
                // Out of step: each starts a few samples before the others.
                o.Generate(buf[side][k].data(), (k * 5) % 16, oscs[k].mute);
                group[k] = &osc[1][k];
                groupBufs[k] = buf[1][k].data();
                mute[k] = oscs[k].mute;
            }
        }
        const int blocks[] = {512, 37, 1, 300, 512, 16, 511, 512, 512, 200, 512, 512, 512};
        for (int b = 0; b < int(std::size(blocks)); ++b) {
            const int n = blocks[b];
            if (b == 6) {
                for (int k = 0; k < count; ++k) {
                    osc[0][k].StartRelease();
                    osc[1][k].StartRelease();
                }
            }
            for (int k = 0; k < count; ++k)
                osc[0][k].Generate(buf[0][k].data(), n, oscs[k].mute);
            SndOsc::GenerateGroup(group, groupBufs, mute, count, n, width);
            for (int k = 0; k < count; ++k) {
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(buf[1][k][i], buf[0][k][i])
                        << "oscillator " << k << ", block " << b << ", sample " << i;
                ASSERT_EQ(osc[1][k].pitch, osc[0][k].pitch) << "oscillator " << k;
                ASSERT_EQ(osc[1][k].m_pitchEnv.sampleCount, osc[0][k].m_pitchEnv.sampleCount);
            }
        }
    }
}

TEST(MetallicOsc, OscillatorSets)
{
    struct Case
    {
        bool korvoSet;
        int num;
        double low, high;
        std::vector<double> hz; // expected frequencies, empty: silent
        int count;
    };
    const Case cases[] = {
        {true, 2, 400, 1202, {497.239, 539.395, 734.0, 803.678, 893.361, 1257.0}, 6},
        {false, 2, 400, 1202, {400, 1202}, 2},
        {false, 1, 400, 1202, {400}, 1},
        {false, 3, 100, 400, {100, 200, 400}, 3},
        {false, 0, 400, 1202, {}, 0},
        {false, -7, 400, 1202, {}, 0},
        {false, 100000, 400, 1202, {}, 4096}, // far beyond any use: bounded, m_num kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.korvoSet << " " << c.num);
        MetallicParam mp;
        mp.m_bKorvoSet = c.korvoSet;
        mp.m_num = c.num;
        mp.m_freqencyL = c.low;
        mp.m_freqencyH = c.high;
        MetallicOsc m;
        m.SetParam(&mp);
        EXPECT_EQ(m.count, c.count);
        EXPECT_EQ(int(m.m_squares.squares.size()), c.count);
        EXPECT_EQ(mp.m_num, c.num);
        for (std::size_t k = 0; k < c.hz.size(); ++k) {
            EXPECT_NEAR(m.m_squares.squares[k].inc * 44100.0, c.hz[k], 1e-9);
        }
        for (const auto& s : m.m_squares.squares) {
            // Phases come from rand() / (2^32 - 1): between 0 and 0.5.
            ASSERT_GE(s.phase, 0.0);
            ASSERT_LE(s.phase, 0.5);
        }
        if (c.count == 0) {
            EXPECT_EQ(m.GenerateSample(), 0.0);
        }
    }
}

TEST(MetallicOsc, FixedSetFirstSampleThroughTheOscillator)
{
    PartialParam p = partial(Metallic);
    p.m_metallic.m_bKorvoSet = true;
    p.m_metallic.m_duty = 0.5;
    SndOsc osc;
    const std::vector<double> b = render(osc, p, 4410);
    EXPECT_DOUBLE_EQ(b[0], 0.6); // six squares at phase 0, x 0.1, DC cut from rest
    for (double v : b) {
        ASSERT_LE(std::fabs(v), 1.3);
    }
}

TEST(SndNoiseGenerator, SharedBuffersAndTheirFirstValues)
{
    SndWhiteNoise::state = korvo::dsp::XorShiftNoise{};
    SndObj::changeBuffSize(64);
    ASSERT_EQ(gWhiteNoise.size(), 2u);
    SndNoiseGenerator gen;
    gen.GenerateBuffer();

    // Buffer 0 takes the first 64 values of the stream, buffer 1 the next 64.
    korvo::dsp::XorShiftNoise ref;
    EXPECT_DOUBLE_EQ(gWhiteNoise[0][0], 3701687786.0 * 2.0 / 4294967295.0 - 1.0);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(gWhiteNoise[0][i], ref.NextSample());
    }
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(gWhiteNoise[1][i], ref.NextSample());
    }

    // Every NOISE partial plays buffer 0, every NOISE2 partial buffer 1.
    PartialParam n1 = partial(NOISE), n2 = partial(NOISE2);
    SndOsc a, b, c;
    const std::vector<double> va = render(a, n1, 64);
    const std::vector<double> vb = render(b, n1, 64);
    const std::vector<double> vc = render(c, n2, 64);
    EXPECT_EQ(va, gWhiteNoise[0]);
    EXPECT_EQ(vb, va);
    EXPECT_EQ(vc, gWhiteNoise[1]);

    // The next block continues the stream.
    gen.GenerateBuffer();
    EXPECT_EQ(gWhiteNoise[0][0], ref.NextSample());
}

TEST(SndNoiseGenerator, BlockLengthChangesNeverReallocate)
{
    SndObj::changeBuffSize(16);
    const double* b0 = gWhiteNoise[0].data();
    const double* b1 = gWhiteNoise[1].data();
    const int lengths[] = {8192, 1, 512, 100000, 0, 256};
    const int expected[] = {8192, 1, 512, 8192, 0, 256};
    for (int i = 0; i < 6; ++i) {
        SndObj::changeBuffSize(lengths[i]);
        EXPECT_EQ(gBuffferSamples, expected[i]);
        EXPECT_EQ(int(gWhiteNoise[0].size()), expected[i]);
        EXPECT_EQ(gWhiteNoise[0].data(), b0);
        EXPECT_EQ(gWhiteNoise[1].data(), b1);
    }
}
