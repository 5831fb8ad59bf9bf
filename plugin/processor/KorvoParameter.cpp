/*
 * Owns the kit's shared change notifier and its instruments, holds the level knob's dB table, and
 * offers kit-level setters that post chg_kit. The notifier is created before the instruments and
 * deleted after them.
 */
#include "plugin/processor/KorvoParameter.h"

#include "plugin/processor/ModelSetter.h"

namespace korvo::plg {

// Positions 0 to 4 step 10 dB from -100, then 1 dB steps up to -24 at 40, 0.5 dB steps to -6 at
// 76, and 0.25 dB steps to 0 at 100.
const float KorvoParameter::prmKnobToDb[101] = {
    -100.0f, -90.0f, -80.0f, -70.0f, -60.0f, -59.0f, -58.0f, -57.0f, -56.0f, -55.0f, -54.0f, -53.0f,
    -52.0f,  -51.0f, -50.0f, -49.0f, -48.0f, -47.0f, -46.0f, -45.0f, -44.0f, -43.0f, -42.0f, -41.0f,
    -40.0f,  -39.0f, -38.0f, -37.0f, -36.0f, -35.0f, -34.0f, -33.0f, -32.0f, -31.0f, -30.0f, -29.0f,
    -28.0f,  -27.0f, -26.0f, -25.0f, -24.0f, -23.5f, -23.0f, -22.5f, -22.0f, -21.5f, -21.0f, -20.5f,
    -20.0f,  -19.5f, -19.0f, -18.5f, -18.0f, -17.5f, -17.0f, -16.5f, -16.0f, -15.5f, -15.0f, -14.5f,
    -14.0f,  -13.5f, -13.0f, -12.5f, -12.0f, -11.5f, -11.0f, -10.5f, -10.0f, -9.5f,  -9.0f,  -8.5f,
    -8.0f,   -7.5f,  -7.0f,  -6.5f,  -6.0f,  -5.75f, -5.5f,  -5.25f, -5.0f,  -4.75f, -4.5f,  -4.25f,
    -4.0f,   -3.75f, -3.5f,  -3.25f, -3.0f,  -2.75f, -2.5f,  -2.25f, -2.0f,  -1.75f, -1.5f,  -1.25f,
    -1.0f,   -0.75f, -0.5f,  -0.25f, 0.0f,
};

KorvoParameter::KorvoParameter() : mNotify(new ParamterNotify())
{
    // Every instrument gets the same notifier, already built in the initializer list.
    for (auto& inst : mInst)
        inst = new ParameterInst(mNotify);
}

KorvoParameter::~KorvoParameter()
{
    delete mFileUtil;
    // Every child holds the notifier, so it goes last.
    for (auto* inst : mInst)
        delete inst;
    delete mNotify;
}

bool KorvoParameter::setLevel(float v)
{
    // Both setters go through setAndPost with the kit-level change code.
    return setAndPost(mLevel, v, mNotify, ParamterNotify::chg_kit);
}

bool KorvoParameter::setCurrentPartial(int v)
{
    return setAndPost(mCurrentPartial, v, mNotify, ParamterNotify::chg_kit);
}

int KorvoParameter::GetInstNumFromNoteNum(int note) const
{
    // Returns the first instrument whose note number matches, or -1, which callers must check
    // before indexing mInst.
    for (int i = 0; i < numInsts; ++i)
        if (mInst[i]->mNoteNum == note)
            return i;
    return -1;
}

} // namespace korvo::plg
