// The fuzz entry points for the readers of outside files. Each libFuzzer target wraps one;
// the smoke test runs them all over the checked-in fixtures with any compiler.
#pragma once

#include <cstddef>
#include <cstdint>

// An instrument archive: read, then applied to slot 1 of the kit.
int korvoFuzzInstFile(const std::uint8_t* data, std::size_t size);

// A kit list: written to a file in a private folder and loaded by the kit loader.
int korvoFuzzKitList(const std::uint8_t* data, std::size_t size);

// A song file read into the fresh song, then written back when it read whole.
int korvoFuzzSongFile(const std::uint8_t* data, std::size_t size);

// A kit list imported into the fresh song's tracks.
int korvoFuzzSongImport(const std::uint8_t* data, std::size_t size);

// Korvo-PLG's kit import: a kit list in a private folder beside a small instrument file,
// imported into one model; the boxes it would show are discarded.
int korvoFuzzPlgKitImport(const std::uint8_t* data, std::size_t size);

// Korvo-PLG's instrument-file reader and partial decoder on raw bytes.
int korvoFuzzPlgInstrument(const std::uint8_t* data, std::size_t size);
