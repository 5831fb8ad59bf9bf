// Wave capture as the render method performs it: arming, the sample it records, the rewind
// at every voice start, the hold at the last slot and the clear.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class SynthWaveCapture : public SynthEngine
{
protected:
    void SetUp() override
    {
        SynthEngine::SetUp();
        AllocWaveBuffer();
        MakeSteadySlot(0);
    }

    void Render(int frames, int block = 4096)
    {
        std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
        for (int done = 0; done < frames; done += block)
            RenderEngineBlock(std::min(block, frames - done), l.data(), r.data());
    }

    static double Expected(int j)
    {
        return std::clamp((gSndBuffL[j] + gSndBuffR[j]) / 1.41421356, -1.0, 1.0);
    }
};

} // namespace

TEST_F(SynthWaveCapture, BufferStartsZeroedAndHasTwentySeconds)
{
    ASSERT_NE(gWave, nullptr);
    EXPECT_EQ(gWaveLength, 44100 * 20);
    ClearWaveBuffer();
    for (int i = 0; i < gWaveLength; ++i)
        ASSERT_EQ(gWave[i].load(), 0.0);
}

TEST_F(SynthWaveCapture, RecordsTheUnclippedMixLimitedToFullScale)
{
    gbWaveMonitor = true;
    StartRec();
    EXPECT_TRUE(gWaveRec);
    gDrum.m_masterGain = 4.0; // the mix exceeds full scale in places
    gDrum.StartVoice(0, 127, false);
    Render(512, 512);
    EXPECT_EQ(gWaveDrawWriteIndex.load(), 512);
    bool clipped = false;
    for (int j = 0; j < 512; ++j) {
        ASSERT_DOUBLE_EQ(gWave[j].load(), Expected(j)) << j;
        clipped = clipped || std::fabs(gWave[j]) == 1.0;
    }
    EXPECT_TRUE(clipped);
}

TEST_F(SynthWaveCapture, HoldsAtTheLastSlotAfterTwentySeconds)
{
    gbWaveMonitor = true;
    StartRec();
    gDrum.StartVoice(0, 127, false);
    Render(gWaveLength + 3000);
    ASSERT_EQ(gWaveDrawWriteIndex.load(), gWaveLength - 1);
    // The last slot holds the last frame rendered.
    const int lastFrame = (3000 + gWaveLength - 1) % 4096;
    EXPECT_DOUBLE_EQ(gWave[gWaveLength - 1].load(), Expected(lastFrame));
    EXPECT_NE(gWave[gWaveLength - 1].load(), 0.0);

    // Every voice start rewinds the write position; the old content stays behind it.
    const double before = gWave[100].load();
    gDrum.StartVoice(0, 127, false);
    EXPECT_EQ(gWaveDrawWriteIndex.load(), 0);
    EXPECT_EQ(gWave[100].load(), before);

    // A clear after a short capture that followed the long one still zeroes everything,
    // the last slot included.
    Render(1000);
    ClearWaveBuffer();
    for (int i = 0; i < gWaveLength; ++i)
        ASSERT_EQ(gWave[i].load(), 0.0) << i;
    // Writes from outside the capture are cleared too, wherever they land.
    for (int at : {0, 5, gWaveLength / 2, gWaveLength - 1})
        SetWaveSample(at, 0.5);
    ClearWaveBuffer();
    for (int i = 0; i < gWaveLength; ++i)
        ASSERT_EQ(gWave[i].load(), 0.0) << i;
}

TEST_F(SynthWaveCapture, StaysDisarmedWithThePreferenceOff)
{
    gbWaveMonitor = false;
    StartRec();
    EXPECT_FALSE(gWaveRec);
    gDrum.StartVoice(0, 127, false);
    Render(2048);
    EXPECT_EQ(gWaveDrawWriteIndex.load(), 0);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(gWave[i].load(), 0.0);

    // A later StartRec with the preference off disarms capture that was on.
    gbWaveMonitor = true;
    StartRec();
    gbWaveMonitor = false;
    StartRec();
    EXPECT_FALSE(gWaveRec);
}
