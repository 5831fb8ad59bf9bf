// Cost per sample of the signal units a voice is built from: table oscillator, biquad,
// state-variable low-pass (with its 16-sample coefficient service), wave shaper and envelope
// service. Each benchmark reports "s/sample" (12.3n = 12.3 ns); compare them with each other and
// with the engine benchmark of the same run.
#include "engine/dsp/Biquad.h"
#include "engine/dsp/StateVariableLowPass.h"
#include "engine/dsp/TableOsc.h"
#include "engine/dsp/XorShiftNoise.h"
#include "engine/model/PartialParam.h"
#include "engine/synth/SndEnv.h"
#include "engine/synth/SndVCA.h"
#include "engine/synth/SndWaveShaping.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBlock = 512;

void perSample(benchmark::State& state)
{
    // Iteration-invariant rate, inverted: seconds per sample (printed as e.g. "12.3n").
    state.counters["s/sample"] = benchmark::Counter(
        kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<double> noiseBlock()
{
    korvo::dsp::XorShiftNoise n;
    std::vector<double> b(kBlock);
    n.Fill(b.data(), kBlock);
    return b;
}

void BM_TableOsc(benchmark::State& state)
{
    korvo::dsp::TableOsc osc(int(state.range(0)));
    osc.Start(220.0, 0.0, 220.0);
    std::vector<double> out(kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            if ((i & 15) == 0) {
                osc.Service(220.0);
            }
            out[i] = osc.Generate(0.3);
        }
        benchmark::DoNotOptimize(out.data());
    }
    perSample(state);
}
BENCHMARK(BM_TableOsc)
    ->Arg(korvo::dsp::TableOsc::Sine)
    ->Arg(korvo::dsp::TableOsc::Saw)
    ->Arg(korvo::dsp::TableOsc::Square)
    ->ArgName("type");

void BM_Biquad(benchmark::State& state)
{
    korvo::dsp::Biquad bq;
    bq.SetParam(int(state.range(0)), 1200.0, 2.0, 1.5);
    std::vector<double> in = noiseBlock(), out(kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = bq.Filtering(in[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    perSample(state);
}
BENCHMARK(BM_Biquad)
    ->Arg(korvo::dsp::Biquad::LowPass)
    ->Arg(korvo::dsp::Biquad::Peaking)
    ->ArgName("type");

void BM_LowPass(benchmark::State& state)
{
    korvo::dsp::StateVariableLowPass f;
    f.Begin(1000.0);
    std::vector<double> in = noiseBlock(), out(kBlock);
    double cutoff = 1000.0;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            if ((i & 15) == 0) {
                cutoff = cutoff > 6000.0 ? 500.0 : cutoff * 1.01;
                f.Service(cutoff, 2.0);
            }
            out[i] = f.Process(in[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    perSample(state);
}
BENCHMARK(BM_LowPass);

void BM_Shaper(benchmark::State& state)
{
    WaveShapingParam w;
    const double pts[][2] = {{-1, -1}, {-0.3, -0.6}, {0.2, 0.7}, {1, 1}};
    for (const auto& p : pts) {
        auto cp = std::make_shared<ControlPoint>();
        cp->valueXWS(p[0]);
        cp->valueY(p[1]);
        w.m_controlPoints.list.push_back(cp);
    }
    SndWaveShaping ws;
    ws.SetParam(&w);
    ws.Start();
    std::vector<double> in = noiseBlock(), out(kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = ws.Convert(in[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    perSample(state);
}
BENCHMARK(BM_Shaper);

// An output amplitude stage on a long two-segment envelope: per sample one envelope step,
// one service (segment line evaluation) every 16 samples.
void BM_EnvelopeService(benchmark::State& state)
{
    EnvParam p;
    p.m_controlPoints.list = {std::make_shared<ControlPoint>(0, 1e-05),
                              std::make_shared<ControlPoint>(441, 1.0),
                              std::make_shared<ControlPoint>(1 << 30, 1e-05)};
    SndVCA vca;
    vca.SetParam(&p, true);
    vca.Start(false);
    std::vector<double> buf(kBlock, 0.5);
    for (auto _ : state) {
        vca.Generate(buf.data(), kBlock, 1.0);
        benchmark::DoNotOptimize(buf.data());
    }
    perSample(state);
}
BENCHMARK(BM_EnvelopeService);

} // namespace
