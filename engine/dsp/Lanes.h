// Several partials' filter runs side by side, one per lane of a vector register: the same
// operations in the same order as the scalar runs (Biquad::Run, StateVariableLowPass::Run and
// the 101-entry transfer-curve lookup), so each lane gives the scalar samples bit for bit.
// Lanes2 is SSE2 (part of every x86-64 processor). Lanes4 is AVX2, compiled only in a
// translation unit built for it (KORVO_LANES_AVX2 defined, in a target region of
// TargetRegion.h) and chosen at run time. Lanes8 is AVX-512 (F and DQ), likewise in a
// translation unit of its own (KORVO_LANES_AVX512); it has what the filter runs need.
//
// Every gather starts from a register of zeros: a gather merges into its destination, so
// with whatever register the compiler picks for it, each read would wait for that register's
// last use, often the previous sample's read, and the samples would no longer overlap.
//
// Everything here has internal linkage: each translation unit compiles its own copy for its
// own instruction set, so no AVX code can stand in for a baseline copy at link time.
#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/StateVariableLowPass.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(KORVO_LANES_AVX2) || defined(KORVO_LANES_AVX512)
#include <immintrin.h>
#endif

// The lanes' set-up runs before every run of samples between ticks (often 16 samples): it
// must not be a call with the field offsets as arguments.
#define KORVO_LANES_INLINE __attribute__((always_inline)) inline

namespace korvo::dsp {
namespace {

#if defined(__SSE2__)
struct Lanes2
{
    using T = __m128d;
    static constexpr int N = 2;
    // Lane k from f(k); f(k, lane k) for each lane. In registers: building a vector from
    // separate stores to memory would stall on the store forwarding.
    template <class F> static KORVO_LANES_INLINE T Build(F f) { return _mm_set_pd(f(1), f(0)); }
    template <class F> static KORVO_LANES_INLINE void Each(T x, F f)
    {
        f(0, _mm_cvtsd_f64(x));
        f(1, _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
    }
    static T Set1(double x) { return _mm_set1_pd(x); }
    static T Zero() { return _mm_setzero_pd(); }
    static T Add(T a, T b) { return _mm_add_pd(a, b); }
    static T Sub(T a, T b) { return _mm_sub_pd(a, b); }
    static T Mul(T a, T b) { return _mm_mul_pd(a, b); }
    static T Min(T a, T b) { return _mm_min_pd(a, b); }
    static T Max(T a, T b) { return _mm_max_pd(a, b); }
    static T And(T a, T b) { return _mm_and_pd(a, b); }
    static T AndNot(T a, T b) { return _mm_andnot_pd(a, b); }
    static T Or(T a, T b) { return _mm_or_pd(a, b); }
    static T Ge(T a, T b) { return _mm_cmpge_pd(a, b); }
    static T Le(T a, T b) { return _mm_cmple_pd(a, b); }
    static T Lt(T a, T b) { return _mm_cmplt_pd(a, b); }
    static T Unordered(T a, T b) { return _mm_cmpunord_pd(a, b); }
    // Truncated to int per lane into index, and back to double.
    static KORVO_LANES_INLINE T Truncate(T x, int* index)
    {
        const __m128i i = _mm_cvttpd_epi32(x);
        index[0] = _mm_cvtsi128_si32(i);
        index[1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
        return _mm_cvtepi32_pd(i);
    }
    // A table of doubles per lane: lane k reads t[k][i] and t[k][i + 1] for i = int(pos_k)
    // limited to last; whole is int(pos_k) unlimited, as a double.
    struct PairTables
    {
        const double* t[2];
    };
    static PairTables MakePairTables(const double* const* t) { return {{t[0], t[1]}}; }
    static KORVO_LANES_INLINE void ReadPairs(const PairTables& t, T pos, int last, T& whole, T& l,
                                             T& h)
    {
        int index[2];
        whole = Truncate(pos, index);
        for (int k = 0; k < 2; ++k)
            index[k] = index[k] < last ? index[k] : last;
        l = Build([&](int k) { return t.t[k][index[k]]; });
        h = Build([&](int k) { return t.t[k][index[k] + 1]; });
    }
};
#endif

#if defined(KORVO_LANES_AVX2) || defined(KORVO_LANES_AVX512)
// A gather mask with every lane set, which the compiler cannot see through: for a mask it
// knows to be full it would drop the zero source (and the register's dependency with it).
template <class M> KORVO_LANES_INLINE M AllLanes();
template <> KORVO_LANES_INLINE __m128 AllLanes<__m128>()
{
    __m128 m = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __asm__("" : "+x"(m));
    return m;
}
template <> KORVO_LANES_INLINE __m256d AllLanes<__m256d>()
{
    __m256d m = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    __asm__("" : "+x"(m));
    return m;
}
#endif
#if defined(KORVO_LANES_AVX512)
template <> KORVO_LANES_INLINE __mmask8 AllLanes<__mmask8>()
{
    __mmask8 m = 0xFF;
    __asm__("" : "+k"(m));
    return m;
}
#endif

#if defined(KORVO_LANES_AVX2)
struct Lanes4
{
    using T = __m256d;
    static constexpr int N = 4;
    template <class F> static KORVO_LANES_INLINE T Build(F f)
    {
        return _mm256_set_pd(f(3), f(2), f(1), f(0));
    }
    template <class F> static KORVO_LANES_INLINE void Each(T x, F f)
    {
        const __m128d lo = _mm256_castpd256_pd128(x);
        const __m128d hi = _mm256_extractf128_pd(x, 1);
        f(0, _mm_cvtsd_f64(lo));
        f(1, _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
        f(2, _mm_cvtsd_f64(hi));
        f(3, _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
    }
    static T Set1(double x) { return _mm256_set1_pd(x); }
    static T Zero() { return _mm256_setzero_pd(); }
    static T Add(T a, T b) { return _mm256_add_pd(a, b); }
    static T Sub(T a, T b) { return _mm256_sub_pd(a, b); }
    static T Mul(T a, T b) { return _mm256_mul_pd(a, b); }
    static T Min(T a, T b) { return _mm256_min_pd(a, b); }
    static T Max(T a, T b) { return _mm256_max_pd(a, b); }
    static T And(T a, T b) { return _mm256_and_pd(a, b); }
    static T AndNot(T a, T b) { return _mm256_andnot_pd(a, b); }
    static T Or(T a, T b) { return _mm256_or_pd(a, b); }
    static T Ge(T a, T b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static T Le(T a, T b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    static T Lt(T a, T b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static T Unordered(T a, T b) { return _mm256_cmp_pd(a, b, _CMP_UNORD_Q); }
    static KORVO_LANES_INLINE T Truncate(T x, int* index)
    {
        const __m128i i = _mm256_cvttpd_epi32(x);
        index[0] = _mm_cvtsi128_si32(i);
        index[1] = _mm_extract_epi32(i, 1);
        index[2] = _mm_extract_epi32(i, 2);
        index[3] = _mm_extract_epi32(i, 3);
        return _mm256_cvtepi32_pd(i);
    }
    // Bit k: lane k of a comparison holds.
    static int Mask(T m) { return _mm256_movemask_pd(m); }
    static T Neg(T x) { return _mm256_xor_pd(x, _mm256_set1_pd(-0.0)); }
    // A float table per lane, read at positions truncated to int (within the table) and
    // widened to double: one gather over each lane's address in units of a float.
    using Tables = __m256i;
    static KORVO_LANES_INLINE Tables MakeTables(const float* const* t)
    {
        const auto at = [&](int k) { return static_cast<long long>(std::uintptr_t(t[k]) / 4); };
        return _mm256_set_epi64x(at(3), at(2), at(1), at(0));
    }
    static KORVO_LANES_INLINE T Read(Tables t, T pos)
    {
        const __m256i at = _mm256_add_epi64(t, _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(pos)));
        return _mm256_cvtps_pd(_mm256_mask_i64gather_ps(
            _mm_setzero_ps(), static_cast<const float*>(nullptr), at, AllLanes<__m128>(), 4));
    }
    // As Lanes2::ReadPairs, by two gathers over each lane's address in units of a double.
    using PairTables = __m256i;
    static KORVO_LANES_INLINE PairTables MakePairTables(const double* const* t)
    {
        const auto at = [&](int k) { return static_cast<long long>(std::uintptr_t(t[k]) / 8); };
        return _mm256_set_epi64x(at(3), at(2), at(1), at(0));
    }
    static KORVO_LANES_INLINE void ReadPairs(PairTables t, T pos, int last, T& whole, T& l, T& h)
    {
        const __m128i i = _mm256_cvttpd_epi32(pos);
        whole = _mm256_cvtepi32_pd(i);
        const __m256i at =
            _mm256_add_epi64(t, _mm256_cvtepi32_epi64(_mm_min_epi32(i, _mm_set1_epi32(last))));
        const double* const base = nullptr;
        const __m256d all = AllLanes<__m256d>();
        l = _mm256_mask_i64gather_pd(_mm256_setzero_pd(), base, at, all, 8);
        h = _mm256_mask_i64gather_pd(_mm256_setzero_pd(), base,
                                     _mm256_add_epi64(at, _mm256_set1_epi64x(1)), all, 8);
    }
};
#endif

#if defined(KORVO_LANES_AVX512)
// Comparisons give all-ones lanes, as in SSE2 and AVX2 (a mask register widened), so the
// lanes' code reads the same for every width.
struct Lanes8
{
    using T = __m512d;
    static constexpr int N = 8;
    template <class F> static KORVO_LANES_INLINE T Build(F f)
    {
        return _mm512_set_pd(f(7), f(6), f(5), f(4), f(3), f(2), f(1), f(0));
    }
    template <class F> static KORVO_LANES_INLINE void Each(T x, F f)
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
    static T Set1(double x) { return _mm512_set1_pd(x); }
    static T Zero() { return _mm512_setzero_pd(); }
    static T Add(T a, T b) { return _mm512_add_pd(a, b); }
    static T Sub(T a, T b) { return _mm512_sub_pd(a, b); }
    static T Mul(T a, T b) { return _mm512_mul_pd(a, b); }
    static T Min(T a, T b) { return _mm512_min_pd(a, b); }
    static T Max(T a, T b) { return _mm512_max_pd(a, b); }
    static T And(T a, T b) { return _mm512_and_pd(a, b); }
    static T AndNot(T a, T b) { return _mm512_andnot_pd(a, b); }
    static T Or(T a, T b) { return _mm512_or_pd(a, b); }
    static T Widen(__mmask8 m) { return _mm512_castsi512_pd(_mm512_movm_epi64(m)); }
    static T Ge(T a, T b) { return Widen(_mm512_cmp_pd_mask(a, b, _CMP_GE_OQ)); }
    static T Le(T a, T b) { return Widen(_mm512_cmp_pd_mask(a, b, _CMP_LE_OQ)); }
    static T Lt(T a, T b) { return Widen(_mm512_cmp_pd_mask(a, b, _CMP_LT_OQ)); }
    static T Unordered(T a, T b) { return Widen(_mm512_cmp_pd_mask(a, b, _CMP_UNORD_Q)); }
    // As Lanes4::ReadPairs, eight addresses to a register.
    using PairTables = __m512i;
    static KORVO_LANES_INLINE PairTables MakePairTables(const double* const* t)
    {
        const auto at = [&](int k) { return static_cast<long long>(std::uintptr_t(t[k]) / 8); };
        return _mm512_set_epi64(at(7), at(6), at(5), at(4), at(3), at(2), at(1), at(0));
    }
    static KORVO_LANES_INLINE void ReadPairs(PairTables t, T pos, int last, T& whole, T& l, T& h)
    {
        const __m256i i = _mm512_cvttpd_epi32(pos);
        whole = _mm512_cvtepi32_pd(i);
        const __m512i at = _mm512_add_epi64(
            t, _mm512_cvtepi32_epi64(_mm256_min_epi32(i, _mm256_set1_epi32(last))));
        const double* const base = nullptr;
        const __mmask8 all = AllLanes<__mmask8>();
        l = _mm512_mask_i64gather_pd(_mm512_setzero_pd(), all, at, base, 8);
        h = _mm512_mask_i64gather_pd(_mm512_setzero_pd(), all,
                                     _mm512_add_epi64(at, _mm512_set1_epi64(1)), base, 8);
    }
};
#endif

// One field of N runs as one register, and back.
template <class V, class Run>
KORVO_LANES_INLINE typename V::T Gather(const Run* const* r, double Run::*field)
{
    return V::Build([&](int k) { return r[k]->*field; });
}
template <class V, class Run>
KORVO_LANES_INLINE void Scatter(Run* const* r, double Run::*field, typename V::T x)
{
    V::Each(x, [&](int k, double v) { r[k]->*field = v; });
}

template <class V> struct BiquadLanes
{
    using T = typename V::T;
    using Run = Biquad::Run;
    T c0, c1, c2, d1, d2, x1, x2, y1, y2, gain;
    KORVO_LANES_INLINE explicit BiquadLanes(const Run* const* r)
        : c0(Gather<V>(r, &Run::c0)), c1(Gather<V>(r, &Run::c1)), c2(Gather<V>(r, &Run::c2)),
          d1(Gather<V>(r, &Run::d1)), d2(Gather<V>(r, &Run::d2)), x1(Gather<V>(r, &Run::x1)),
          x2(Gather<V>(r, &Run::x2)), y1(Gather<V>(r, &Run::y1)), y2(Gather<V>(r, &Run::y2))
    {
        // An unscaled output times 1.0 is the output itself.
        gain = V::Build([&](int k) { return r[k]->scale ? r[k]->gain : 1.0; });
    }
    T Filtering(T x)
    {
        const T y = V::Sub(
            V::Sub(V::Add(V::Add(V::Mul(c0, x), V::Mul(c1, x1)), V::Mul(c2, x2)), V::Mul(d1, y1)),
            V::Mul(d2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return V::Mul(y, gain);
    }
    // The state of a copy that ran on.
    void Keep(const BiquadLanes& o)
    {
        x1 = o.x1;
        x2 = o.x2;
        y1 = o.y1;
        y2 = o.y2;
    }
    KORVO_LANES_INLINE void Store(Run* const* r) const
    {
        Scatter<V>(r, &Run::x1, x1);
        Scatter<V>(r, &Run::x2, x2);
        Scatter<V>(r, &Run::y1, y1);
        Scatter<V>(r, &Run::y2, y2);
    }
};

template <class V> struct LowPassLanes
{
    using T = typename V::T;
    using Run = StateVariableLowPass::Run;
    T low, band, fCur, fStep, damping;
    KORVO_LANES_INLINE explicit LowPassLanes(const Run* const* r)
        : low(Gather<V>(r, &Run::low)), band(Gather<V>(r, &Run::band)),
          fCur(Gather<V>(r, &Run::fCur)), fStep(Gather<V>(r, &Run::fStep)),
          damping(Gather<V>(r, &Run::damping))
    {
    }
    T Process(T x)
    {
        low = V::Add(low, V::Mul(fCur, band));
        const T high = V::Sub(V::Sub(x, low), V::Mul(damping, band));
        band = V::Add(band, V::Mul(fCur, high));
        fCur = V::Add(fCur, fStep);
        // Below 0 becomes 0; NaN stays, as in the scalar filter.
        fCur = V::AndNot(V::Lt(fCur, V::Zero()), fCur);
        return low;
    }
    // The state of a copy that ran on.
    void Keep(const LowPassLanes& o)
    {
        low = o.low;
        band = o.band;
        fCur = o.fCur;
    }
    // The coefficient, its step and the damping as a control tick left them.
    KORVO_LANES_INLINE void LoadService(const Run* const* r)
    {
        fCur = Gather<V>(r, &Run::fCur);
        fStep = Gather<V>(r, &Run::fStep);
        damping = Gather<V>(r, &Run::damping);
    }
    KORVO_LANES_INLINE void Store(Run* const* r) const
    {
        Scatter<V>(r, &Run::low, low);
        Scatter<V>(r, &Run::band, band);
        Scatter<V>(r, &Run::fCur, fCur);
    }
};

// mask ? a : b.
template <class V> typename V::T Select(typename V::T mask, typename V::T a, typename V::T b)
{
    return V::Or(V::And(mask, a), V::AndNot(mask, b));
}

// The transfer-curve lookup over -1..1, each lane its own 101-entry table: 1 from x >= 1 (and
// past the last interval), -1 from x <= -1, 0 for NaN, else the linear interpolation at
// (x + 1) * 50. The special cases are picked by masks; the table index is kept inside the
// table for the lanes they replace. Always inlined: called once per sample in the chains.
template <class V>
KORVO_LANES_INLINE typename V::T CurveLanes(typename V::T x, const typename V::PairTables& tables)
{
    using T = typename V::T;
    constexpr int kLastInterval = 99;
    const T one = V::Set1(1.0);
    const T minusOne = V::Set1(-1.0);
    const T within = V::Min(V::Max(x, minusOne), one); // NaN gives -1
    const T pos = V::Mul(V::Add(within, one), V::Set1(50.0));
    T whole, l, h;
    V::ReadPairs(tables, pos, kLastInterval, whole, l, h);
    T y = V::Add(l, V::Mul(V::Sub(pos, whole), V::Sub(h, l)));
    y = Select<V>(V::Or(V::Ge(x, one), V::Ge(pos, V::Set1(100.0))), one, y);
    y = Select<V>(V::Le(x, minusOne), minusOne, y);
    return V::AndNot(V::Unordered(x, x), y);
}

} // namespace
} // namespace korvo::dsp
