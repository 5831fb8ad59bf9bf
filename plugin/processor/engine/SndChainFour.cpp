// The four-lane (AVX2) chains and table oscillators, chosen at run time. Every header the
// lanes rely on is included before the target region, so none of their shared inline
// functions is compiled with AVX instructions here; the lanes themselves have internal
// linkage.
#include "plugin/processor/engine/SndPartial.h"
#include "plugin/processor/engine/SndVoice.h"

#include "engine/dsp/Biquad.h"
#include "engine/dsp/ControlRuns.h"
#include "engine/dsp/StateVariableLowPass.h"
#include "engine/dsp/TableOsc.h"
#include "engine/dsp/TargetRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <emmintrin.h>
#include <immintrin.h>

namespace korvo::plg {

bool HasFourLanes()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace korvo::plg

KORVO_TARGET_BEGIN("avx2")
#define KORVO_LANES_AVX2
#include "engine/dsp/TableOscLanes.h"
#include "plugin/processor/engine/SndChainLanes.h"

namespace korvo::plg {

void SndOsc::GenerateTablesFour(SndOsc* const* osc, double* const* bufs, int frames)
{
    using korvo::dsp::Lanes4;
    korvo::dsp::TableOsc* tables[4];
    double duty[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        tables[k] = osc[k] != nullptr ? osc[k]->m_table : nullptr;
        duty[k] = osc[k] != nullptr ? osc[k]->m_tableDuty : 0.5;
        any = any || tables[k] != nullptr;
    }
    if (!any || frames <= 0)
        return;
    korvo::dsp::TableOscLanes<Lanes4> lanes(tables, duty);
    // As Generate: runs between the pitch envelopes' ticks, a tick's new targets before its
    // sample. The lanes keep their state over the block; a tick reads and sets the
    // oscillators' increments.
    korvo::dsp::RunBetweenTicks(
        frames,
        [&](int m) {
            int q = m;
            for (int k = 0; k < 4; ++k)
                if (tables[k] != nullptr)
                    q = std::min(q, osc[k]->m_pitchEnv.QuietRun(m));
            return q;
        },
        [&](int i, int count) {
            double* out[4];
            for (int k = 0; k < 4; ++k)
                out[k] = bufs[k] + i;
            lanes.Render(count, [&](int j, __m256d v) {
                Lanes4::Each(v, [&](int k, double x) { out[k][j] = x; });
            });
        },
        [&](int q) {
            for (int k = 0; k < 4; ++k)
                if (tables[k] != nullptr)
                    osc[k]->m_pitchEnv.Skip(q);
        },
        [&] {
            lanes.Store();
            for (int k = 0; k < 4; ++k)
                if (tables[k] != nullptr)
                    osc[k]->Tick();
            lanes.LoadSteps();
        });
    lanes.Store();
    _mm256_zeroupper();
}

int SndVoice::MixSettledFour(const double* const* buf, const double* gl, const double* gr, int dest,
                             double offset, const double* level, float* left, float* right,
                             int frames)
{
    // The SSE2 mix's operations in its order, a channel at a time over four frames.
    const bool modulated = dest >= 1 && dest <= 7;
    const __m256d off = _mm256_set1_pd(offset);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d minusOne = _mm256_set1_pd(-1.0);
    const auto channel = [&](int j, const double* g, float* out, __m256d lv) {
        __m256d v = _mm256_setzero_pd();
        const auto part = [&](int k) {
            return _mm256_mul_pd(_mm256_loadu_pd(buf[k] + j), _mm256_set1_pd(g[k]));
        };
        if (modulated) {
            for (int k = 1; k < numPartials; ++k)
                if (k != dest)
                    v = _mm256_add_pd(v, part(k));
            v = _mm256_add_pd(_mm256_mul_pd(part(0), _mm256_add_pd(part(dest), off)), v);
        } else {
            for (int k = 0; k < numPartials; ++k)
                v = _mm256_add_pd(v, part(k));
        }
        v = _mm256_mul_pd(v, lv);
        v = _mm256_and_pd(_mm256_cmp_pd(v, v, _CMP_ORD_Q),
                          _mm256_min_pd(_mm256_max_pd(v, minusOne), one));
        const __m256d sum = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(out + j)), v);
        _mm_storeu_ps(out + j, _mm256_cvtpd_ps(sum));
    };
    int j = 0;
    for (; j + 4 <= frames; j += 4) {
        const __m256d lv = _mm256_loadu_pd(level + j);
        channel(j, gl, left, lv);
        channel(j, gr, right, lv);
    }
    _mm256_zeroupper();
    return j;
}

void DriveChainFour(int route, bool lowPass, double* const* b, int n, SndPartial::Chain* const* c,
                    ChainTicks& ticks)
{
    static constexpr LanesDrives kDrives = AllLanesDrives<korvo::dsp::Lanes4>();
    kDrives.drive[route][lowPass ? 1 : 0](b, n, c, ticks);
    // Upper register halves cleared whatever path the loop left by: SSE2 code after a dirty
    // upper state runs slowly.
    _mm256_zeroupper();
}

} // namespace korvo::plg
KORVO_TARGET_END()

#else
#include "plugin/processor/engine/SndChainLanes.h"

namespace korvo::plg {

bool HasFourLanes()
{
    return false;
}

void DriveChainFour(int, bool, double* const*, int, SndPartial::Chain* const*, ChainTicks&) {}

int SndVoice::MixSettledFour(const double* const*, const double*, const double*, int, double,
                             const double*, float*, float*, int)
{
    return 0;
}

void SndOsc::GenerateTablesFour(SndOsc* const*, double* const*, int) {}

} // namespace korvo::plg
#endif
