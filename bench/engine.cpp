// Engine throughput through the real render path (mix buffers, Generate, clip): how many
// voices one core renders in real time at 512-frame blocks, for a voice with all eight
// partials busy and for the built-in instrument, and the cost of one note start. The floor
// (the partial chain's bare arithmetic, PartialFloor.h) and a plain sine loop are measured in
// the same run to quote the figures against.
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"
#include "tools/korvo-render/OfflineRender.h"

#include "bench/Alternating.h"
#include "bench/PartialFloor.h"
#include "bench/SummaryReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Counts C++ allocations while `gCountAllocations` is set, to show that a render pass makes
// none.
namespace {
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};
} // namespace

// The replacement pair below is matched; GCC cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n)
{
    if (gCountAllocations.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kBlock = 512;
constexpr double kBlockSeconds = double(kBlock) / 44100.0;
constexpr double kLongSeconds = 600.0; // output envelopes outlast any measurement

enum Instrument
{
    kFullVoice = 0,
    kDefaultVoice = 1,
};

void SetPoints(ControlPointList& list, std::initializer_list<std::pair<double, double>> pts)
{
    list.RemoveAll();
    for (const auto& p : pts)
        list.AddPoint(p.first, p.second, false, false);
}

// Slot 0 becomes the full voice: eight sounding partials (sine, saw, triangle, square,
// metallic with six oscillators, noise, noise 2, saw), both biquads on, partials 0..3
// serial and 4..7 parallel, shaper and low-pass on.
void MakeFullVoice()
{
    VoiceParam& v = *gVoiceParam[0];
    const WAVE_TYPE types[8] = {SIN, SAW, TRIANGLE, SQUARE, Metallic, NOISE, NOISE2, SAW};
    for (int k = 0; k < 8; ++k) {
        PartialParam& p = v.m_partialParam[k];
        p.m_type = types[k];
        p.gNoteNo = 48 + 5 * k;
        p.m_partialLevel = 0.1;
        p.m_duty = 0.3;
        p.m_metallic.m_num = 6;
        p.m_metallic.m_bKorvoSet = false;
        p.m_filterConnection = k < 4 ? FC_SERIAL : FC_PARALLEL;
        p.m_biquad1.m_bThru = false;
        p.m_biquad1.m_type = BQF_LPF;
        p.m_biquad1.m_freq = 3000.0;
        p.m_biquad2.m_bThru = false;
        p.m_biquad2.m_type = BQF_PEAKING;
        p.m_biquad2.m_freq = 800.0;
        p.m_biquad2.m_gain = 2.0;
        p.m_biquadLevel1 = 0.7;
        p.m_biquadLevel2 = 0.5;
        p.m_waveShaping.m_bThru = false;
        p.m_vcfParam.m_bThru = false;
        SetPoints(p.m_vcfParam.m_VCFFcEnv.m_controlPoints, {{1e-05, 40.0}, {1.0, 1.0}});
        SetPoints(p.m_vcaParam.m_envParam.m_controlPoints, {{1e-05, 1.0}, {kLongSeconds, 1e-05}});
    }
}

// Slot 0 stays the built-in instrument, with its decay stretched past the measurement.
void MakeDefaultVoice()
{
    PartialParam& p = gVoiceParam[0]->m_partialParam[0];
    SetPoints(p.m_vcaParam.m_envParam.m_controlPoints, {{1e-05, 1.0}, {kLongSeconds, 1e-05}});
}

void Prepare(Instrument which)
{
    gDrum.StopAll();
    std::vector<float> l(kBlock), r(kBlock);
    for (int i = 0; i < 64 && gDrum.GetVoiceCount() > 0; ++i)
        RenderEngineBlock(kBlock, l.data(), r.data());
    gDrum.DeleteFinishedVoices();
    SetUpOfflineEngine();
    if (which == kFullVoice)
        MakeFullVoice();
    else
        MakeDefaultVoice();
}

// The measured render call, out of line so that a profiler can count the measured blocks
// alone (callgrind --toggle-collect=*RenderMeasuredBlock*).
__attribute__((noinline)) void RenderMeasuredBlock(float* l, float* r)
{
    RenderEngineBlock(kBlock, l, r);
}

// One iteration renders one 512-frame block with N voices sounding. The counter
// "voices_realtime" is N x block duration / time per block: the number of such voices one
// core keeps up with in real time.
void BM_RenderVoices(benchmark::State& state)
{
    const auto which = static_cast<Instrument>(state.range(0));
    const int voices = int(state.range(1));
    Prepare(which);
    for (int i = 0; i < voices; ++i)
        gDrum.StartVoice(0, 127, false);
    std::vector<float> l(kBlock), r(kBlock);
    RenderEngineBlock(kBlock, l.data(), r.data()); // block length settles outside the timing

    gAllocations = 0;
    gCountAllocations = true;
    for (auto _ : state) {
        RenderMeasuredBlock(l.data(), r.data());
        benchmark::DoNotOptimize(l.data());
    }
    gCountAllocations = false;
    if (gDrum.GetVoiceCount() != voices)
        state.SkipWithError("a voice ended during the measurement");
    state.counters["voices_realtime"] =
        benchmark::Counter(voices * kBlockSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs_per_block"] =
        benchmark::Counter(double(gAllocations.load()) / double(state.iterations()));
    state.SetLabel(which == kFullVoice ? "full voice" : "default-kit voice");
    Prepare(kDefaultVoice);
}
BENCHMARK(BM_RenderVoices)
    ->ArgNames({"instrument", "voices"})
    ->Args({kFullVoice, 1})
    ->Args({kFullVoice, 32})
    ->Args({kDefaultVoice, 1})
    ->Args({kDefaultVoice, 128});

// One block of 32 full voices that a note-off (or a later note) has cut short: their outputs
// fade over 40 ms, about four blocks. The voices start again (outside the timing) once they
// have ended.
void BM_RenderFadingVoices(benchmark::State& state)
{
    constexpr int kVoices = 32;
    Prepare(kFullVoice);
    std::vector<float> l(kBlock), r(kBlock);
    gAllocations = 0;
    for (auto _ : state) {
        if (gDrum.GetVoiceCount() == 0) {
            state.PauseTiming();
            gDrum.DeleteFinishedVoices();
            for (int i = 0; i < kVoices; ++i)
                gDrum.StartVoice(0, 127, false);
            RenderEngineBlock(kBlock, l.data(), r.data());
            gDrum.StopAll();
            state.ResumeTiming();
        }
        gCountAllocations = true;
        RenderMeasuredBlock(l.data(), r.data());
        gCountAllocations = false;
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["voices_realtime"] =
        benchmark::Counter(kVoices * kBlockSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs_per_block"] =
        benchmark::Counter(double(gAllocations.load()) / double(state.iterations()));
    state.SetLabel("full voice, fading");
    Prepare(kDefaultVoice);
}
BENCHMARK(BM_RenderFadingVoices);

// One StartVoice as the MIDI thread pays it: the slot's shared instrument copy looked up
// under the kit lock, the voice built and started, appended to the voice list, and the voices
// that ended since the previous start freed. Every 200 starts the voices are ended and
// rendered out outside the timing; the next start frees them, so a timed start frees one
// voice on average, as in steady play.
void BM_StartVoice(benchmark::State& state)
{
    const auto which = static_cast<Instrument>(state.range(0));
    Prepare(which);
    std::vector<float> l(kBlock), r(kBlock);
    int started = 0;
    for (auto _ : state) {
        gDrum.StartVoice(0, 127, false);
        if (++started == 200) {
            state.PauseTiming();
            gDrum.StopAll();
            for (int i = 0; i < 8 && gDrum.GetVoiceCount() > 0; ++i)
                RenderEngineBlock(kBlock, l.data(), r.data());
            started = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(which == kFullVoice ? "full voice" : "default-kit voice");
    Prepare(kDefaultVoice);
}
BENCHMARK(BM_StartVoice)->ArgName("instrument")->Arg(kFullVoice)->Arg(kDefaultVoice);

// The same start when other work has passed through the core's caches since the last note
// (8 MB written, past the L2 cache of current processors, before each start): the memory a
// start reads and writes then comes from the shared cache, as for a MIDI thread woken by a
// note after a pause. Timed by hand around each start.
void BM_StartVoiceCold(benchmark::State& state)
{
    const auto which = static_cast<Instrument>(state.range(0));
    Prepare(which);
    std::vector<float> l(kBlock), r(kBlock);
    std::vector<char> other(size_t(8) << 20);
    char fill = 1;
    int started = 0;
    for (auto _ : state) {
        std::memset(other.data(), fill++, other.size());
        benchmark::ClobberMemory();
        const auto t0 = std::chrono::steady_clock::now();
        gDrum.StartVoice(0, 127, false);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (++started == 200) {
            gDrum.StopAll();
            for (int i = 0; i < 8 && gDrum.GetVoiceCount() > 0; ++i)
                RenderEngineBlock(kBlock, l.data(), r.data());
            started = 0;
        }
    }
    state.SetLabel(which == kFullVoice ? "full voice, cold caches"
                                       : "default-kit voice, cold caches");
    Prepare(kDefaultVoice);
}
BENCHMARK(BM_StartVoiceCold)
    ->ArgName("instrument")
    ->Arg(kFullVoice)
    ->Arg(kDefaultVoice)
    ->UseManualTime()
    ->Iterations(4000);

// NoteOn of the note table as MIDI drives it: also clears the 20-second wave-monitor buffer
// before the voice start. Between two notes the monitor captures a short note (4 blocks,
// about 46 ms), outside the timing. Ended voices are freed by the timed starts, as in
// BM_StartVoice.
void BM_NoteOnWithWaveBuffer(benchmark::State& state)
{
    Prepare(kDefaultVoice);
    AllocWaveBuffer();
    gbWaveMonitor = true;
    StartRec();
    std::vector<float> l(kBlock), r(kBlock);
    int started = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4; ++i)
            RenderEngineBlock(kBlock, l.data(), r.data());
        if (++started == 200) {
            gDrum.StopAll();
            for (int i = 0; i < 8 && gDrum.GetVoiceCount() > 0; ++i)
                RenderEngineBlock(kBlock, l.data(), r.data());
            started = 0;
        }
        state.ResumeTiming();
        NoteOn(35, 127);
    }
    gbWaveMonitor = false;
    StartRec();
    Prepare(kDefaultVoice);
}
BENCHMARK(BM_NoteOnWithWaveBuffer);

// Floor: the same 32 voices as straight code of the chain's arithmetic, at 44.1 kHz.
void BM_FloorVoices(benchmark::State& state)
{
    const int voices = int(state.range(0));
    std::vector<korvo::bench::FloorVoice> floor;
    for (int i = 0; i < voices; ++i)
        floor.emplace_back(44100.0, i);
    std::vector<float> l(kBlock), r(kBlock);
    for (auto _ : state) {
        for (auto& v : floor)
            v.Render(l.data(), r.data(), kBlock);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["voices_realtime"] =
        benchmark::Counter(voices * kBlockSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FloorVoices)->ArgName("voices")->Arg(32);

// The 32 full voices and the 32 floor voices in alternate blocks: their ratio with both sides
// under the same load.
void BM_FullVoicesAgainstFloor(benchmark::State& state)
{
    constexpr int kVoices = 32;
    Prepare(kFullVoice);
    for (int i = 0; i < kVoices; ++i)
        gDrum.StartVoice(0, 127, false);
    std::vector<korvo::bench::FloorVoice> floor;
    for (int i = 0; i < kVoices; ++i)
        floor.emplace_back(44100.0, i);
    std::vector<float> l(kBlock), r(kBlock);
    RenderEngineBlock(kBlock, l.data(), r.data());
    korvo::bench::RunAlternating(
        state,
        [&] {
            RenderMeasuredBlock(l.data(), r.data());
            benchmark::DoNotOptimize(l.data());
        },
        [&] {
            for (auto& v : floor)
                v.Render(l.data(), r.data(), kBlock);
            benchmark::DoNotOptimize(l.data());
        });
    if (gDrum.GetVoiceCount() != kVoices)
        state.SkipWithError("a voice ended during the measurement");
    Prepare(kDefaultVoice);
}
BENCHMARK(BM_FullVoicesAgainstFloor);

// Baseline: 512 samples of std::sin, the same work on any run of this machine.
void BM_BaselineSineBlock(benchmark::State& state)
{
    std::vector<double> out(kBlock);
    double phase = 0.1;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = std::sin(phase);
            phase += 0.0625;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BaselineSineBlock);

} // namespace

int main(int argc, char** argv)
{
    korvo::bench::SummaryReporter reporter;
    if (!korvo::bench::RunBenchmarks(argc, argv, reporter))
        return 1;

    const auto* base = reporter.Find("BM_BaselineSineBlock");
    const auto* floor = reporter.Find("BM_FloorVoices/voices:32");
    const double floorVoices = floor ? floor->Counter("voices_realtime") : 0.0;
    std::printf("\nEngine summary (512-frame blocks, one core):\n");
    if (floor)
        std::printf("  %-34s %8.0f\n", "floor voices in real time", floorVoices);
    const char* renders[][2] = {
        {"BM_RenderVoices/instrument:0/voices:32", "full voices in real time"},
        {"BM_RenderVoices/instrument:1/voices:128", "default-kit voices in real time"},
        {"BM_RenderFadingVoices", "fading full voices in real time"},
    };
    for (const auto& rr : renders)
        if (const auto* r = reporter.Find(rr[0])) {
            const double voices = r->Counter("voices_realtime");
            std::printf("  %-34s %8.0f   (allocations per block: %.0f)", rr[1], voices,
                        r->Counter("allocs_per_block"));
            if (floorVoices > 0.0)
                std::printf("  %.3f x floor", voices / floorVoices);
            std::printf("\n");
        }
    if (const auto* a = reporter.Find("BM_FullVoicesAgainstFloor"))
        std::printf("  %-34s %8.3f x floor (median of alternate blocks)\n", "full voices",
                    a->Counter("floor_ratio"));
    const char* starts[][2] = {
        {"BM_StartVoice/instrument:0", "StartVoice, full voice"},
        {"BM_StartVoice/instrument:1", "StartVoice, default-kit voice"},
        {"BM_NoteOnWithWaveBuffer", "NoteOn after a short note"},
    };
    for (const auto& ss : starts)
        if (const auto* s = reporter.Find(ss[0])) {
            std::printf("  %-34s %8.2f us", ss[1], s->cpuNs / 1000.0);
            if (base)
                std::printf(" (%.4f x baseline)", s->cpuNs / base->cpuNs);
            std::printf("\n");
        }
    const char* coldStarts[][2] = {
        {"BM_StartVoiceCold/instrument:0/iterations:4000/manual_time",
         "StartVoice, full voice, cold"},
        {"BM_StartVoiceCold/instrument:1/iterations:4000/manual_time",
         "StartVoice, default-kit voice, cold"},
    };
    for (const auto& cs : coldStarts)
        if (const auto* s = reporter.Find(cs[0]))
            std::printf("  %-34s %8.2f us\n", cs[1], s->realNs / 1000.0);
    if (base)
        std::printf("  %-34s %8.2f us (baseline: 512 x std::sin)\n", "baseline block",
                    base->cpuNs / 1000.0);
    return 0;
}
