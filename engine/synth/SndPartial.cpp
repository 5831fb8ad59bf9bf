#include "engine/synth/SndPartial.h"

#include "engine/model/PartialParam.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Everything of the chain after the oscillator, held in locals over a run of samples.
struct SndPartial::Chain
{
    SndVCA::Run oscAmp;
    korvo::dsp::Biquad::Run bq1;
    korvo::dsp::Biquad::Run bq2;
    const SndWaveShaping* curve;
    double level1;
    double level2;
    korvo::dsp::StateVariableLowPass::Run lowPass;
    SndVCA::Run outAmp;
};

// How a block runs: the routing loop and which units take part.
struct SndPartial::Plan
{
    int route;
    bool lowPass;
    bool silent;
    bool operator==(const Plan& o) const
    {
        return route == o.route && lowPass == o.lowPass && silent == o.silent;
    }
};

namespace {

using BiquadRun = korvo::dsp::Biquad::Run;
using LowPassRun = korvo::dsp::StateVariableLowPass::Run;

using Chain = SndPartial::Chain;

// Routings: kSerial + (biquad 1 on) * 4 + (curve on) * 2 + (biquad 2 on); kParallel +
// (curve on). Serial with everything bypassed also stands for any unknown routing.
constexpr int kSerial = 0;
constexpr int kParallel = 8;
constexpr int kRoutings = 10;

template <int kRoute>
inline double Route(double x, BiquadRun& bq1, BiquadRun& bq2, const SndWaveShaping& curve,
                    double l1, double l2)
{
    if constexpr (kRoute < kParallel) {
        if constexpr ((kRoute & 4) != 0) {
            x = bq1.Filtering(x);
        }
        if constexpr ((kRoute & 2) != 0) {
            x = curve.Convert(x);
        }
        if constexpr ((kRoute & 1) != 0) {
            x = bq2.Filtering(x);
        }
        return x;
    } else {
        // Both filters always run in this routing; their bypass flags are not consulted.
        double y = bq1.Filtering(x) * l1 + bq2.Filtering(x) * l2;
        if constexpr (kRoute == kParallel + 1) {
            y = curve.Convert(y);
        }
        return y;
    }
}

// How the output amplitude stage runs over a run of samples.
enum OutMode
{
    kOutSteady = 0,
    kOutFading = 1,
    kOutSilent = 2,
};

// The chain after the oscillator over b[0, n), one sample through every unit before the next:
// the units' feedback paths (biquads, low-pass, gain ramps) then overlap instead of each
// waiting on its own latency in a pass of its own. The oscillator amplitude stage is never
// cut short, so it never fades.
template <int kRoute, bool kLowPass, int kOut> void RunChain(double* b, int n, Chain& c)
{
    SndVCA::Run oscAmp = c.oscAmp;
    BiquadRun bq1 = c.bq1;
    BiquadRun bq2 = c.bq2;
    const SndWaveShaping& curve = *c.curve;
    const double l1 = c.level1;
    const double l2 = c.level2;
    LowPassRun lowPass = c.lowPass;
    SndVCA::Run outAmp = c.outAmp;
    for (int i = 0; i < n; ++i) {
        double x = oscAmp.Steady(b[i]);
        x = Route<kRoute>(x, bq1, bq2, curve, l1, l2);
        if constexpr (kLowPass) {
            x = lowPass.Process(x);
        }
        if constexpr (kOut == kOutSteady) {
            x = outAmp.Steady(x);
        } else if constexpr (kOut == kOutFading) {
            x = outAmp.Sample(x);
        } else {
            x = 0.0;
        }
        b[i] = x;
    }
    c.oscAmp = oscAmp;
    c.bq1 = bq1;
    c.bq2 = bq2;
    c.lowPass = lowPass;
    c.outAmp = outAmp;
}

using ChainLoop = void (*)(double*, int, Chain&);
struct ChainLoops
{
    ChainLoop loop[2][3]; // [low-pass on][output mode]
};
template <int kRoute> constexpr ChainLoops MakeLoops()
{
    return {{{RunChain<kRoute, false, 0>, RunChain<kRoute, false, 1>, RunChain<kRoute, false, 2>},
             {RunChain<kRoute, true, 0>, RunChain<kRoute, true, 1>, RunChain<kRoute, true, 2>}}};
}
constexpr ChainLoops kLoops[kRoutings] = {
    MakeLoops<0>(), MakeLoops<1>(), MakeLoops<2>(), MakeLoops<3>(), MakeLoops<4>(),
    MakeLoops<5>(), MakeLoops<6>(), MakeLoops<7>(), MakeLoops<8>(), MakeLoops<9>(),
};

#if defined(__SSE2__)
// Two partials' chains side by side, one in each half of an SSE2 register: the same
// operations in the same order as RunChain, so each half gives RunChain's samples bit for bit.
// The curve is a table lookup, done per half.
struct Pair
{
    __m128d v;
    static Pair Of(double a, double b) { return {_mm_set_pd(b, a)}; }
    double Lo() const { return _mm_cvtsd_f64(v); }
    double Hi() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};
inline __m128d Mul(__m128d a, __m128d b)
{
    return _mm_mul_pd(a, b);
}
inline __m128d Add(__m128d a, __m128d b)
{
    return _mm_add_pd(a, b);
}
inline __m128d Sub(__m128d a, __m128d b)
{
    return _mm_sub_pd(a, b);
}
#define KORVO_PAIR(field) _mm_set_pd(c1.field, c0.field)

struct AmpPair
{
    __m128d lv, st, depth, lvl, fg;
    AmpPair(const SndVCA::Run& a, const SndVCA::Run& b)
        : lv(_mm_set_pd(b.lv, a.lv)), st(_mm_set_pd(b.st, a.st)),
          depth(_mm_set_pd(b.depth, a.depth)), lvl(_mm_set_pd(b.lvl, a.lvl)),
          fg(_mm_set_pd(b.fg, a.fg))
    {
    }
    __m128d Steady(__m128d x)
    {
        const __m128d y = Mul(Mul(Mul(Mul(lv, depth), lvl), fg), x);
        lv = Add(lv, st);
        return y;
    }
    void Store(SndVCA::Run& a, SndVCA::Run& b) const
    {
        a.lv = Pair{lv}.Lo();
        b.lv = Pair{lv}.Hi();
    }
};

struct BiquadPair
{
    __m128d c0, c1, c2, d1, d2, x1, x2, y1, y2, gain;
    BiquadPair(const BiquadRun& a, const BiquadRun& b)
        : c0(_mm_set_pd(b.c0, a.c0)), c1(_mm_set_pd(b.c1, a.c1)), c2(_mm_set_pd(b.c2, a.c2)),
          d1(_mm_set_pd(b.d1, a.d1)), d2(_mm_set_pd(b.d2, a.d2)), x1(_mm_set_pd(b.x1, a.x1)),
          x2(_mm_set_pd(b.x2, a.x2)), y1(_mm_set_pd(b.y1, a.y1)), y2(_mm_set_pd(b.y2, a.y2)),
          // An unscaled output times 1.0 is the output itself.
          gain(_mm_set_pd(b.scale ? b.gain : 1.0, a.scale ? a.gain : 1.0))
    {
    }
    __m128d Filtering(__m128d x)
    {
        const __m128d y =
            Sub(Sub(Add(Add(Mul(c0, x), Mul(c1, x1)), Mul(c2, x2)), Mul(d1, y1)), Mul(d2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return Mul(y, gain);
    }
    void Store(BiquadRun& a, BiquadRun& b) const
    {
        a.x1 = Pair{x1}.Lo();
        b.x1 = Pair{x1}.Hi();
        a.x2 = Pair{x2}.Lo();
        b.x2 = Pair{x2}.Hi();
        a.y1 = Pair{y1}.Lo();
        b.y1 = Pair{y1}.Hi();
        a.y2 = Pair{y2}.Lo();
        b.y2 = Pair{y2}.Hi();
    }
};

struct LowPassPair
{
    __m128d low, band, fCur, fStep, damping;
    LowPassPair(const LowPassRun& a, const LowPassRun& b)
        : low(_mm_set_pd(b.low, a.low)), band(_mm_set_pd(b.band, a.band)),
          fCur(_mm_set_pd(b.fCur, a.fCur)), fStep(_mm_set_pd(b.fStep, a.fStep)),
          damping(_mm_set_pd(b.damping, a.damping))
    {
    }
    __m128d Process(__m128d x)
    {
        low = Add(low, Mul(fCur, band));
        const __m128d high = Sub(Sub(x, low), Mul(damping, band));
        band = Add(band, Mul(fCur, high));
        fCur = Add(fCur, fStep);
        // Below 0 becomes 0; NaN stays, as in the scalar filter.
        fCur = _mm_andnot_pd(_mm_cmplt_pd(fCur, _mm_setzero_pd()), fCur);
        return low;
    }
    void Store(LowPassRun& a, LowPassRun& b) const
    {
        a.low = Pair{low}.Lo();
        b.low = Pair{low}.Hi();
        a.band = Pair{band}.Lo();
        b.band = Pair{band}.Hi();
        a.fCur = Pair{fCur}.Lo();
        b.fCur = Pair{fCur}.Hi();
    }
};

// mask ? a : b.
inline __m128d Select(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// SndWaveShaping::Convert in both halves: the same interpolation, its special cases chosen by
// masks; the table index is kept inside the table for the halves they replace.
inline __m128d Curve(__m128d x, const SndWaveShaping& a, const SndWaveShaping& b)
{
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d minusOne = _mm_set1_pd(-1.0);
    const __m128d within = _mm_min_pd(_mm_max_pd(x, minusOne), one); // NaN gives -1
    const __m128d pos = Mul(Add(within, one), _mm_set1_pd(50.0));
    const __m128i index = _mm_cvttpd_epi32(pos);
    const int i0 = std::min(_mm_cvtsi128_si32(index), SndWaveShaping::kTableSize - 2);
    const int i1 =
        std::min(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1)), SndWaveShaping::kTableSize - 2);
    const __m128d lo = _mm_set_pd(b.convert[i1], a.convert[i0]);
    const __m128d hi = _mm_set_pd(b.convert[i1 + 1], a.convert[i0 + 1]);
    __m128d y = Add(lo, Mul(Sub(pos, _mm_cvtepi32_pd(index)), Sub(hi, lo)));
    // Index past the last interval, or x >= 1: 1; x <= -1: -1; NaN: 0.
    y = Select(_mm_or_pd(_mm_cmpge_pd(x, one), _mm_cmpge_pd(pos, _mm_set1_pd(100.0))), one, y);
    y = Select(_mm_cmple_pd(x, minusOne), minusOne, y);
    return _mm_andnot_pd(_mm_cmpunord_pd(x, x), y);
}

template <int kRoute>
inline __m128d RoutePair(__m128d x, BiquadPair& bq1, BiquadPair& bq2, const SndWaveShaping& ca,
                         const SndWaveShaping& cb, __m128d l1, __m128d l2)
{
    if constexpr (kRoute < kParallel) {
        if constexpr ((kRoute & 4) != 0) {
            x = bq1.Filtering(x);
        }
        if constexpr ((kRoute & 2) != 0) {
            x = Curve(x, ca, cb);
        }
        if constexpr ((kRoute & 1) != 0) {
            x = bq2.Filtering(x);
        }
        return x;
    } else {
        __m128d y = Add(Mul(bq1.Filtering(x), l1), Mul(bq2.Filtering(x), l2));
        if constexpr (kRoute == kParallel + 1) {
            y = Curve(y, ca, cb);
        }
        return y;
    }
}

// RunChain for two partials with the same routing, low-pass switch and a steady (or silent)
// output stage.
template <int kRoute, bool kLowPass, int kOut>
void RunChainPair(double* b0, double* b1, int n, Chain& c0, Chain& c1)
{
    AmpPair oscAmp(c0.oscAmp, c1.oscAmp);
    BiquadPair bq1(c0.bq1, c1.bq1);
    BiquadPair bq2(c0.bq2, c1.bq2);
    const SndWaveShaping& ca = *c0.curve;
    const SndWaveShaping& cb = *c1.curve;
    const __m128d l1 = KORVO_PAIR(level1);
    const __m128d l2 = KORVO_PAIR(level2);
    LowPassPair lowPass(c0.lowPass, c1.lowPass);
    AmpPair outAmp(c0.outAmp, c1.outAmp);
    for (int i = 0; i < n; ++i) {
        __m128d x = oscAmp.Steady(_mm_set_pd(b1[i], b0[i]));
        x = RoutePair<kRoute>(x, bq1, bq2, ca, cb, l1, l2);
        if constexpr (kLowPass) {
            x = lowPass.Process(x);
        }
        if constexpr (kOut == kOutSteady) {
            x = outAmp.Steady(x);
        } else {
            x = _mm_setzero_pd();
        }
        _mm_storel_pd(b0 + i, x);
        _mm_storeh_pd(b1 + i, x);
    }
    oscAmp.Store(c0.oscAmp, c1.oscAmp);
    bq1.Store(c0.bq1, c1.bq1);
    bq2.Store(c0.bq2, c1.bq2);
    lowPass.Store(c0.lowPass, c1.lowPass);
    outAmp.Store(c0.outAmp, c1.outAmp);
}
#undef KORVO_PAIR

using PairLoop = void (*)(double*, double*, int, Chain&, Chain&);
struct PairLoops
{
    PairLoop loop[2][2]; // [low-pass on][silent output]
};
template <int kRoute> constexpr PairLoops MakePairLoops()
{
    return {{{RunChainPair<kRoute, false, kOutSteady>, RunChainPair<kRoute, false, kOutSilent>},
             {RunChainPair<kRoute, true, kOutSteady>, RunChainPair<kRoute, true, kOutSilent>}}};
}
constexpr PairLoops kPairLoops[kRoutings] = {
    MakePairLoops<0>(), MakePairLoops<1>(), MakePairLoops<2>(), MakePairLoops<3>(),
    MakePairLoops<4>(), MakePairLoops<5>(), MakePairLoops<6>(), MakePairLoops<7>(),
    MakePairLoops<8>(), MakePairLoops<9>(),
};
#endif

} // namespace

bool SndPartial::IsNop() const
{
    return m_param == nullptr || m_param->m_type == NOP;
}

void SndPartial::SetParam(int slot, PartialParam* p)
{
    m_param = p;
    if (p->m_type == NOP)
        return;
    MakeVCFCutoffTablePartial(slot, index, static_cast<float>(p->m_vcfParam.m_offsetFreq),
                              static_cast<float>(p->m_vcfParam.m_velocityDepth));
    m_osc.SetParam(p);
    m_waveShaping.SetParam(&p->m_waveShaping);
    m_biquad1.SetParam(p->m_biquad1.m_type, p->m_biquad1.m_freq, p->m_biquad1.m_q,
                       p->m_biquad1.m_gain);
    m_biquad2.SetParam(p->m_biquad2.m_type, p->m_biquad2.m_freq, p->m_biquad2.m_q,
                       p->m_biquad2.m_gain);
    m_vcf.SetParam(&p->m_vcfParam);
    m_oscVca.SetParam(&p->m_oscVcaParam);
    m_vca.SetParam(&p->m_vcaParam.m_envParam, true);
}

void SndPartial::Start(int slot, int velocity)
{
    if (IsNop())
        return;
    PartialParam* p = m_param;
    isOff = false;
    m_osc.SetType(p->m_type);
    m_osc.Start(false);
    // The transfer table is read only when the shaper is switched in, and the copy of the
    // curve it writes into belongs to this voice.
    if (!p->m_waveShaping.m_bThru)
        m_waveShaping.Start();
    m_biquad1.SetParam(p->m_biquad1.m_type, p->m_biquad1.m_freq, p->m_biquad1.m_q,
                       p->m_biquad1.m_gain);
    m_biquad2.SetParam(p->m_biquad2.m_type, p->m_biquad2.m_freq, p->m_biquad2.m_q,
                       p->m_biquad2.m_gain);
    m_oscVca.Start(false);
    m_vcf.Start(slot, index, velocity);
    m_vca.Start(false);
    // An output envelope without points ends the partial at once.
    if (m_vca.IsOFF())
        isOff = true;
}

SndPartial::Plan SndPartial::MakePlan() const
{
    const PartialParam* p = m_param;
    // The routing and bypass flags pick a loop without per-sample tests.
    const bool shape = !p->m_waveShaping.m_bThru;
    int route = kSerial;
    if (p->m_filterConnection == FC_SERIAL) {
        route = kSerial + (p->m_biquad1.m_bThru ? 0 : 4) + (shape ? 2 : 0) +
                (p->m_biquad2.m_bThru ? 0 : 1);
    } else if (p->m_filterConnection == FC_PARALLEL) {
        route = kParallel + (shape ? 1 : 0);
    }
    // A bypassed low-pass filter does not run its envelope either, nor does a silent output
    // stage.
    return {route, m_vcf.IsOn(), m_vca.Silent()};
}

SndPartial::Chain SndPartial::BeginChain() const
{
    return {m_oscVca.Begin(1.0),     m_biquad1.Begin(),
            m_biquad2.Begin(),       &m_waveShaping,
            m_param->m_biquadLevel1, m_param->m_biquadLevel2,
            m_vcf.Begin(),           m_vca.Begin(m_param->m_partialLevel)};
}

int SndPartial::QuietRun(int m, const Plan& plan) const
{
    int q = std::min(m_osc.QuietRun(m), m_oscVca.QuietRun(m));
    if (plan.lowPass)
        q = std::min(q, m_vcf.QuietRun(m));
    if (!plan.silent)
        q = std::min(q, m_vca.QuietRun(m));
    return q;
}

void SndPartial::SkipUnits(int q, const Plan& plan)
{
    m_osc.Skip(q);
    m_oscVca.Skip(q);
    if (plan.lowPass)
        m_vcf.Skip(q);
    if (!plan.silent)
        m_vca.Skip(q);
}

void SndPartial::TickUnits(Chain& c, const Plan& plan)
{
    m_osc.Tick();
    m_oscVca.Tick(c.oscAmp);
    if (plan.lowPass) {
        m_vcf.End(c.lowPass);
        m_vcf.Tick();
        c.lowPass = m_vcf.Begin();
    }
    if (!plan.silent)
        m_vca.Tick(c.outAmp);
}

void SndPartial::EndChain(const Chain& c, const Plan& plan)
{
    m_oscVca.End(c.oscAmp);
    m_biquad1.End(c.bq1);
    m_biquad2.End(c.bq2);
    if (plan.lowPass)
        m_vcf.End(c.lowPass);
    if (plan.silent)
        m_vca.isOff = true;
    else
        m_vca.End(c.outAmp);
    isOff = m_vca.IsOFF();
}

// The block in runs between service points, the units of each partial side by side: every
// unit's envelope started with the note, so they share their service points. A run is the
// sample after a service point (if any) and the quiet samples up to the next one.
template <int N>
void SndPartial::Drive(SndPartial* const* parts, double* const* bufs, const Plan& plan)
{
    const int n = std::clamp(gBuffferSamples, 0, gMaxBuffferSamples);
    Chain c[N];
    bool mute[N];
    for (int k = 0; k < N; ++k) {
        c[k] = parts[k]->BeginChain();
        mute[k] = parts[k]->m_param->m_bMute != 0;
    }
    const int lp = plan.lowPass ? 1 : 0;
    int i = 0;
    int lead = 0;
    while (i < n) {
        int q = n - i - lead;
        for (int k = 0; k < N; ++k)
            q = std::min(q, parts[k]->QuietRun(n - i - lead, plan));
        const int count = lead + q;
        for (int k = 0; k < N; ++k)
            parts[k]->m_osc.Render(bufs[k], i, count, mute[k]);
        if constexpr (N == 1) {
            const int out =
                plan.silent ? kOutSilent : (c[0].outAmp.trunc ? kOutFading : kOutSteady);
            kLoops[plan.route].loop[lp][out](bufs[0] + i, count, c[0]);
        } else {
#if defined(__SSE2__)
            kPairLoops[plan.route].loop[lp][plan.silent ? 1 : 0](bufs[0] + i, bufs[1] + i, count,
                                                                 c[0], c[1]);
#endif
        }
        for (int k = 0; k < N; ++k)
            parts[k]->SkipUnits(q, plan);
        i += count;
        if (i == n)
            break;
        // The next sample is a service point of at least one unit.
        for (int k = 0; k < N; ++k)
            parts[k]->TickUnits(c[k], plan);
        lead = 1;
    }
    for (int k = 0; k < N; ++k)
        parts[k]->EndChain(c[k], plan);
}

void SndPartial::Generate(double* b)
{
    if (IsNop())
        return;
    SndPartial* self = this;
    Drive<1>(&self, &b, MakePlan());
}

void SndPartial::GeneratePair(SndPartial& a, double* bufA, SndPartial& b, double* bufB)
{
#if defined(__SSE2__)
    // Side by side when both chains run the same loop and neither output is fading (a fade
    // takes its own path per sample).
    if (!a.IsNop() && !b.IsNop()) {
        const Plan plan = a.MakePlan();
        if (plan == b.MakePlan() && (plan.silent || (!a.m_vca.truncating && !b.m_vca.truncating))) {
            SndPartial* parts[2] = {&a, &b};
            double* bufs[2] = {bufA, bufB};
            Drive<2>(parts, bufs, plan);
            return;
        }
    }
#endif
    a.Generate(bufA);
    b.Generate(bufB);
}

void SndPartial::StartRelease()
{
    if (IsNop())
        return;
    m_osc.StartRelease();
    m_oscVca.StartRelease();
    m_vcf.StartRelease();
    m_vca.StartRelease();
}

void SndPartial::Truncate()
{
    if (IsNop())
        return;
    m_vca.Truncate();
}

bool SndPartial::IsSustain() const
{
    if (IsNop())
        return false;
    return m_osc.IsSustain() || m_oscVca.IsSustain() || m_vcf.IsSustain() || m_vca.IsSustain();
}
