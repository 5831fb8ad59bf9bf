// The partial chain as heard: filter routing and its bypass flags, mute and partial level,
// empty breakpoint lists, and the shared noise streams.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndPartial.h"
#include "engine/synth/SndVoice.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

PartialParam& Partial0()
{
    return gVoiceParam[0]->m_partialParam[0];
}

void ExpectSame(const std::vector<double>& a, const std::vector<double>& b, double tol = 1e-12)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], tol) << "frame " << i;
}

void SetLowPass(BiquadParam& bq, double freq)
{
    bq.m_type = BQF_LPF;
    bq.m_freq = freq;
    bq.m_q = 0.7071;
    bq.m_gain = 1.0;
}

} // namespace

TEST_F(SynthEngine, FilterRoutingAndBypassFlags)
{
    MakeSteadySlot(0);
    const std::vector<double> dry = PlayOnce(0, 127).L;
    SetLowPass(Partial0().m_biquad1, 300.0);
    SetLowPass(Partial0().m_biquad2, 300.0);
    // A curve far from the identity, so a curve that should be bypassed would show.
    auto& curve = Partial0().m_waveShaping.m_controlPoints;
    curve.RemoveAll();
    curve.AddPoint(-1.0, 1.0, true, false);
    curve.AddPoint(1.0, -1.0, true, false);

    // Serial with all three stages bypassed: the oscillator straight to the output.
    Partial0().m_filterConnection = FC_SERIAL;
    ExpectSame(PlayOnce(0, 127).L, dry);

    // Serial with biquad 1 only: a low-pass at 300 Hz takes most of a 220 Hz sawtooth's edge.
    Partial0().m_biquad1.m_bThru = false;
    const std::vector<double> serialBq1 = PlayOnce(0, 127).L;
    EXPECT_LT(PeakAbs(serialBq1, 1000), 0.8 * PeakAbs(dry, 1000));

    // Parallel ignores both bypass flags: level 1 on biquad 1 and 0 on biquad 2 is the
    // serial biquad 1, even with biquad 1 flagged as bypassed.
    Partial0().m_filterConnection = FC_PARALLEL;
    Partial0().m_biquad1.m_bThru = true;
    Partial0().m_biquadLevel1 = 1.0;
    Partial0().m_biquadLevel2 = 0.0;
    ExpectSame(PlayOnce(0, 127).L, serialBq1);
    // The same filter as biquad 2 alone, flagged as bypassed too.
    Partial0().m_biquadLevel1 = 0.0;
    Partial0().m_biquadLevel2 = 1.0;
    ExpectSame(PlayOnce(0, 127).L, serialBq1);
    Partial0().m_biquadLevel2 = 0.0;

    // Parallel with both levels 0 feeds 0 to the (bypassed) curve: silence.
    Partial0().m_biquadLevel1 = 0.0;
    EXPECT_EQ(PeakAbs(PlayOnce(0, 127).L), 0.0);

    // An unknown routing value leaves the signal as it is.
    Partial0().m_filterConnection = static_cast<FilterConnection>(7);
    ExpectSame(PlayOnce(0, 127).L, dry);
}

TEST_F(SynthEngine, IdentityCurveLeavesTheSignalWithinAPixel)
{
    MakeSteadySlot(0);
    const std::vector<double> dry = PlayOnce(0, 127).L;
    auto& curve = Partial0().m_waveShaping.m_controlPoints;
    curve.RemoveAll();
    curve.AddPoint(-1.0, -1.0, true, false);
    curve.AddPoint(1.0, 1.0, true, false);
    Partial0().m_waveShaping.m_bThru = false;
    ExpectSame(PlayOnce(0, 127).L, dry, 0.02);
}

TEST_F(SynthEngine, MutedOrZeroLevelPartialIsSilentButEndsWithItsEnvelope)
{
    // The built-in instrument: its output envelope ends after two seconds.
    gDrum.StartVoice(0, 127, false);
    const size_t sounding = RenderMix(3 * 44100, 512, true).L.size();

    struct Case
    {
        const char* name;
        char mute;
        double level;
    } cases[] = {{"muted", 1, 0.7}, {"level 0", 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Partial0().m_bMute = c.mute;
        Partial0().m_partialLevel = c.level;
        gDrum.StartVoice(0, 127, false);
        const StereoMix m = RenderMix(3 * 44100, 512, true);
        EXPECT_EQ(PeakAbs(m.L), 0.0);
        EXPECT_EQ(m.L.size(), sounding);
        EXPECT_EQ(gDrum.GetVoiceCount(), 0);
    }
}

TEST_F(SynthEngine, DefaultNoteEndsWhenItsOutputEnvelopeEnds)
{
    // Last output breakpoint at 2 s (88200 samples): the envelope reaches it at the next
    // service point and the stage switches off one service period later.
    for (int block : {512, 64}) {
        SCOPED_TRACE(block);
        gDrum.StartVoice(0, 127, false);
        const StereoMix m = RenderMix(3 * 44100, block, true);
        EXPECT_EQ(gDrum.GetVoiceCount(), 0);
        EXPECT_GT(m.L.size(), 88200u + 16);
        EXPECT_LE(m.L.size(), 88200u + 32 + static_cast<size_t>(block));
        EXPECT_GT(PeakAbs(m.L, 0, 4410), 0.3);
        EXPECT_LT(PeakAbs(m.L, m.L.size() - 512), 1e-4);
    }
}

TEST_F(SynthEngine, EmptyBreakpointListsNeverBreakTheVoice)
{
    MakeSteadySlot(0);
    Partial0().m_vcfParam.m_bThru = false;
    SetSinglePoint(Partial0().m_vcfParam.m_VCFFcEnv.m_controlPoints, 1.0);
    Partial0().m_vcfParam.m_offsetFreq = 2000.0;
    const std::vector<double> ref = PlayOnce(0, 127).L;
    ASSERT_GT(PeakAbs(ref), 0.1);

    // An empty pitch, oscillator-amplitude or cutoff envelope acts as one point of 1.0.
    ControlPointList* lists[] = {&Partial0().m_pitchEnv.m_controlPoints,
                                 &Partial0().m_oscVcaParam.m_controlPoints,
                                 &Partial0().m_vcfParam.m_VCFFcEnv.m_controlPoints};
    for (ControlPointList* list : lists) {
        list->RemoveAll();
        ExpectSame(PlayOnce(0, 127).L, ref);
        SetSinglePoint(*list, 1.0);
    }

    // An empty output envelope: silent and finished at once; the block still counts it.
    Partial0().m_vcaParam.m_envParam.m_controlPoints.RemoveAll();
    gDrum.StartVoice(0, 127, false);
    double left[512] = {}, right[512] = {};
    SndObj::changeBuffSize(512);
    EXPECT_EQ(gDrum.Generate(left, right), 1);
    EXPECT_EQ(gDrum.GetVoiceCount(), 0);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(left[i], 0.0);
}

TEST_F(SynthEngine, AllNopVoiceIsRenderedOnceAndRemoved)
{
    for (int k = 0; k < 8; ++k)
        gVoiceParam[0]->m_partialParam[k].m_type = NOP;
    gDrum.StartVoice(0, 127, false);
    double left[64] = {}, right[64] = {};
    SndObj::changeBuffSize(64);
    EXPECT_EQ(gDrum.Generate(left, right), 1);
    EXPECT_EQ(gDrum.GetVoiceCount(), 0);
}

TEST_F(SynthEngine, NoisePartialsOfAllVoicesShareTwoStreams)
{
    MakeSteadyPartial(*gVoiceParam[0], 0, NOISE, 60);
    MakeSteadyPartial(*gVoiceParam[1], 0, NOISE, 60);
    MakeSteadyPartial(*gVoiceParam[2], 0, NOISE2, 60);
    gInstPan[0] = 0.0; // voice 0 alone on the left
    gInstPan[1] = 1.0; // voice 1 alone on the right
    gDrum.StartVoice(0, 127, false);
    gDrum.StartVoice(1, 127, false);
    const StereoMix same = RenderMix(2048);
    ASSERT_GT(PeakAbs(same.L), 0.1);
    ExpectSame(same.L, same.R);
    DrainVoices();

    gInstPan[2] = 1.0;
    gDrum.StartVoice(0, 127, false);
    gDrum.StartVoice(2, 127, false);
    const StereoMix differ = RenderMix(2048);
    double diff = 0.0;
    for (size_t i = 0; i < differ.L.size(); ++i)
        diff = std::max(diff, std::fabs(differ.L[i] - differ.R[i]));
    EXPECT_GT(diff, 0.1);
}

// Partials rendered side by side give, bit for bit, what each gives alone: for every
// routing, with the low-pass on and off, a signal hot enough to reach the curve's clipped
// ends, a pitch released from a sustain point, fades beside steady partials (one from the
// first sample, one started part way and started again, one of an output envelope that has
// already ended; they run to their end while the others go on) and a silent output stage;
// nine alike (eight side by side where the processor has AVX-512, and one alone), five (four
// and one) and three (two and one).
TEST_F(SynthEngine, PartialsSideBySideMatchPartialsAlone)
{
    struct Case
    {
        const char* name;
        FilterConnection routing;
        bool thru1, shapeThru, thru2, lowPassThru, silentOut;
    };
    const Case cases[] = {
        {"serial, all on", FC_SERIAL, false, false, false, false, false},
        {"serial, biquad 1 only", FC_SERIAL, false, true, true, false, false},
        {"serial, curve only", FC_SERIAL, true, false, true, true, false},
        {"serial, biquad 2 and curve", FC_SERIAL, true, false, false, false, false},
        {"serial, all bypassed", FC_SERIAL, true, true, true, true, false},
        {"parallel with curve", FC_PARALLEL, true, false, true, false, false},
        {"parallel without curve", FC_PARALLEL, false, true, false, true, false},
        {"silent output stage", FC_SERIAL, false, false, false, false, true},
    };
    const int n = 512;
    SndObj::changeBuffSize(n);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartialParam base = gVoiceParam[0]->m_partialParam[0];
        base.m_type = SAW;
        base.m_filterConnection = c.routing;
        base.m_biquad1.m_bThru = c.thru1;
        base.m_waveShaping.m_bThru = c.shapeThru;
        base.m_biquad2.m_bThru = c.thru2;
        base.m_vcfParam.m_bThru = c.lowPassThru;
        SetLowPass(base.m_biquad1, 2000.0);
        base.m_biquad2.m_type = BQF_PEAKING;
        base.m_biquad2.m_freq = 700.0;
        base.m_biquad2.m_gain = 4.0;
        // A curve whose ends are not +-1, so its clipped ends differ from its table.
        auto& curve = base.m_waveShaping.m_controlPoints;
        curve.RemoveAll();
        curve.AddPoint(-1.0, 0.6, true, false);
        curve.AddPoint(1.0, -0.6, true, false);
        base.m_biquadLevel1 = 2.5; // past +-1 into the curve
        base.m_biquadLevel2 = 1.5;
        // A falling pitch held at a sustain point and released part way: the release starts
        // from the level the pitch ramp has reached.
        auto& pitch = base.m_pitchEnv.m_controlPoints;
        pitch.RemoveAll();
        pitch.AddPoint(1e-05, 2.0, true, false);
        pitch.AddPoint(0.03, 1.0, false, false)->Sustain = 1;
        pitch.AddPoint(0.1, 0.5, false, false);
        pitch.SetRelease();
        if (c.silentOut)
            base.m_vcaParam.m_envParam.m_controlPoints.RemoveAll();
        for (int count : {9, 5, 3}) {
            SCOPED_TRACE(count);
            constexpr int kMax = 9;
            const WAVE_TYPE types[kMax] = {SAW,    SQUARE, SIN,      TRIANGLE, SAW,
                                           SQUARE, SIN,    TRIANGLE, SAW};
            PartialParam params[2][kMax];
            SndWaveShaping curves[2][kMax];
            SndPartial parts[2][kMax]; // [alone, side by side]
            std::vector<double> buf[2][kMax];
            SndPartial* group[kMax];
            double* groupBufs[kMax];
            for (int side = 0; side < 2; ++side) {
                for (int k = 0; k < count; ++k) {
                    params[side][k] = base;
                    params[side][k].m_type = types[k];
                    params[side][k].gNoteNo = 50 + 7 * k;
                    if (k == 0 && !c.silentOut) {
                        // An output envelope that ends (at 0.3) before the partial is cut.
                        auto& out = params[side][k].m_vcaParam.m_envParam.m_controlPoints;
                        out.RemoveAll();
                        out.AddPoint(1e-05, 1.0, true, false);
                        out.AddPoint(0.05, 0.3, false, false);
                    }
                    curves[side][k].SetParam(&params[side][k].m_waveShaping);
                    curves[side][k].Start();
                    parts[side][k].SetIndex(k);
                    parts[side][k].SetParam(0, &params[side][k], &curves[side][k]);
                    parts[side][k].Start(0, 100);
                    buf[side][k].assign(gMaxBuffferSamples, 0.0);
                    group[k] = &parts[1][k];
                    groupBufs[k] = buf[1][k].data();
                }
            }
            // Block -> partials cut short before it.
            const std::vector<int> cuts[] = {{2}, {}, {}, {}, {}, {}, {1}, {}, {0, 1}};
            for (int block = 0; block < 16; ++block) {
                if (block == 3) {
                    for (int k = 0; k < count; ++k) {
                        parts[0][k].StartRelease();
                        parts[1][k].StartRelease();
                    }
                }
                if (block < int(std::size(cuts))) {
                    for (int k : cuts[block]) {
                        parts[0][k].Truncate();
                        parts[1][k].Truncate();
                    }
                }
                for (int k = 0; k < count; ++k)
                    parts[0][k].Generate(buf[0][k].data());
                SndPartial::GenerateGroup(group, groupBufs, count);
                for (int k = 0; k < count; ++k) {
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ(buf[1][k][i], buf[0][k][i])
                            << "partial " << k << ", block " << block << ", frame " << i;
                    ASSERT_EQ(parts[1][k].IsOFF(), parts[0][k].IsOFF());
                }
            }
            // The fades have ended; the partials never cut short still sound.
            for (int k = 0; k < count; ++k)
                EXPECT_EQ(parts[1][k].IsOFF(), k <= 2 || c.silentOut) << "partial " << k;
            if (!c.silentOut && count > 3) {
                EXPECT_GT(PeakAbs(buf[1][count - 1]), 0.01);
            }
        }
    }
}

// Voices rendered in a batch (their partials side by side across voices) give, bit for bit,
// what they give one at a time: built-in voices at several pitches and velocities, some with
// a second partial, one stopped part way (its fade goes alone).
TEST_F(SynthEngine, VoicesRenderedInABatchMatchVoicesRenderedAlone)
{
    constexpr int kVoices = 6;
    for (int s = 0; s < kVoices; ++s) {
        gVoiceParam[s]->m_partialParam[0].gNoteNo = 40 + 5 * s;
        if (s % 2 == 0)
            MakeSteadyPartial(*gVoiceParam[s], 1, SQUARE, 50 + 3 * s);
    }
    const int n = 512;
    SndObj::changeBuffSize(n);
    std::vector<std::unique_ptr<SndVoice>> voices[2]; // [alone, batched]
    for (auto& side : voices) {
        for (int s = 0; s < kVoices; ++s) {
            side.emplace_back(new SndVoice(unsigned(s + 1), s, PlayedInstrumentOf(s)));
            side.back()->Start(60 + 10 * s, false);
        }
    }
    SndVoice* batch[kVoices];
    for (int s = 0; s < kVoices; ++s)
        batch[s] = voices[1][size_t(s)].get();
    for (int block = 0; block < 8; ++block) {
        if (block == 3) {
            voices[0][1]->Stop();
            voices[1][1]->Stop();
        }
        StereoMix mix[2];
        for (auto& m : mix) {
            m.L.assign(n, 0.0);
            m.R.assign(n, 0.0);
        }
        for (auto& v : voices[0])
            v->Generate(mix[0].L.data(), mix[0].R.data(), 0.8);
        SndVoice::GenerateBatch(batch, SndVoice::kBatch, mix[1].L.data(), mix[1].R.data(), 0.8);
        SndVoice::GenerateBatch(batch + SndVoice::kBatch, kVoices - SndVoice::kBatch,
                                mix[1].L.data(), mix[1].R.data(), 0.8);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(mix[1].L[i], mix[0].L[i]) << "block " << block << ", frame " << i;
            ASSERT_EQ(mix[1].R[i], mix[0].R[i]) << "block " << block << ", frame " << i;
        }
        ASSERT_GT(PeakAbs(mix[1].L), 0.01);
    }
}
