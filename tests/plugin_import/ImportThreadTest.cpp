// Imports while a render thread plays the instruments being imported and a host thread
// moves their levels and pans. ThreadSanitizer must stay quiet.
#include "ImportFixture.h"

#include "plugin/processor/engine/SndDrum.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace korvo::plg::test {
namespace {

// Twenty imports run while one thread renders notes and another sets the levels and pans of
// instruments 1 to 4. The test itself checks only that each import succeeds and that the final kit
// stands; races are left to ThreadSanitizer.
TEST(ImportThreads, ImportsAgainstRenderingAndAutomation)
{
    KorvoParameter model;
    SndDrum drum(&model);
    drum.Prepare(44100.0, 256);
    KitFolder kit;
    kit.copy("Kick.prm", "Kick.prm");
    kit.copy("LegacyKit.prm", "Legacy.prm");
    const juce::String list =
        kit.write("kit.allprm", "1,Kick.prm,36,127,64\n2,Legacy.prm,37,100,30\n4,Kick.prm,39\n")
            .getFullPathName();

    // Both worker loops poll this flag while the main thread sets it, hence the atomic.
    std::atomic<bool> done{false};
    std::thread render([&] {
        std::vector<float> l(256), r(256);
        int block = 0;
        while (!done.load()) {
            // MIDI note-on for notes 36 to 39 in turn, with the note-off aimed two notes ahead, so
            // notes keep sounding across blocks. Each block renders two halves of 128 frames
            // around the note-off.
            const unsigned char on[3] = {0x90, static_cast<unsigned char>(36 + block % 4), 100};
            const unsigned char off[3] = {0x80, static_cast<unsigned char>(36 + (block + 2) % 4),
                                          0};
            drum.MidiIn(on, 3);
            drum.Generate(l.data(), r.data(), 128);
            drum.MidiIn(off, 3);
            drum.Generate(l.data() + 128, r.data() + 128, 128);
            ++block;
        }
    });
    std::thread host([&] {
        int round = 0;
        while (!done.load()) {
            // Cycles through instruments 1 to 4 with levels from 0 to -49 dB and pans from 0 to
            // 127.
            model.mInst[round % 4]->setLevel(-float(round % 50));
            model.mInst[round % 4]->setPan(round % 128);
            ++round;
        }
    });
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(ParamImport::importKit(list, model, [](auto&, auto&) {}));
    done = true;
    render.join();
    host.join();
    EXPECT_EQ(model.mInst[0]->mName, "Kick");
}

} // namespace
} // namespace korvo::plg::test
