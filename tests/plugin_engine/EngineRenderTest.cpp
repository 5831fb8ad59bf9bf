// Rendered samples of the plug-in engine: note timing, velocity, pan law, followed level,
// truncation, envelope ends, pitch at other rates and the partial chain's routing.
#include "EngineFixture.h"

#include "engine/dsp/XorShiftNoise.h"
#include "plugin/processor/engine/SndRandom.h"
#include "plugin/processor/engine/SndWaveShaping.h"
#include "tests/support/SegmentLengths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace korvo::plg::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
const double kCentre = std::cos(50 * kPi / 200); // pan-law gain at index 50
constexpr double kSineStart = 0.999;             // a sine starts at its peak

TEST(EngineRender, NoteStartsAtItsEventSampleAndNothingBefore)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    std::vector<float> l(512, 0.0f), r(512, 0.0f);
    e.drum.Generate(l.data(), r.data(), 100);
    e.noteOn(36);
    e.drum.Generate(l.data() + 100, r.data() + 100, 412);
    for (int j = 0; j < 100; ++j)
        ASSERT_EQ(l[size_t(j)], 0.0f) << j;
    EXPECT_NEAR(l[100], kSineStart * kCentre, 1e-6);
    EXPECT_NEAR(r[100], kSineStart * kCentre, 1e-6);
}

TEST(EngineRender, VelocityScalesByItsSquare)
{
    for (int velocity : {1, 40, 64, 100, 127}) {
        Engine e;
        makeSineInst(e.model, 0, 36);
        e.noteOn(36, velocity);
        const auto out = e.render(4);
        const double v = velocity / 127.0;
        EXPECT_NEAR(out.first[0], kSineStart * kCentre * v * v, 1e-6) << velocity;
    }
}

TEST(EngineRender, PanLawOfInstrumentAndPartialPans)
{
    struct Case
    {
        int instPan, partialPan, index;
    };
    // index = ((|X| + 1) I + X + 1) * 50 with X, I the pans mapped to -1..1.
    const Case cases[] = {
        {64, 64, 50}, // centre
        {0, 64, 0},   // instrument hard left
        {0, 127, 0},  // ... whatever the partial says
        {64, 0, 0},   // partial hard left
        {64, 127, 99}, {127, 64, 99}, {127, 0, 98}, {96, 64, 75},
    };
    for (const Case& c : cases) {
        Engine e;
        makeSineInst(e.model, 0, 36);
        e.model.mInst[0]->mPan = c.instPan;
        e.model.mInst[0]->mPartial[0]->mPan = c.partialPan;
        e.noteOn(36);
        const auto out = e.render(1);
        EXPECT_NEAR(out.first[0], kSineStart * std::cos(c.index * kPi / 200), 1e-6)
            << c.instPan << "/" << c.partialPan;
        EXPECT_NEAR(out.second[0], kSineStart * std::sin(c.index * kPi / 200), 1e-6)
            << c.instPan << "/" << c.partialPan;
    }
}

TEST(EngineRender, MonoSumsThePartialsWithoutPan)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    makePlain(*e.model.mInst[0], 3, 1);
    e.model.mInst[0]->mPan = 0;
    e.model.mInst[0]->mLevel = -12.0f; // below the voice's clip
    e.noteOn(36);
    const auto out = e.render(1, false);
    EXPECT_NEAR(out.first[0], 2 * kSineStart * double(float(std::pow(10.0, -0.6))), 1e-6);
}

// Two identical engines, one of them changes a live value at `at`: the ratio of their
// outputs shows the glide.
TEST(EngineRender, LevelAndPanChangesGlide)
{
    Engine a, b;
    for (Engine* e : {&a, &b}) {
        makeSineInst(e->model, 0, 36, 40); // slow enough that few samples are near zero
        e->noteOn(36);
    }
    a.render(64);
    b.render(64);
    b.model.mInst[0]->setLevel(-20.0f);
    const auto ra = a.render(400);
    const auto rb = b.render(400);
    const double g = double(float(std::pow(10.0, -20.0 / 20.0)));
    double expected = 1.0;
    for (size_t j = 0; j < 400; ++j) {
        expected = std::fabs(g - expected) < 1e-8 ? g : expected + (g - expected) * 0.03125;
        if (std::fabs(ra.first[j]) > 0.05) {
            ASSERT_NEAR(rb.first[j] / ra.first[j], expected, 1e-4) << j;
        }
    }

    // The instrument pan glides the same way toward hard left.
    b.model.mInst[0]->setPan(0);
    a.render(200);
    const auto pb = b.render(200);
    EXPECT_GT(std::fabs(pb.second[0]), 0.0f);
    EXPECT_NEAR(pb.second[199], 0.0f, 1e-4);
}

int lastNonZero(const std::vector<float>& v)
{
    int last = -1;
    for (size_t j = 0; j < v.size(); ++j)
        if (v[j] != 0.0f)
            last = int(j);
    return last;
}

TEST(EngineRender, NoteOffFadesToZeroAndRemovesTheVoice)
{
    Engine e;
    makeSineInst(e.model, 0, 36, 30);
    e.noteOn(36);
    e.render(1000);
    e.noteOff(36);
    // A piece larger than the block: split inside.
    const auto out = e.render(4000);
    const int last = lastNonZero(out.first);
    EXPECT_GE(last, 1745);
    EXPECT_LE(last, 1760);
    EXPECT_EQ(e.drum.GetVoiceCount(), 0);
    // Half gain about halfway through the S-shaped fade.
    EXPECT_GT(std::fabs(out.first[200]), 0.0f);
}

TEST(EngineRender, TruncationLasts40msAtAnyRate)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        Engine e(rate, 256);
        makeSineInst(e.model, 0, 36, 30);
        e.noteOn(36);
        e.render(300);
        e.drum.TruncateInst(0);
        const auto out = e.render(int(rate * 0.1));
        const double seconds = (lastNonZero(out.first) + 1) / rate;
        EXPECT_NEAR(seconds, 0.04, 0.0005) << rate;
        EXPECT_EQ(e.drum.GetVoiceCount(), 0) << rate;
    }
}

TEST(EngineRender, NoteOffDisabledPlaysToTheEnvelopesEnd)
{
    Engine e;
    makeSineInst(e.model, 0, 36, 30);
    ParameterInst& inst = *e.model.mInst[0];
    inst.mNoteOffDisable = true;
    setEnv(*inst.mPartial[0]->mVca->mVcaEnv, {{0.0f, 0.0f}, {100.0f, -6.0f}});
    e.noteOn(36);
    e.render(100);
    e.noteOff(36);
    const auto out = e.render(4410 - 100 + 16);
    EXPECT_EQ(e.drum.GetVoiceCount(), 1);
    EXPECT_GT(std::fabs(out.first[3000]), 0.0f); // a fade would have ended long ago
    // The envelope's last point (at sample 4410) is reached at the tick after it; the
    // amplifier reports off one tick later, and the voice goes with that render call.
    e.render(32);
    EXPECT_EQ(e.drum.GetVoiceCount(), 0);
}

// An attack from -100 dB to -20 dB, ending on a control tick or between two, at each rate: the
// output's peak is the level reached at the end of the attack, never above it. The partial is
// made a constant 1 (a flat curve after the oscillator), so the output is its amplifier.
TEST(EngineRender, AttackPeaksAtTheLevelDrawn)
{
    korvo::test::ForEachSegmentLength([](double rate, const korvo::test::SegmentLength& l) {
        const float ms = float(l.Ms(rate));
        Engine e(rate, 512);
        makeSineInst(e.model, 0, 36);
        ParameterPartial& p = *e.model.mInst[0]->mPartial[0];
        p.mOsc->mWaveShapeThru = false;
        auto& shape = p.mOsc->mWaveShape->mPoints;
        shape.clearQuick();
        shape.add({-1.0f, 1.0f});
        shape.add({1.0f, 1.0f});
        setEnv(*p.mVca->mVcaEnv, {{0.0f, -100.0f}, {ms, -20.0f}, {ms + 1000.0f, -20.0f}});
        e.noteOn(36);
        const auto out = e.render(4096);
        float peak = 0.0f;
        for (float x : out.first)
            peak = std::max(peak, std::fabs(x));
        const double drawn = 0.1 * kCentre;
        EXPECT_NEAR(out.first.back(), drawn, 1e-4);
        EXPECT_NEAR(20.0 * std::log10(peak / drawn), 0.0, 0.5);
    });
}

int crossings(const std::vector<float>& v)
{
    int n = 0;
    for (size_t j = 1; j < v.size(); ++j)
        if ((v[j - 1] < 0.0f) != (v[j] < 0.0f))
            ++n;
    return n;
}

TEST(EngineRender, PitchIsRightAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        Engine e(rate, 512);
        makeSineInst(e.model, 0, 36, 69);
        e.noteOn(36);
        const auto out = e.render(int(rate));
        EXPECT_NEAR(crossings(out.first) / 2.0, 440.0, 1.0) << rate;
    }
    // A detune of +1 (100 cents) sounds a semitone up from the first control tick.
    Engine e(48000.0, 512);
    makeSineInst(e.model, 0, 36, 69);
    e.model.mInst[0]->mPartial[0]->mOsc->mDetune = 1.0f;
    e.noteOn(36);
    const auto out = e.render(48000);
    EXPECT_NEAR(crossings(out.first) / 2.0, 440.0 * std::pow(2.0, 1.0 / 12.0), 1.0);
}

TEST(EngineRender, PitchEnvelopeIsAFactorHeldWithin20HzAnd20kHz)
{
    struct Case
    {
        float factor;
        double hz;
    };
    for (const Case& c : {Case{0.5f, 220.0}, Case{100.0f, 20000.0}, Case{0.0f, 20.0}}) {
        Engine e(48000.0, 512);
        makeSineInst(e.model, 0, 36, 69);
        setEnv(*e.model.mInst[0]->mPartial[0]->mOsc->mPitchEnv, {{0.0f, c.factor}});
        e.noteOn(36);
        const auto out = e.render(48000);
        EXPECT_NEAR(crossings(out.first) / 2.0, c.hz, 2.0) << c.factor;
    }
}

TEST(EngineRender, SilentPartialsNeverHoldAVoiceOpen)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    ParameterInst& inst = *e.model.mInst[0];
    for (int wave : {0, 8, -1}) {
        inst.mPartial[0]->mOsc->mType = wave;
        e.noteOn(36);
        const auto out = e.render(64);
        EXPECT_EQ(lastNonZero(out.first), -1) << wave;
        EXPECT_EQ(e.drum.GetVoiceCount(), 0) << wave;
    }
    // Empty amplitude envelopes (the import can make them) silence the partial at once.
    inst.mPartial[0]->mOsc->mType = 1;
    inst.mPartial[0]->mVca->mVcaEnv->removeAll();
    e.noteOn(36);
    EXPECT_EQ(lastNonZero(e.render(64).first), -1);
    EXPECT_EQ(e.drum.GetVoiceCount(), 0);
}

TEST(EngineRender, ZeroFramesCountAsAPieceAndRemoveFinishedVoices)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    makeSineInst(e.model, 1, 38);
    e.noteOn(36);
    e.render(16);
    e.noteOn(38);
    // Voice 1 has rendered one piece, voice 2 none: a note-off takes voice 1.
    float dummy = 0.0f;
    EXPECT_EQ(e.drum.Generate(&dummy, &dummy, 0), 2);
    EXPECT_EQ(dummy, 0.0f);
    const SndVoice* oldest = e.drum.GetTrancateCandidate(0);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->BlockCount(), 2u);
}

TEST(EngineRender, NoteOffTakesTheOldestVoiceOfTheInstrument)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    e.noteOn(36);
    e.render(32);
    e.noteOn(36);
    e.render(32);
    SndVoice* first = e.drum.GetTrancateCandidate(0);
    ASSERT_NE(first, nullptr);
    const int firstId = first->VoiceID();
    e.noteOff(36);
    e.noteOff(36); // the same voice again: its fade restarts
    e.render(2000);
    ASSERT_EQ(e.drum.GetVoiceCount(), 1);
    EXPECT_NE(e.drum.GetTrancateCandidate(0)->VoiceID(), firstId);
}

// Routing of the chain on a constant-free signal: compare a partial through the chain
// with the same oscillator bare.
TEST(EngineRender, ParallelRoutingHonoursBypassAndLevels)
{
    auto renderWith = [](auto configure) {
        Engine e;
        makeSineInst(e.model, 0, 36, 60);
        e.model.mInst[0]->mLevel = -12.0f; // below the voice's clip
        configure(*e.model.mInst[0]->mPartial[0]);
        e.noteOn(36);
        return e.render(256, false).first;
    };
    const auto dry = renderWith([](ParameterPartial&) {});
    // Routing other than 0 and 1: nothing applied, even with every stage switched on.
    const auto other = renderWith([](ParameterPartial& p) {
        p.mBiquadConnect = 7;
        p.mBiquad1->mThru = p.mBiquad2->mThru = false;
        p.mOsc->mWaveShapeThru = false;
    });
    // Parallel, biquad 1 bypassed: dry at unity; biquad 2 at -100 dB adds nothing.
    const auto parallel = renderWith([](ParameterPartial& p) {
        p.mBiquadConnect = 0;
        p.mBiquad2->mThru = false;
        p.mBiquad2->mLevel = -100.0f;
    });
    for (size_t j = 0; j < dry.size(); ++j) {
        ASSERT_EQ(other[j], dry[j]) << j;
        ASSERT_EQ(parallel[j], dry[j]) << j;
    }
    // Biquad 2 at 0 dB in parallel adds its output to the dry signal.
    const auto both = renderWith([](ParameterPartial& p) {
        p.mBiquadConnect = 0;
        p.mBiquad2->mThru = false;
        p.mBiquad2->mLevel = 0.0f;
        p.mBiquad2->mType = 4; // peaking at 0 dB: passes the signal unchanged
    });
    for (size_t j = 0; j < dry.size(); ++j)
        ASSERT_NEAR(both[j], 2 * dry[j], 1e-5) << j;
}

TEST(EngineRender, VelocityOffsetRaisesTheCutoffAboveVelocity40)
{
    auto energy = [](int velocity) {
        Engine e;
        makeSineInst(e.model, 0, 36, 100); // 2637 Hz
        ParameterPartial& p = *e.model.mInst[0]->mPartial[0];
        p.mVcf->mThru = false;
        p.mVcf->mCutoff = 200.0f;
        p.mVcf->mReso = 0.7f;
        p.mVcf->mVeloEnvDepth = 1.0f;
        e.noteOn(36, velocity);
        const auto out = e.render(4096, false).first;
        double sum = 0.0;
        for (size_t j = 2048; j < out.size(); ++j)
            sum += double(out[j]) * out[j];
        const double v = velocity / 127.0;
        return sum / (v * v * v * v);
    };
    EXPECT_NEAR(energy(40), energy(20), energy(20) * 1e-6);
    EXPECT_GT(energy(127), 20 * energy(40));
}

// Each engine draws its own noise from the published seeds and its own metallic phases from
// the C library's sequence, so instances neither share nor disturb each other.
TEST(EngineRender, NoiseAndRandomPhasesArePerEngine)
{
    Engine a, b;
    for (Engine* e : {&a, &b}) {
        makeSineInst(e->model, 0, 36);
        e->model.mInst[0]->mPartial[0]->mOsc->mType = 6;
        e->model.mInst[0]->mPan = 0; // hard left: the left output is the noise itself
    }
    a.noteOn(36);
    const auto first = a.render(64).first;
    b.noteOn(36);
    const auto second = b.render(64).first;
    korvo::dsp::XorShiftNoise reference;
    for (size_t j = 0; j < first.size(); ++j) {
        ASSERT_EQ(first[j], second[j]) << j;
        ASSERT_NEAR(first[j], reference.NextSample(), 1e-6) << j;
    }

    SndRandom random;
    std::srand(0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(random.Next(), std::rand()) << i;
}

TEST(WaveShaping, CurveInValueSpace)
{
    struct Case
    {
        std::vector<SndShapePoint> points;
        double in, out, tol;
    };
    const std::vector<Case> cases = {
        {{{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {0.5f, 0.5f}, {1, 1}}, 0.5, 0.5, 1e-3},
        {{{-1, -1}, {1, 1}}, -0.3, -0.3, 1e-3},
        // Repeated points are dropped before the fit.
        {{{-1, -1}, {0, 0}, {0, 0}, {1, 1}}, 0.25, 0.25, 1e-3},
        // Left of the first point: the first y.
        {{{-0.5f, 0.2f}, {1, 1}}, -0.9, 0.2, 1e-6},
        {{{-1, 1}, {1, 1}}, 0.3, 1.0, 0.0},
        // Fewer than two distinct points: the table stays at 0.
        {{{0.1f, 0.4f}, {0.1f, 0.4f}}, 0.3, 0.0, 0.0},
        {{{-1, -1}, {1, 1}}, 7.0, 1.0, 0.0},
        {{{-1, -1}, {1, 1}}, -7.0, -1.0, 0.0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SndWaveShaping ws;
        ws.SetParam(&cases[i].points);
        ws.MakeConvertTable();
        EXPECT_NEAR(ws.Convert(cases[i].in), cases[i].out, cases[i].tol) << i;
        EXPECT_EQ(ws.Table()[100],
                  cases[i].points.size() == 2 && cases[i].points[0].x == cases[i].points[1].x ? 0.0
                                                                                              : 1.0)
            << i;
    }
}

// The engine keeps the transfer table fitted for a partial between notes: a curve edited
// between two notes must sound in the second as it does in an engine that never fitted it.
TEST(EngineRender, CurveEditedBetweenTwoNotesIsHeardInTheSecond)
{
    auto configure = [](KorvoParameter& model) {
        makeSineInst(model, 0, 36, 60);
        model.mInst[0]->mLevel = -12.0f;
        ParameterPartial& p = *model.mInst[0]->mPartial[0];
        p.mOsc->mWaveShapeThru = false;
        p.mOsc->mWaveShape->mPoints.clearQuick();
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {-0.3f, -0.8f}, {0.3f, 0.8f}, {1.0f, 1.0f}})
            p.mOsc->mWaveShape->mPoints.add({x, y});
    };
    auto points = [](KorvoParameter& model) -> juce::Array<ParamWaveShape::value_t>& {
        return model.mInst[0]->mPartial[0]->mOsc->mWaveShape->mPoints;
    };
    const std::function<void(juce::Array<ParamWaveShape::value_t>&)> edits[] = {
        [](auto& pts) { pts.getReference(2).y = 0.1f; },
        [](auto& pts) {
            pts.add({0.6f, 0.95f});
        },
        [](auto& pts) { pts.removeRange(1, 3); }, // one point left: no fit, a silent curve
    };
    for (size_t n = 0; n < std::size(edits); ++n) {
        SCOPED_TRACE(n);
        Engine e;
        configure(e.model);
        e.noteOn(36);
        const auto first = e.render(1024, false).first;
        e.noteOff(36);
        e.render(4096, false);
        edits[n](points(e.model));
        e.noteOn(36);
        const auto second = e.render(1024, false).first;

        Engine fresh;
        configure(fresh.model);
        edits[n](points(fresh.model));
        fresh.noteOn(36);
        const auto expected = fresh.render(1024, false).first;
        EXPECT_NE(second, first);
        EXPECT_EQ(second, expected);
    }
}

} // namespace
} // namespace korvo::plg::test
