// The parameter document: the whole model as one XML tree below the root "ZIVIVIVEDivev",
// its writer and reader, and the binary block that host state and parameter files hold.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace korvo::plg {

class ParameterDocument
{
public:
    static constexpr const char* rootTag = "ZIVIVIVEDivev";
    static constexpr const char* versionAttribute = "PARAM_VERSION";
    static constexpr const char* version = "001";

    // A block is outside input. These limits are checked on the raw text before anything
    // is parsed; a document beyond one of them is refused whole.
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxTextBytes = size_t(64) * 1024 * 1024;
    static constexpr int kMaxChildren = 65536;

    // Writes the version attribute and every child below root. Takes the model lock shared,
    // so the caller must not hold it.
    static void getStateInformation(const KorvoParameter& param, juce::XmlElement& root);

    // Reads a document into the model (the caller has checked the root tag). Ignored unless
    // the version is exactly "001"; a missing element leaves its value as it was. Takes the
    // model lock exclusively, so the caller must not hold it.
    static void setStateInformation(KorvoParameter& param, const juce::XmlElement& root);

    static bool hasRootTag(const juce::XmlElement& element);

    // The model's document in the binary wrapper (what copyXmlToBinary produces).
    static void writeBlock(const KorvoParameter& param, juce::MemoryBlock& dest);
    // The same wrapper as AudioProcessor::copyXmlToBinary, byte for byte: magic, length,
    // single-line UTF-8 text, terminating zero.
    static void toBinary(const juce::XmlElement& xml, juce::MemoryBlock& dest);

    enum class Decode
    {
        ok,          // a parsed element
        notDocument, // bad magic, short block, bad length or text that does not parse
        refused      // beyond one of the limits above (or a DTD): not parsed at all
    };
    // AudioProcessor::getXmlFromBinary with the checks above before parsing.
    static Decode fromBinary(const void* data, size_t sizeInBytes,
                             std::unique_ptr<juce::XmlElement>& result);

    // False when the text nests deeper than kMaxDepth, has an element with more than
    // kMaxChildren children, is longer than kMaxTextBytes, declares a DTD (whose entities
    // the framework's parser expands without bound) or has a processing instruction inside
    // its elements (which the parser scans in far more than linear time). With allowBareDoctype, one
    // "<!DOCTYPE name>" before the first element passes: it names nothing to read or expand.
    static bool isAcceptableText(const char* text, size_t length, bool allowBareDoctype = false);

    // A point coordinate in the framework's attribute form for doubles (XmlElement's
    // setAttribute with a double: whole numbers keep one decimal, 100.0).
    static juce::String coordinateText(float v);
    // A float value in the framework's default text form (juce::String of a float).
    static juce::String floatText(float v);
    // The same two forms written into a buffer of kNumberChars; return the length.
    static constexpr int kNumberChars = 48;
    static size_t formatCoordinate(float v, char* out);
    static size_t formatFloat(float v, char* out);

    // The number readers of the document: atoi's rules with saturation, and the framework's
    // leading-number reader with a non-finite result read as 0.
    static int readInt(const juce::String& text);
    static float readFloat(const juce::String& text);
    // The framework's leading-number reader (juce::String::getDoubleValue: "nan" and "inf"
    // included), safe on any text: every reader of typed or stored decimals goes through it.
    static double readDouble(const juce::String& text);
};

} // namespace korvo::plg
