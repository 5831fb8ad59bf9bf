// The four-lane (AVX2) chains, chosen at run time. Every header the lanes rely on is included
// before the target pragma, so none of their shared inline functions is compiled with AVX
// instructions here; the lanes themselves have internal linkage.
#include "plugin/processor/engine/SndPartial.h"

#include "engine/dsp/Biquad.h"
#include "engine/dsp/StateVariableLowPass.h"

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
#include "plugin/processor/engine/SndChainLanes.h"

namespace korvo::plg {

void RunChainFour(int route, bool lowPass, double* const* b, int n, SndPartial::Chain* const* c)
{
    static constexpr LanesLoops kLoops = AllLanesLoops<korvo::dsp::Lanes4>();
    kLoops.loop[route][lowPass ? 1 : 0](b, n, c);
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

void RunChainFour(int, bool, double* const*, int, SndPartial::Chain* const*) {}

} // namespace korvo::plg
#endif
