// A model with hand-made instruments and an engine over it, plus render helpers.
#pragma once

#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/engine/SndDrum.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace korvo::plg::test {

inline void setEnv(ParamEnvelope& env, std::initializer_list<std::pair<float, float>> points)
{
    env.removeAll();
    for (const auto& p : points)
        env.add({p.first, p.second});
}

// Partial k of inst: a bare oscillator at `note` with flat envelopes (the output envelope
// holds for ever), every filter and the curve bypassed, 0 dB.
inline void makePlain(ParameterInst& inst, int k, int wave, int note = 69)
{
    ParameterPartial& p = *inst.mPartial[k];
    p.mOsc->mType = wave;
    p.mOsc->mBaseNoteNum = note;
    p.mOsc->mWaveShapeThru = true;
    setEnv(*p.mOsc->mPitchEnv, {{0.0f, 1.0f}});
    setEnv(*p.mOsc->mAmpEnv, {{0.0f, 0.0f}});
    setEnv(*p.mVca->mVcaEnv, {{0.0f, 0.0f}});
    setEnv(*p.mVcf->mVcfEnv, {{0.0f, 1.0f}});
    p.mBiquad1->mThru = true;
    p.mBiquad2->mThru = true;
    p.mVcf->mThru = true;
    p.mLevel = 0.0f;
}

// Instrument inst plays one sine partial (partial 0) on MIDI note `midiNote`.
inline void makeSineInst(KorvoParameter& model, int inst, int midiNote, int baseNote = 69)
{
    ParameterInst& i = *model.mInst[inst];
    i.mNoteNum = midiNote;
    for (int k = 0; k < 8; ++k)
        i.mPartial[k]->mOsc->mType = 0;
    makePlain(i, 0, 1, baseNote);
}

struct Engine
{
    explicit Engine(double rate = 44100.0, int block = 512)
    {
        // Every instrument off its note until a test gives it one.
        for (auto* inst : model.mInst) {
            inst->mNoteNum = -1;
            for (auto* p : inst->mPartial)
                p->mOsc->mType = 0;
        }
        drum.Prepare(rate, block);
    }

    void noteOn(int note, int velocity = 127)
    {
        const unsigned char m[3] = {0x90, static_cast<unsigned char>(note),
                                    static_cast<unsigned char>(velocity)};
        drum.MidiIn(m, 3);
    }
    void noteOff(int note)
    {
        const unsigned char m[3] = {0x80, static_cast<unsigned char>(note), 64};
        drum.MidiIn(m, 3);
    }

    // Renders frames into fresh buffers (right empty for mono).
    std::pair<std::vector<float>, std::vector<float>> render(int frames, bool stereo = true)
    {
        std::vector<float> l(size_t(frames), 0.0f);
        std::vector<float> r(stereo ? size_t(frames) : 0, 0.0f);
        drum.Generate(l.data(), stereo ? r.data() : nullptr, frames);
        return {std::move(l), std::move(r)};
    }

    KorvoParameter model;
    SndDrum drum{&model};
};

inline bool allFinite(const std::vector<float>& v)
{
    for (float s : v)
        if (!std::isfinite(s))
            return false;
    return true;
}

} // namespace korvo::plg::test
