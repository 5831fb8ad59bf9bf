/*
 * Holds one instrument's settings and owns its eight partials, which share its notifier. Every
 * mute or solo change ends in renewMute, which derives the effective mute and copies it into each
 * partial.
 */
#include "plugin/processor/ParameterInst.h"

#include "plugin/processor/ModelSetter.h"

namespace korvo::plg {

ParameterInst::ParameterInst(ParamterNotify* notify) : mNotify(notify)
{
    // Each partial gets the instrument's notifier, so partial changes post through the same
    // object.
    for (auto& partial : mPartial)
        partial = new ParameterPartial(notify);
}

ParameterInst::~ParameterInst()
{
    for (auto* partial : mPartial)
        delete partial;
}

void ParameterInst::setName(const juce::String& name)
{
    mName = name;
    mNotify->post(ParamterNotify::chg_inst);
}

bool ParameterInst::setNoteNum(int v)
{
    return setAndPost(mNoteNum, v, mNotify, ParamterNotify::chg_inst);
}

bool ParameterInst::setLevel(float v)
{
    // The test is written negated so that a NaN, which fails both comparisons, is refused as well.
    if (!(v >= minLevel && v <= maxLevel))
        return false;
    return setAndPost(mLevel, v, mNotify, ParamterNotify::chg_inst);
}

bool ParameterInst::setPan(int v)
{
    if (v < minPan || v > maxPan)
        return false;
    return setAndPost(mPan, v, mNotify, ParamterNotify::chg_inst);
}

bool ParameterInst::setNoteOffDisable(bool v)
{
    return setAndPost(mNoteOffDisable, v, mNotify, ParamterNotify::chg_inst);
}

bool ParameterInst::setMute(int partial, bool v)
{
    if (partial < 0 || partial >= numPartials || mMute[partial] == v)
        return false;
    mMute[partial] = v;
    renewMute();
    return true;
}

bool ParameterInst::setSolo(int partial, int v)
{
    // Any nonzero v counts as 1, so v = 5 on a partial whose solo is already set matches the
    // stored 1 and returns false without posting.
    const int solo = v != 0 ? 1 : 0;
    if (partial < 0 || partial >= numPartials || mSolo[partial] == solo)
        return false;
    mSolo[partial] = solo;
    renewMute();
    return true;
}

void ParameterInst::renewMute()
{
    bool anySolo = false;
    for (int s : mSolo)
        anySolo = anySolo || s != 0;

    for (int k = 0; k < numPartials; ++k) {
        // For example, with solo set only on partial 2, partials 0, 1 and 3..7 become muted and
        // partial 2 sounds even if mMute[2] is set. With no solo at all, mMute passes through
        // unchanged.
        mEffectiveMute[k] = anySolo ? mSolo[k] == 0 : mMute[k];
        mPartial[k]->mEffectiveMute = mEffectiveMute[k];
    }
    mNotify->post(ParamterNotify::chg_inst);
}

} // namespace korvo::plg
