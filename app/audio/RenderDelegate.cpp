#include "app/audio/RenderDelegate.h"

#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"

void EngineRenderDelegate::rendering(std::uint32_t frames, float* leftOut, float* rightOut,
                                     const float*, const float*)
{
    // The device layer asks for at most kMaxRenderFrames, the length of the mix buffers.
    RenderEngineBlock(static_cast<int>(frames), leftOut, rightOut);
}

void EngineRenderDelegate::renderingWillStart()
{
    gDrum.RemoveAllVoices();
}
