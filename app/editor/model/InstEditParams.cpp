/*
 * Maps each value-box id to a double field of VoiceParam through boxField; box 8 takes its own
 * path in both callers because the base note is an int. valueBoxField reads with 0 for anything
 * unknown, and setValueBoxField writes under the kit lock, returning false for the same cases.
 * Both tables are function-local statics built once on the first call and returned by reference.
 */
#include "app/editor/model/InstEditParams.h"

#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"

namespace {

constexpr const char* kLevel = "%03.2f";

// The field of box `id`; null for an unknown id or partial.
double* boxField(VoiceParam& v, int selected, int id)
{
    // Ids 11..18 address partials 0..7 whatever is selected: id 13 is partial 2's level.
    if (id >= 11 && id <= 18)
        return &v.m_partialParam[id - 11].m_partialLevel;
    switch (id) {
    case 19:
        return &v.m_voiceLevel;
    case 20:
        return &v.m_voicePan;
    case 21:
        // Box 21 always shows partial 0's DC offset, not the selected partial's.
        return &v.m_partialParam[0].m_amdModDCOffset;
    default:
        break;
    }
    // Only ids 1..10 depend on the selection; an invalid selected gives null, which the callers
    // turn into 0 or false.
    if (selected < 0 || selected >= VoiceParam::NumOfPartial)
        return nullptr;
    PartialParam& p = v.m_partialParam[selected];
    switch (id) {
    case 1:
        return &p.m_duty;
    case 2:
        return &p.m_detune;
    case 3:
        return &p.m_oscVcaParam.m_envDepth;
    case 4:
        return &p.m_biquadLevel1;
    case 5:
        return &p.m_biquadLevel2;
    case 6:
        return &p.m_vcfParam.m_VCFFcEnv.m_envDepth;
    case 7:
        return &p.m_vcfParam.m_velocityDepth;
    case 9:
        return &p.m_vcfParam.m_resonance;
    case 10:
        return &p.m_vcfParam.m_offsetFreq;
    // Id 8 never reaches here because both callers handle it first; any other unknown id gives
    // null.
    default:
        return nullptr;
    }
}

} // namespace

const std::array<ValueBoxSpec, 21>& valueBoxTable()
{
    // Rows are in id order, so entry i holds id i + 1; columns are id, outlet, min, max,
    // coefficient, printf format and text offset.
    static const std::array<ValueBoxSpec, 21> table{{
        {1, "mDutyView", 0, 100, 0.01f, kLevel, 0},
        {2, "mDetuneView", -100, 100, 1.0f, "%3d", 0},
        {3, "mAEnvDepth", 0, 100, 0.01f, kLevel, 0},
        {4, "mBiquad1Coef", 0, 100, 0.01f, kLevel, 0},
        {5, "mBiquad2Coef", 0, 100, 0.01f, kLevel, 0},
        {6, "mVcfEnvDepth", 0, 100, 0.01f, kLevel, 0},
        {7, "mVcfVelDepth", 0, 100, 0.01f, kLevel, 0},
        {8, "mNoteNumText", 1, 127, 1.0f, "%3d", 0},
        {9, "mVcfResonance", 0, 100, 0.1f, "%2.1f", 0},
        {10, "mVcfCutoff", 10, 10000, 1.0f, "%5d", 0},
        {11, "mP1Level", 0, 100, 0.01f, kLevel, -4},
        {12, "mP2Level", 0, 100, 0.01f, kLevel, -4},
        {13, "mP3Level", 0, 100, 0.01f, kLevel, -4},
        {14, "mP4Level", 0, 100, 0.01f, kLevel, -4},
        {15, "mP5Level", 0, 100, 0.01f, kLevel, -4},
        {16, "mP6Level", 0, 100, 0.01f, kLevel, -4},
        {17, "mP7Level", 0, 100, 0.01f, kLevel, -4},
        {18, "mP8Level", 0, 100, 0.01f, kLevel, -4},
        {19, "mVoiceLevel", 0, 100, 0.01f, kLevel, -4},
        {20, "mVoicePan", 0, 100, 0.01f, kLevel, -4},
        {21, "mDcOffset", 0, 100, 0.01f, kLevel, 0},
    }};
    return table;
}

double valueBoxField(const VoiceParam& voice, int selected, int id)
{
    if (id == 8) {
        if (selected < 0 || selected >= VoiceParam::NumOfPartial)
            return 0.0;
        return voice.m_partialParam[selected].gNoteNo;
    }
    // The const_cast only lets the read path share the lookup; nothing is written through the
    // pointer here.
    const double* field = boxField(const_cast<VoiceParam&>(voice), selected, id);
    return field != nullptr ? *field : 0.0;
}

bool setValueBoxField(VoiceParam& voice, int selected, int id, double value)
{
    // The lock is held for the whole call, refusals included.
    KitLockGuard kit;
    if (id == 8) {
        if (selected < 0 || selected >= VoiceParam::NumOfPartial)
            return false;
        // The conversion truncates toward zero: 60.9 stores note 60.
        voice.m_partialParam[selected].gNoteNo = static_cast<int>(value);
        return true;
    }
    double* field = boxField(voice, selected, id);
    if (field == nullptr)
        return false;
    *field = value;
    return true;
}

const std::array<PartialSwitchSpec, 24>& partialSwitchTable()
{
    // For partial i (n = i + 1) the solo switch, id 22 + 2i, sits at index 2i, the mute, 23 + 2i,
    // at 2i + 1, and the select switch, 38 + i, at 16 + i; i = 7 gives ids 36, 37 and 45.
    static const std::array<PartialSwitchSpec, 24> table = [] {
        std::array<PartialSwitchSpec, 24> t{};
        for (int i = 0; i < 8; ++i) {
            const std::string n = std::to_string(i + 1);
            t[2 * i] = {22 + 2 * i, "mS" + n + "Sw", "SwRedBack"};
            t[2 * i + 1] = {23 + 2 * i, "mM" + n + "Sw", "SwOrangeBack"};
            t[16 + i] = {38 + i, "mP" + n + "SelSw", "BlueBack"};
        }
        return t;
    }();
    return table;
}
