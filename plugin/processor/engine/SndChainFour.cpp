// The four-lane (AVX2) chains and table oscillators, chosen at run time. Every header the
// lanes rely on is included before the target pragma, so none of their shared inline
// functions is compiled with AVX instructions here; the lanes themselves have internal
// linkage.
#include "plugin/processor/engine/SndPartial.h"

#include "engine/dsp/Biquad.h"
#include "engine/dsp/ControlRuns.h"
#include "engine/dsp/StateVariableLowPass.h"
#include "engine/dsp/TableOsc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <emmintrin.h>
#include <immintrin.h>

namespace korvo::plg {

bool HasFourLanes()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace korvo::plg

#pragma GCC push_options
#pragma GCC target("avx2")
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
#pragma GCC pop_options

#else
#include "plugin/processor/engine/SndChainLanes.h"

namespace korvo::plg {

bool HasFourLanes()
{
    return false;
}

void DriveChainFour(int, bool, double* const*, int, SndPartial::Chain* const*, ChainTicks&) {}

void SndOsc::GenerateTablesFour(SndOsc* const*, double* const*, int) {}

} // namespace korvo::plg
#endif
