// What korvo-render is asked to do: block length, duration, master gain, note-off
// reception, the note events and the output file.
#pragma once

#include "tools/korvo-render/ArgParser.h"

#include <string>
#include <vector>

struct NoteEvent
{
    double time = 0.0; // seconds; acts at the first block boundary at or after it
    bool on = true;
    int key = 0;
    int velocity = 0; // note-on only
};

struct RenderOptions
{
    static constexpr int kDefaultBlock = 512;
    static constexpr double kMaxSeconds = 3600.0;      // longest explicit --seconds
    static constexpr double kDefaultCapSeconds = 60.0; // "until every voice has finished"

    int block = kDefaultBlock;
    double seconds = -1.0; // negative: until every voice has finished, capped
    bool hasMaster = false;
    double master = 1.0;
    bool noteOffEnabled = false;
    std::vector<NoteEvent> events; // in command-line order
    std::string song;              // a song file to play instead of the events
    std::string eventsFile;        // where a song's note calls are listed
    std::string output;
    bool showHelp = false;
};

// Registers --block, --seconds, --master, --note-off-enabled, --on, --off, --song, --events,
// -o and --help.
void AddRenderOptions(ArgParser& parser, RenderOptions& options);

// Checks what single options cannot (a required output; a song excludes note events, and
// an event list needs a song). False with a message.
bool ValidateRenderOptions(const RenderOptions& options, std::string& error);

std::string RenderUsage(const ArgParser& parser);
