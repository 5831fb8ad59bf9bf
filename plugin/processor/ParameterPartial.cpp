/*
 * Builds, deep-copies and frees a partial's seven owned records, and stores its routing, pan and
 * level, posting chg_partial on each stored change.
 */
#include "plugin/processor/ParameterPartial.h"

#include "plugin/processor/ModelSetter.h"

namespace korvo::plg {

ParameterPartial::ParameterPartial(ParamterNotify* notify)
    : mNotify(notify), mOsc(new ParameterOsc(notify)), mBiquad1(new ParameterBiquad(notify)),
      mBiquad2(new ParameterBiquad(notify)), mVcf(new ParameterVcf(notify)),
      mVca(new ParameterVca(notify)), mAmpMod(new ParameterAmpMod(notify)),
      mMetallic(new ParameterMetallic(notify))
{
}

// Each record is copied by its own copy constructor into a new object, so the copy and the source
// can be freed independently. mEffectiveMute is taken as it stands until an instrument's renewMute
// rewrites it.
ParameterPartial::ParameterPartial(ParameterPartial* source)
    : mNotify(source->mNotify), mBiquadConnect(source->mBiquadConnect),
      mOsc(new ParameterOsc(*source->mOsc)), mBiquad1(new ParameterBiquad(*source->mBiquad1)),
      mBiquad2(new ParameterBiquad(*source->mBiquad2)), mVcf(new ParameterVcf(*source->mVcf)),
      mVca(new ParameterVca(*source->mVca)), mAmpMod(new ParameterAmpMod(*source->mAmpMod)),
      mMetallic(new ParameterMetallic(*source->mMetallic)), mPan(source->mPan),
      mLevel(source->mLevel), mEffectiveMute(source->mEffectiveMute)
{
}

ParameterPartial::~ParameterPartial()
{
    // Frees the records that either constructor allocated. Because copying and assignment are
    // deleted, two partials never own the same pointers.
    delete mOsc;
    delete mBiquad1;
    delete mBiquad2;
    delete mVcf;
    delete mVca;
    delete mAmpMod;
    delete mMetallic;
}

bool ParameterPartial::setBiquadConnect(int v)
{
    return setAndPost(mBiquadConnect, v, mNotify, ParamterNotify::chg_partial);
}

bool ParameterPartial::setPan(int v)
{
    return setAndPost(mPan, v, mNotify, ParamterNotify::chg_partial);
}

bool ParameterPartial::setLevel(float v)
{
    return setAndPost(mLevel, v, mNotify, ParamterNotify::chg_partial);
}

} // namespace korvo::plg
