#include "FuzzEntryPoints.h"
#include "FuzzPlgSupport.h"

#include "plugin/processor/ParamFileUtil.h"

namespace {

// The parameter file the bytes are written to, in a private folder.
const juce::File& paramFile()
{
    korvo::fuzz::plg::setUpOnce();
    static const korvo::fuzz::TempFolder folder("korvo-fuzz-param");
    static const juce::File file = juce::File(juce::String(folder.path())).getChildFile("Fuzz.xml");
    return file;
}

} // namespace

namespace {

// Opens the file into a default kit; a file that was loaded must save and read back to the
// same bytes (one that was not left the kit as it was).
void openAndCheck(const juce::File& file)
{
    using korvo::plg::ParameterDocument;
    korvo::plg::KorvoParameter param;
    korvo::plg::DefaultKit::apply(param);
    korvo::plg::ParamFileUtil util(&param, nullptr);
    if (util.loadFromFile(file) != korvo::plg::ParamFileUtil::LoadResult::loaded)
        return;
    korvo::fuzz::plg::checkStateReadsBack(
        [&](juce::MemoryBlock& block) { ParameterDocument::writeBlock(param, block); },
        [&](const juce::MemoryBlock& block) {
            std::unique_ptr<juce::XmlElement> xml;
            KORVO_FUZZ_CHECK(ParameterDocument::fromBinary(block.getData(), block.getSize(), xml) ==
                             ParameterDocument::Decode::ok);
            KORVO_FUZZ_CHECK(ParameterDocument::hasRootTag(*xml));
            ParameterDocument::setStateInformation(param, *xml);
        });
}

} // namespace

int korvoFuzzPlgParamFile(const std::uint8_t* data, std::size_t size)
{
    const juce::File& file = paramFile();
    if (file.replaceWithData(data, size))
        openAndCheck(file);
    korvo::fuzz::plg::drainMessages();
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_plg_param_file, korvoFuzzPlgParamFile)
