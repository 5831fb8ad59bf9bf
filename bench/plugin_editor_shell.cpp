// Korvo-PLG's editor as a host opens it: the editor with its mixer, 16 strips and menu
// created and destroyed on a live processor, against the processor's own instantiation in
// the same run (target: the editor under the processor's 50 ms instantiation target).
#include "plugin/editor/PluginEditor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace korvo::plg;

// The processor keeps its settings in HOME: a private one for the run.
struct PrivateHome
{
    PrivateHome()
    {
        std::string pattern = "/tmp/korvo-bench-editor-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            dir = juce::File(pattern);
            setenv("HOME", pattern.c_str(), 1);
        }
    }
    ~PrivateHome() { dir.deleteRecursively(); }
    juce::File dir;
};

PrivateHome& home()
{
    static PrivateHome h;
    return h;
}

void BM_EditorCreate(benchmark::State& state)
{
    home();
    KorvoplgAudioProcessor processor;
    for (auto _ : state) {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        benchmark::DoNotOptimize(editor.get());
    }
}
BENCHMARK(BM_EditorCreate)->Unit(benchmark::kMillisecond);

void BM_BaselineProcessorCreate(benchmark::State& state)
{
    home();
    for (auto _ : state) {
        auto processor = std::make_unique<KorvoplgAudioProcessor>();
        benchmark::DoNotOptimize(processor.get());
    }
}
BENCHMARK(BM_BaselineProcessorCreate)->Unit(benchmark::kMillisecond);

} // namespace

// Prints the editor's figures from the CPU times of this run.
void printEditorShellSummary(const std::map<std::string, double>& cpuTime)
{
    auto ms = [&](const std::string& a) {
        const auto x = cpuTime.find(a);
        return x == cpuTime.end() ? 0.0 : x->second;
    };
    const double processor = ms("BM_BaselineProcessorCreate");
    std::printf("\nEditor (ms; ratio against this run's processor instantiation):\n");
    std::printf("  editor created and destroyed %.2f ms (target < 50), %.2f x the processor's"
                " instantiation (%.2f ms)\n",
                ms("BM_EditorCreate"), processor > 0.0 ? ms("BM_EditorCreate") / processor : 0.0,
                processor);
}
