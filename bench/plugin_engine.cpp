// Render cost of Korvo-PLG's engine per 512-frame block at 48 kHz: 16 voices of the
// built-in kit, and 16 heavy voices (every partial a square through both biquads, the curve
// and the low-pass, one partial a metallic set of 12). Reported as voices in real time on
// one core and as the share of one core the 16 voices take. The floor (16 voices of the
// partial chain's bare arithmetic at 48 kHz, PartialFloor.h) and a plain sine loop over the
// same block are measured in the same run to quote them against.
#include "plugin/processor/DefaultKit.h"
#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/engine/SndDrum.h"

#include "bench/Alternating.h"
#include "bench/PartialFloor.h"
#include "bench/SummaryReporter.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace korvo::plg;

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;
constexpr double kBlockSeconds = kBlock / kRate;
constexpr int kVoices = 16;

// Output envelopes that hold their first value, so the voices sound for the whole run; the
// cost of a block does not depend on the envelopes' values.
void holdOutputEnvelopes(KorvoParameter& model)
{
    for (ParameterInst* inst : model.mInst)
        for (ParameterPartial* p : inst->mPartial) {
            ParamEnvelope& env = *p->mVca->mVcaEnv;
            const float first = env.mPoints.isEmpty() ? 0.0f : env.mPoints[0].y;
            env.removeAll();
            env.add({0.0f, first});
        }
}

void makeHeavy(KorvoParameter& model)
{
    for (ParameterInst* inst : model.mInst)
        for (int k = 0; k < 8; ++k) {
            ParameterPartial& p = *inst->mPartial[k];
            p.mOsc->mType = k == 7 ? 5 : 4;
            p.mOsc->mWaveShapeThru = false;
            p.mBiquadConnect = 1;
            p.mBiquad1->mThru = false;
            p.mBiquad2->mThru = false;
            p.mVcf->mThru = false;
            p.mMetallic->m_num = 12;
            p.mMetallic->m_freqencyL = 300.0f;
            p.mMetallic->m_freqencyH = 3000.0f;
            p.mMetallic->m_duty = 0.5f;
        }
}

struct Rig
{
    explicit Rig(bool heavy)
    {
        DefaultKit::apply(model);
        if (heavy)
            makeHeavy(model);
        holdOutputEnvelopes(model);
        drum.Prepare(kRate, kBlock);
        for (int i = 0; i < kVoices; ++i)
            drum.StartVoice(i, 100, false);
    }
    KorvoParameter model;
    SndDrum drum{&model};
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
};

void report(benchmark::State& state, int voices)
{
    const double blocks = double(state.iterations());
    // Rate counters divide by the measured time: voices kept in real time on one core ...
    state.counters["voices_rt"] =
        benchmark::Counter(voices * blocks * kBlockSeconds, benchmark::Counter::kIsRate);
    // ... and, inverted, the share of one core the rendered voices take.
    state.counters["core_share"] = benchmark::Counter(
        blocks * kBlockSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void renderBlocks(benchmark::State& state, bool heavy)
{
    Rig rig(heavy);
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state) {
        std::fill(rig.left.begin(), rig.left.end(), 0.0f);
        std::fill(rig.right.begin(), rig.right.end(), 0.0f);
        rig.drum.Generate(rig.left.data(), rig.right.data(), kBlock);
        benchmark::DoNotOptimize(rig.left.data());
    }
    if (rig.drum.GetVoiceCount() != kVoices)
        state.SkipWithError("a voice ended during the run");
    report(state, kVoices);
}

void BM_DefaultKit16Voices(benchmark::State& state)
{
    renderBlocks(state, false);
}
void BM_Heavy16Voices(benchmark::State& state)
{
    renderBlocks(state, true);
}

// Floor: 16 voices of the chain's bare arithmetic at the same rate and block length.
void BM_Floor16Voices(benchmark::State& state)
{
    std::vector<korvo::bench::FloorVoice> floor;
    for (int i = 0; i < kVoices; ++i)
        floor.emplace_back(kRate, i);
    std::vector<float> left(kBlock), right(kBlock);
    for (auto _ : state) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        for (auto& v : floor)
            v.Render(left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    report(state, kVoices);
}

// The 16 heavy voices and the 16 floor voices in alternate blocks: the heavy voices' share of
// a core against the floor's, with both sides under the same load.
void BM_Heavy16AgainstFloor(benchmark::State& state)
{
    Rig rig(true);
    std::vector<korvo::bench::FloorVoice> floor;
    for (int i = 0; i < kVoices; ++i)
        floor.emplace_back(kRate, i);
    const juce::ScopedNoDenormals noDenormals;
    korvo::bench::RunAlternating(
        state,
        [&] {
            std::fill(rig.left.begin(), rig.left.end(), 0.0f);
            std::fill(rig.right.begin(), rig.right.end(), 0.0f);
            rig.drum.Generate(rig.left.data(), rig.right.data(), kBlock);
            benchmark::DoNotOptimize(rig.left.data());
        },
        [&] {
            std::fill(rig.left.begin(), rig.left.end(), 0.0f);
            std::fill(rig.right.begin(), rig.right.end(), 0.0f);
            for (auto& v : floor)
                v.Render(rig.left.data(), rig.right.data(), kBlock);
            benchmark::DoNotOptimize(rig.left.data());
        });
    if (rig.drum.GetVoiceCount() != kVoices)
        state.SkipWithError("a voice ended during the run");
}

// One note start as the render call makes it for a MIDI note-on (locks, copy of the
// instrument, partial set-up, append), cycling through the 16 instruments of the built-in kit
// or of the heavy kit. After each round of 16 the notes are cut and rendered until the render
// pass has removed them, outside the timing, so that voices come and go as they do in play.
void BM_StartVoice(benchmark::State& state)
{
    const bool heavy = state.range(0) != 0;
    KorvoParameter model;
    DefaultKit::apply(model);
    if (heavy)
        makeHeavy(model);
    SndDrum drum(&model);
    drum.Prepare(kRate, kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    int inst = 0;
    for (auto _ : state) {
        drum.StartVoice(inst, 100, false);
        if (++inst == KorvoParameter::numInsts) {
            state.PauseTiming();
            for (int i = 0; i < KorvoParameter::numInsts; ++i)
                drum.TruncateInst(i);
            for (int b = 0; b < 64 && drum.GetVoiceCount() > 0; ++b)
                drum.Generate(left.data(), right.data(), kBlock);
            if (drum.GetVoiceCount() > 0)
                state.SkipWithError("the cut notes did not end");
            inst = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(heavy ? "heavy voice" : "default-kit voice");
}
BENCHMARK(BM_StartVoice)->ArgName("heavy")->Arg(1)->Arg(0);

// Baseline: one plain sine per sample into the block.
void BM_SineBaseline(benchmark::State& state)
{
    std::vector<float> out(kBlock);
    double phase = 0.0;
    for (auto _ : state) {
        for (int j = 0; j < kBlock; ++j) {
            out[size_t(j)] += float(std::sin(phase));
            phase += 0.0575;
        }
        benchmark::DoNotOptimize(out.data());
    }
    report(state, 1);
}

BENCHMARK(BM_SineBaseline);
BENCHMARK(BM_Floor16Voices);
BENCHMARK(BM_DefaultKit16Voices);
BENCHMARK(BM_Heavy16Voices);
BENCHMARK(BM_Heavy16AgainstFloor);

} // namespace

int main(int argc, char** argv)
{
    korvo::bench::SummaryReporter reporter;
    if (!korvo::bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    const auto* floor = reporter.Find("BM_Floor16Voices");
    const double floorShare = floor ? floor->Counter("core_share") : 0.0;
    std::printf("\nKorvo-PLG engine summary (16 voices, 48 kHz, 512-frame blocks, one core):\n");
    if (floor)
        std::printf("  %-28s %6.2f %% of a core\n", "floor", 100.0 * floorShare);
    const char* renders[][2] = {
        {"BM_DefaultKit16Voices", "default-kit voices"},
        {"BM_Heavy16Voices", "heavy voices"},
    };
    for (const auto& rr : renders)
        if (const auto* r = reporter.Find(rr[0])) {
            const double share = r->Counter("core_share");
            std::printf("  %-28s %6.2f %% of a core", rr[1], 100.0 * share);
            if (floorShare > 0.0)
                std::printf("  %.3f x the floor's share", share / floorShare);
            std::printf("\n");
        }
    const char* starts[][2] = {
        {"BM_StartVoice/heavy:1", "StartVoice, heavy voice"},
        {"BM_StartVoice/heavy:0", "StartVoice, default-kit voice"},
    };
    for (const auto& ss : starts)
        if (const auto* r = reporter.Find(ss[0]))
            std::printf("  %-28s %6.2f us\n", ss[1], r->cpuNs / 1000.0);
    if (const auto* a = reporter.Find("BM_Heavy16AgainstFloor"))
        if (const double ratio = a->Counter("floor_ratio"); ratio > 0.0)
            std::printf("  %-28s %.3f x the floor's share (median of alternate blocks)\n",
                        "heavy voices", 1.0 / ratio);
    return 0;
}
