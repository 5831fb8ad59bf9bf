/*
 * Renders the engine into float output in chunks of at most gMaxBuffferSamples. Each chunk zeroes
 * the shared mix buffers and lets the drum add into them. It then clips each sample to -1..1 and
 * feeds the wave capture while recording is on.
 */
#include "engine/synth/RenderBlock.h"

#include "engine/synth/SndDrum.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/WaveCapture.h"

#include <algorithm>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define KORVO_HAVE_MXCSR 1
#endif

double gSndBuffL[gMaxBuffferSamples] = {};
double gSndBuffR[gMaxBuffferSamples] = {};

namespace {

// Flush-to-zero and denormals-are-zero for the duration of a block.
class DenormalGuard
{
public:
    DenormalGuard()
    {
#ifdef KORVO_HAVE_MXCSR
        m_saved = _mm_getcsr();
        // 0x8040 sets the FTZ and DAZ bits of MXCSR; the destructor restores the caller's mode.
        _mm_setcsr(m_saved | 0x8040u);
#endif
    }
    ~DenormalGuard()
    {
#ifdef KORVO_HAVE_MXCSR
        _mm_setcsr(m_saved);
#endif
    }

private:
    unsigned m_saved = 0;
};

float clip(double x)
{
    return static_cast<float>(std::clamp(x, -1.0, 1.0));
}

} // namespace

void RenderEngineBlock(int n, float* left, float* right)
{
    DenormalGuard denormals;
    int done = 0;
    while (done < n) {
        const int m = std::min(n - done, gMaxBuffferSamples);
        std::fill_n(gSndBuffL, m, 0.0);
        std::fill_n(gSndBuffR, m, 0.0);
        // The block size is set before Generate so every object renders m samples. For example, n
        // = 1000 with a limit of 512 gives chunks of 512 and 488.
        SndObj::changeBuffSize(m);
        gDrum.Generate(gSndBuffL, gSndBuffR);
        for (int j = 0; j < m; ++j) {
            left[done + j] = clip(gSndBuffL[j]);
            right[done + j] = clip(gSndBuffR[j]);
            if (gWaveRec.load(std::memory_order_relaxed))
                CaptureWaveSample(gSndBuffL[j], gSndBuffR[j]);
        }
        done += m;
    }
}
