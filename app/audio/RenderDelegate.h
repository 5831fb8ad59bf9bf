// The main window's render delegate: each device block is one render of the engine
// (clear, block length, Generate, clip, wave capture), on the audio thread.
#pragma once

#include "platform/audio/CAudioUtil.h"

#include <cstdint>

class EngineRenderDelegate : public AudioRenderDelegate
{
public:
    // The input blocks are silent and ignored.
    void rendering(std::uint32_t frames, float* leftOut, float* rightOut, const float* leftIn,
                   const float* rightIn) override;
    // Every voice goes, without a fade: the output was stopped, nothing of them was heard.
    void renderingWillStart() override;
};
