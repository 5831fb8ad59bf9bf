// Korvo-PLG's processor: the render call with 16 sounding voices per 512-frame block, the
// host state save and load, and instantiation. Targets: instantiation under 50 ms, a state
// round trip (save plus load) under 10 ms.
#include "plugin/processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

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

std::unique_ptr<KorvoplgAudioProcessor> makeProcessor()
{
    juceInit();
    auto p = std::make_unique<KorvoplgAudioProcessor>();
    // A note per instrument, so the 16 voices are the kit's 16 instruments.
    for (int i = 0; i < kVoices; ++i)
        p->mParam->mInst[i]->setNoteNum(36 + i);
    p->prepareToPlay(44100.0, kBlock);
    return p;
}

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
