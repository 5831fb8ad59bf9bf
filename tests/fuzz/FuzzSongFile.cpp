/*
 * Two entry points share one lazily built state: a private folder, in-memory settings installed as
 * user defaults, and a sequencer view. Each input is written to a file there and read into a fresh
 * default song; a song file that reads is written back out, and import bytes go through the drum
 * import.
 */
#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"

#include "app/sequencer/SequencerView.h"
#include "platform/api/SettingsStore.h"

#include <cstdio>
#include <string>

namespace {

// A private folder for the inputs, and a hub with in-memory settings and the fresh song.
struct SongFuzzState
{
    SongFuzzState()
    {
        korvo::fuzz::setUpOnce();
        korvo::setUserDefaults(&settings);
        view.set1.initData();
    }

    void write(const std::string& path, const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr)
            return;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    korvo::fuzz::TempFolder temp{"korvo-fuzz-song"}; // goes last
    // Binds to temp's path, so temp must stay declared before it.
    const std::string& folder = temp.path();
    korvo::MemorySettingsStore settings;
    SequencerView view;
};

SongFuzzState& state()
{
    // Built on the first call, so setUpOnce runs before the first input is handled.
    static SongFuzzState s;
    return s;
}

void freshSong(SequencerView& view)
{
    auto song = std::make_shared<SequencerData>(&view);
    song->SetDefaultDrumMap();
    song->SetDummyData();
    view.setSeq(song);
}

} // namespace

int korvoFuzzSongFile(const std::uint8_t* data, std::size_t size)
{
    SongFuzzState& s = state();
    const std::string path = s.folder + "/Fuzz.seqkorvo";
    s.write(path, data, size);
    // Each input starts on a new song with the default drum map and dummy data.
    freshSong(s.view);
    if (s.view.getSeq()->Read(path))
        s.view.getSeq()->Write(s.folder + "/Back.seqkorvo");
    return 0;
}

int korvoFuzzSongImport(const std::uint8_t* data, std::size_t size)
{
    SongFuzzState& s = state();
    const std::string path = s.folder + "/Fuzz.allprm";
    s.write(path, data, size);
    freshSong(s.view);
    s.view.getSeq()->ImportDrum(path);
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_song_file, korvoFuzzSongFile)
KORVO_FUZZ_TARGET(fuzz_song_import, korvoFuzzSongImport)
