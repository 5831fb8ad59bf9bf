// GCC 12's AVX-512 intrinsics start their results from a self-initialised "undefined" value,
// which its uninitialised-use warnings take for a fault at every inlined call. They are
// located in the compiler's header, so they are turned off before anything is included.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "engine/synth/SndPartial.h"

#include "engine/dsp/TargetRegion.h"
#include "engine/model/PartialParam.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <immintrin.h>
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
using Plan = SndPartial::Plan;

// Samples in the present block.
int BlockLength()
{
    return std::clamp(gBuffferSamples, 0, gMaxBuffferSamples);
}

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
#define KORVO_PARTIAL_LANES 1

// The lanes' work per sample, always inside the sample loop: a call there would put every
// lane register through memory on each sample.
#define KORVO_LANE_STEP __attribute__((always_inline)) inline

// The driver's calls into the lanes of one width, on the lane state it keeps for a block.
struct LaneCalls
{
    size_t stateSize;
    size_t stateAlign;
    void (*begin)(void* state, Chain* const* c);
    void (*run)(void* state, const Plan& plan, double* const* b, int from, int n);
    void (*toTicks)(const void* state, Chain* const* c, const Plan& plan);
    void (*fromTicks)(void* state, Chain* const* c, const Plan& plan);
    void (*finish)(const void* state, Chain* const* c);
};

// Two partials side by side in an SSE2 register: SSE2 is the x86-64 base.
namespace lanes2 {
using V = __m128d;
constexpr int kLanes = 2;
inline V Set1(double x)
{
    return _mm_set1_pd(x);
}
inline V Zero()
{
    return _mm_setzero_pd();
}
inline V Mul(V a, V b)
{
    return _mm_mul_pd(a, b);
}
inline V Add(V a, V b)
{
    return _mm_add_pd(a, b);
}
inline V Sub(V a, V b)
{
    return _mm_sub_pd(a, b);
}
inline V Min(V a, V b)
{
    return _mm_min_pd(a, b);
}
inline V Max(V a, V b)
{
    return _mm_max_pd(a, b);
}
inline V And(V a, V b)
{
    return _mm_and_pd(a, b);
}
inline V Or(V a, V b)
{
    return _mm_or_pd(a, b);
}
inline V AndNot(V mask, V b)
{
    return _mm_andnot_pd(mask, b);
}
// mask ? a : b.
inline V Select(V mask, V a, V b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
inline V CmpLt(V a, V b)
{
    return _mm_cmplt_pd(a, b);
}
inline V CmpGe(V a, V b)
{
    return _mm_cmpge_pd(a, b);
}
inline V CmpLe(V a, V b)
{
    return _mm_cmple_pd(a, b);
}
inline V CmpNeq(V a, V b)
{
    return _mm_cmpneq_pd(a, b);
}
inline V CmpUnord(V a, V b)
{
    return _mm_cmpunord_pd(a, b);
}
// Bit k: lane k of a comparison holds.
inline int MoveMask(V m)
{
    return _mm_movemask_pd(m);
}
inline __m128i TruncIndex(V pos)
{
    return _mm_cvttpd_epi32(pos);
}
inline V IndexToV(__m128i i)
{
    return _mm_cvtepi32_pd(i);
}
// The lanes' indices into at[0..3].
inline void StoreIndex(int* at, __m128i i)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
}
// tables[k][at[k]] into lane k of lo and tables[k][at[k] + 1] into lane k of hi.
inline void LoadPairs(const double* const* tables, const int* at, V& lo, V& hi)
{
    const V p0 = _mm_loadu_pd(tables[0] + at[0]);
    const V p1 = _mm_loadu_pd(tables[1] + at[1]);
    lo = _mm_unpacklo_pd(p0, p1);
    hi = _mm_unpackhi_pd(p0, p1);
}
// Lane k from f(k); f(k, lane k) for each lane. In registers: a vector loaded from separate
// stores to memory would wait on the store forwarding.
template <class F> inline V Build(F f)
{
    return _mm_set_pd(f(1), f(0));
}
template <class F> inline void Each(V x, F f)
{
    f(0, _mm_cvtsd_f64(x));
    f(1, _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
}
inline V LoadLanes(double* const* b, int i)
{
    return _mm_set_pd(b[1][i], b[0][i]);
}
inline void StoreLanes(double* const* b, int i, V x)
{
    _mm_storel_pd(b[0] + i, x);
    _mm_storeh_pd(b[1] + i, x);
}
// Samples i and i + 1 of every buffer into x0 and x1, and back.
inline void LoadTwo(double* const* b, int i, V& x0, V& x1)
{
    const V r0 = _mm_loadu_pd(b[0] + i);
    const V r1 = _mm_loadu_pd(b[1] + i);
    x0 = _mm_unpacklo_pd(r0, r1);
    x1 = _mm_unpackhi_pd(r0, r1);
}
inline void StoreTwo(double* const* b, int i, V y0, V y1)
{
    _mm_storeu_pd(b[0] + i, _mm_unpacklo_pd(y0, y1));
    _mm_storeu_pd(b[1] + i, _mm_unpackhi_pd(y0, y1));
}
// Back to code of any width.
inline void EndLanes() {}
#include "engine/synth/PartialLanes.inc"
} // namespace lanes2

// Four partials side by side in an AVX register, taken when the processor has AVX (checked
// at run time: the binaries run on any x86-64).
KORVO_TARGET_BEGIN("avx")
namespace lanes4 {
using V = __m256d;
constexpr int kLanes = 4;
inline V Set1(double x)
{
    return _mm256_set1_pd(x);
}
inline V Zero()
{
    return _mm256_setzero_pd();
}
inline V Mul(V a, V b)
{
    return _mm256_mul_pd(a, b);
}
inline V Add(V a, V b)
{
    return _mm256_add_pd(a, b);
}
inline V Sub(V a, V b)
{
    return _mm256_sub_pd(a, b);
}
inline V Min(V a, V b)
{
    return _mm256_min_pd(a, b);
}
inline V Max(V a, V b)
{
    return _mm256_max_pd(a, b);
}
inline V And(V a, V b)
{
    return _mm256_and_pd(a, b);
}
inline V Or(V a, V b)
{
    return _mm256_or_pd(a, b);
}
inline V AndNot(V mask, V b)
{
    return _mm256_andnot_pd(mask, b);
}
inline V Select(V mask, V a, V b)
{
    return _mm256_or_pd(_mm256_and_pd(mask, a), _mm256_andnot_pd(mask, b));
}
inline V CmpLt(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_LT_OS);
}
inline V CmpGe(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_GE_OS);
}
inline V CmpLe(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_LE_OS);
}
inline V CmpNeq(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ);
}
inline V CmpUnord(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_UNORD_Q);
}
inline int MoveMask(V m)
{
    return _mm256_movemask_pd(m);
}
inline __m128i TruncIndex(V pos)
{
    return _mm256_cvttpd_epi32(pos);
}
inline V IndexToV(__m128i i)
{
    return _mm256_cvtepi32_pd(i);
}
// The indices go through memory and are read back one by one: left to itself the compiler
// takes them out of the register with extracts, which compete with the lanes' shuffles.
inline void StoreIndex(int* at, __m128i i)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
    asm("" : "+m"(*reinterpret_cast<int(*)[4]>(at)));
}
inline void LoadPairs(const double* const* tables, const int* at, V& lo, V& hi)
{
    // [pair 0 | pair 2] and [pair 1 | pair 3]: their low and high halves are lo and hi.
    const V a = _mm256_loadu2_m128d(tables[2] + at[2], tables[0] + at[0]);
    const V b = _mm256_loadu2_m128d(tables[3] + at[3], tables[1] + at[1]);
    lo = _mm256_unpacklo_pd(a, b);
    hi = _mm256_unpackhi_pd(a, b);
}
template <class F> inline V Build(F f)
{
    return _mm256_set_pd(f(3), f(2), f(1), f(0));
}
template <class F> inline void Each(V x, F f)
{
    const __m128d lo = _mm256_castpd256_pd128(x);
    const __m128d hi = _mm256_extractf128_pd(x, 1);
    f(0, _mm_cvtsd_f64(lo));
    f(1, _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
    f(2, _mm_cvtsd_f64(hi));
    f(3, _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
}
inline V LoadLanes(double* const* b, int i)
{
    return _mm256_set_pd(b[3][i], b[2][i], b[1][i], b[0][i]);
}
inline void StoreLanes(double* const* b, int i, V x)
{
    const __m128d lo = _mm256_castpd256_pd128(x);
    const __m128d hi = _mm256_extractf128_pd(x, 1);
    _mm_storel_pd(b[0] + i, lo);
    _mm_storeh_pd(b[1] + i, lo);
    _mm_storel_pd(b[2] + i, hi);
    _mm_storeh_pd(b[3] + i, hi);
}
inline void LoadTwo(double* const* b, int i, V& x0, V& x1)
{
    // [buffer 0 | buffer 2] and [buffer 1 | buffer 3], two samples each.
    const V r02 = _mm256_loadu2_m128d(b[2] + i, b[0] + i);
    const V r13 = _mm256_loadu2_m128d(b[3] + i, b[1] + i);
    x0 = _mm256_unpacklo_pd(r02, r13);
    x1 = _mm256_unpackhi_pd(r02, r13);
}
inline void StoreTwo(double* const* b, int i, V y0, V y1)
{
    _mm256_storeu2_m128d(b[2] + i, b[0] + i, _mm256_unpacklo_pd(y0, y1));
    _mm256_storeu2_m128d(b[3] + i, b[1] + i, _mm256_unpackhi_pd(y0, y1));
}
// The upper halves cleared before the SSE2 code that follows: left dirty, every SSE2
// instruction after them would wait on them (the compiler's own clearing misses a tail call).
inline void EndLanes()
{
    _mm256_zeroupper();
}
#include "engine/synth/PartialLanes.inc"
} // namespace lanes4
KORVO_TARGET_END()

// Eight partials side by side in an AVX-512 register (F and DQ, checked at run time). AVX-512
// has fused multiply-adds, which round a product and a sum once instead of twice: they are
// turned off, so that every lane keeps the scalar chain's samples bit for bit.
KORVO_TARGET_BEGIN("avx512f,avx512dq")
KORVO_TARGET_NO_CONTRACT()
namespace lanes8 {
using V = __m512d;
constexpr int kLanes = 8;
inline V Set1(double x)
{
    return _mm512_set1_pd(x);
}
inline V Zero()
{
    return _mm512_setzero_pd();
}
inline V Mul(V a, V b)
{
    return _mm512_mul_pd(a, b);
}
inline V Add(V a, V b)
{
    return _mm512_add_pd(a, b);
}
inline V Sub(V a, V b)
{
    return _mm512_sub_pd(a, b);
}
inline V Min(V a, V b)
{
    return _mm512_min_pd(a, b);
}
inline V Max(V a, V b)
{
    return _mm512_max_pd(a, b);
}
inline V And(V a, V b)
{
    return _mm512_and_pd(a, b);
}
inline V Or(V a, V b)
{
    return _mm512_or_pd(a, b);
}
inline V AndNot(V mask, V b)
{
    return _mm512_andnot_pd(mask, b);
}
inline V Select(V mask, V a, V b)
{
    return _mm512_or_pd(_mm512_and_pd(mask, a), _mm512_andnot_pd(mask, b));
}
// A comparison as whole lanes of ones and zeros, as the narrower widths give it.
inline V Lanes(__mmask8 m)
{
    return _mm512_castsi512_pd(_mm512_movm_epi64(m));
}
inline V CmpLt(V a, V b)
{
    return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_LT_OS));
}
inline V CmpGe(V a, V b)
{
    return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_GE_OS));
}
inline V CmpLe(V a, V b)
{
    return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_LE_OS));
}
inline V CmpNeq(V a, V b)
{
    return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_NEQ_UQ));
}
inline V CmpUnord(V a, V b)
{
    return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_UNORD_Q));
}
inline int MoveMask(V m)
{
    return _mm512_movepi64_mask(_mm512_castpd_si512(m));
}
inline __m256i TruncIndex(V pos)
{
    return _mm512_cvttpd_epi32(pos);
}
inline V IndexToV(__m256i i)
{
    return _mm512_cvtepi32_pd(i);
}
// As in the four lanes: through memory, read back one by one.
inline void StoreIndex(int* at, __m256i i)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), i);
    asm("" : "+m"(*reinterpret_cast<int(*)[8]>(at)));
}
// Halves k and k + 2 of a 256-bit pair of buffers (or tables), four times over: [0 | 2 | 4 | 6]
// from p(0), p(2), p(4), p(6).
template <class P> inline V Quarters(P p)
{
    return _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu2_m128d(p(2), p(0))),
                              _mm256_loadu2_m128d(p(6), p(4)), 1);
}
inline void LoadPairs(const double* const* tables, const int* at, V& lo, V& hi)
{
    const V a = Quarters([&](int k) { return tables[k] + at[k]; });
    const V b = Quarters([&](int k) { return tables[k + 1] + at[k + 1]; });
    lo = _mm512_unpacklo_pd(a, b);
    hi = _mm512_unpackhi_pd(a, b);
}
template <class F> inline V Build(F f)
{
    return _mm512_set_pd(f(7), f(6), f(5), f(4), f(3), f(2), f(1), f(0));
}
template <class F> inline void Each(V x, F f)
{
    const __m256d halves[2] = {_mm512_castpd512_pd256(x), _mm512_extractf64x4_pd(x, 1)};
    for (int h = 0; h < 2; ++h) {
        const __m128d lo = _mm256_castpd256_pd128(halves[h]);
        const __m128d hi = _mm256_extractf128_pd(halves[h], 1);
        f(4 * h, _mm_cvtsd_f64(lo));
        f(4 * h + 1, _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
        f(4 * h + 2, _mm_cvtsd_f64(hi));
        f(4 * h + 3, _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
    }
}
inline V LoadLanes(double* const* b, int i)
{
    return Build([&](int k) { return b[k][i]; });
}
inline void StoreLanes(double* const* b, int i, V x)
{
    Each(x, [&](int k, double v) { b[k][i] = v; });
}
inline void LoadTwo(double* const* b, int i, V& x0, V& x1)
{
    const V even = Quarters([&](int k) { return b[k] + i; });
    const V odd = Quarters([&](int k) { return b[k + 1] + i; });
    x0 = _mm512_unpacklo_pd(even, odd);
    x1 = _mm512_unpackhi_pd(even, odd);
}
inline void StoreTwo(double* const* b, int i, V y0, V y1)
{
    const V even = _mm512_unpacklo_pd(y0, y1);
    const V odd = _mm512_unpackhi_pd(y0, y1);
    for (int h = 0; h < 2; ++h) {
        const __m256d e = h == 0 ? _mm512_castpd512_pd256(even) : _mm512_extractf64x4_pd(even, 1);
        const __m256d o = h == 0 ? _mm512_castpd512_pd256(odd) : _mm512_extractf64x4_pd(odd, 1);
        _mm256_storeu2_m128d(b[4 * h + 2] + i, b[4 * h] + i, e);
        _mm256_storeu2_m128d(b[4 * h + 3] + i, b[4 * h + 1] + i, o);
    }
}
inline void EndLanes()
{
    _mm256_zeroupper();
}
#include "engine/synth/PartialLanes.inc"
} // namespace lanes8
KORVO_TARGET_END()

bool HaveAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
const bool kHaveAvx = HaveAvx();
bool HaveAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}
const bool kHaveAvx512 = HaveAvx512();
#endif

} // namespace

bool SndPartial::IsNop() const
{
    return m_param == nullptr || m_param->m_type == NOP;
}

void SndPartial::StartEnvelopes(const PartialParam& p, SndEnv* envelopes)
{
    const ControlPointList* lists[kEnvelopes] = {
        &p.m_pitchEnv.m_controlPoints, &p.m_oscVcaParam.m_controlPoints,
        &p.m_vcfParam.m_VCFFcEnv.m_controlPoints, &p.m_vcaParam.m_envParam.m_controlPoints};
    for (int e = 0; e < kEnvelopes; ++e) {
        envelopes[e].Bind(lists[e]);
        envelopes[e].StartFresh(GraphLineEquation::XLin, GraphLineEquation::YLog);
    }
}

void SndPartial::SetParam(int slot, const PartialParam* p, const SndWaveShaping* curve,
                          const SndEnv* started)
{
    // A curve that was never fitted shapes everything inside -1..1 to 0.
    static const SndWaveShaping kUnfitted;
    m_param = p;
    m_curve = curve != nullptr ? curve : &kUnfitted;
    if (p->m_type == NOP)
        return;
    MakeVCFCutoffTablePartial(slot, index, static_cast<float>(p->m_vcfParam.m_offsetFreq),
                              static_cast<float>(p->m_vcfParam.m_velocityDepth));
    m_osc.SetParam(p);
    // The biquads' coefficients and the envelope players are set up by Start.
    m_vcf.SetParam(&p->m_vcfParam);
    m_oscVca.SetParam(&p->m_oscVcaParam);
    m_vca.SetParam(&p->m_vcaParam.m_envParam, true);
    if (started != nullptr) {
        m_osc.m_pitchEnv.StartLike(&started[0]);
        m_oscVca.m_env.StartLike(&started[1]);
        m_vcf.m_env.StartLike(&started[2]);
        m_vca.m_env.StartLike(&started[3]);
    }
}

void SndPartial::Start(int slot, int velocity)
{
    if (IsNop())
        return;
    const PartialParam* p = m_param;
    isOff = false;
    m_osc.SetType(p->m_type);
    m_osc.Start(false);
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
            m_biquad2.Begin(),       m_curve,
            m_param->m_biquadLevel1, m_param->m_biquadLevel2,
            m_vcf.Begin(),           m_vca.Begin(m_param->m_partialLevel)};
}

int SndPartial::QuietRun(int m, const Plan& plan) const
{
    int q = m_oscVca.QuietRun(m);
    if (plan.lowPass)
        q = std::min(q, m_vcf.QuietRun(m));
    if (!plan.silent)
        q = std::min(q, m_vca.QuietRun(m));
    return q;
}

void SndPartial::SkipUnits(int q, const Plan& plan)
{
    m_oscVca.Skip(q);
    if (plan.lowPass)
        m_vcf.Skip(q);
    if (!plan.silent)
        m_vca.Skip(q);
}

void SndPartial::TickUnits(Chain& c, const Plan& plan)
{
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

// The chain after the oscillators (which have rendered the block into bufs), in runs between
// service points, the units of each partial side by side: every unit's envelope started with
// the note, so they share their service points. A run is the sample after a service point
// (if any) and the quiet samples up to the next one.
template <int N>
void SndPartial::Drive(SndPartial* const* parts, double* const* bufs, const Plan& plan)
{
    const int n = BlockLength();
    Chain c[N];
    Chain* chains[N];
    for (int k = 0; k < N; ++k) {
        c[k] = parts[k]->BeginChain();
        chains[k] = &c[k];
    }
#if defined(KORVO_PARTIAL_LANES)
    // The lanes' state lives here for the block, opaque to this (any-width) code.
    constexpr const LaneCalls& lanes =
        N == 8 ? lanes8::kCalls : (N == 4 ? lanes4::kCalls : lanes2::kCalls);
    static_assert(lanes.stateAlign <= 64);
    alignas(64) unsigned char state[N > 1 ? lanes.stateSize : 1];
    if constexpr (N > 1)
        lanes.begin(state, chains);
#else
    static_assert(N == 1);
#endif
    const int lp = plan.lowPass ? 1 : 0;
    int i = 0;
    int lead = 0;
    while (i < n) {
        int q = n - i - lead;
        for (int k = 0; k < N; ++k)
            q = std::min(q, parts[k]->QuietRun(n - i - lead, plan));
        const int count = lead + q;
        if constexpr (N == 1) {
            const int out =
                plan.silent ? kOutSilent : (c[0].outAmp.trunc ? kOutFading : kOutSteady);
            kLoops[plan.route].loop[lp][out](bufs[0] + i, count, c[0]);
        }
#if defined(KORVO_PARTIAL_LANES)
        else
            lanes.run(state, plan, bufs, i, count);
#endif
        for (int k = 0; k < N; ++k)
            parts[k]->SkipUnits(q, plan);
        i += count;
        if (i == n)
            break;
            // The next sample is a service point of at least one unit.
#if defined(KORVO_PARTIAL_LANES)
        if constexpr (N > 1)
            lanes.toTicks(state, chains, plan);
#endif
        for (int k = 0; k < N; ++k)
            parts[k]->TickUnits(c[k], plan);
#if defined(KORVO_PARTIAL_LANES)
        if constexpr (N > 1)
            lanes.fromTicks(state, chains, plan);
#endif
        lead = 1;
    }
#if defined(KORVO_PARTIAL_LANES)
    if constexpr (N > 1)
        lanes.finish(state, chains);
#endif
    for (int k = 0; k < N; ++k)
        parts[k]->EndChain(c[k], plan);
}

void SndPartial::Generate(double* b)
{
    if (IsNop())
        return;
    m_osc.Generate(b, BlockLength(), m_param->m_bMute != 0);
    SndPartial* self = this;
    Drive<1>(&self, &b, MakePlan());
}

void SndPartial::GenerateGroup(SndPartial* const* parts, double* const* bufs, int count)
{
    // The oscillators first, the table oscillators side by side whatever their chains. Then
    // the chains: partials whose chains run the same loop go side by side, eight at a time
    // where the processor has AVX-512, four where it has AVX, else two, whether their outputs
    // fade or not.
    const int n = BlockLength();
    int width = 1;
#if defined(KORVO_PARTIAL_LANES)
    width = kHaveAvx512 ? 8 : (kHaveAvx ? 4 : 2);
#endif
    for (int from = 0; from < count; from += kMaxGroup) {
        const int m = std::min(count - from, kMaxGroup);
        Plan plans[kMaxGroup];
        bool waiting[kMaxGroup];
        SndOsc* osc[kMaxGroup];
        double* oscBufs[kMaxGroup];
        bool mute[kMaxGroup];
        int oscs = 0;
        for (int k = 0; k < m; ++k) {
            SndPartial& p = *parts[from + k];
            waiting[k] = !p.IsNop();
            if (!waiting[k])
                continue;
            osc[oscs] = &p.m_osc;
            oscBufs[oscs] = bufs[from + k];
            mute[oscs] = p.m_param->m_bMute != 0;
            ++oscs;
        }
        SndOsc::GenerateGroup(osc, oscBufs, mute, oscs, n);
        for (int k = 0; k < m; ++k)
            if (waiting[k])
                plans[k] = parts[from + k]->MakePlan();
        for (int a = 0; a < m; ++a) {
            if (!waiting[a])
                continue;
            SndPartial* group[8] = {parts[from + a]};
            double* groupBufs[8] = {bufs[from + a]};
            int members[8] = {a};
            int size = 1;
            for (int b = a + 1; b < m && size < width; ++b) {
                if (waiting[b] && plans[b] == plans[a]) {
                    members[size] = b;
                    group[size] = parts[from + b];
                    groupBufs[size] = bufs[from + b];
                    ++size;
                }
            }
            // Five to seven alike go as four, three as a pair; the rest wait for partners of
            // their own.
            if (size > 4 && size < 8)
                size = 4;
            if (size == 3)
                size = 2;
            for (int k = 0; k < size; ++k)
                waiting[members[k]] = false;
#if defined(KORVO_PARTIAL_LANES)
            if (size == 8) {
                Drive<8>(group, groupBufs, plans[a]);
                continue;
            }
            if (size == 4) {
                Drive<4>(group, groupBufs, plans[a]);
                continue;
            }
            if (size == 2) {
                Drive<2>(group, groupBufs, plans[a]);
                continue;
            }
#endif
            Drive<1>(group, groupBufs, plans[a]);
        }
    }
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
