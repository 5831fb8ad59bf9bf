// One drum track of a song: the MIDI note it plays, its off sound, and its notes in time
// order; plus its block of the song file.
#pragma once

#include "app/sequencer/DrumNote.h"

#include <memory>
#include <string>
#include <vector>

class Track
{
public:
    Track() = default;
    Track(std::string name, int note) : iNote(note), sName(std::move(name)) {}

    // Inserts the note after every note at or before its position; returns its index.
    int Add(std::shared_ptr<DrumNote> note);
    // Removes the note at index; false, with nothing changed, for an index outside the list.
    bool Delete(int index);
    // -1 when a is earlier than b, 1 when later, 0 at the same position.
    static int CompareTime(const DrumNote& a, const DrumNote& b);
    // A deep copy; the volume controller, volume and pan return to a new track's values.
    std::shared_ptr<Track> Clone() const;

    // Appends the track's block of the song file for track number trackNo.
    void Write(std::string& text, int trackNo) const;
    // Reads the block starting at lines[num] and sets slot trackNo's level and pan; the
    // index of the line after the block, or -1 when the block is damaged or cut short.
    int Read(const std::vector<std::string>& lines, int num, int trackNo);

    static const char* convBool2Str(bool value);
    static bool convStrToBool(const std::string& text);

    bool bMute = false;
    bool bSolo = false;
    int iNote = 0;
    int iOffInstrument = -1;
    int iOffLevel = 50;
    int iChVolumeCC = 0;
    int iChVolume = 100;
    int iPan = 64;
    std::string sName = "No name";
    std::vector<std::shared_ptr<DrumNote>> seq;
};
