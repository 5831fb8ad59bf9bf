// The note-off rule: which voice a note-off addresses, release of a sustaining voice against
// the 40 ms fade, and the note-off reception switch; and the note table's note-on.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVoice.h"

namespace {

constexpr int kFadeSamples = 1757; // 40 ms along the fade table

class SynthNoteOff : public SynthEngine
{
protected:
    void SetUp() override
    {
        SynthEngine::SetUp();
        MakeSteadySlot(0); // note 35; sounds until stopped
        gbRcvNoteNoteOff = true;
    }
};

} // namespace

TEST_F(SynthNoteOff, StopsTheLongestSoundingVoiceAndTiesGoToTheLaterOne)
{
    struct Case
    {
        const char* name;
        int blocksBetween; // rendered between the two note-ons
        int noteOffs;
        int survivor; // 0 = the first voice, 1 = the second
    } cases[] = {
        {"earlier voice has more blocks", 1, 1, 1},
        {"same block: the later voice", 0, 1, 0},
        {"two note-offs both take the earlier voice", 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteOn(35, 127);
        const unsigned first = gDrum.GetVoice(0)->GetID();
        RenderMix(512 * c.blocksBetween);
        NoteOn(35, 127);
        ASSERT_EQ(gDrum.GetVoiceCount(), 2);
        SndVoice* candidate = gDrum.GetTrancateCandidate(0);
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(candidate->GetID() == first, c.survivor == 1);
        for (int i = 0; i < c.noteOffs; ++i) {
            NoteOff(35, 0);
            RenderMix(512);
        }
        RenderMix(kFadeSamples + 1024);
        ASSERT_EQ(gDrum.GetVoiceCount(), 1);
        EXPECT_EQ(gDrum.GetVoice(0)->GetID() == first, c.survivor == 0);
        DrainVoices();
    }
}

TEST_F(SynthNoteOff, NothingHappensWhileReceptionIsOffOrWithoutAVoice)
{
    NoteOff(35, 0); // no voice: nothing
    NoteOn(35, 127);
    gbRcvNoteNoteOff = false;
    NoteOff(35, 0);
    RenderMix(kFadeSamples + 1024);
    EXPECT_EQ(gDrum.GetVoiceCount(), 1);
    EXPECT_EQ(gDrum.GetTrancateCandidate(1), nullptr);
}

TEST_F(SynthNoteOff, VoiceWithoutSustainFadesOutIn40ms)
{
    // The built-in decay would last two seconds; the note-off cuts it.
    ResetEngine();
    gbRcvNoteNoteOff = true;
    NoteOn(35, 127);
    RenderMix(512);
    NoteOff(35, 0);
    const StereoMix m = RenderMix(8192, 64, true);
    EXPECT_EQ(gDrum.GetVoiceCount(), 0);
    // Gone within the fade and one service period, rounded up to the block.
    EXPECT_LE(m.L.size(), static_cast<size_t>(kFadeSamples + 16 + 64));
    EXPECT_GE(m.L.size(), static_cast<size_t>(kFadeSamples - 64));
    // About half way through the S-shaped fade the level has dropped well below the start.
    EXPECT_LT(PeakAbs(m.L, 1500, 1700), 0.1 * PeakAbs(m.L, 0, 200));
}

TEST_F(SynthNoteOff, SustainingVoiceRunsItsReleaseInsteadOfTheFade)
{
    // Output envelope: attack to a sustain point at 0.1 s, release to silence 0.3 s later.
    auto& vca = gVoiceParam[0]->m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    SetPoints(vca, {{1e-05, 1.0}, {0.1, 0.8}, {0.4, 1e-05}}, 1);
    const int releaseSamples = static_cast<int>(0.3 * 44100);

    struct Case
    {
        const char* name;
        int framesBeforeOff;
        bool sustaining;
    } cases[] = {
        {"holding at the sustain point", 8192, true},
        {"still in its attack", 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteOn(35, 127);
        RenderMix(c.framesBeforeOff);
        SndVoice* v = gDrum.GetTrancateCandidate(0);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->IsSustain(), c.sustaining);
        NoteOff(35, 0);
        const StereoMix m = RenderMix(44100, 64, true);
        ASSERT_EQ(gDrum.GetVoiceCount(), 0);
        if (c.sustaining) {
            EXPECT_GT(m.L.size(), static_cast<size_t>(releaseSamples));
            EXPECT_LE(m.L.size(), static_cast<size_t>(releaseSamples + 64 + 64));
            EXPECT_GT(PeakAbs(m.L, 4410, 5000), 1e-3); // still sounding 100 ms on
        } else {
            EXPECT_LE(m.L.size(), static_cast<size_t>(kFadeSamples + 16 + 64));
        }
        DrainVoices();
    }
}

TEST_F(SynthNoteOff, VoiceThatHoldsASustainPointSoundsUntilStopped)
{
    auto& vca = gVoiceParam[0]->m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    SetPoints(vca, {{1e-05, 1.0}, {0.01, 0.8}, {0.05, 1e-05}}, 1);
    NoteOn(35, 127);
    const StereoMix m = RenderMix(3 * 44100);
    EXPECT_EQ(gDrum.GetVoiceCount(), 1);
    EXPECT_GT(PeakAbs(m.L, m.L.size() - 512), 0.01);
}

TEST_F(SynthNoteOff, NoteOnStartsEverySlotMappedToTheKey)
{
    gNoteNo[3] = 35;
    gNoteNo[9] = 35;
    NoteOn(35, 100);
    EXPECT_EQ(gDrum.GetVoiceCount(), 3);
    for (int slot : {0, 3, 9})
        EXPECT_NE(gDrum.GetVoice(slot), nullptr) << slot;
    NoteOn(127, 100); // mapped to no slot
    EXPECT_EQ(gDrum.GetVoiceCount(), 3);
}

TEST_F(SynthNoteOff, StopAllFadesEveryVoice)
{
    NoteOn(35, 127);
    NoteOn(35, 127);
    gDrum.StartVoice(4, 127, false);
    gDrum.StopAll();
    RenderMix(kFadeSamples + 1024);
    EXPECT_EQ(gDrum.GetVoiceCount(), 0);
}
