// One partial of an instrument: its seven records, routing, pan, level and effective mute.
#pragma once

#include "plugin/processor/ParameterRecords.h"
#include "plugin/processor/ParamterNotify.h"
#include "plugin/processor/RelaxedAtomic.h"

namespace korvo::plg {

class ParameterPartial
{
public:
    // Pan and level as the partial panel accepts them (its fader writes -100..0 dB; stored
    // kits hold the default 1.0 dB). The document reader keeps stored values inside.
    static constexpr int minPan = 0;
    static constexpr int maxPan = 127;
    static constexpr float minLevel = -100.0f; // dB
    static constexpr float maxLevel = 100.0f;

    explicit ParameterPartial(ParamterNotify* notify);
    // Deep copy of every value, record, envelope and the curve; keeps the notifier. The
    // caller holds the model lock (shared) while copying.
    explicit ParameterPartial(ParameterPartial* source);
    ParameterPartial(const ParameterPartial&) = delete;
    ParameterPartial& operator=(const ParameterPartial&) = delete;
    ~ParameterPartial();

    // Compare first; post chg_partial when stored.
    bool setBiquadConnect(int v);
    bool setPan(int v);
    bool setLevel(float v);

    ParamterNotify* mNotify;
    int mBiquadConnect = 1;       // 1 series, 0 parallel
    ParameterOsc* mOsc;           // owned
    ParameterBiquad* mBiquad1;    // owned
    ParameterBiquad* mBiquad2;    // owned
    ParameterVcf* mVcf;           // owned
    ParameterVca* mVca;           // owned
    ParameterAmpMod* mAmpMod;     // owned
    ParameterMetallic* mMetallic; // owned
    // Followed per sample by sounding voices, so readable without the lock.
    RelaxedAtomic<int> mPan{64};
    float mLevel = 1.0f; // dB
    bool mEffectiveMute = false;
};

} // namespace korvo::plg
