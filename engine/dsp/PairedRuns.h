// Two partials' filter runs side by side, one in each half of an SSE2 register: the same
// operations in the same order as the scalar runs (Biquad::Run, StateVariableLowPass::Run and
// the 101-entry transfer-curve lookup), so each half gives the scalar samples bit for bit.
// SSE2 is part of every x86-64 processor; elsewhere callers keep to the scalar runs.
#pragma once

#if defined(__SSE2__)

#include "engine/dsp/Biquad.h"
#include "engine/dsp/StateVariableLowPass.h"

#include <emmintrin.h>

#include <algorithm>

namespace korvo::dsp {

struct Pair
{
    static __m128d Of(double lo, double hi) { return _mm_set_pd(hi, lo); }
    static double Lo(__m128d v) { return _mm_cvtsd_f64(v); }
    static double Hi(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

// mask ? a : b.
inline __m128d SelectPair(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

struct BiquadPair
{
    __m128d c0, c1, c2, d1, d2, x1, x2, y1, y2, gain;
    BiquadPair(const Biquad::Run& a, const Biquad::Run& b)
        : c0(Pair::Of(a.c0, b.c0)), c1(Pair::Of(a.c1, b.c1)), c2(Pair::Of(a.c2, b.c2)),
          d1(Pair::Of(a.d1, b.d1)), d2(Pair::Of(a.d2, b.d2)), x1(Pair::Of(a.x1, b.x1)),
          x2(Pair::Of(a.x2, b.x2)), y1(Pair::Of(a.y1, b.y1)), y2(Pair::Of(a.y2, b.y2)),
          // An unscaled output times 1.0 is the output itself.
          gain(Pair::Of(a.scale ? a.gain : 1.0, b.scale ? b.gain : 1.0))
    {
    }
    __m128d Filtering(__m128d x)
    {
        const __m128d y =
            _mm_sub_pd(_mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(c0, x), _mm_mul_pd(c1, x1)),
                                             _mm_mul_pd(c2, x2)),
                                  _mm_mul_pd(d1, y1)),
                       _mm_mul_pd(d2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return _mm_mul_pd(y, gain);
    }
    void Store(Biquad::Run& a, Biquad::Run& b) const
    {
        a.x1 = Pair::Lo(x1);
        b.x1 = Pair::Hi(x1);
        a.x2 = Pair::Lo(x2);
        b.x2 = Pair::Hi(x2);
        a.y1 = Pair::Lo(y1);
        b.y1 = Pair::Hi(y1);
        a.y2 = Pair::Lo(y2);
        b.y2 = Pair::Hi(y2);
    }
};

struct LowPassPair
{
    __m128d low, band, fCur, fStep, damping;
    LowPassPair(const StateVariableLowPass::Run& a, const StateVariableLowPass::Run& b)
        : low(Pair::Of(a.low, b.low)), band(Pair::Of(a.band, b.band)),
          fCur(Pair::Of(a.fCur, b.fCur)), fStep(Pair::Of(a.fStep, b.fStep)),
          damping(Pair::Of(a.damping, b.damping))
    {
    }
    __m128d Process(__m128d x)
    {
        low = _mm_add_pd(low, _mm_mul_pd(fCur, band));
        const __m128d high = _mm_sub_pd(_mm_sub_pd(x, low), _mm_mul_pd(damping, band));
        band = _mm_add_pd(band, _mm_mul_pd(fCur, high));
        fCur = _mm_add_pd(fCur, fStep);
        // Below 0 becomes 0; NaN stays, as in the scalar filter.
        fCur = _mm_andnot_pd(_mm_cmplt_pd(fCur, _mm_setzero_pd()), fCur);
        return low;
    }
    void Store(StateVariableLowPass::Run& a, StateVariableLowPass::Run& b) const
    {
        a.low = Pair::Lo(low);
        b.low = Pair::Hi(low);
        a.band = Pair::Lo(band);
        b.band = Pair::Hi(band);
        a.fCur = Pair::Lo(fCur);
        b.fCur = Pair::Hi(fCur);
    }
};

// The transfer-curve lookup over -1..1 in both halves, each half its own 101-entry table:
// 1 from x >= 1 (and past the last interval), -1 from x <= -1, 0 for NaN, else the linear
// interpolation at (x + 1) * 50. The special cases are picked by masks; the table index is
// kept inside the table for the halves they replace.
// Always inlined: called once per sample inside the chain loops.
__attribute__((always_inline)) inline __m128d CurvePair(__m128d x, const double* tableA,
                                                        const double* tableB)
{
    constexpr int kLastInterval = 99;
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d minusOne = _mm_set1_pd(-1.0);
    const __m128d within = _mm_min_pd(_mm_max_pd(x, minusOne), one); // NaN gives -1
    const __m128d pos = _mm_mul_pd(_mm_add_pd(within, one), _mm_set1_pd(50.0));
    const __m128i index = _mm_cvttpd_epi32(pos);
    const int i0 = std::min(_mm_cvtsi128_si32(index), kLastInterval);
    const int i1 = std::min(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1)), kLastInterval);
    const __m128d lo = Pair::Of(tableA[i0], tableB[i1]);
    const __m128d hi = Pair::Of(tableA[i0 + 1], tableB[i1 + 1]);
    __m128d y =
        _mm_add_pd(lo, _mm_mul_pd(_mm_sub_pd(pos, _mm_cvtepi32_pd(index)), _mm_sub_pd(hi, lo)));
    y = SelectPair(_mm_or_pd(_mm_cmpge_pd(x, one), _mm_cmpge_pd(pos, _mm_set1_pd(100.0))), one, y);
    y = SelectPair(_mm_cmple_pd(x, minusOne), minusOne, y);
    return _mm_andnot_pd(_mm_cmpunord_pd(x, x), y);
}

} // namespace korvo::dsp

#endif
