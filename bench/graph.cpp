// The editor's graphs painted through the JUCE adaptor into a 600 x 400 image: the default
// level lists and a 20 s list of ten points at 0.5 ms, 2 s and 10 s spans, on a linear and
// a logarithmic axis; and the wave monitor over a full capture buffer at 2 s and 10 s.
// Each figure is quoted as a ratio to the 2 s draw of the same graph in the same run.
#include "app/editor/model/EditorGlobals.h"
#include "app/graph/BreakpointEdit.h"
#include "app/graph/DrawWave.h"
#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/TimeView.h"
#include "engine/model/DefaultVoiceParam.h"
#include "engine/synth/WaveCapture.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

const double kSpans[] = {0.0005, 2.0, 10.0};

struct Lists
{
    ControlPointList active;
    ControlPointList secondary;
    ControlPointList* array[1] = {&secondary};
};

// kind 0: the level graph's defaults (output and oscillator amplitude); 1: ten points over
// 20 s, twice.
void fill(Lists& l, int kind)
{
    if (kind == 0) {
        l.active.AddPoint(InitVCAAmp1stBpTime, InitVCAAmp1stBpLevel, true, false);
        l.active.AddPoint(InitVCAAmp3rdBpTime, InitVCAAmp3rdBpLevel, false, true);
        l.secondary.AddPoint(InitAmp1stBpTime, InitAmp1stBpLevel, true, false);
        return;
    }
    for (ControlPointList* list : {&l.active, &l.secondary})
        for (int i = 0; i < 10; ++i)
            list->AddPoint(i == 0 ? 1e-5 : i * 20.0 / 9, i % 2 ? 0.01 : 0.9, i == 0, false);
}

void BM_Graph(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const double span = kSpans[state.range(1)];
    const bool log = state.range(2) != 0;
    Lists lists;
    fill(lists, kind);
    TESSELDRAWENV env;
    env.bMode = 1;
    env.lClientX = 600;
    env.lClientY = 400;
    env.m_cpList = &lists.active;
    env.m_cpArray = lists.array;
    env.m_numOfEnv = 1;
    env.m_bDrawAll = 1;
    env.m_minValueY = log ? 1e-5 : 0.0;
    env.m_maxValueY = 1.0;
    env.m_bYLog = log ? 1 : 0;
    gCurEditPartialId = 0;
    gRange = span;
    gScrollPos = kind == 0 ? 0 : 44100 * 9; // the long list is shown from 9 s on
    InitGraph(&env, {});
    SetXRangeEnv(&env, span);
    juce::Image image(juce::Image::ARGB, 600, 400, true);
    const korvo::graph::Rect bounds{0, 0, 600, 400};
    for (auto _ : state) {
        juce::Graphics g(image);
        korvo::graph::JuceGraphicsContext context(g);
        korvo::graph::ContextScope scope(context);
        korvo::graph::setDefaultLineWidth(1.0);
        InitGraph(&env, bounds);
        InitGraph2(&env, bounds);
        DrawEnv_OnDraw(&env, bounds);
    }
    gScrollPos = 0;
}
BENCHMARK(BM_Graph)
    ->ArgNames({"list", "span", "log"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_Monitor(benchmark::State& state)
{
    const double span = kSpans[state.range(0)];
    AllocWaveBuffer();
    for (int j = 0; j < gWaveLength; ++j)
        gWave[j].store(0.8 * std::sin(j * 0.01) * std::exp(-j / 200000.0));
    TESSELDRAWWAVE p;
    gRange = span;
    LayoutWave(&p, 600, 200, span);
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        korvo::graph::JuceGraphicsContext context(g);
        korvo::graph::ContextScope scope(context);
        DrawWave_OnDraw(&p, {0, 0, 600, 200});
    }
    FreeWaveBuffer();
}
BENCHMARK(BM_Monitor)->ArgName("span")->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);

// Keeps each run's CPU time by name for the ratios printed at the end.
class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "median")
                cpuNs[r.run_name.str()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuNs;
};

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();

    const auto time = [&](const std::string& name) {
        const auto it = summary.cpuNs.find(name);
        return it == summary.cpuNs.end() ? NAN : it->second;
    };
    const char* spanNames[] = {"0.5 ms", "2 s", "10 s"};
    std::printf("\nGraph draws as a ratio to the 2 s draw of the same graph (goal <= 3):\n");
    for (int list : {0, 1})
        for (int log : {0, 1}) {
            const auto name = [&](int span) {
                return "BM_Graph/list:" + std::to_string(list) + "/span:" + std::to_string(span) +
                       "/log:" + std::to_string(log);
            };
            const double base = time(name(1));
            std::printf("  %-9s %-4s 2 s = %7.1f us:", list ? "ten/20 s" : "defaults",
                        log ? "log" : "lin", base);
            for (int span : {0, 2})
                std::printf("  %s %.2f x", spanNames[span], time(name(span)) / base);
            std::printf("\n");
        }
    const double monitor2 = time("BM_Monitor/span:1");
    std::printf("Monitor, full buffer: 2 s = %.1f us, 10 s = %.2f x (goal <= 6)\n", monitor2,
                time("BM_Monitor/span:2") / monitor2);
    return 0;
}
