// The metronome's clicks in the audio callback: heard in the output, kept out of the wave
// monitor, and the output stays within full scale.
#include "app/audio/RenderDelegate.h"
#include "app/sequencer/SeqClickSound.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "engine/synth/WaveCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float peak(const std::vector<float>& v)
{
    float p = 0.0f;
    for (float x : v)
        p = std::max(p, std::fabs(x));
    return p;
}

TEST(SeqClickSoundTest, ClicksReachTheOutputButNotTheWaveMonitor)
{
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();
    AllocWaveBuffer();
    EngineRenderDelegate delegate;
    std::vector<float> left(512), right(512);

    // Silence, then a click alone: heard, but the monitor holds nothing.
    gbWaveMonitor = true;
    StartRec();
    SeqClickSound::shared().play("Tink");
    delegate.rendering(512, left.data(), right.data(), nullptr, nullptr);
    EXPECT_GT(peak(left), 0.05f);
    EXPECT_LE(peak(left), SeqClickSound::kPeak);
    EXPECT_EQ(left, right);
    ASSERT_GE(gWaveDrawWriteIndex.load(), 512); // the block was captured
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(gWave[i].load(), 0.0) << i;

    // A click over a loud kit stays within full scale; "Pop" plays, other names don't.
    for (int slot = 0; slot < 16; ++slot)
        gInstLevel[slot] = 1.0;
    for (int key : {35, 38, 41, 45, 48, 37, 39, 56})
        NoteOn(key, 127);
    SeqClickSound::shared().play("Pop");
    for (int block = 0; block < 8; ++block) {
        delegate.rendering(512, left.data(), right.data(), nullptr, nullptr);
        EXPECT_LE(peak(left), 1.0f);
        EXPECT_LE(peak(right), 1.0f);
    }
    gDrum.RemoveAllVoices();
    SeqClickSound::shared().play("Beep");
    delegate.rendering(512, left.data(), right.data(), nullptr, nullptr);
    EXPECT_EQ(peak(left), 0.0f);
    gbWaveMonitor = false;
    FreeWaveBuffer();
    ResetKitModel();
}

} // namespace
