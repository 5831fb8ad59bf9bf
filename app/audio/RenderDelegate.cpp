#include "app/audio/RenderDelegate.h"

#include "app/sequencer/SeqClickSound.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"

#include <algorithm>

void EngineRenderDelegate::rendering(std::uint32_t frames, float* leftOut, float* rightOut,
                                     const float*, const float*)
{
    // The device layer asks for at most kMaxRenderFrames, the length of the mix buffers.
    const int n = static_cast<int>(frames);
    RenderEngineBlock(n, leftOut, rightOut);
    // The sequencer's metronome clicks join after the wave capture: the monitor shows the
    // kit alone.
    if (SeqClickSound::shared().mixInto(leftOut, rightOut, n)) {
        for (int i = 0; i < n; ++i) {
            leftOut[i] = std::clamp(leftOut[i], -1.0f, 1.0f);
            rightOut[i] = std::clamp(rightOut[i], -1.0f, 1.0f);
        }
    }
}

void EngineRenderDelegate::renderingWillStart()
{
    gDrum.RemoveAllVoices();
}
