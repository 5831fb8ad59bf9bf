// The two envelope tables: their lists, columns and value rules.
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/processor/ParameterDocument.h"

#include <cmath>

namespace korvo::plg {

namespace {
// A typed number for the bounded value cells; NaN counts as no number.
float boundedNumber(const juce::String& text)
{
    // A NaN result from readDouble turns into 0 before the bounds are applied. Level cells then
    // store 0 dB and pitch cells store 0.01.
    const double v = ParameterDocument::readDouble(text);
    return std::isnan(v) ? 0.0f : float(v);
}
} // namespace

TableLevelEnvComponent::TableLevelEnvComponent(int inst, int partial, KorvoParameter* m,
                                               ParamEnvelope::env_type_e type)
    : EnvelopeTableBase(inst, partial, m, type)
{
    // With no list for this type, build is never called. The table then has no columns, and it is
    // not registered with the notifier.
    if (takeList())
        build({"  Num", " TIME [msec]", "LEVEL [dB]"}, 50);
}

TableLevelEnvComponent::~TableLevelEnvComponent()
{
    // The table is detached here, in the subclass destructor, so that while the bases are being
    // destroyed it no longer calls back into this object's overrides.
    releaseTable();
}

ParamEnvelope* TableLevelEnvComponent::listFor(ParameterPartial& p) const
{
    // Only these two envelope types get a level table; any other type gets null.
    if (envType == ParamEnvelope::env_osc_amp)
        return p.mOsc->mAmpEnv;
    if (envType == ParamEnvelope::env_vca)
        return p.mVca->mVcaEnv;
    return nullptr;
}

float TableLevelEnvComponent::valueOf(const juce::String& text) const
{
    // "-Inf" is the text this table shows for the floor (see cellTextLocked), so typing it back
    // stores -100.
    if (text == "-Inf")
        return -100.0f;
    const float v = boundedNumber(text);
    // Levels are kept between -100 and 0 dB: "6" stores 0 and "-150" stores -100.
    if (v > 0.0f)
        return 0.0f;
    if (v < -100.0f)
        return -100.0f;
    return v;
}

juce::String TableLevelEnvComponent::cellTextLocked(int columnId, int row) const
{
    const auto p = pointLocked(row);
    switch (columnId) {
    case 1:
        return juce::String(row + 1);
    case 2:
        return juce::String(p.x);
    case 3:
        // Any level at or below -100 shows as "-Inf", so -100 and -120 both read the same.
        return p.y <= -100.0f ? juce::String("-Inf") : juce::String(p.y);
    default:
        return {};
    }
}

TableFreqEnvComponent::TableFreqEnvComponent(int inst, int partial, KorvoParameter* m,
                                             ParamEnvelope::env_type_e type)
    : EnvelopeTableBase(inst, partial, m, type)
{
    if (takeList())
        build({" Num", "TIME [msec]",
               type == ParamEnvelope::env_pitch ? "COEF [times]" : "FREQ [Hz]"},
              50);
}

TableFreqEnvComponent::~TableFreqEnvComponent()
{
    releaseTable();
}

ParamEnvelope* TableFreqEnvComponent::listFor(ParameterPartial& p) const
{
    if (envType == ParamEnvelope::env_pitch)
        return p.mOsc->mPitchEnv;
    if (envType == ParamEnvelope::env_vcf)
        return p.mVcf->mVcfEnv;
    return nullptr;
}

float TableFreqEnvComponent::valueOf(const juce::String& text) const
{
    // The VCF envelope's frequency has no bounds here, unlike the pitch coefficient below.
    if (envType == ParamEnvelope::env_vcf)
        return ParameterDocument::readFloat(text); // as typed, but finite
    const float v = boundedNumber(text);
    // The pitch coefficient is clamped to 0.01..84: "0" stores 0.01 and "100" stores 84.
    if (v < 0.01f)
        return 0.01f;
    if (v > 84.0f)
        return 84.0f;
    return v;
}

juce::String TableFreqEnvComponent::cellTextLocked(int columnId, int row) const
{
    // Cells show exactly the painted text, with no special case like the level table's "-Inf".
    return paintedTextLocked(columnId, row);
}

} // namespace korvo::plg
