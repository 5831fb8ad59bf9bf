// The one change notifier of the plug-in's parameter model: a reason code plus an
// asynchronous, coalesced change message to the listeners on the message thread.
#pragma once

#include "plugin/processor/RelaxedAtomic.h"

#include <juce_events/juce_events.h>

namespace korvo::plg {

class ParamterNotify : public juce::ChangeBroadcaster
{
public:
    enum change_type_e
    {
        chg_kit = 0,
        chg_inst = 1,
        chg_partial = 2,
        chg_osc = 3,
        chg_wave_shape = 4,
        chg_biquad = 5,
        chg_pitch_env = 6,
        chg_vcf = 7,
        chg_vca = 8,
        chg_amp_mod = 9,
        chg_metallic_load = 10,
        chg_metallic = 11
    };

    ParamterNotify() = default;
    ~ParamterNotify() override;

    // Stores the code, then asks for a change message. Callable from any thread; a burst of
    // posts before delivery gives one callback, which sees the last code.
    void post(change_type_e code);

    change_type_e getChangeType() const { return static_cast<change_type_e>(mChangeType.load()); }

    // Read by the listeners when the message arrives; the audio thread may post (host
    // automation), hence atomic.
    RelaxedAtomic<int> mChangeType{chg_kit};

    JUCE_DECLARE_NON_COPYABLE(ParamterNotify)
};

} // namespace korvo::plg
