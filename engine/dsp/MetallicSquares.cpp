#include "engine/dsp/MetallicSquares.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KORVO_METALLIC_AVX2
#endif

namespace korvo::dsp {

double MetallicSquares::LogSpacedFrequency(double low, double high, int k, int n, bool floatLog)
{
    if (n < 2) {
        return low;
    }
    const double t = double(k) / double(n - 1);
    if (floatLog) {
        const float l = std::log10(float(high / low));
        return low * std::pow(10.0, double(l) * t);
    }
    return low * std::pow(high / low, t);
}

namespace {

using Square = MetallicSquares::Square;

// One square over the block, adding +1 below the duty and -1 above into out.
void AddSquare(Square& s, double* out, int n, double duty)
{
    double phase = s.phase;
    const double inc = s.inc;
    for (int i = 0; i < n; ++i) {
        out[i] += phase < duty ? 1.0 : -1.0;
        phase += inc;
        if (phase > 1.0) {
            phase -= 1.0;
        }
    }
    s.phase = phase;
}

#if defined(__SSE2__)
// Up to 2 * kRegs squares over the block at once, two per register: the phases step and wrap
// as in AddSquare (the wrap subtracts 1 where the phase passed 1, else 0), and each sample
// adds 2 x (squares below the duty) - live. Unused lanes hold an infinite phase, never below.
template <int kRegs> void AddSquares(Square* s, int live, double* out, int n, double duty)
{
    __m128d phase[kRegs];
    __m128d inc[kRegs];
    for (int r = 0; r < kRegs; ++r) {
        const int a = 2 * r;
        const int b = 2 * r + 1;
        phase[r] = _mm_set_pd(b < live ? s[b].phase : HUGE_VAL, a < live ? s[a].phase : HUGE_VAL);
        inc[r] = _mm_set_pd(b < live ? s[b].inc : 0.0, a < live ? s[a].inc : 0.0);
    }
    const __m128d d = _mm_set1_pd(duty);
    const __m128d one = _mm_set1_pd(1.0);
    for (int i = 0; i < n; ++i) {
        __m128i below = _mm_setzero_si128();
        // Unrolled, so the phases stay in registers: through memory, each phase step would
        // wait for a store to forward.
#pragma GCC unroll 4
        for (int r = 0; r < kRegs; ++r) {
            // A true comparison is all ones: -1 as an integer.
            below = _mm_sub_epi64(below, _mm_castpd_si128(_mm_cmplt_pd(phase[r], d)));
            phase[r] = _mm_add_pd(phase[r], inc[r]);
            phase[r] = _mm_sub_pd(phase[r], _mm_and_pd(_mm_cmpgt_pd(phase[r], one), one));
        }
        const long long count =
            _mm_cvtsi128_si64(below) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(below, below));
        out[i] += double(2 * count - live);
    }
    for (int r = 0; r < kRegs; ++r) {
        double t[2];
        _mm_storeu_pd(t, phase[r]);
        for (int k = 0; k < 2 && 2 * r + k < live; ++k) {
            s[2 * r + k].phase = t[k];
        }
    }
}
#endif

#if defined(KORVO_METALLIC_AVX2)
// AddSquares with up to 4 * kRegs squares four to a register, where the processor has AVX2
// (chosen at run time): the same comparisons and phase steps per square.
template <int kRegs>
__attribute__((target("avx2"))) void AddSquaresAvx2(Square* s, int live, double* out, int n,
                                                    double duty)
{
    __m256d phase[kRegs];
    __m256d inc[kRegs];
    for (int r = 0; r < kRegs; ++r) {
        double p[4];
        double d[4];
        for (int k = 0; k < 4; ++k) {
            const int j = 4 * r + k;
            p[k] = j < live ? s[j].phase : HUGE_VAL;
            d[k] = j < live ? s[j].inc : 0.0;
        }
        phase[r] = _mm256_loadu_pd(p);
        inc[r] = _mm256_loadu_pd(d);
    }
    const __m256d d = _mm256_set1_pd(duty);
    const __m256d one = _mm256_set1_pd(1.0);
    for (int i = 0; i < n; ++i) {
        __m256i below = _mm256_setzero_si256();
#pragma GCC unroll 4
        for (int r = 0; r < kRegs; ++r) {
            below = _mm256_sub_epi64(below,
                                     _mm256_castpd_si256(_mm256_cmp_pd(phase[r], d, _CMP_LT_OQ)));
            // The wrapped phase is computed beside the comparison and picked by it (x - 0.0
            // is x): a shorter chain from one phase to the next than subtracting the masked 1.
            const __m256d next = _mm256_add_pd(phase[r], inc[r]);
            phase[r] = _mm256_blendv_pd(next, _mm256_sub_pd(next, one),
                                        _mm256_cmp_pd(next, one, _CMP_GT_OQ));
        }
        const __m128i pairs =
            _mm_add_epi64(_mm256_castsi256_si128(below), _mm256_extracti128_si256(below, 1));
        const long long count =
            _mm_cvtsi128_si64(pairs) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(pairs, pairs));
        out[i] += double(2 * count - live);
    }
    for (int r = 0; r < kRegs; ++r) {
        double t[4];
        _mm256_storeu_pd(t, phase[r]);
        for (int k = 0; k < 4 && 4 * r + k < live; ++k) {
            s[4 * r + k].phase = t[k];
        }
    }
    _mm256_zeroupper();
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

} // namespace

void MetallicSquares::Step(double* out, int n, double duty)
{
    Sums(out, n, duty);
    MetallicSquares* self = this;
    CutDC(&self, &out, 1, n);
}

void MetallicSquares::Sums(double* out, int n, double duty)
{
    for (int i = 0; i < n; ++i) {
        out[i] = 0.0;
    }
    const int count = int(squares.size());
    int k = 0;
#if defined(KORVO_METALLIC_AVX2)
    // Sixteen at a time in AVX2 where the processor has it.
    if (HasAvx2()) {
        for (; k < count; k += 16) {
            Square* s = squares.data() + k;
            const int live = std::min(count - k, 16);
            if (live > 12) {
                AddSquaresAvx2<4>(s, live, out, n, duty);
            } else if (live > 8) {
                AddSquaresAvx2<3>(s, live, out, n, duty);
            } else if (live > 4) {
                AddSquaresAvx2<2>(s, live, out, n, duty);
            } else {
                AddSquaresAvx2<1>(s, live, out, n, duty);
            }
        }
    }
#endif
#if defined(__SSE2__)
    // Eight at a time keeps four independent phase chains in flight per sample.
    for (; k < count; k += 8) {
        Square* s = squares.data() + k;
        const int live = std::min(count - k, 8);
        if (live > 6) {
            AddSquares<4>(s, live, out, n, duty);
        } else if (live > 4) {
            AddSquares<3>(s, live, out, n, duty);
        } else if (live > 2) {
            AddSquares<2>(s, live, out, n, duty);
        } else {
            AddSquares<1>(s, live, out, n, duty);
        }
    }
#endif
    for (; k < count; ++k) {
        AddSquare(squares[k], out, n, duty);
    }
}

namespace {

// The scaling and DC cut of N sets in one loop, each set's operations in Step's order.
template <int N> void CutDCSide(MetallicSquares* const* sets, double* const* outs, int n)
{
    double x1[N], y1[N], r[N], gain[N];
    double* out[N];
    for (int k = 0; k < N; ++k) {
        x1[k] = sets[k]->dcCut.x1;
        y1[k] = sets[k]->dcCut.y1;
        r[k] = sets[k]->dcCut.R;
        // A sum times 1.0 is the sum itself.
        gain[k] = sets[k]->squares.empty() ? 1.0 : 0.1;
        out[k] = outs[k];
    }
    for (int i = 0; i < n; ++i) {
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            const double x = out[k][i] * gain[k];
            const double y = x - x1[k] + r[k] * y1[k];
            x1[k] = x;
            y1[k] = y;
            out[k][i] = y;
        }
    }
    for (int k = 0; k < N; ++k) {
        sets[k]->dcCut.x1 = x1[k];
        sets[k]->dcCut.y1 = y1[k];
    }
}

} // namespace

void MetallicSquares::CutDC(MetallicSquares* const* sets, double* const* outs, int count, int n)
{
    for (int from = 0; from < count; from += 4) {
        switch (std::min(count - from, 4)) {
        case 4:
            CutDCSide<4>(sets + from, outs + from, n);
            break;
        case 3:
            CutDCSide<3>(sets + from, outs + from, n);
            break;
        case 2:
            CutDCSide<2>(sets + from, outs + from, n);
            break;
        default:
            CutDCSide<1>(sets + from, outs + from, n);
            break;
        }
    }
}

} // namespace korvo::dsp
