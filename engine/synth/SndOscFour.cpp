// Four table oscillators side by side in AVX2, chosen at run time. Every header the lanes rely
// on is included before the target region, so none of their shared inline functions is
// compiled with AVX instructions here; the lanes themselves have internal linkage.
#include "engine/synth/SndOsc.h"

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

bool SndOsc::HasFourLanes()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

KORVO_TARGET_BEGIN("avx2")
#define KORVO_LANES_AVX2
#include "engine/dsp/TableOscLanes.h"

namespace {

// mask ? a : b, lane by lane.
__m256d Select(__m256d mask, __m256d a, __m256d b)
{
    return _mm256_blendv_pd(b, a, mask);
}

} // namespace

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
    const bool square = lanes.AnySquare();
    // The pitch ramps (RampPitch) in the same loop: their additions hide under the phases'.
    __m256d pitch = Lanes4::Build([&](int k) { return osc[k] != nullptr ? osc[k]->pitch : 0.0; });
    __m256d step = Lanes4::Build([&](int k) { return osc[k] != nullptr ? osc[k]->step : 0.0; });
    // A service of the pitch envelopes (Tick, then TableOsc::Service) for the lanes at once,
    // the same operations in the same order, so the increments stay those of the scalar
    // oscillator bit for bit; the envelopes themselves are walked one by one.
    const __m256d baseHz =
        Lanes4::Build([&](int k) { return osc[k] != nullptr ? osc[k]->baseHz : 0.0; });
    const __m256d rate =
        Lanes4::Build([&](int k) { return tables[k] != nullptr ? tables[k]->Samplerate() : 1.0; });
    const __m256d detuneFactor = Lanes4::Build([&](int k) {
        return tables[k] != nullptr && tables[k]->detune != 0.0
                   ? std::pow(2.0, tables[k]->detune / 1200.0)
                   : 1.0;
    });
    const auto tick = [&] {
        double value[4] = {};
        long long serviced[4] = {};
        Lanes4::Each(pitch, [&](int k, double p) {
            if (osc[k] == nullptr)
                return;
            // The release reads the level the ramp has reached.
            SndEnv& env = osc[k]->m_pitchEnv;
            env.SetCurrentLevel(p);
            serviced[k] = env.IncCurSample() ? -1 : 0;
            value[k] = env.GetServiceValue();
        });
        const __m256i servicedLanes =
            _mm256_set_epi64x(serviced[3], serviced[2], serviced[1], serviced[0]);
        if (_mm256_testz_si256(servicedLanes, servicedLanes))
            return;
        const __m256d mask = _mm256_castsi256_pd(servicedLanes);
        const __m256d v = _mm256_set_pd(value[3], value[2], value[1], value[0]);
        const __m256d d = _mm256_sub_pd(v, pitch);
        const __m256d newStep = gServiceInterval == 16
                                    ? _mm256_mul_pd(d, _mm256_set1_pd(0.0625))
                                    : _mm256_div_pd(d, _mm256_set1_pd(gServiceInterval));
        step = Select(mask, newStep, step);
        // ClampFreq: 20000 from 20000 up, else 20 from 20 down, else as it is (NaN too).
        const __m256d hz = _mm256_mul_pd(v, baseHz);
        const __m256d low = _mm256_set1_pd(kMinFreq);
        const __m256d high = _mm256_set1_pd(kMaxFreq);
        __m256d f = Select(_mm256_cmp_pd(hz, low, _CMP_LE_OQ), low, hz);
        f = Select(_mm256_cmp_pd(hz, high, _CMP_GE_OQ), high, f);
        const __m256d target = _mm256_div_pd(_mm256_mul_pd(detuneFactor, f), rate);
        const __m256d incStep = _mm256_div_pd(_mm256_sub_pd(target, lanes.Increments()),
                                              _mm256_set1_pd(korvo::dsp::kServiceInterval));
        lanes.SetSteps(Select(mask, incStep, lanes.Steps()));
    };
    // As Generate: runs between the pitch envelopes' service points, a tick's new targets
    // before its sample.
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
            __m256d p = pitch;
            const __m256d s = step;
            const auto store = [&](int j, __m256d x) {
                Lanes4::Each(x, [&](int k, double y) {
                    if (out[k] != nullptr)
                        out[k][j] = y;
                });
                p = _mm256_add_pd(p, s);
            };
            if (square)
                lanes.Render(count, store);
            else
                lanes.Render<false>(count, store);
            pitch = p;
        },
        [&](int q) {
            for (int k = 0; k < 4; ++k)
                if (osc[k] != nullptr)
                    osc[k]->Skip(q);
        },
        tick);
    lanes.Store();
    Lanes4::Each(pitch, [&](int k, double p) {
        if (osc[k] != nullptr) {
            osc[k]->pitch = p;
            osc[k]->m_pitchEnv.SetCurrentLevel(p);
        }
    });
    Lanes4::Each(step, [&](int k, double s) {
        if (osc[k] != nullptr)
            osc[k]->step = s;
    });
    Lanes4::Each(lanes.Steps(), [&](int k, double s) {
        if (tables[k] != nullptr)
            tables[k]->incStep = s;
    });
    _mm256_zeroupper();
}

KORVO_TARGET_END()

#else

bool SndOsc::HasFourLanes()
{
    return false;
}

void SndOsc::GenerateFour(SndOsc* const*, double* const*, int) {}

#endif
