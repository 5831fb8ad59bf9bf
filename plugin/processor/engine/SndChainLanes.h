// The partial chain after the oscillator for several partials side by side, one per lane
// (engine/dsp/Lanes.h): the scalar chain's operations in its order, so each lane gives the
// scalar samples bit for bit. For steady amplifiers only. Internal linkage throughout, like
// the lanes: compiled once for SSE2 pairs and once, in its own translation unit, for AVX2.
#pragma once

#include "engine/dsp/Lanes.h"
#include "plugin/processor/engine/SndPartial.h"

namespace korvo::plg {
namespace {

// Routings: kSerial or kParallel + (biquad 1 on) * 4 + (curve on) * 2 + (biquad 2 on).
constexpr int kSerial = 0;
constexpr int kParallel = 8;
constexpr int kRoutings = 16;
constexpr bool kBiquad1(int route)
{
    return (route & 4) != 0;
}
constexpr bool kCurve(int route)
{
    return (route & 2) != 0;
}
constexpr bool kBiquad2(int route)
{
    return (route & 1) != 0;
}

// SndVCA::Run::Steady per lane.
template <class V> struct AmpLanes
{
    using T = typename V::T;
    T gain, step, level;
    KORVO_LANES_INLINE explicit AmpLanes(const SndVCA::Run* const* r)
        : gain(korvo::dsp::Gather<V>(r, &SndVCA::Run::envGain)),
          step(korvo::dsp::Gather<V>(r, &SndVCA::Run::step)),
          level(korvo::dsp::Gather<V>(r, &SndVCA::Run::levelCur))
    {
    }
    T Steady(T x)
    {
        x = V::Mul(x, V::Mul(gain, level));
        gain = V::Add(gain, step);
        return x;
    }
    KORVO_LANES_INLINE void Store(SndVCA::Run* const* r) const
    {
        korvo::dsp::Scatter<V>(r, &SndVCA::Run::envGain, gain);
    }
};

// The N chains' runs of one unit, as pointers.
template <int N, class Run> struct RunsOf
{
    Run* p[N];
    template <class Field>
    KORVO_LANES_INLINE RunsOf(SndPartial::Chain* const* c, Field SndPartial::Chain::*field)
    {
        for (int k = 0; k < N; ++k)
            p[k] = &(c[k]->*field);
    }
};

// The chain of V::N steady partials with the same routing and low-pass switch over
// b[k][0, n).
template <class V, int kRoute, bool kLowPass>
void RunChainLanes(double* const* b, int n, SndPartial::Chain* const* c)
{
    using T = typename V::T;
    constexpr int N = V::N;
    using Chain = SndPartial::Chain;
    using BiquadRun = korvo::dsp::Biquad::Run;
    using LowPassRun = korvo::dsp::StateVariableLowPass::Run;
    const RunsOf<N, SndVCA::Run> oscRuns(c, &Chain::oscAmp);
    const RunsOf<N, BiquadRun> bq1Runs(c, &Chain::bq1);
    const RunsOf<N, BiquadRun> bq2Runs(c, &Chain::bq2);
    const RunsOf<N, LowPassRun> lowPassRuns(c, &Chain::lowPass);
    const RunsOf<N, SndVCA::Run> outRuns(c, &Chain::outAmp);
    AmpLanes<V> oscAmp(oscRuns.p);
    korvo::dsp::BiquadLanes<V> bq1(bq1Runs.p);
    korvo::dsp::BiquadLanes<V> bq2(bq2Runs.p);
    korvo::dsp::LowPassLanes<V> lowPass(lowPassRuns.p);
    AmpLanes<V> outAmp(outRuns.p);
    const double* curves[N];
    for (int k = 0; k < N; ++k)
        curves[k] = c[k]->curveTable;
    const T level1 = V::Build([&](int k) { return c[k]->level1; });
    const T level2 = V::Build([&](int k) { return c[k]->level2; });
    for (int i = 0; i < n; ++i) {
        T x = oscAmp.Steady(V::Build([&](int k) { return b[k][i]; }));
        if constexpr (kRoute < kParallel) {
            if constexpr (kBiquad1(kRoute))
                x = bq1.Filtering(x);
            if constexpr (kCurve(kRoute))
                x = korvo::dsp::CurveLanes<V>(x, curves);
            if constexpr (kBiquad2(kRoute))
                x = bq2.Filtering(x);
        } else {
            T a = x;
            if constexpr (kBiquad1(kRoute))
                a = V::Mul(level1, bq1.Filtering(x));
            if constexpr (kBiquad2(kRoute))
                a = V::Add(a, V::Mul(level2, bq2.Filtering(x)));
            if constexpr (kCurve(kRoute))
                a = korvo::dsp::CurveLanes<V>(a, curves);
            x = a;
        }
        if constexpr (kLowPass)
            x = lowPass.Process(x);
        V::Each(outAmp.Steady(x), [&](int k, double v) { b[k][i] = v; });
    }
    oscAmp.Store(oscRuns.p);
    bq1.Store(bq1Runs.p);
    bq2.Store(bq2Runs.p);
    lowPass.Store(lowPassRuns.p);
    outAmp.Store(outRuns.p);
}

// RunChainLanes for every routing and low-pass switch, by [route][low-pass on].
using LanesLoop = void (*)(double* const*, int, SndPartial::Chain* const*);
struct LanesLoops
{
    LanesLoop loop[kRoutings][2];
};
template <class V, int... kRoute> constexpr LanesLoops MakeLanesLoops()
{
    return {{{RunChainLanes<V, kRoute, false>, RunChainLanes<V, kRoute, true>}...}};
}
template <class V> constexpr LanesLoops AllLanesLoops()
{
    return MakeLanesLoops<V, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>();
}

} // namespace

// Whether this processor (and build) has the four-lane chains, and the chains of four steady
// partials with the same routing and low-pass switch side by side in AVX2 (a translation unit
// of its own).
bool HasFourLanes();
void RunChainFour(int route, bool lowPass, double* const* b, int n, SndPartial::Chain* const* c);

} // namespace korvo::plg
