/*
 * Turns korvo-render's command-line options into a RenderOptions value. Each registered option or
 * flag gets a callback that checks its argument and writes the result straight into the options
 * object, or returns false with a message in err when the argument is malformed or out of range.
 * Note events are appended in the order given and are not sorted. ValidateRenderOptions runs after
 * parsing and checks the rules that involve several options. RenderUsage prints a fixed synopsis,
 * including the file options registered on the same parser, followed by the parser's own help.
 */
#include "tools/korvo-render/RenderOptions.h"

namespace {

// Accepts an integer from 0 to 127 and writes key only on success. "128" or "-1" leaves key
// unchanged and reports the MIDI range.
bool ParseKey(const std::string& text, int& key, std::string& error)
{
    long long v = 0;
    if (!ParseInt(text, v) || v < 0 || v > 127) {
        error = "KEY must be a MIDI note 0..127";
        return false;
    }
    key = static_cast<int>(v);
    return true;
}

// Accepts any number of seconds from 0 upward, so an event at time 0 acts at the very first block.
// A negative time is rejected.
bool ParseTime(const std::string& text, double& t, std::string& error)
{
    if (!ParseDouble(text, t) || t < 0.0) {
        error = "T must be a number of seconds >= 0";
        return false;
    }
    return true;
}

} // namespace

// Every callback captures o by reference, so the options object must outlive the parser's Parse
// call that fills it. The scalar callbacks overwrite their field on each call, while --on and
// --off append.
void AddRenderOptions(ArgParser& parser, RenderOptions& o)
{
    parser.AddOption("--block", "N", "frames per render block, 1..8192 (default 512)",
                     [&o](const std::string& v, std::string& err) {
                         long long n = 0;
                         // The value is range-checked as a long long before the cast to int, so a
                         // huge number cannot wrap into the accepted range.
                         if (!ParseInt(v, n) || n < 1 || n > 8192) {
                             err = "N must be 1..8192";
                             return false;
                         }
                         o.block = static_cast<int>(n);
                         return true;
                     });
    parser.AddOption("--seconds", "S",
                     "length of the output (default: until every voice has finished, at most "
                     "60 s)",
                     [&o](const std::string& v, std::string& err) {
                         double s = 0.0;
                         // Zero is rejected because a positive seconds value means an explicit
                         // length, while the default of -1 means rendering until the voices end.
                         // The upper bound is kMaxSeconds, which the message spells out as 3600.
                         if (!ParseDouble(v, s) || s <= 0.0 || s > RenderOptions::kMaxSeconds) {
                             err = "S must be more than 0 and at most 3600";
                             return false;
                         }
                         o.seconds = s;
                         return true;
                     });
    parser.AddOption("--master", "G", "master gain of the engine (default 1.0)",
                     [&o](const std::string& v, std::string& err) {
                         if (!ParseDouble(v, o.master)) {
                             err = "G must be a finite number";
                             return false;
                         }
                         // hasMaster marks the gain as given, so an explicit 1.0 can be told apart
                         // from the default.
                         o.hasMaster = true;
                         return true;
                     });
    parser.AddFlag("--note-off-enabled", "act on --off (note-off reception on)",
                   [&o] { o.noteOffEnabled = true; });
    parser.AddOption("--on", "T:KEY:VEL", "note-on of KEY at velocity VEL (0..127) at T seconds",
                     [&o](const std::string& v, std::string& err) {
                         // For example, "0.5:60:100" splits into three fields and yields a note-on
                         // of key 60 at velocity 100 at 0.5 s. "0.5:60" has two fields and is
                         // rejected before any field is parsed.
                         const auto f = SplitFields(v);
                         if (f.size() != 3) {
                             err = "expected T:KEY:VEL";
                             return false;
                         }
                         NoteEvent e;
                         long long vel = 0;
                         // Because of short-circuiting, err carries the message of the first field
                         // that fails, with time checked before key.
                         if (!ParseTime(f[0], e.time, err) || !ParseKey(f[1], e.key, err))
                             return false;
                         if (!ParseInt(f[2], vel) || vel < 0 || vel > 127) {
                             err = "VEL must be 0..127";
                             return false;
                         }
                         e.on = true;
                         e.velocity = static_cast<int>(vel);
                         o.events.push_back(e);
                         return true;
                     });
    parser.AddOption("--off", "T:KEY", "note-off of KEY at T seconds",
                     [&o](const std::string& v, std::string& err) {
                         const auto f = SplitFields(v);
                         if (f.size() != 2) {
                             err = "expected T:KEY";
                             return false;
                         }
                         // A note-off keeps the default velocity of 0.
                         NoteEvent e;
                         if (!ParseTime(f[0], e.time, err) || !ParseKey(f[1], e.key, err))
                             return false;
                         e.on = false;
                         o.events.push_back(e);
                         return true;
                     });
    // Builds a callback bound to one string field of o. The returned lambda holds a reference to
    // that field, so it has the same lifetime requirement as o. It rejects only an empty name.
    const auto fileName = [](std::string& target) {
        return [&target](const std::string& v, std::string& err) {
            if (v.empty()) {
                err = "empty file name";
                return false;
            }
            target = v;
            return true;
        };
    };
    parser.AddOption("--song", "FILE.seqkorvo",
                     "play a song file (its tempo and time signature) instead of --on/--off",
                     fileName(o.song));
    parser.AddOption(
        "--events", "OUT.txt",
        "with --song: list each note call as \"ms NoteOn key vel\" or \"ms NoteOff key\"",
        fileName(o.eventsFile));
    parser.AddOption("-o", "OUT.wav", "output file: 32-bit float stereo WAV at 44100 Hz",
                     fileName(o.output));
    parser.AddFlag("--help", "show this help", [&o] { o.showHelp = true; });
}

// Runs after parsing because these rules involve several options at once. The first broken rule
// sets error.
bool ValidateRenderOptions(const RenderOptions& o, std::string& error)
{
    if (o.output.empty()) {
        error = "no output file given (-o OUT.wav)";
        return false;
    }
    if (!o.song.empty() && !o.events.empty()) {
        error = "--song plays the song's notes: no --on or --off with it";
        return false;
    }
    if (o.song.empty() && !o.eventsFile.empty()) {
        error = "--events lists the notes of a --song";
        return false;
    }
    return true;
}

// The synopsis is fixed text, so an option added here or to the file options also needs a matching
// line in it, besides its parser help.
std::string RenderUsage(const ArgParser& parser)
{
    return "usage: korvo-render [--block N] [--seconds S] [--master G] [--note-off-enabled]\n"
           "                    [--on T:KEY:VEL]... [--off T:KEY]... -o OUT.wav\n"
           "                    [--song FILE.seqkorvo [--events OUT.txt]]\n"
           "                    [--kit FILE.allprm]... [--load SLOT FILE.prm]...\n"
           "                    [--save SLOT FILE.prm]... (with --save, -o is optional)\n" +
           parser.Help();
}
