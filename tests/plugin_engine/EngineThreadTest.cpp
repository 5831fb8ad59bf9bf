// Two engines in one process, each with its own model: render threads play notes and
// note-offs, a message thread auditions, truncates and counts voices, and editor threads
// rebuild point lists and move levels and pans. ThreadSanitizer must stay quiet.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace korvo::plg::test {
namespace {

void makeKit(KorvoParameter& model)
{
    for (int i = 0; i < 4; ++i) {
        makeSineInst(model, i, 36 + i, 50 + 5 * i);
        ParameterInst& inst = *model.mInst[i];
        makePlain(inst, 1, 5); // metallic: the per-engine phase generator
        makePlain(inst, 2, 6); // noise: the per-engine noise state
        inst.mPartial[1]->mMetallic->m_num = 6;
        // Voices end by themselves after 30 ms, so they do not pile up.
        for (int k = 0; k < 3; ++k)
            setEnv(*inst.mPartial[k]->mVca->mVcaEnv, {{0.0f, 0.0f}, {30.0f, -40.0f}});
    }
}

// What an editor does: exclusive lock around point-list and record edits; lock-free
// level, pan and note-off switches.
void edit(KorvoParameter& model, int round)
{
    {
        ModelWriteLock lock(model.mLock);
        ParameterPartial& p = *model.mInst[round % 4]->mPartial[0];
        const int n = 2 + round % 5;
        p.mOsc->mAmpEnv->removeAll();
        for (int i = 0; i < n; ++i)
            p.mOsc->mAmpEnv->add({float(i * 5), float(-i)});
        auto& shape = p.mOsc->mWaveShape->mPoints;
        shape.clearQuick();
        for (int i = 0; i < n; ++i)
            shape.add({-1.0f + 2.0f * float(i) / float(n - 1), 0.0f});
        p.mOsc->setDetune(float(round % 3) * 0.1f);
    }
    model.mInst[round % 4]->setLevel(-float(round % 30));
    model.mInst[round % 4]->setPan(round % 128);
    model.mInst[round % 4]->mPartial[round % 8]->setPan((round * 7) % 128);
    model.mInst[round % 4]->setNoteOffDisable(round % 11 == 0);
}

TEST(EngineThreads, TwoEnginesWithNotesAuditionsAndEdits)
{
    constexpr int blocks = 200;
    Engine engines[2];
    for (Engine& e : engines)
        makeKit(e.model);

    std::atomic<int> running{2};
    std::atomic<int> rendered[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; ++k) {
        threads.emplace_back([&, k] {
            Engine& e = engines[k];
            std::vector<float> l(512), r(512);
            for (int b = 0; b < blocks; ++b) {
                e.noteOn(36 + b % 4, 100);
                e.drum.Generate(l.data(), r.data(), 200);
                if (b % 3 == 0)
                    e.noteOff(36 + (b + 1) % 4);
                e.drum.Generate(l.data() + 200, k == 0 ? r.data() + 200 : nullptr, 312);
                rendered[k].fetch_add(1);
            }
            running.fetch_sub(1);
        });
    }
    // Message thread: audition, stop (candidate + truncate under cObj), voice count. At
    // most one audition per block an engine renders: under a sanitizer on a busy machine the
    // render threads slow down far more than this one, and voices would pile up unheard.
    threads.emplace_back([&] {
        int round = 0;
        int seen[2] = {-1, -1};
        while (running.load() > 0) {
            const int k = round % 2;
            if (rendered[k].load() == seen[k]) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++round;
                continue;
            }
            seen[k] = rendered[k].load();
            Engine& e = engines[k];
            e.drum.StartVoice(round % 4, 100, false);
            {
                const juce::ScopedLock sl(cObj);
                if (SndVoice* v = e.drum.GetTrancateCandidate((round + 2) % 4))
                    v->Truncate();
            }
            (void)e.drum.GetVoiceCount();
            ++round;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int k = 0; k < 2; ++k) {
        threads.emplace_back([&, k] {
            int round = 0;
            while (running.load() > 0) {
                edit(engines[k].model, round++);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    for (auto& t : threads)
        t.join();

    for (Engine& e : engines) {
        // Events deferred under contention start once the lock is free.
        e.render(512);
        EXPECT_EQ(e.drum.DeferredCount(), 0);
        // Every voice can still be stopped: one truncation per instrument and fade.
        for (int round = 0; round < 400 && e.drum.GetVoiceCount() > 0; ++round) {
            for (int i = 0; i < 4; ++i)
                e.drum.TruncateInst(i);
            for (int b = 0; b < 4; ++b)
                e.render(512);
        }
        EXPECT_EQ(e.drum.GetVoiceCount(), 0);
    }
}

} // namespace
} // namespace korvo::plg::test
