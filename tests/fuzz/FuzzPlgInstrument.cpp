/*
 * Fuzzes the instrument reader: the bytes are parsed as an instrument document, and only a parse
 * that reports parsed is applied to the shared import model, while the model's write lock is held.
 */
#include "FuzzEntryPoints.h"
#include "FuzzPlgSupport.h"

#include "plugin/processor/ParamImport.h"

int korvoFuzzPlgInstrument(const std::uint8_t* data, std::size_t size)
{
    auto& setup = korvo::fuzz::PlgImportSetup::get();
    std::unique_ptr<juce::XmlElement> document;
    if (korvo::plg::ParamImport::parseInstrument(reinterpret_cast<const char*>(data), size,
                                                 document) ==
        korvo::plg::ParamImport::InstrumentRead::parsed) {
        // Every record from instrument 15 on: the last one is past the kit.
        const korvo::plg::ModelWriteLock lock(setup.model.mLock);
        korvo::plg::ParamImport::applyInstrumentDocument(*document, setup.model, 14);
    }
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_plg_instrument, korvoFuzzPlgInstrument)
