// Four table oscillators side by side in AVX2, chosen at run time. Every header the lanes rely
// on is included before the target pragma, so none of their shared inline functions is
// compiled with AVX instructions here; the lanes themselves have internal linkage.
#include "engine/synth/SndOsc.h"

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

bool SndOsc::HasFourLanes()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#pragma GCC push_options
#pragma GCC target("avx2")
#define KORVO_LANES_AVX2
#include "engine/dsp/TableOscLanes.h"

void SndOsc::GenerateFour(SndOsc* const* osc, double* const* bufs, int n)
{
    using korvo::dsp::Lanes4;
    korvo::dsp::TableOsc* tables[4];
    double duty[4];
    for (int k = 0; k < 4; ++k) {
        duty[k] = 0.5;
        tables[k] = osc[k] != nullptr ? osc[k]->Table(false, duty[k]) : nullptr;
    }
    korvo::dsp::TableOscLanes<Lanes4> lanes(tables, duty);
    // The pitch ramps (RampPitch) in the same loop: their additions hide under the phases'.
    __m256d pitch = Lanes4::Build([&](int k) { return osc[k] != nullptr ? osc[k]->pitch : 0.0; });
    __m256d step;
    const auto loadSteps = [&] {
        lanes.LoadSteps();
        step = Lanes4::Build([&](int k) { return osc[k] != nullptr ? osc[k]->step : 0.0; });
    };
    const auto storePitch = [&] {
        Lanes4::Each(pitch, [&](int k, double p) {
            if (osc[k] != nullptr) {
                osc[k]->pitch = p;
                osc[k]->m_pitchEnv.SetCurrentLevel(p);
            }
        });
    };
    loadSteps();
    // As Generate: runs between the pitch envelopes' service points, a tick's new targets
    // before its sample. A tick reads and sets the oscillators' increments.
    korvo::dsp::RunBetweenTicks(
        n,
        [&](int m) {
            int q = m;
            for (int k = 0; k < 4; ++k)
                if (osc[k] != nullptr)
                    q = std::min(q, osc[k]->QuietRun(m));
            return q;
        },
        [&](int i, int count) {
            double* out[4];
            for (int k = 0; k < 4; ++k)
                out[k] = osc[k] != nullptr ? bufs[k] + i : nullptr;
            lanes.Render(count, [&](int j, __m256d v) {
                Lanes4::Each(v, [&](int k, double x) {
                    if (out[k] != nullptr)
                        out[k][j] = x;
                });
                pitch = _mm256_add_pd(pitch, step);
            });
        },
        [&](int q) {
            for (int k = 0; k < 4; ++k)
                if (osc[k] != nullptr)
                    osc[k]->Skip(q);
        },
        [&] {
            lanes.Store();
            storePitch();
            for (int k = 0; k < 4; ++k)
                if (osc[k] != nullptr)
                    osc[k]->Tick();
            loadSteps();
        });
    lanes.Store();
    storePitch();
    _mm256_zeroupper();
}

#pragma GCC pop_options

#else

bool SndOsc::HasFourLanes()
{
    return false;
}

void SndOsc::GenerateFour(SndOsc* const*, double* const*, int) {}

#endif
