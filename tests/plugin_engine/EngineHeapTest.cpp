// The render thread's note starts (MIDI) and voice ends in steady play: once the first notes
// have come and gone, neither takes memory from the heap nor gives any back.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gHeapCalls{0};
} // namespace

// Every C++ allocation and release of the program; counted while gCounting is set.
// The replacement pair below is matched; GCC cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n)
{
    if (gCounting.load(std::memory_order_relaxed))
        gHeapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    if (p != nullptr && gCounting.load(std::memory_order_relaxed))
        gHeapCalls.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace korvo::plg::test {
namespace {

TEST(EngineHeap, NoteStartsAndEndsInSteadyPlayMakeNoHeapCall)
{
    Engine e;
    // Three instruments: a sine; a square through a curve and both filters; a metallic set
    // of four squares with a three-point output envelope.
    makeSineInst(e.model, 0, 36);
    makeSineInst(e.model, 1, 38);
    ParameterPartial& p = *e.model.mInst[1]->mPartial[0];
    p.mOsc->mType = 4;
    p.mOsc->mWaveShapeThru = false;
    p.mBiquad1->mThru = false;
    p.mVcf->mThru = false;
    makeSineInst(e.model, 2, 40);
    ParameterPartial& m = *e.model.mInst[2]->mPartial[0];
    m.mOsc->mType = 5;
    m.mMetallic->m_num = 4;
    setEnv(*m.mVca->mVcaEnv, {{0.0f, 0.0f}, {5.0f, -6.0f}, {50.0f, -60.0f}});

    auto play = [&] {
        for (int note : {36, 38, 40})
            e.noteOn(note);
        e.render(512);
        for (int note : {36, 38, 40})
            e.noteOff(note);
        for (int b = 0; b < 16 && e.drum.GetVoiceCount() > 0; ++b)
            e.render(512);
        ASSERT_EQ(e.drum.GetVoiceCount(), 0);
    };
    // The rendered blocks' buffers are taken before counting starts.
    std::vector<float> l(512), r(512);
    play();
    gHeapCalls = 0;
    gCounting = true;
    for (int note : {36, 38, 40})
        e.noteOn(note);
    e.drum.Generate(l.data(), r.data(), 512);
    for (int note : {36, 38, 40})
        e.noteOff(note);
    for (int b = 0; b < 16 && e.drum.GetVoiceCount() > 0; ++b)
        e.drum.Generate(l.data(), r.data(), 512);
    gCounting = false;
    EXPECT_EQ(e.drum.GetVoiceCount(), 0);
    EXPECT_EQ(gHeapCalls.load(), 0);
}

} // namespace
} // namespace korvo::plg::test
