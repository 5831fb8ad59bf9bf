// A note start reuses what earlier notes left behind (the storage of ended voices, the
// transfer tables fitted before): every kind of change between two notes must be heard in
// the second note exactly as an engine that never played the first one renders it.
#include "EngineFixture.h"

#include "plugin/processor/ParamImport.h"
#include "plugin/processor/ParameterDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvo::plg::test {
namespace {

constexpr int kNote = 36;
constexpr int kFrames = 2048;

// Partial 0 a saw with a pitch sweep through biquad 1, an S-shaped curve and the low-pass
// with a falling cutoff, decaying; partial 1 a square through biquad 2 panned left; partial 2
// a metallic set of one square (no random phases drawn).
void configure(KorvoParameter& model)
{
    ParameterInst& inst = *model.mInst[0];
    inst.mNoteNum = kNote;
    inst.mLevel = -6.0f;
    makePlain(inst, 0, 2, 48);
    ParameterPartial& p = *inst.mPartial[0];
    setEnv(*p.mOsc->mPitchEnv, {{0.0f, 2.0f}, {20.0f, 1.0f}});
    setEnv(*p.mVca->mVcaEnv, {{0.0f, 0.0f}, {400.0f, -40.0f}});
    p.mBiquad1->mThru = false;
    p.mBiquad1->mFreq = 3000.0f;
    p.mOsc->mWaveShapeThru = false;
    p.mOsc->mWaveShape->mPoints.clearQuick();
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {-0.2f, -0.7f}, {0.2f, 0.7f}, {1.0f, 1.0f}})
        p.mOsc->mWaveShape->mPoints.add({x, y});
    p.mVcf->mThru = false;
    p.mVcf->mCutoff = 1500.0f;
    setEnv(*p.mVcf->mVcfEnv, {{0.0f, 4.0f}, {30.0f, 1.0f}});

    makePlain(inst, 1, 4, 60);
    ParameterPartial& q = *inst.mPartial[1];
    q.mBiquad2->mThru = false;
    q.mBiquad2->mFreq = 800.0f;
    q.mLevel = -12.0f;
    q.mPan = 20;

    makePlain(inst, 2, 5, 60);
    inst.mPartial[2]->mLevel = -20.0f;
}

ParameterPartial& partial(KorvoParameter& model, int k)
{
    return *model.mInst[0]->mPartial[k];
}

// Instrument 0 of `model` with `edit` applied, read back through the parameter document as a
// state or parameter file brings it.
void loadEditedState(KorvoParameter& model, const std::function<void(KorvoParameter&)>& edit)
{
    juce::XmlElement state(ParameterDocument::rootTag);
    ParameterDocument::getStateInformation(model, state);
    KorvoParameter other;
    ParameterDocument::setStateInformation(other, state);
    edit(other);
    juce::XmlElement edited(ParameterDocument::rootTag);
    ParameterDocument::getStateInformation(other, edited);
    ParameterDocument::setStateInformation(model, edited);
}

TEST(EngineEdit, EveryChangeBetweenTwoNotesIsHeardInTheSecond)
{
    struct Edit
    {
        const char* name;
        std::function<void(KorvoParameter&)> apply;
    };
    const Edit edits[] = {
        {"output envelope point",
         [](auto& m) { partial(m, 0).mVca->mVcaEnv->mPoints.getReference(1).y = -10.0f; }},
        {"pitch envelope point",
         [](auto& m) { partial(m, 0).mOsc->mPitchEnv->mPoints.getReference(0).y = 3.0f; }},
        {"cutoff envelope point",
         [](auto& m) { partial(m, 0).mVcf->mVcfEnv->mPoints.getReference(1).x = 5.0f; }},
        {"curve point",
         [](auto& m) { partial(m, 0).mOsc->mWaveShape->mPoints.getReference(2).y = 0.1f; }},
        {"curve switched out", [](auto& m) { partial(m, 0).mOsc->mWaveShapeThru = true; }},
        {"biquad frequency", [](auto& m) { partial(m, 0).mBiquad1->mFreq = 400.0f; }},
        {"biquad type", [](auto& m) { partial(m, 1).mBiquad2->mType = 1; }},
        {"routing", [](auto& m) { partial(m, 0).mBiquadConnect = 0; }},
        {"velocity depth", [](auto& m) { partial(m, 0).mVcf->mVeloEnvDepth = 0.2f; }},
        {"waveform", [](auto& m) { partial(m, 1).mOsc->mType = 3; }},
        {"metallic count", [](auto& m) { partial(m, 2).mMetallic->m_num = 5; }},
        {"partial level", [](auto& m) { partial(m, 1).mLevel = -3.0f; }},
        {"partial muted", [](auto& m) { m.mInst[0]->setMute(0, true); }},
        {"modulation source", [](auto& m) { partial(m, 0).mAmpMod->mDest = 1; }},
        {"state read",
         [](auto& m) {
             loadEditedState(m, [](KorvoParameter& o) { partial(o, 0).mBiquad1->mFreq = 250.0f; });
         }},
        {"instrument imported",
         [](auto& m) {
             const auto e = juce::parseXML("<p><m_biquad1><m_freq>600</m_freq></m_biquad1>"
                                           "<m_detune>0.5</m_detune></p>");
             DecodePartial(e.get(), 0, m.mInst[0]);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Engine played;
        configure(played.model);
        played.noteOn(kNote);
        const auto first = played.render(kFrames);
        played.noteOff(kNote);
        played.render(4096);
        ASSERT_EQ(played.drum.GetVoiceCount(), 0); // the first voice has ended and gone
        edit.apply(played.model);
        played.noteOn(kNote);
        const auto second = played.render(kFrames);

        Engine fresh;
        configure(fresh.model);
        edit.apply(fresh.model);
        fresh.noteOn(kNote);
        const auto expected = fresh.render(kFrames);
        EXPECT_NE(second.first, first.first);
        EXPECT_EQ(second.first, expected.first);
        EXPECT_EQ(second.second, expected.second);
    }
}

} // namespace
} // namespace korvo::plg::test
