/*
 * Fuzz entry point that reads raw bytes as an instrument archive and applies whatever was read to
 * the first kit slot, returning 0.
 */
#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"

#include "engine/file/InstParamFile.h"

#include <string_view>

int korvoFuzzInstFile(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::setUpOnce();
    const korvo::file::InstArchiveContents contents =
        korvo::file::readInstArchive(std::string_view(reinterpret_cast<const char*>(data), size));
    korvo::file::applyInstArchive(contents, "/nowhere/Fuzz.prm", 0);
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_inst_file, korvoFuzzInstFile)
