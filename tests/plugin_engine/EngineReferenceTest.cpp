// Stored reference renders of the plug-in's engine: the built-in kit, an instrument with all
// eight partials busy, and a randomised kit with overlapping notes, note-offs, live level and
// pan changes and changing block lengths, at 44.1 and 96 kHz. Every 64th frame of both output
// channels is kept in data/engine-reference.txt; a render may differ from it by at most 1e-6
// per sample (KORVO_UPDATE_REFERENCE=1 writes the file again).
#include "EngineFixture.h"

#include "plugin/processor/DefaultKit.h"
#include "tests/support/ReferenceRenders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace korvo::plg::test {
namespace {

// At 44.1 kHz, one second of 44100 frames keeps about 690 frames per channel (44100 / 64 is
// 689.06); changing kStride means writing the file again.
constexpr int kStride = 64;
constexpr double kTolerance = 1e-6;

// The directory comes from the KORVO_PLG_ENGINE_TEST_DATA macro, which has to be defined when this
// file is compiled.
const std::string kReferenceFile =
    std::string(KORVO_PLG_ENGINE_TEST_DATA) + "/engine-reference.txt";

// What happens before a block: by block index, in order.
using Events = std::multimap<int, std::function<void(Engine&)>>;

// One second at `rate`, rendered block by block (stereo unless mono), each block's events run
// first; keeps every kStride-th frame of both channels.
std::vector<double> render(Engine& e, double rate, const Events& events,
                           const std::vector<int>& blocks, bool mono = false)
{
    const int frames = int(rate);
    std::vector<float> l, r;
    std::vector<double> kept;
    int pos = 0;
    // Events are keyed by block index, so each runs before the first frame of its block; an event
    // keyed past the last block never runs.
    for (int b = 0; pos < frames; ++b) {
        auto range = events.equal_range(b);
        for (auto it = range.first; it != range.second; ++it)
            it->second(e);
        // The block list repeats, and the last block is cut to what is left: with {512} at 44.1
        // kHz, blocks 0..85 fill 44032 frames and block 86 has 68.
        const int n = std::min(blocks[size_t(b) % blocks.size()], frames - pos);
        // Both buffers are zeroed for each block; in mono, r stays zero-filled and is still handed
        // to KeepStrided, so the kept right channel is all zeros.
        l.assign(size_t(n), 0.0f);
        r.assign(size_t(n), 0.0f);
        e.drum.Generate(l.data(), mono ? nullptr : r.data(), n);
        korvo::test::KeepStrided(kept, l.data(), r.data(), pos, n, kStride);
        pos += n;
    }
    return kept;
}

using korvo::test::Pick;
using korvo::test::Uniform;

// Every stage of every partial on: each waveform, both routings, amplitude modulation.
void makeFullVoice(ParameterInst& inst)
{
    // These are waves 1..7 with 4 repeated for the eighth partial; base notes run 48..83 in steps
    // of 5, and detune runs from 0 to 0.49.
    const int types[8] = {1, 2, 3, 4, 5, 6, 7, 4};
    for (int k = 0; k < 8; ++k) {
        ParameterPartial& p = *inst.mPartial[k];
        p.mOsc->mType = types[k];
        p.mOsc->mBaseNoteNum = 48 + 5 * k;
        p.mOsc->mDuty = 0.3f;
        p.mOsc->mDetune = 0.07f * float(k);
        p.mOsc->mAmpEnvDepth = 0.9f;
        p.mOsc->mWaveShapeThru = false;
        auto& shape = p.mOsc->mWaveShape->mPoints;
        shape.clearQuick();
        // The shape runs from (-1,-1) to (1,1) with its middle point off the diagonal, so the
        // shaping actually bends the wave.
        shape.add({-1.0f, -1.0f});
        shape.add({-0.2f, -0.6f});
        shape.add({1.0f, 1.0f});
        setEnv(*p.mOsc->mPitchEnv, {{0.0f, 1.5f}, {50.0f, 1.0f}, {600.0f, 0.9f}});
        setEnv(*p.mOsc->mAmpEnv, {{0.0f, 0.0f}, {200.0f, -6.0f}, {900.0f, -10.0f}});
        // Partials 0..3 take connection 1 and partials 4..7 take 0, which covers both biquad
        // routings.
        p.mBiquadConnect = k < 4 ? 1 : 0;
        p.mBiquad1->mThru = false;
        p.mBiquad1->mType = 0;
        p.mBiquad1->mFreq = 3000.0f;
        p.mBiquad1->mQual = 0.8f;
        p.mBiquad1->mLevel = -3.0f;
        p.mBiquad2->mThru = false;
        p.mBiquad2->mType = 4;
        p.mBiquad2->mFreq = 800.0f;
        p.mBiquad2->mGain = 6.0f;
        p.mBiquad2->mLevel = -6.0f;
        p.mVcf->mThru = false;
        p.mVcf->mCutoff = 900.0f;
        p.mVcf->mReso = 2.0f;
        p.mVcf->mEnvDepth = 0.8f;
        p.mVcf->mVeloEnvDepth = 0.8f;
        setEnv(*p.mVcf->mVcfEnv, {{0.0f, 6.0f}, {300.0f, 1.0f}});
        // The output envelope reaches -90 at 700 ms, so a voice started at block 0 dies away
        // within the one-second render.
        setEnv(*p.mVca->mVcaEnv,
               {{0.0f, 0.0f}, {100.0f, -4.0f}, {500.0f, -8.0f}, {700.0f, -90.0f}});
        p.mMetallic->m_num = 6;
        p.mMetallic->m_freqencyL = 400.0f;
        p.mMetallic->m_freqencyH = 1500.0f;
        p.mMetallic->m_duty = 0.4f;
        p.mLevel = -14.0f;
        p.mPan = 20 + 12 * k;
    }
    inst.mPartial[0]->mAmpMod->mDest = 3;
    inst.mPartial[0]->mAmpMod->mOffset = 0.5f;
}

// 1..5 points over up to 800 ms.
void randomEnvelope(std::mt19937& rng, ParamEnvelope& env, double lo, double hi)
{
    // As the comment above implies, Pick(rng, 5) gives 0..4 here; time starts at 0 and grows by up
    // to 200 per point, so the last point lies at most 4 × 200 = 800 ms in.
    const int n = 1 + Pick(rng, 5);
    env.removeAll();
    double t = 0.0;
    for (int i = 0; i < n; ++i) {
        env.add({float(t), float(Uniform(rng, lo, hi))});
        t += Uniform(rng, 0.0, 200.0);
    }
}

// Every value comes from rng in a fixed order, so adding, removing or reordering a draw here
// shifts every later value, the events drawn after it, and therefore the stored reference.
void randomInstrument(std::mt19937& rng, ParameterInst& inst)
{
    inst.mLevel = float(Uniform(rng, -20.0, 0.0));
    inst.mPan = Pick(rng, 128);
    for (ParameterPartial* pp : inst.mPartial) {
        ParameterPartial& p = *pp;
        p.mOsc->mType = Pick(rng, 8);
        p.mOsc->mBaseNoteNum = 30 + Pick(rng, 70);
        p.mOsc->mDetune = float(Uniform(rng, -0.5, 0.5));
        p.mOsc->mDuty = float(Uniform(rng, 0.05, 0.95));
        p.mOsc->mAmpEnvDepth = float(Uniform(rng, 0.2, 1.0));
        p.mOsc->mWaveShapeThru = Pick(rng, 2) == 0;
        auto& shape = p.mOsc->mWaveShape->mPoints;
        shape.clearQuick();
        shape.add({-1.0f, -1.0f});
        shape.add({float(Uniform(rng, -0.9, 0.9)), float(Uniform(rng, -1.0, 1.0))});
        shape.add({1.0f, 1.0f});
        randomEnvelope(rng, *p.mOsc->mPitchEnv, 0.5, 2.0);
        randomEnvelope(rng, *p.mOsc->mAmpEnv, -30.0, 0.0);
        p.mBiquadConnect = Pick(rng, 2);
        for (ParameterBiquad* b : {p.mBiquad1, p.mBiquad2}) {
            b->mThru = Pick(rng, 2) == 0;
            b->mType = Pick(rng, 7);
            b->mFreq = float(Uniform(rng, 60.0, 9000.0));
            b->mQual = float(Uniform(rng, 0.4, 6.0));
            b->mGain = float(Uniform(rng, -12.0, 12.0));
            b->mLevel = float(Uniform(rng, -20.0, 0.0));
        }
        p.mVcf->mThru = Pick(rng, 3) == 0;
        p.mVcf->mCutoff = float(Uniform(rng, 100.0, 5000.0));
        p.mVcf->mReso = float(Uniform(rng, 0.5, 8.0));
        p.mVcf->mEnvDepth = float(Uniform(rng, 0.0, 1.5));
        p.mVcf->mVeloEnvDepth = float(Uniform(rng, 0.0, 1.0));
        randomEnvelope(rng, *p.mVcf->mVcfEnv, 0.1, 4.0);
        randomEnvelope(rng, *p.mVca->mVcaEnv, -40.0, 0.0);
        p.mAmpMod->mDest = Pick(rng, 8);
        p.mAmpMod->mOffset = float(Uniform(rng, 0.0, 1.0));
        p.mMetallic->m_num = Pick(rng, 9);
        p.mMetallic->m_freqencyL = float(Uniform(rng, 200.0, 600.0));
        p.mMetallic->m_freqencyH = float(Uniform(rng, 700.0, 4000.0));
        p.mMetallic->m_duty = float(Uniform(rng, 0.1, 0.9));
        p.mPan = Pick(rng, 128);
        p.mLevel = float(Uniform(rng, -30.0, 0.0));
    }
}

// There are three scenarios at each of 44.1 and 96 kHz plus one mono scenario, seven in all; each
// lambda builds its own Engine, so scenarios share no state.
std::vector<korvo::test::ReferenceScenario> scenarios()
{
    std::vector<korvo::test::ReferenceScenario> all;
    for (const double rate : {44100.0, 96000.0}) {
        const std::string at = rate == 44100.0 ? "-44k" : "-96k";
        all.push_back(
            {"default-kit" + at, [rate] {
                 Engine e(rate, 512);
                 // The kit on a fresh model's sine partials.
                 for (ParameterInst* inst : e.model.mInst)
                     for (ParameterPartial* p : inst->mPartial)
                         p->mOsc->mType = 1;
                 DefaultKit::apply(e.model);
                 Events ev;
                 // Instruments 0..15 start one every three blocks, at blocks 0..45, with
                 // velocities 60..120 in steps of 4.
                 for (int i = 0; i < 16; ++i)
                     ev.emplace(3 * i, [i](Engine& x) { x.drum.StartVoice(i, 60 + 4 * i, false); });
                 // With 512-frame blocks, block 20 starts at frame 10240; the truncation, the
                 // level and pan changes and the restart at block 50 (frame 25600) all land inside
                 // the second at both rates.
                 ev.emplace(20, [](Engine& x) { x.drum.TruncateInst(0); });
                 ev.emplace(30, [](Engine& x) { x.model.mInst[2]->mLevel = -12.0f; });
                 ev.emplace(35, [](Engine& x) { x.model.mInst[3]->mPan = 10; });
                 ev.emplace(50, [](Engine& x) { x.drum.StartVoice(1, 127, false); });
                 return render(e, rate, ev, {512});
             }});
        all.push_back({"full-voice" + at, [rate] {
                           Engine e(rate, 512);
                           makeFullVoice(*e.model.mInst[0]);
                           e.model.mInst[0]->mPan = 40;
                           Events ev;
                           ev.emplace(0, [](Engine& x) { x.drum.StartVoice(0, 127, false); });
                           ev.emplace(7, [](Engine& x) { x.drum.StartVoice(0, 90, false); });
                           ev.emplace(40, [](Engine& x) { x.drum.TruncateInst(0); });
                           ev.emplace(45,
                                      [](Engine& x) { x.model.mInst[0]->mPartial[2]->mPan = 127; });
                           ev.emplace(64, [](Engine& x) { x.drum.StartVoice(0, 110, false); });
                           // Block lengths cycle through 512, 256, 1024 and 100 frames, 1892 per
                           // cycle, so events fall on uneven frame positions.
                           return render(e, rate, ev, {512, 256, 1024, 100});
                       }});
        all.push_back({"random-kit" + at, [rate] {
                           Engine e(rate, 512);
                           // The seed is fixed and the same at both rates, so both renders get the
                           // same kit and the same forty events.
                           std::mt19937 rng(2718);
                           for (ParameterInst* inst : e.model.mInst)
                               randomInstrument(rng, *inst);
                           Events ev;
                           for (int i = 0; i < 40; ++i) {
                               // Blocks are drawn from 0..79, but with this block list the second
                               // has 60 blocks at 44.1 kHz (14 cycles of 2957 frames and four
                               // more) and 132 at 96 kHz, so events keyed 60 or later run only at
                               // 96 kHz.
                               const int block = Pick(rng, 80);
                               const int inst = Pick(rng, 16);
                               const int velocity = 1 + Pick(rng, 127);
                               // About one event in four truncates the instrument instead of
                               // starting it.
                               if (Pick(rng, 4) == 0)
                                   ev.emplace(block,
                                              [inst](Engine& x) { x.drum.TruncateInst(inst); });
                               else
                                   ev.emplace(block, [inst, velocity](Engine& x) {
                                       x.drum.StartVoice(inst, velocity, false);
                                   });
                           }
                           return render(e, rate, ev, {512, 64, 333, 2048});
                       }});
    }
    all.push_back({"random-kit-mono-48k", [] {
                       Engine e(48000.0, 256);
                       // This scenario has its own seed; 256- and 1000-frame blocks give 78 blocks
                       // in the second, so start events drawn for blocks 78..99 never run.
                       std::mt19937 rng(31415);
                       for (ParameterInst* inst : e.model.mInst)
                           randomInstrument(rng, *inst);
                       Events ev;
                       for (int i = 0; i < 30; ++i) {
                           const int inst = Pick(rng, 16);
                           ev.emplace(Pick(rng, 100),
                                      [inst](Engine& x) { x.drum.StartVoice(inst, 100, false); });
                       }
                       return render(e, 48000.0, ev, {256, 1000}, true);
                   }});
    return all;
}

// The voice mix runs several frames at a time where the processor can and a frame at a time
// otherwise: how the host cuts its blocks into pieces must not change any frame, with and
// without amplitude modulation, while the pans hold and while a pan moves. (Noise partials
// draw one shared sequence piece by piece, so they are left out.)
TEST(EngineReference, PieceLengthsLeaveEveryFrameAsItIs)
{
    // This is a quarter second at 44.1 kHz, with the pan move at frame 4410, a tenth of a second
    // in.
    constexpr int kFrames = 11025;
    constexpr int kPanChange = 4410;
    const auto run = [](const std::vector<int>& pieces) {
        Engine e(44100.0, 512);
        for (int i = 0; i < 2; ++i) {
            makeFullVoice(*e.model.mInst[i]);
            // Partials 5 and 6 get types 2 and 1 in place of makeFullVoice's 6 and 7, which keeps
            // the noise partials named above out of both runs.
            e.model.mInst[i]->mPartial[5]->mOsc->mType = 2;
            e.model.mInst[i]->mPartial[6]->mOsc->mType = 1;
        }
        // Instrument 1 takes mDest 0 while instrument 0 keeps 3, giving the with and without
        // amplitude modulation cases.
        e.model.mInst[1]->mPartial[0]->mAmpMod->mDest = 0;
        e.drum.StartVoice(0, 127, false);
        e.drum.StartVoice(1, 100, false);
        std::vector<float> l, r;
        for (int pos = 0, i = 0; pos < kFrames; ++i) {
            // The pan is set before the piece that starts at frame 4410, and pieces are clipped to
            // end there, so both runs move it on the same frame: {512} gives eight pieces up to
            // 4096 and then one of 314.
            if (pos == kPanChange)
                e.model.mInst[1]->mPartial[5]->mPan = 127;
            int n = std::min(pieces[size_t(i) % pieces.size()], kFrames - pos);
            if (pos < kPanChange)
                n = std::min(n, kPanChange - pos);
            const auto out = e.render(n);
            l.insert(l.end(), out.first.begin(), out.first.end());
            r.insert(r.end(), out.second.begin(), out.second.end());
            pos += n;
        }
        return std::make_pair(l, r);
    };
    const auto whole = run({512});
    const auto cut = run({1, 3, 7, 61, 128, 2});
    // ASSERT_EQ on floats demands bit-identical frames, not the 1e-6 tolerance of the reference
    // check.
    for (size_t j = 0; j < size_t(kFrames); ++j) {
        ASSERT_EQ(whole.first[j], cut.first[j]) << "left frame " << j;
        ASSERT_EQ(whole.second[j], cut.second[j]) << "right frame " << j;
    }
}

TEST(EngineReference, RendersMatchTheStoredReferenceWithin1e6)
{
    korvo::test::ReferenceFormat format;
    format.tolerance = kTolerance;
    format.stride = kStride;
    format.floats = true;
    korvo::test::CheckReferenceRenders(kReferenceFile, scenarios(), format);
}

} // namespace
} // namespace korvo::plg::test
