// Korvo-PLG's graph editors and point tables: paints of each envelope editor at the 200 ms
// and the 0.5 ms span, linear and log (targets: a 0.5 ms paint at most twice its 200 ms
// paint), the biquad plot, the wave-shape editor with 64 points, and a table refresh of 10
// and of 1000 rows (target: about the same).
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/FreqEnvDraw.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "plugin/processor/DefaultKit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace korvo::plg;

// 64 points over the whole 10 s, values swinging across the range.
void fill64(ParamEnvelope& env, float lo, float hi)
{
    env.mPoints.clearQuick();
    for (int i = 0; i < 64; ++i)
        env.mPoints.add({i * 10000.0f / 64.0f, i % 2 ? hi : lo + (hi - lo) * 0.25f * float(i % 4)});
}

std::unique_ptr<KorvoParameter> makeModel()
{
    auto model = std::make_unique<KorvoParameter>();
    DefaultKit::apply(*model);
    ParameterPartial& p = *model->mInst[0]->mPartial[0];
    fill64(*p.mOsc->mAmpEnv, -90.0f, 0.0f);
    fill64(*p.mVca->mVcaEnv, -60.0f, -3.0f);
    fill64(*p.mVcf->mVcfEnv, 30.0f, 8000.0f);
    fill64(*p.mOsc->mPitchEnv, 0.2f, 60.0f);
    auto& shape = p.mOsc->mWaveShape->mPoints;
    shape.clearQuick();
    for (int i = 0; i < 64; ++i)
        shape.add({-1.0f + 2.0f * float(i) / 63.0f, std::sin(float(i) * 0.4f) * 0.9f});
    return model;
}

void paintOnce(juce::Component& c, juce::Image& image)
{
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
}

// Arguments: time index (8 = 200 ms, 0 = 0.5 ms), log axis.
template <typename Editor> void paintEnvelope(benchmark::State& state, Editor& editor)
{
    editor.mTimeIndex = int(state.range(0));
    if constexpr (!std::is_same_v<Editor, AmpEnvDraw>)
        editor.mLog = state.range(1) != 0;
    editor.update();
    editor.refreshGraph();
    // Scrolled to the middle of the envelope, where the curves cross the view.
    editor.mViewport->setViewPositionProportionately(0.5, 0.0);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    paintOnce(editor, image); // fonts and glyphs loaded outside the timing
    for (auto _ : state)
        paintOnce(editor, image);
}

void BM_PaintAmp(benchmark::State& state)
{
    auto model = makeModel();
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    paintEnvelope(state, editor);
}
BENCHMARK(BM_PaintAmp)->Args({8, 0})->Args({0, 0})->Unit(benchmark::kMillisecond);

void BM_PaintFreq(benchmark::State& state)
{
    auto model = makeModel();
    FreqEnvDraw editor(0, 0, model.get());
    paintEnvelope(state, editor);
}
BENCHMARK(BM_PaintFreq)->ArgsProduct({{8, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_PaintPitch(benchmark::State& state)
{
    auto model = makeModel();
    PitchEnvDraw editor(0, 0, model.get());
    paintEnvelope(state, editor);
}
BENCHMARK(BM_PaintPitch)->ArgsProduct({{8, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_PaintBiquad(benchmark::State& state)
{
    auto model = makeModel();
    BiquadDraw editor(0, 0, model.get(), 0);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    paintOnce(editor, image); // fonts and glyphs loaded outside the timing
    for (auto _ : state)
        paintOnce(editor, image);
}
BENCHMARK(BM_PaintBiquad)->Unit(benchmark::kMillisecond);

void BM_PaintWaveShape64(benchmark::State& state)
{
    auto model = makeModel();
    WaveShapeDraw editor(0, 0, model.get());
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    paintOnce(editor, image); // fonts and glyphs loaded outside the timing
    for (auto _ : state)
        paintOnce(editor, image);
}
BENCHMARK(BM_PaintWaveShape64)->Unit(benchmark::kMillisecond);

// A change message reaching a table: updateContent, then the paint of its visible rows.
void BM_TableRefresh(benchmark::State& state)
{
    auto model = makeModel();
    ParamEnvelope& env = *model->mInst[0]->mPartial[0]->mVca->mVcaEnv;
    env.mPoints.clearQuick();
    for (int i = 0; i < int(state.range(0)); ++i)
        env.mPoints.add({float(i), -float(i % 100)});
    TableLevelEnvComponent table(0, 0, model.get(), ParamEnvelope::env_vca);
    table.setSize(220, 200);
    juce::Image image(juce::Image::ARGB, 220, 200, true);
    paintOnce(table, image);
    for (auto _ : state) {
        table.changeListenerCallback(nullptr);
        paintOnce(table, image);
    }
}
BENCHMARK(BM_TableRefresh)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// Prints the editors' figures from the CPU times of this run.
void printEditorGraphSummary(const std::map<std::string, double>& cpuTime)
{
    auto ratio = [&](const std::string& a, const std::string& b) {
        const auto x = cpuTime.find(a), y = cpuTime.find(b);
        return x == cpuTime.end() || y == cpuTime.end() ? 0.0 : x->second / y->second;
    };
    auto ms = [&](const std::string& a) {
        const auto x = cpuTime.find(a);
        return x == cpuTime.end() ? 0.0 : x->second;
    };
    std::printf("\nGraph editors (ms per paint; ratios against the 200 ms span of this run):\n");
    const struct
    {
        const char* name;
        const char* label;
    } paints[] = {{"BM_PaintAmp/8/0", "amplitude, linear"},
                  {"BM_PaintFreq/8/0", "frequency, linear"},
                  {"BM_PaintFreq/8/1", "frequency, log"},
                  {"BM_PaintPitch/8/0", "pitch, linear"},
                  {"BM_PaintPitch/8/1", "pitch, log"}};
    for (const auto& p : paints) {
        std::string fast = p.name;
        fast.replace(fast.find("/8/"), 3, "/0/");
        std::printf("  %-18s 200 ms %.3f, 0.5 ms %.3f: ratio %.2f (target <= 2)\n", p.label,
                    ms(p.name), ms(fast), ratio(fast, p.name));
    }
    std::printf("  biquad plot %.3f ms, wave shape (64 points) %.3f ms\n", ms("BM_PaintBiquad"),
                ms("BM_PaintWaveShape64"));
    std::printf("  table refresh 10 rows %.3f ms, 1000 rows %.3f ms: ratio %.2f (target about 1)\n",
                ms("BM_TableRefresh/10"), ms("BM_TableRefresh/1000"),
                ratio("BM_TableRefresh/1000", "BM_TableRefresh/10"));
}
