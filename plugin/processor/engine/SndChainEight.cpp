// The eight-lane (AVX-512) chains, chosen at run time: every partial of a voice in one
// register. As for the four lanes, every header the lanes rely on is included before the
// target region, and the lanes themselves have internal linkage. (The table oscillators stay
// four to a register: eight lanes of them measured slower than two groups of four.)

// GCC 12's AVX-512 intrinsics start their results from a self-initialised "undefined" value,
// which its uninitialised-use warnings take for a fault at every inlined call. They are
// located in the compiler's header, so they are turned off before anything is included.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "plugin/processor/engine/SndPartial.h"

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

bool HasEightLanes()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512dq") != 0;
    }();
    return has;
}

} // namespace korvo::plg

KORVO_TARGET_BEGIN("avx512f,avx512dq")
// AVX-512 has fused multiply-adds, which would round products and sums once instead of twice:
// the lanes must give the scalar chain's samples bit for bit.
KORVO_TARGET_NO_CONTRACT()
#define KORVO_LANES_AVX512
#include "plugin/processor/engine/SndChainLanes.h"

namespace korvo::plg {

void DriveChainEight(int route, bool lowPass, double* const* b, int n, SndPartial::Chain* const* c,
                     ChainTicks& ticks)
{
    static constexpr LanesDrives kDrives = AllLanesDrives<korvo::dsp::Lanes8>();
    kDrives.drive[route][lowPass ? 1 : 0](b, n, c, ticks);
    _mm256_zeroupper();
}

} // namespace korvo::plg
KORVO_TARGET_END()

#else
#include "plugin/processor/engine/SndChainLanes.h"

namespace korvo::plg {

bool HasEightLanes()
{
    return false;
}

void DriveChainEight(int, bool, double* const*, int, SndPartial::Chain* const*, ChainTicks&) {}

} // namespace korvo::plg
#endif
