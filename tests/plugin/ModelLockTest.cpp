// The model lock under contention: an editor thread rebuilds point lists while an audio
// thread try-locks and copies points, and a message thread copies whole partials.
#include "plugin/processor/KorvoParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace korvo::plg {
namespace {

// Every rebuild writes points that all carry the same round number, so a copy that
// mixes two rounds (or sees a half-rebuilt list) shows as a torn copy.
void rebuild(ParameterPartial& p, int round)
{
    const float tag = static_cast<float>(round);
    auto& env = *p.mOsc->mAmpEnv;
    env.removeAll();
    const int count = 2 + round % 7; // the storage grows and shrinks
    for (int i = 0; i < count; ++i)
        env.add({static_cast<float>(i * 10), tag});
    auto& shape = p.mOsc->mWaveShape->mPoints;
    shape.clearQuick();
    ParamWaveShape::sorter comparator;
    for (int i = 0; i < count; ++i)
        shape.addSorted(comparator, {static_cast<float>(i) / static_cast<float>(count), tag});
    p.mVcf->setCutoff(tag);
}

bool consistent(const std::vector<ParamEnvelope::value_t>& pts, float cutoff)
{
    if (pts.size() < 2)
        return false;
    for (const auto& pt : pts)
        if (pt.y != cutoff)
            return false;
    return true;
}

TEST(ModelLock, EditsAgainstTryLockedCopies)
{
    KorvoParameter model;
    auto& inst = *model.mInst[0];
    auto& partial = *inst.mPartial[0];
    rebuild(partial, 0);

    constexpr int rounds = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> copies{0};

    std::thread editor([&] {
        for (int r = 1; r <= rounds; ++r) {
            ModelWriteLock write(model.mLock);
            rebuild(partial, r);
        }
        done = true;
    });

    // The audio thread: never waits; copies points into plain storage when it gets in,
    // and reads the lock-free fields at any time.
    std::thread audio([&] {
        std::vector<ParamEnvelope::value_t> points;
        points.reserve(64);
        while (!done || copies == 0) {
            const float level = inst.mLevel;
            const int pan = partial.mPan;
            if (level > 0.0f || pan < 0)
                torn++;
            ModelReadLock read(model.mLock, std::try_to_lock);
            if (!read.owns_lock())
                continue;
            points.assign(partial.mOsc->mAmpEnv->mPoints.begin(),
                          partial.mOsc->mAmpEnv->mPoints.end());
            if (!consistent(points, partial.mVcf->mCutoff))
                torn++;
            copies++;
        }
    });

    // Host automation: level and pan setters take no lock.
    std::thread host([&] {
        for (int r = 0; !done; ++r) {
            inst.setLevel(-static_cast<float>(r % 100));
            partial.setPan(r % 128);
        }
    });

    // The message thread's audition: a deep copy under the shared lock.
    for (int n = 0; n < 200 && !done; ++n) {
        ModelReadLock read(model.mLock);
        ParameterPartial copy(&partial);
        read.unlock();
        std::vector<ParamEnvelope::value_t> pts(copy.mOsc->mAmpEnv->mPoints.begin(),
                                                copy.mOsc->mAmpEnv->mPoints.end());
        EXPECT_TRUE(consistent(pts, copy.mVcf->mCutoff));
        EXPECT_EQ(copy.mOsc->mWaveShape->mPoints.size(), copy.mOsc->mAmpEnv->mPoints.size());
    }

    editor.join();
    audio.join();
    host.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(copies.load(), 0);
    EXPECT_EQ(partial.mVcf->mCutoff, static_cast<float>(rounds));
}

} // namespace
} // namespace korvo::plg
