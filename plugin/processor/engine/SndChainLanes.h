// The partial chain after the oscillator for several partials side by side, one per lane
// (engine/dsp/Lanes.h): the scalar chain's operations in its order, so each lane gives the
// scalar samples bit for bit. For steady amplifiers only. Internal linkage throughout (but for
// the ChainTicks interface, which has no code), like the lanes: compiled once for SSE2 pairs
// and once, in its own translation unit, for AVX2.
#pragma once

#include "engine/dsp/ControlRuns.h"
#include "engine/dsp/Lanes.h"
#include "plugin/processor/engine/SndPartial.h"

namespace korvo::plg {

// What the lanes ask of the partials between runs of samples: how many of the next m samples
// pass without a control tick, the move over q such samples, and the units' control tick on
// the chains' fields.
class ChainTicks
{
public:
    virtual int Quiet(int m) = 0;
    virtual void Skip(int q) = 0;
    virtual void Tick() = 0;

protected:
    ~ChainTicks() = default;
};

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

// The chain of V::N steady partials with the same routing and low-pass switch, its state in
// the lanes for a whole block: Run renders samples of the buffers b[k], and at a control tick
// only what the ticks read goes out to the chains (amplifier gains, low-pass state) and what
// they set comes back (amplifier steps, low-pass coefficient, step and damping).
template <class V, int kRoute, bool kLowPass> class ChainLanes
{
public:
    using T = typename V::T;
    static constexpr int N = V::N;
    using Chain = SndPartial::Chain;
    using BiquadRun = korvo::dsp::Biquad::Run;
    using LowPassRun = korvo::dsp::StateVariableLowPass::Run;

    KORVO_LANES_INLINE explicit ChainLanes(Chain* const* c)
        : m_oscAmp(RunsOf<N, SndVCA::Run>(c, &Chain::oscAmp).p),
          m_bq1(RunsOf<N, BiquadRun>(c, &Chain::bq1).p),
          m_bq2(RunsOf<N, BiquadRun>(c, &Chain::bq2).p),
          m_lowPass(RunsOf<N, LowPassRun>(c, &Chain::lowPass).p),
          m_outAmp(RunsOf<N, SndVCA::Run>(c, &Chain::outAmp).p),
          m_level1(V::Build([&](int k) { return c[k]->level1; })),
          m_level2(V::Build([&](int k) { return c[k]->level2; }))
    {
        const double* curves[N];
        for (int k = 0; k < N; ++k)
            curves[k] = c[k]->curveTable;
        m_curves = V::MakePairTables(curves);
    }

    // Samples [i0, i0 + n) of b[k], the state in locals over the run.
    KORVO_LANES_INLINE void Run(double* const* b, int i0, int n)
    {
        AmpLanes<V> oscAmp = m_oscAmp;
        korvo::dsp::BiquadLanes<V> bq1 = m_bq1;
        korvo::dsp::BiquadLanes<V> bq2 = m_bq2;
        korvo::dsp::LowPassLanes<V> lowPass = m_lowPass;
        AmpLanes<V> outAmp = m_outAmp;
        const T level1 = m_level1;
        const T level2 = m_level2;
        const typename V::PairTables curves = m_curves;
        double* out[N];
        for (int k = 0; k < N; ++k)
            out[k] = b[k] + i0;
        for (int i = 0; i < n; ++i) {
            T x = oscAmp.Steady(V::Build([&](int k) { return out[k][i]; }));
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
            V::Each(outAmp.Steady(x), [&](int k, double v) { out[k][i] = v; });
        }
        m_oscAmp.gain = oscAmp.gain;
        m_bq1.Keep(bq1);
        m_bq2.Keep(bq2);
        m_lowPass.Keep(lowPass);
        m_outAmp.gain = outAmp.gain;
    }

    // Before the chains' control tick: what it reads.
    KORVO_LANES_INLINE void BeforeTick(Chain* const* c) const
    {
        korvo::dsp::Scatter<V>(RunsOf<N, SndVCA::Run>(c, &Chain::oscAmp).p,
                               &SndVCA::Run::envGain, m_oscAmp.gain);
        if constexpr (kLowPass)
            m_lowPass.Store(RunsOf<N, LowPassRun>(c, &Chain::lowPass).p);
        korvo::dsp::Scatter<V>(RunsOf<N, SndVCA::Run>(c, &Chain::outAmp).p,
                               &SndVCA::Run::envGain, m_outAmp.gain);
    }
    // After it: what it set.
    KORVO_LANES_INLINE void AfterTick(Chain* const* c)
    {
        m_oscAmp.step =
            korvo::dsp::Gather<V>(RunsOf<N, SndVCA::Run>(c, &Chain::oscAmp).p, &SndVCA::Run::step);
        if constexpr (kLowPass)
            m_lowPass.LoadService(RunsOf<N, LowPassRun>(c, &Chain::lowPass).p);
        m_outAmp.step =
            korvo::dsp::Gather<V>(RunsOf<N, SndVCA::Run>(c, &Chain::outAmp).p, &SndVCA::Run::step);
    }

    // The state back into the chains at the end of the block.
    KORVO_LANES_INLINE void Store(Chain* const* c) const
    {
        m_oscAmp.Store(RunsOf<N, SndVCA::Run>(c, &Chain::oscAmp).p);
        m_bq1.Store(RunsOf<N, BiquadRun>(c, &Chain::bq1).p);
        m_bq2.Store(RunsOf<N, BiquadRun>(c, &Chain::bq2).p);
        m_lowPass.Store(RunsOf<N, LowPassRun>(c, &Chain::lowPass).p);
        m_outAmp.Store(RunsOf<N, SndVCA::Run>(c, &Chain::outAmp).p);
    }

private:
    AmpLanes<V> m_oscAmp;
    korvo::dsp::BiquadLanes<V> m_bq1;
    korvo::dsp::BiquadLanes<V> m_bq2;
    korvo::dsp::LowPassLanes<V> m_lowPass;
    AmpLanes<V> m_outAmp;
    T m_level1;
    T m_level2;
    typename V::PairTables m_curves;
};

// A block of the chains in c over b[k][0, n) in runs between control ticks, the state in the
// lanes throughout.
template <class V, int kRoute, bool kLowPass>
void DriveChainLanes(double* const* b, int n, SndPartial::Chain* const* c, ChainTicks& ticks)
{
    ChainLanes<V, kRoute, kLowPass> lanes(c);
    korvo::dsp::RunBetweenTicks(
        n, [&](int m) { return ticks.Quiet(m); },
        [&](int i, int count) { lanes.Run(b, i, count); }, [&](int q) { ticks.Skip(q); },
        [&] {
            lanes.BeforeTick(c);
            ticks.Tick();
            lanes.AfterTick(c);
        });
    lanes.Store(c);
}

// DriveChainLanes for every routing and low-pass switch, by [route][low-pass on].
using LanesDrive = void (*)(double* const*, int, SndPartial::Chain* const*, ChainTicks&);
struct LanesDrives
{
    LanesDrive drive[kRoutings][2];
};
template <class V, int... kRoute> constexpr LanesDrives MakeLanesDrives()
{
    return {{{DriveChainLanes<V, kRoute, false>, DriveChainLanes<V, kRoute, true>}...}};
}
template <class V> constexpr LanesDrives AllLanesDrives()
{
    return MakeLanesDrives<V, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>();
}

} // namespace

// The chains of four steady partials with the same routing and low-pass switch side by side
// in AVX2 (a translation unit of its own; only where HasFourLanes() holds).
void DriveChainFour(int route, bool lowPass, double* const* b, int n, SndPartial::Chain* const* c,
                    ChainTicks& ticks);
// The same for eight partials in AVX-512 (only where HasEightLanes() holds).
void DriveChainEight(int route, bool lowPass, double* const* b, int n, SndPartial::Chain* const* c,
                     ChainTicks& ticks);

} // namespace korvo::plg
