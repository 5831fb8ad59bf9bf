// Test helpers: a JUCE message thread, a model filled with the default kit, and its
// document as a block and as text.
#pragma once

#include "plugin/processor/DefaultKit.h"
#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParameterDocument.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace korvo::plg::test {

inline std::unique_ptr<KorvoParameter> makeDefaultKit()
{
    auto param = std::make_unique<KorvoParameter>();
    DefaultKit::apply(*param);
    return param;
}

inline juce::MemoryBlock blockOf(const KorvoParameter& param)
{
    juce::MemoryBlock block;
    ParameterDocument::writeBlock(param, block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> documentOf(const KorvoParameter& param)
{
    auto root = std::make_unique<juce::XmlElement>(ParameterDocument::rootTag);
    ParameterDocument::getStateInformation(param, *root);
    return root;
}

inline std::string bytesOf(const juce::MemoryBlock& block)
{
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

inline juce::File testData(const char* name)
{
    return juce::File(KORVO_PLG_TEST_DATA).getChildFile(name);
}

} // namespace korvo::plg::test
