// Voices of a slot share one copy of its instrument while the record stays the same: every
// kind of edit between two notes must reach the second note as if nothing had been shared,
// and must not reach a voice started before it.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/file/InstParamFile.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/ParameterDrum.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndWaveShaping.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr int kFrames = 2048;

// Partial 0 a saw through biquad 1, an S-shaped curve and the low-pass, with a pitch sweep
// and a decaying output; partial 1 a metallic set (its phases come from rand()).
void MakeRichSlot(int slot)
{
    KitLockGuard kit;
    MakeSteadySlot(slot);
    VoiceParam& v = *gVoiceParam[slot];
    PartialParam& p = v.m_partialParam[0];
    SetPoints(p.m_pitchEnv.m_controlPoints, {{1e-05, 2.0}, {0.02, 1.0}});
    SetPoints(p.m_vcaParam.m_envParam.m_controlPoints, {{1e-05, 1.0}, {0.5, 0.01}});
    p.m_biquad1.m_bThru = false;
    p.m_biquad1.m_freq = 3000.0;
    p.m_waveShaping.m_bThru = false;
    auto& curve = p.m_waveShaping.m_controlPoints;
    curve.RemoveAll();
    curve.AddPoint(-1.0, -1.0, true, false);
    curve.AddPoint(-0.2, -0.7, false, false);
    curve.AddPoint(0.2, 0.7, false, false);
    curve.AddPoint(1.0, 1.0, true, false);
    p.m_vcfParam.m_bThru = false;
    SetPoints(p.m_vcfParam.m_VCFFcEnv.m_controlPoints, {{1e-05, 20.0}, {0.03, 2.0}});
    MakeSteadyPartial(v, 1, Metallic, 60);
    v.m_partialParam[1].m_partialLevel = 0.2;
}

StereoMix PlaySeeded(int slot)
{
    std::srand(7);
    return PlayOnce(slot, 100, kFrames);
}

PartialParam& Partial(int k)
{
    return gVoiceParam[0]->m_partialParam[k];
}

// Slot 0 replaced by an instrument file's record: slot 0 with biquad 1 a high-pass, written
// and read back as the instrument file holds it.
void LoadEditedInstrument()
{
    VoiceParam edited = *gVoiceParam[0];
    edited.m_partialParam[0].m_biquad1.m_type = BQF_HPF;
    std::vector<VoiceParam*> one{&edited};
    ParameterDrum drum;
    drum.type = g_ptszInst[0];
    drum.VoiceParam = &one;
    drum.NoiseGeneratorParam = gNoiseParam;
    std::string text;
    ASSERT_TRUE(korvo::file::writeInstArchive(drum, text));
    const auto contents = korvo::file::readInstArchive(text);
    ASSERT_TRUE(contents.readOk);
    korvo::file::applyInstArchive(contents, "edited.prm", 0);
}

} // namespace

TEST_F(SynthEngine, EveryEditBetweenTwoNotesIsHeardInTheSecond)
{
    struct Edit
    {
        const char* name;
        std::function<void()> apply;
    };
    // Points are moved in place, as the editors drag them: the list keeps its point objects.
    const Edit edits[] = {
        {"output point moved",
         [] { Partial(0).m_vcaParam.m_envParam.m_controlPoints.list[1]->m_y = 0.5; }},
        {"pitch point moved in time",
         [] { Partial(0).m_pitchEnv.m_controlPoints.list[1]->valueX(0.01); }},
        {"cutoff point moved",
         [] { Partial(0).m_vcfParam.m_VCFFcEnv.m_controlPoints.list[0]->m_y = 5.0; }},
        {"curve point moved", [] { Partial(0).m_waveShaping.m_controlPoints.list[2]->m_y = 0.1; }},
        {"curve point added",
         [] { Partial(0).m_waveShaping.m_controlPoints.AddPoint(0.5, 0.9, false, false); }},
        {"curve switched out", [] { Partial(0).m_waveShaping.m_bThru = true; }},
        {"biquad frequency", [] { Partial(0).m_biquad1.m_freq = 500.0; }},
        {"resonance", [] { Partial(0).m_vcfParam.m_resonance = 4.0; }},
        {"oscillator amplitude depth", [] { Partial(0).m_oscVcaParam.m_envDepth = 0.5; }},
        {"waveform", [] { Partial(0).m_type = SQUARE; }},
        {"metallic count", [] { Partial(1).m_metallic.m_num = 9; }},
        {"partial level sign", [] { Partial(1).m_partialLevel = -0.2; }},
        {"instrument level", [] { gVoiceParam[0]->m_voiceLevel = 0.5; }},
        {"velocity depth", [] { Partial(0).m_vcfParam.m_velocityDepth = 0.8; }},
        {"instrument file read", LoadEditedInstrument},
        // Not part of the record, but of the curve's fit.
        {"curve canvas", [] { gWaveShapingWidth = gWaveShapingHeight = 180; }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        ResetEngine();
        MakeRichSlot(0);
        const StereoMix before = PlaySeeded(0);
        ASSERT_GT(PeakAbs(before.L), 0.01);

        // A voice already sounding keeps the instrument it started with.
        std::srand(7);
        gDrum.StartVoice(0, 100, false);
        {
            KitLockGuard kit;
            e.apply();
        }
        const StereoMix held = RenderMix(kFrames);
        DrainVoices();
        EXPECT_EQ(held.L, before.L);

        const StereoMix after = PlaySeeded(0);
        EXPECT_NE(after.L, before.L);
        // The same record in a slot that was never played.
        {
            KitLockGuard kit;
            *gVoiceParam[1] = *gVoiceParam[0];
            gInstLevel[1] = gInstLevel[0];
            gInstPan[1] = gInstPan[0];
        }
        const StereoMix fresh = PlaySeeded(1);
        EXPECT_EQ(after.L, fresh.L);
        EXPECT_EQ(after.R, fresh.R);
        gWaveShapingWidth = gWaveShapingHeight = 265;
    }
}

// What a partial without waveform holds is not heard, so a note may keep playing the copy
// taken before it was edited; the note that switches the partial on must hear the edit.
TEST_F(SynthEngine, EditsOfASilentPartialAreHeardWhenItIsSwitchedOn)
{
    auto switchOn = [] {
        PartialParam& p = Partial(2);
        p.m_type = SIN;
        p.gNoteNo = 72;
        SetPoints(p.m_vcaParam.m_envParam.m_controlPoints, {{1e-05, 1.0}, {0.3, 0.01}});
        p.m_partialLevel = 0.3;
    };
    ResetEngine();
    MakeRichSlot(0);
    {
        KitLockGuard kit;
        Partial(2).m_type = NOP;
    }
    PlaySeeded(0);
    {
        KitLockGuard kit;
        SetPoints(Partial(2).m_vcaParam.m_envParam.m_controlPoints, {{1e-05, 0.2}});
        Partial(2).m_partialLevel = 0.9;
    }
    PlaySeeded(0); // the silent partial's edit is not heard yet
    {
        KitLockGuard kit;
        switchOn();
    }
    const StereoMix after = PlaySeeded(0);

    ResetEngine();
    MakeRichSlot(0);
    {
        KitLockGuard kit;
        switchOn();
        // A name no copy was taken with: the slot's copy is built anew.
        gVoiceParam[0]->m_name = L"never played";
    }
    const StereoMix fresh = PlaySeeded(0);
    EXPECT_EQ(after.L, fresh.L);
    EXPECT_EQ(after.R, fresh.R);
}
