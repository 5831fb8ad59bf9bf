// Import of the application's kits: the kit list and the instrument files it names, decoded
// into the parameter model. Everything here is outside input: files are read as regular
// files only, bounded, and parsed from memory without external entities.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

namespace korvo::plg {

// Decodes one partial element of an instrument file (m_partialParam1 .. 8) into partial
// `partial` (0..7) of inst, through the model's setters and point operations. Values outside
// the plug-in's ranges are dropped; a missing sub-element skips its value. The caller holds
// the model lock exclusively.
void DecodePartial(const juce::XmlElement* element, int partial, ParameterInst* inst);

// Decodes one biquad element (m_biquad1 or m_biquad2).
void DecodeBiquad(const juce::XmlElement* element, ParameterBiquad* biquad);

class ParamImport
{
public:
    // Instrument files and kit lists above these sizes are not read.
    static constexpr size_t kMaxInstrumentBytes = size_t(64) * 1024 * 1024;
    static constexpr size_t kMaxKitListBytes = size_t(1024) * 1024;

    // A warning box for the user: title and message.
    using Reporter = std::function<void(const juce::String& title, const juce::String& message)>;

    enum class InstrumentRead
    {
        parsed,    // the document element
        notParsed, // unreadable or not XML: the line's own values still apply
        refused    // not a regular file, too large, or a declaration we don't take
    };
    // Reads an instrument file whole and parses it from memory. Only a bare
    // "<!DOCTYPE name>" is accepted as declaration (the archive writer puts one there).
    static InstrumentRead readInstrumentFile(const std::string& path,
                                             std::unique_ptr<juce::XmlElement>& document);
    // The same checks and parse on bytes already in memory.
    static InstrumentRead parseInstrument(const char* bytes, size_t size,
                                          std::unique_ptr<juce::XmlElement>& document);

    // Applies the instrument records of a parsed file to consecutive instruments from
    // `first` on (records past the sixteenth instrument are not applied). The caller holds
    // the model lock exclusively.
    static void applyInstrumentDocument(const juce::XmlElement& document, KorvoParameter& model,
                                        int first);

    // Imports the kit list at listPath into the model. A list that is not a regular file of
    // at most kMaxKitListBytes is ignored without a message. Each line is parsed outside the
    // model lock and applied under it; missing and refused instrument files go to report
    // ("File Not Found" / "File Not Readable", the path as message) and their line is
    // skipped. Afterwards the list's folder becomes the last kit folder. Returns false when
    // the list was not read.
    static bool importKit(const juce::String& listPath, KorvoParameter& model,
                          const Reporter& report);

    // Where the next import's chooser starts: first the working directory, then the folder of
    // the last kit list read. Shared by every instance in the process (message thread).
    static juce::String getLastKitFolder();
    static void setLastKitFolder(const juce::String& folder);

    // A kit-list line cut into its five tokens: commas separate except inside a stretch
    // between double quotes (the quotes stay); nothing is trimmed; missing tokens are empty.
    static juce::StringArray splitLine(const juce::String& line);
};

} // namespace korvo::plg
