// The kit list ("allprm"): one "%d,%@.prm,%d,%d,%d\r\n" line per saved slot (slot, instrument
// file in the list's folder, MIDI note, level, pan), and the kit loader that reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Shows the open panel for a kit list and loads it; false when the user cancelled.
bool LoadKitParameter();

namespace korvo::file {

// How a kit load went, for callers that report it (the command line).
struct KitLoadReport
{
    bool listRead = false;
    int linesUsed = 0; // lines that named a slot 1..16
    int instrumentsNotFound = 0;
    int instrumentReadErrors = 0;
    std::vector<std::string> unreadInstruments;  // paths of the files read in part or not at all
    std::vector<std::string> missingInstruments; // paths of the listed files that do not exist
};

// Loads the kit list at path: note, level and pan of each listed slot, then its
// instrument file through LoadInstParam; then the kit's title and the notifications
// "PrmUpdate" and "PartUpdate", and one alert naming the instrument files that could not be
// read whole. A list without a usable line (unreadable, empty, foreign) changes nothing and
// shows an alert instead: the title and the notifications would make it look loaded. True
// even then.
bool LoadKitParameter(const std::string& path, KitLoadReport* report = nullptr);

// One kit-list line as the save-all dialog writes it: level x 127 and pan x 128 (at most
// 0.5) or x 127 (above), both truncated toward zero. fileName is without ".prm".
std::string makeKitListLine(int slotNumber, const std::string& fileName, int note, double level,
                            double pan);

// True when a file name can stand in a kit-list line for every reader of the list: no ","
// (a field separator), no CR or LF (line ends) and no double quote (quoting in some readers).
bool isKitListFileName(const std::string& fileName);

// A line of the list split into its fields.
struct KitListLine
{
    std::vector<std::string> fields;
};

// The lines of a kit list's text (forEachKitListLine: CR LF, LF or CR end a line, a leading
// byte-order mark is skipped). Text that is not valid UTF-8 has no lines.
std::vector<KitListLine> splitKitList(const std::string& text);

// Numbers as the platform's string values read them: leading white space, an optional
// sign and the leading digits (a fraction and an exponent too for kitFloatValue, "5e-1" being
// 0.5); 0 without digits.
int kitIntValue(const std::string& field);
float kitFloatValue(const std::string& field);
// A note field's text as a note number: its kitIntValue when that is 1..127, else nothing.
std::optional<int> kitNoteValue(const std::string& field);

// A slot level or pan read from a file, after its division: limited to 0..1, so that a
// damaged or foreign file can neither play a slot louder than full scale nor push the pan law
// past a channel (which inverts the other). Values inside the range pass unchanged.
double limitToUnit(double v);

// Truncation toward zero that saturates at the int ends instead of overflowing (NaN gives
// 0): how the files write levels, pans and tempos as integers.
int truncToInt(double v);

} // namespace korvo::file
