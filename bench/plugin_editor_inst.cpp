// Korvo-PLG's instrument window: one window's content built and destroyed, against one
// partial page built alone (target: under 250 ms), and one change message delivered to an
// open window with all six graph editors open, against the current page's refresh alone
// (target: under 5 ms).
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/processor/DefaultKit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace korvo::plg;

std::unique_ptr<KorvoParameter> makeKit()
{
    auto model = std::make_unique<KorvoParameter>();
    DefaultKit::apply(*model);
    return model;
}

// Delivers what the notifier and JUCE's asynchronous control updates have pending.
void settle(KorvoParameter& model)
{
    for (int i = 0; i < 10; ++i) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        model.mNotify->dispatchPendingMessages();
    }
}

void BM_InstWindowBuild(benchmark::State& state)
{
    auto model = makeKit();
    for (auto _ : state) {
        auto window = std::make_unique<InstComponent>(0, model.get());
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_InstWindowBuild)->Unit(benchmark::kMillisecond);

void BM_PageBuild(benchmark::State& state)
{
    auto model = makeKit();
    for (auto _ : state) {
        auto page = std::make_unique<PeriodicPartialComponent>(0, 0, model.get(), nullptr);
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_PageBuild)->Unit(benchmark::kMillisecond);

// An instrument window with its six graph-editor windows open.
struct OpenWindow
{
    OpenWindow() : model(makeKit()), window(std::make_unique<InstComponent>(0, model.get()))
    {
        PeriodicPartialComponent& page = *window->page(0);
        for (juce::Button* b : std::initializer_list<juce::Button*>{
                 page.pitchEnvButton.get(), page.ampEnvButton.get(), page.waveShapeButton.get(),
                 page.biquad1Button.get(), page.vcfEnvButton.get(), page.vcaEnvButton.get()})
            page.buttonClicked(b);
        settle(*model);
    }
    bool allOpen() const
    {
        return window->biquadWindow && window->vcfEnvWindow && window->pitchEnvWindow &&
               window->ampEnvWindow && window->waveShapeWindow && window->vcaEnvWindow;
    }
    std::unique_ptr<KorvoParameter> model;
    std::unique_ptr<InstComponent> window;
};

void BM_ChangeMessageAllOpen(benchmark::State& state)
{
    OpenWindow w;
    if (!w.allOpen())
        state.SkipWithError("the graph-editor windows did not open");
    for (auto _ : state) {
        w.model->mNotify->post(ParamterNotify::chg_osc);
        w.model->mNotify->dispatchPendingMessages();
    }
}
BENCHMARK(BM_ChangeMessageAllOpen)->Unit(benchmark::kMillisecond);

void BM_CurrentPageRefresh(benchmark::State& state)
{
    OpenWindow w;
    PeriodicPartialComponent& page = *w.window->page(0);
    for (auto _ : state)
        page.update();
}
BENCHMARK(BM_CurrentPageRefresh)->Unit(benchmark::kMillisecond);

} // namespace

// Prints the instrument window's figures from the CPU times of this run.
void printInstWindowSummary(const std::map<std::string, double>& cpuTime)
{
    auto ms = [&](const std::string& a) {
        const auto x = cpuTime.find(a);
        return x == cpuTime.end() ? 0.0 : x->second;
    };
    auto ratio = [&](const std::string& a, const std::string& b) {
        return ms(b) > 0.0 ? ms(a) / ms(b) : 0.0;
    };
    std::printf("\nInstrument window (ms; ratios against this run's baselines):\n");
    std::printf("  window built and destroyed %.2f ms (target < 250), %.2f x one page built\n",
                ms("BM_InstWindowBuild"), ratio("BM_InstWindowBuild", "BM_PageBuild"));
    std::printf("  change message, six editors open %.3f ms (target < 5), %.2f x the current"
                " page's refresh\n",
                ms("BM_ChangeMessageAllOpen"),
                ratio("BM_ChangeMessageAllOpen", "BM_CurrentPageRefresh"));
}
