// Shared set-up for the engine tests: a fresh kit and an idle engine, instruments with a
// steady tone, and block-by-block rendering of the raw mix as the audio callback does it.
#pragma once

#include "engine/model/ControlPointList.h"
#include "engine/model/VoiceParam.h"

#include <gtest/gtest.h>
#include <vector>

struct StereoMix
{
    std::vector<double> L;
    std::vector<double> R;
};

// Stops and removes every voice, rebuilds the built-in kit and returns the engine globals
// (master gain, note-off reception, capture) to their start values.
void ResetEngine();

// Fades out every voice and renders until none is left (the kit stays as it is).
void DrainVoices();

// Renders `frames` frames through gDrum.Generate in blocks of `block`, into cleared buffers
// (unclipped). Returns the number of frames rendered: fewer when stopWhenSilent is set and
// the voice list ran empty.
StereoMix RenderMix(int frames, int block = 512, bool stopWhenSilent = false);
// The same with a sequence of block lengths, repeated until `frames` are rendered.
StereoMix RenderMixBlocks(int frames, const std::vector<int>& blocks);
// Starts one voice of `slot`, renders `frames` frames and drains the engine again.
StereoMix PlayOnce(int slot, int velocity, int frames = 4096);

// A list holding one point of `value` at time ~0.
void SetSinglePoint(ControlPointList& list, double value);
// Replaces the list with points (seconds, value); `sustain` is the index of the sustain
// point or -1.
void SetPoints(ControlPointList& list, const std::vector<std::pair<double, double>>& points,
               int sustain = -1);

// Partial k becomes a plain oscillator at `note`, level 1, with flat pitch and amplitude
// envelopes, low-pass bypassed and an output envelope that never ends.
void MakeSteadyPartial(VoiceParam& v, int k, WAVE_TYPE type, int note);
// Slot's instrument: only partial 0 sounds, a steady sawtooth at note 57 (220 Hz).
void MakeSteadySlot(int slot);

double PeakAbs(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX);

class SynthEngine : public ::testing::Test
{
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }
};
