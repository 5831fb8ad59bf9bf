// The song: up to 16 drum tracks (track i bound to slot i for level and pan), the current
// position and selection, and its song file ("seqkorvo") and kit-list import.
#pragma once

#include "app/sequencer/Track.h"

#include <memory>
#include <string>
#include <vector>

class SequencerView;

// How a read of a song file ended.
enum class SeqReadOutcome
{
    read,    // the whole file was read
    refused, // not a song file, or unreadable: nothing changed
    partial  // damaged or cut short: what was read before the damage is applied
};

class SequencerData
{
public:
    SequencerData() = default;
    explicit SequencerData(SequencerView* view) : parent(view) {}

    std::shared_ptr<SequencerData> Clone() const;
    // Removes every note of every track; the tracks stay.
    void Clear();
    // The 16 tracks of the default drum map.
    void SetDefaultDrumMap();
    // Adds the four-measure demo pattern to tracks 0, 1, 2, 3, 4 and 9.
    void SetDummyData();

    // Writes the song file; false, with the target unchanged, when it cannot be written.
    bool Write(const std::string& path);
    // Replaces the tracks, the slots' levels and pans and the header settings from a song
    // file. True when the whole file was read.
    bool Read(const std::string& path, SeqReadOutcome* outcome = nullptr);
    // Copies names, notes, levels and pans of the slots from a kit list into the tracks.
    void ImportDrum(const std::string& path);

    int iCurMeas = 0;
    int iCurClock = 0;
    int iCurSelTrack = 0;
    int iCurSelNote = 0;
    SequencerView* parent = nullptr;
    std::vector<std::shared_ptr<Track>> tracks;
    double fCurTempo = 0.0;
};
