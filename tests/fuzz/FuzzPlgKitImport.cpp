/*
 * Fuzzes kit-list import: each input overwrites one list file in the shared private folder and is
 * imported into the shared model; an input that cannot be written is skipped.
 */
#include "FuzzEntryPoints.h"
#include "FuzzPlgSupport.h"

#include "plugin/processor/ParamImport.h"

int korvoFuzzPlgKitImport(const std::uint8_t* data, std::size_t size)
{
    auto& setup = korvo::fuzz::PlgImportSetup::get();
    const juce::File list = setup.folder.getChildFile("Fuzz.allprm");
    if (!list.replaceWithData(data, size))
        return 0;
    korvo::plg::ParamImport::importKit(list.getFullPathName(), setup.model,
                                       [](const juce::String&, const juce::String&) {});
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_plg_kit_import, korvoFuzzPlgKitImport)
