// Korvo-PLG's processor: the render call with 16 sounding voices per 512-frame block, the
// host state save and load, instantiation, and the block of a fresh processor's first note.
// Targets: instantiation under 50 ms, a state round trip (save plus load) under 10 ms, the
// first note's 64-frame block at 44100 Hz under a quarter of the block (0.36 ms).
#include "plugin/processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

namespace {

using korvo::plg::KorvoplgAudioProcessor;

constexpr int kBlock = 512;
constexpr int kVoices = 16;

// One JUCE message thread for the whole program (the processor's timer and settings need it).
// Never shut down: a static initialiser would run after JUCE's own statics are gone.
void juceInit()
{
    static auto* init = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(init);
}

std::unique_ptr<KorvoplgAudioProcessor> makeProcessor(int block = kBlock)
{
    juceInit();
    auto p = std::make_unique<KorvoplgAudioProcessor>();
    // A note per instrument, so the 16 voices are the kit's 16 instruments.
    for (int i = 0; i < kVoices; ++i)
        p->mParam->mInst[i]->setNoteNum(36 + i);
    p->prepareToPlay(44100.0, block);
    return p;
}

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

// Milliseconds one processBlock takes; the page faults it took go to `faults`.
double timedBlock(KorvoplgAudioProcessor& p, juce::AudioBuffer<float>& buffer,
                  juce::MidiBuffer& midi, long& faults)
{
    const long f0 = minorFaults();
    const auto t0 = std::chrono::steady_clock::now();
    p.processBlock(buffer, midi);
    const auto t1 = std::chrono::steady_clock::now();
    faults = minorFaults() - f0;
    benchmark::DoNotOptimize(buffer.getReadPointer(0));
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// A fresh processor at 44100 Hz with 64-frame blocks (1.45 ms): the block that takes its first
// note, and the block of a note 100 blocks later. The time shown is the first note's block;
// "first_in_process" is the first processor's of the whole program (the one a build of the
// oscillators' tables on the audio thread would have slowed), the others are means and worsts.
void BM_FirstNoteBlock64(benchmark::State& state)
{
    constexpr int kSmall = 64;
    static double firstInProcess = -1.0;
    static long firstInProcessFaults = 0;
    double firstSum = 0.0, laterSum = 0.0, firstWorst = 0.0, laterWorst = 0.0;
    long long n = 0;
    for (auto _ : state) {
        auto p = makeProcessor(kSmall);
        juce::AudioBuffer<float> buffer(2, kSmall);
        juce::MidiBuffer first;
        first.addEvent(juce::MidiMessage::noteOn(10, 36, juce::uint8(100)), 0);
        juce::MidiBuffer later;
        later.addEvent(juce::MidiMessage::noteOn(10, 37, juce::uint8(100)), 0);
        juce::MidiBuffer none;
        long faultsA = 0, faultsB = 0;
        const double a = timedBlock(*p, buffer, first, faultsA);
        for (int b = 0; b < 100; ++b)
            p->processBlock(buffer, none);
        const double b = timedBlock(*p, buffer, later, faultsB);
        if (firstInProcess < 0.0) {
            firstInProcess = a;
            firstInProcessFaults = faultsA;
        }
        state.SetIterationTime(a / 1000.0);
        firstSum += a;
        laterSum += b;
        firstWorst = std::max(firstWorst, a);
        laterWorst = std::max(laterWorst, b);
        ++n;
    }
    const double count = double(std::max(n, 1LL));
    state.counters["first_in_process_ms"] = firstInProcess;
    // Pages the heap first hands out in the process (the voice's memory), not table building.
    state.counters["first_in_process_page_faults"] = double(firstInProcessFaults);
    state.counters["first_ms"] = firstSum / count;
    state.counters["first_worst_ms"] = firstWorst;
    state.counters["later_ms"] = laterSum / count;
    state.counters["later_worst_ms"] = laterWorst;
    state.counters["quarter_block_ms"] = 0.25 * kSmall / 44.1;
}
// Registered first: its first processor is the program's first.
BENCHMARK(BM_FirstNoteBlock64)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_ProcessBlock16Voices(benchmark::State& state)
{
    auto p = makeProcessor();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer notes;
    for (int i = 0; i < kVoices; ++i)
        notes.addEvent(juce::MidiMessage::noteOn(10, 36 + i, juce::uint8(100)), i);
    juce::MidiBuffer none;
    int blocks = 0;
    long long voiceBlocks = 0;
    for (auto _ : state) {
        // Voices last about 2.7 s; they are renewed before any of them ends.
        const bool restart = blocks % 200 == 0;
        if (restart) {
            state.PauseTiming();
            p->releaseResources();
            p = makeProcessor();
            state.ResumeTiming();
        }
        p->processBlock(buffer, restart ? notes : none);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        voiceBlocks += p->mDrum->GetVoiceCount();
        ++blocks;
    }
    state.counters["voices"] = double(voiceBlocks) / double(std::max(blocks, 1));
    state.counters["x realtime"] =
        benchmark::Counter(double(blocks) * kBlock / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProcessBlock16Voices)->Unit(benchmark::kMicrosecond);

void BM_StateSave(benchmark::State& state)
{
    auto p = makeProcessor();
    for (auto _ : state) {
        juce::MemoryBlock block;
        p->getStateInformation(block);
        benchmark::DoNotOptimize(block.getData());
    }
}
BENCHMARK(BM_StateSave)->Unit(benchmark::kMillisecond);

void BM_StateLoad(benchmark::State& state)
{
    auto p = makeProcessor();
    juce::MemoryBlock block;
    p->getStateInformation(block);
    for (auto _ : state)
        p->setStateInformation(block.getData(), int(block.getSize()));
}
BENCHMARK(BM_StateLoad)->Unit(benchmark::kMillisecond);

void BM_Instantiate(benchmark::State& state)
{
    juceInit();
    for (auto _ : state) {
        auto p = std::make_unique<KorvoplgAudioProcessor>();
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMillisecond);

} // namespace
