/*
 * Converts the partial page's knob positions to display text, and typed text back to positions. It
 * covers waveform names, pan names and a logarithmic cutoff scale whose two functions invert each
 * other.
 */
#include "plugin/editor/partial/PartialTexts.h"
#include "plugin/processor/ParameterDocument.h"

#include "plugin/processor/ParamString.h"

#include <cmath>

namespace korvo::plg::partial {

const char* const kOscTexts[8] = {"-----", "SIN", "SAW", "TRI", "SQR", "METAL", "WIN1", "WIN2"};

namespace {

template <int N>
int indexIgnoringCase(const char* const (&texts)[N], const juce::String& text, int none)
{
    for (int i = 0; i < N; ++i)
        if (text.equalsIgnoreCase(texts[i]))
            return i;
    return none;
}

} // namespace

// The float comparison rejects NaN and anything outside 0..7. 3.7 truncates to index 3, which is
// "TRI".
juce::String waveformText(double v)
{
    const float f = float(v);
    if (!(f >= 0.0f && f <= 7.0f))
        return "NONE";
    return kOscTexts[int(f)];
}

double waveformValue(const juce::String& text)
{
    // Text that matches none of the names gives 0, the first entry.
    return indexIgnoringCase(kOscTexts, text, 0);
}

juce::String panText(double v)
{
    const float f = float(v);
    if (!(f >= 0.0f && f < 128.0f))
        return "  ";
    return ParamString::_pan[int(f)];
}

double panValue(const juce::String& text)
{
    return indexIgnoringCase(ParamString::_pan, text, 64);
}

juce::String cutoffText(double v)
{
    // Position 0 gives 20; position 200 gives 20 × 10^2.544…, which is 7000.
    float hz = float(20.0 * std::pow(10.0, double(float(v)) * 0.012720340490341186));
    // Positions beyond the slider's range are never shown; keep the integer step defined.
    if (std::isnan(hz))
        hz = 0.0f;
    // Clamping before the int64 conversion keeps it defined for huge values. floor(x + 0.5) rounds
    // halves upward.
    return juce::String(juce::int64(std::floor(juce::jlimit(-1.0e15f, 1.0e15f, hz) + 0.5f)));
}

double cutoffValue(const juce::String& text)
{
    const double d = ParameterDocument::readDouble(text);
    // Zero, negative and NaN (no number) all give the lowest position.
    if (!(d > 0.0))
        return 0.0;
    // The inverse of cutoffText's formula: "7000" gives 200 and "20" gives 0.
    return std::log10(d / 20.0) * 78.61424784653526;
}

} // namespace korvo::plg::partial
