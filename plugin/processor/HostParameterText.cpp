/*
 * Converts the host's integer level and pan positions to and from text, using the model's
 * 101-entry dB table for level and the pan label list for pan.
 */
#include "plugin/processor/HostParameterText.h"
#include "plugin/processor/ParameterDocument.h"

#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParamString.h"

#include <cmath>

namespace korvo::plg {

juce::String HostParameterText::levelToText(int v)
{
    if (v <= 0)
        return "-Inf";
    if (v > levelMax)
        return "0";
    // Position 41 gives -23.5.
    return juce::String(KorvoParameter::prmKnobToDb[v]);
}

int HostParameterText::levelFromText(const juce::String& text)
{
    if (text == "-Inf")
        return 0;
    double d = ParameterDocument::readDouble(text);
    if (std::isnan(d))
        d = 0.0; // a typed "nan" is no number; infinities fall to the ends below
    if (d <= -100.0)
        return 0;
    if (d >= 0.0)
        return levelMax;
    for (int i = 0; i <= levelMax; ++i)
        if (double(KorvoParameter::prmKnobToDb[i]) >= d)
            return i;
    return levelMax;
}

juce::String HostParameterText::panToText(int v)
{
    if (v < 0 || v > panMax)
        return "  ";
    return ParamString::_pan[v];
}

int HostParameterText::panFromText(const juce::String& text)
{
    for (int i = 0; i <= panMax; ++i)
        if (text.equalsIgnoreCase(ParamString::_pan[i]))
            return i;
    // Text matching no label falls back to position 64.
    return 64;
}

} // namespace korvo::plg
