// The fuzz entry points for the readers of outside data. Each libFuzzer target in this folder
// wraps one (its source registers it with KORVO_FUZZ_TARGET); the smoke test runs every entry
// point it links over that target's seed corpus, corpus/<target>, with any compiler.
//
// An entry point returns 0 for every input. A broken invariant (a non-finite or unbounded
// sample, a state that does not read back to its own bytes ...) aborts through
// KORVO_FUZZ_CHECK, so the fuzzer reports the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

// ---- Korvo ----------------------------------------------------------------------------

// fuzz_inst_file: an instrument archive, read, then applied to slot 1 of the kit.
int korvoFuzzInstFile(const std::uint8_t* data, std::size_t size);

// fuzz_kit_list: a kit list, written to a file in a private folder and loaded by the kit
// loader.
int korvoFuzzKitList(const std::uint8_t* data, std::size_t size);

// fuzz_song_file: a song file read into the fresh song, then written back when it read whole.
int korvoFuzzSongFile(const std::uint8_t* data, std::size_t size);

// fuzz_song_import: a kit list imported into the fresh song's tracks.
int korvoFuzzSongImport(const std::uint8_t* data, std::size_t size);

// fuzz_midi_mapping: the first byte sets omni, channel and note-off reception; the rest are
// packets (a length byte, then the bytes) played by a loopback source into the MIDI library,
// parsed on the main thread and mapped onto the kit, which is then rendered.
int korvoFuzzMidiMapping(const std::uint8_t* data, std::size_t size);

// ---- Korvo-PLG ------------------------------------------------------------------------

// fuzz_plg_kit_import: Korvo-PLG's kit import: a kit list in a private folder beside a small
// instrument file, imported into one model; the boxes it would show are discarded.
int korvoFuzzPlgKitImport(const std::uint8_t* data, std::size_t size);

// fuzz_plg_instrument: Korvo-PLG's instrument-file reader and partial decoder on raw bytes.
int korvoFuzzPlgInstrument(const std::uint8_t* data, std::size_t size);

// fuzz_plg_state: host state given to a fresh processor, saved and read back, then the
// loaded kit played.
int korvoFuzzPlgState(const std::uint8_t* data, std::size_t size);

// fuzz_plg_param_file: a parameter file opened by the file utility into a default kit, then
// saved and read back.
int korvoFuzzPlgParamFile(const std::uint8_t* data, std::size_t size);

// fuzz_plg_render: a stream of commands to a fresh processor: blocks of 1 to 4096 samples
// with MIDI events of 1 to 4 bytes at any position, host parameter values (NaN, infinities,
// denormals, far out of range), and new preparations at 22050 to 192000 Hz.
int korvoFuzzPlgRender(const std::uint8_t* data, std::size_t size);

// ---- registration ---------------------------------------------------------------------

namespace korvo::fuzz {

using EntryPointFn = int (*)(const std::uint8_t* data, std::size_t size);

struct EntryPoint
{
    const char* target; // the libFuzzer target, also the folder of its seeds
    EntryPointFn run;
};

// The entry points linked into this program, in registration order.
inline std::vector<EntryPoint>& entryPoints()
{
    static std::vector<EntryPoint> all;
    return all;
}

struct EntryPointRegistration
{
    EntryPointRegistration(const char* target, EntryPointFn run)
    {
        entryPoints().push_back({target, run});
    }
};

// A private folder in the temporary directory, made with mkdtemp (fuzzing jobs and test
// processes run side by side) and removed with its contents when the process ends: a long
// fuzzing run starts process after process, and their folders would fill the disk. Keep one
// in a static, made before anything that writes into it.
class TempFolder
{
public:
    explicit TempFolder(const char* prefix)
    {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr)
            std::abort(); // never fall back to a shared folder: it is removed at the end
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

[[noreturn]] inline void checkFailed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace korvo::fuzz

#define KORVO_FUZZ_CHECK(condition)                                                                \
    ((condition) ? (void)0 : ::korvo::fuzz::checkFailed(#condition, __FILE__, __LINE__))

// Registers an entry point under its target's name. In a libFuzzer program,
// libfuzzer_main.cpp hands every input to the entry point of the program's own target (so one
// source may serve several targets); elsewhere the smoke test runs them all.
#define KORVO_FUZZ_TARGET(target, entryPoint)                                                      \
    static const ::korvo::fuzz::EntryPointRegistration korvoFuzzRegistration_##target(#target,     \
                                                                                      entryPoint);
