// Voices started and stopped from two threads while a third renders and a fourth edits the
// slot records, note table, levels and pans: must stay free of data races.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "engine/synth/WaveCapture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Short notes so the voice list stays small while the threads hammer it.
void MakeShortNotes()
{
    KitLockGuard kit;
    for (int slot = 0; slot < 16; ++slot) {
        VoiceParam& v = *gVoiceParam[slot];
        SetPoints(v.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints,
                  {{1e-05, 1.0}, {0.03, 1e-05}});
        v.m_partialParam[1].m_type = slot % 2 ? Metallic : NOISE;
        v.m_partialParam[1].m_partialLevel = 0.2;
        // Slots 0 and 1 hold a sustain point until a note-off releases them.
        SetPoints(v.m_partialParam[1].m_vcaParam.m_envParam.m_controlPoints,
                  {{1e-05, 1.0}, {0.02, 0.5}, {0.05, 1e-05}}, slot < 2 ? 1 : -1);
    }
}

class SynthThreads : public SynthEngine
{
};

} // namespace

TEST_F(SynthThreads, StartStopRenderAndEditFromFourThreads)
{
    MakeShortNotes();
    AllocWaveBuffer();
    gbWaveMonitor = true;
    StartRec();
    gbRcvNoteNoteOff = true;

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};

    std::thread render([&] {
        std::vector<float> l(256), r(256);
        int n = 0;
        while (!done.load()) {
            const int len = (n++ % 3 == 0) ? 128 : 256; // block length changes too
            RenderEngineBlock(len, l.data(), r.data());
            for (int i = 0; i < len; ++i)
                if (!std::isfinite(l[i]) || !std::isfinite(r[i]))
                    finite = false;
            blocks.fetch_add(1);
            // Like a device callback, leave the lock free between blocks for a while.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });

    auto player = [&](int firstKey, int seed) {
        for (int i = 0; i < 50; ++i) {
            const int key = firstKey + (i + seed) % 4;
            NoteOn(key, 40 + (i * 7) % 88);
            gDrum.StartVoice((i + seed) % 16, 127, false);
            if (i % 3 == 0)
                NoteOff(key, 0);
            if (i % 5 == 0)
                gDrum.Stop((i + seed) % 16);
            if (i % 37 == 0)
                gDrum.StopAll();
            if (i % 10 == 0)
                gDrum.DeleteFinishedVoices();
            std::this_thread::yield();
        }
    };
    std::thread playerA(player, 35, 0); // slots 0, 1, 2, 3 and more by note
    std::thread playerB(player, 37, 5);

    std::thread editor([&] {
        for (int i = 0; i < 100; ++i) {
            const int slot = i % 16;
            {
                KitLockGuard kit;
                VoiceParam& v = *gVoiceParam[slot];
                v.m_partialParam[0].m_vcfParam.m_velocityDepth = (i % 10) / 10.0;
                v.m_partialParam[0].m_vcfParam.m_bThru = (i % 2) == 0;
                v.m_partialParam[0].m_type = (i % 4) ? SAW : SQUARE;
                v.m_voicePan = (i % 11) / 10.0;
                // The curve switched in and a point of it moved in place: the next note
                // start fits it again while the other player may be starting notes.
                auto& shape = v.m_partialParam[0].m_waveShaping;
                shape.m_bThru = (i % 3) == 0;
                if (!shape.m_controlPoints.list.empty())
                    shape.m_controlPoints.list[0]->m_y = -1.0 + (i % 4) * 0.1;
                auto& cutoff = v.m_partialParam[0].m_vcfParam.m_VCFFcEnv.m_controlPoints;
                SetPoints(cutoff, {{1e-05, 50.0 + i}, {0.02, 1.0}});
                gInstLevel[slot] = (i % 5) / 4.0;
                gInstPan[slot] = (i % 9) / 8.0;
                gNoteNo[(slot + 1) % 16] = 35 + (i % 6);
                MakeVCFCutoffTableInst(slot);
            }
            gDrum.m_masterGain = (i % 3 == 0) ? 0.5 : 1.0;
            if (i % 50 == 0)
                StartRec();
            volatile double shown = gWave[(i * 997) % gWaveLength].load(); // the monitor
            (void)shown;
            (void)gWaveDrawWriteIndex.load();
            std::this_thread::yield();
        }
    });

    playerA.join();
    playerB.join();
    editor.join();
    gDrum.StopAll();
    const int target = blocks.load() + 40;
    while (blocks.load() < target)
        std::this_thread::yield();
    done = true;
    render.join();

    EXPECT_TRUE(finite.load());
    EXPECT_EQ(gDrum.GetVoiceCount(), 0);
}
