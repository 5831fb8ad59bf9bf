// libFuzzer's entry point for every target: the entry point registered under the program's
// own target name (KORVO_LIBFUZZER_TARGET) gets each input.
#include "FuzzEntryPoints.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const korvo::fuzz::EntryPointFn run = [] {
        for (const auto& entry : korvo::fuzz::entryPoints()) {
            if (std::strcmp(entry.target, KORVO_LIBFUZZER_TARGET) == 0)
                return entry.run;
        }
        std::fprintf(stderr, "no fuzz entry point registered as %s\n", KORVO_LIBFUZZER_TARGET);
        std::abort();
    }();
    return run(data, size);
}
