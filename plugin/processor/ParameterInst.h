// One instrument of the kit: name, MIDI note, level, pan, note-off switch, the partials'
// mute and solo switches and the eight partials.
#pragma once

#include "plugin/processor/ParameterPartial.h"
#include "plugin/processor/ParamterNotify.h"
#include "plugin/processor/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

namespace korvo::plg {

class ParameterInst
{
public:
    static constexpr int numPartials = 8;
    // What the level and pan take; the document reader keeps stored values inside them.
    static constexpr float minLevel = -100.0f; // dB
    static constexpr float maxLevel = 0.0f;
    static constexpr int minPan = 0;
    static constexpr int maxPan = 127;

    explicit ParameterInst(ParamterNotify* notify);
    ParameterInst(const ParameterInst&) = delete;
    ParameterInst& operator=(const ParameterInst&) = delete;
    ~ParameterInst();

    // Always stores and posts chg_inst, even for the same text.
    void setName(const juce::String& name);
    // The rest compare first and post chg_inst when stored.
    bool setNoteNum(int v);
    // Takes only -100..0 dB; anything else (NaN too) is ignored. Lock-free: host
    // automation calls it on the audio thread.
    bool setLevel(float v);
    // Takes only 0..127. Lock-free like setLevel.
    bool setPan(int v);
    bool setNoteOffDisable(bool v);
    // Partial index 0..7; a change recomputes the effective mutes (renewMute posts).
    bool setMute(int partial, bool v);
    bool setSolo(int partial, int v);

    // Recomputes mEffectiveMute here and in each partial; posts chg_inst. Solo wins: with
    // any solo set, exactly the partials without solo are silent.
    void renewMute();

    ParamterNotify* mNotify;
    juce::String mName{"BD1"};
    // Read on the note and render paths without the lock.
    RelaxedAtomic<int> mNoteNum{35};
    RelaxedAtomic<float> mLevel{0.0f}; // dB, minLevel..maxLevel
    RelaxedAtomic<int> mPan{64};       // minPan..maxPan, 64 centre
    RelaxedAtomic<bool> mNoteOffDisable{false};
    bool mMute[numPartials] = {};
    int mSolo[numPartials] = {}; // 0 or 1
    bool mEffectiveMute[numPartials] = {};
    ParameterPartial* mPartial[numPartials]; // owned
};

} // namespace korvo::plg
