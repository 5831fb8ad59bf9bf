#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"

#include "engine/file/KitList.h"

#include <cstdio>
#include <string>

namespace {

// A private folder for the list; the instrument files it names are mostly missing.
const std::string& kitPath()
{
    static const korvo::fuzz::TempFolder folder("korvo-fuzz-kit");
    static const std::string path = folder.path() + "/Fuzz.allprm";
    return path;
}

} // namespace

int korvoFuzzKitList(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::setUpOnce();
    std::FILE* f = std::fopen(kitPath().c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    korvo::file::LoadKitParameter(kitPath());
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_kit_list, korvoFuzzKitList)
