/*
 * Keeps one drum track's notes in time order, and writes and reads the track's block of the song
 * file. Add places each note by CompareTime after the notes at the same time. Write emits the
 * header, the fields, the note count, one line per note and a pan line. Read parses that layout,
 * also accepts a Ver1.1 block without the pan line, and then stores the level and pan of slot
 * trackNo in gInstLevel and gInstPan under a KitLockGuard.
 */
#include "app/sequencer/Track.h"

#include "app/sequencer/SeqFileText.h"
#include "engine/file/KitList.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "platform/api/Dialogs.h"

#include <cstdio>

namespace {

void appendLine(std::string& text, const std::string& line)
{
    text += line;
    text += '\n';
}

void appendInt(std::string& text, int value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    appendLine(text, digits);
}

bool startsWith(const std::string& text, const char* prefix)
{
    // Searching back from position 0 can match only at the start, so only a prefix is tested.
    return text.rfind(prefix, 0) == 0;
}

// A note line: exactly five integer fields joined by ",".
bool parseNote(const std::string& line, DrumNote& note)
{
    int values[5];
    std::size_t start = 0;
    for (int field = 0; field < 5; ++field) {
        const std::size_t comma = line.find(',', start);
        // Fields 0 to 3 must end at a comma and field 4 must not: "1,2,3,4" fails at field 3, and
        // "1,2,3,4,5,6" fails at field 4.
        if ((comma == std::string::npos) != (field == 4))
            return false;
        const std::size_t end = comma == std::string::npos ? line.size() : comma;
        values[field] = korvo::file::kitIntValue(line.substr(start, end - start));
        start = end + 1;
    }
    note = DrumNote(values[0], values[1], values[2], values[3], values[4]);
    return true;
}

} // namespace

int Track::CompareTime(const DrumNote& a, const DrumNote& b)
{
    // Only measure and clock are compared, so velocity, duration and off sound never affect the
    // order.
    if (a.iMeasure != b.iMeasure)
        return a.iMeasure < b.iMeasure ? -1 : 1;
    if (a.iClock != b.iClock)
        return a.iClock < b.iClock ? -1 : 1;
    return 0;
}

int Track::Add(std::shared_ptr<DrumNote> note)
{
    for (std::size_t i = 0; i < seq.size(); ++i) {
        // The loop stops only at a strictly later note, so a note goes after the notes at its own
        // time: inserting (1,48) into (1,0),(1,48),(1,48),(2,0) gives index 3.
        if (CompareTime(*note, *seq[i]) < 0) {
            seq.insert(seq.begin() + static_cast<std::ptrdiff_t>(i), std::move(note));
            return static_cast<int>(i);
        }
    }
    seq.push_back(std::move(note));
    return static_cast<int>(seq.size()) - 1;
}

bool Track::Delete(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= seq.size())
        return false;
    seq.erase(seq.begin() + index);
    return true;
}

std::shared_ptr<Track> Track::Clone() const
{
    auto copy = std::make_shared<Track>(sName, iNote);
    copy->iOffInstrument = iOffInstrument;
    copy->iOffLevel = iOffLevel;
    copy->bMute = bMute;
    copy->bSolo = bSolo;
    copy->seq.reserve(seq.size());
    for (const auto& note : seq)
        copy->seq.push_back(note->Copy());
    return copy;
}

const char* Track::convBool2Str(bool value)
{
    return value ? "True" : "False";
}

bool Track::convStrToBool(const std::string& text)
{
    // Any text other than exactly "False", including "false", reads as true.
    return text != "False";
}

void Track::Write(std::string& text, int trackNo) const
{
    // Outside slots 0 to 15, the volume line gets level 1.0 (127) and the pan line gets 0.5 (64).
    const bool slot = trackNo >= 0 && trackNo < 16;
    const double level = slot ? gInstLevel[trackNo] : 1.0;
    const double pan = slot ? gInstPan[trackNo] : 0.5;

    appendLine(text, "Track Ver1.2");
    appendLine(text, korvo::seq::oneLine(sName));
    appendInt(text, iNote);
    appendInt(text, iOffInstrument);
    appendInt(text, iOffLevel);
    appendInt(text, iChVolumeCC);
    appendInt(text, korvo::file::truncToInt(level * 127.0));
    appendLine(text, convBool2Str(bMute));
    appendLine(text, convBool2Str(bSolo));
    appendInt(text, static_cast<int>(seq.size()));
    for (const auto& note : seq) {
        char line[64];
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d", note->iMeasure, note->iClock,
                      note->iVelocity, note->iDuration, note->iOffSound);
        appendLine(text, line);
    }
    // Pan 0.5 gives 64.0, the value Read assumes for a Ver1.1 block, and 1.0 gives 127.0.
    appendInt(text, korvo::file::truncToInt(pan <= 0.5 ? pan * 128.0 : pan * 127.0));
}

int Track::Read(const std::vector<std::string>& lines, int num, int trackNo)
{
    using korvo::file::kitIntValue;
    if (num < 0)
        return -1;
    std::size_t a = static_cast<std::size_t>(num);
    if (a >= lines.size())
        return -1;
    const bool hasPan = startsWith(lines[a], "Track Ver1.2");
    if (!hasPan && !startsWith(lines[a], "Track Ver1.1")) {
        korvo::AlertRequest alert;
        alert.messageText = "Track version is too old or illegal";
        korvo::dialogs().runAlert(alert);
        return -1;
    }
    if (lines.size() - a < 10)
        return -1;
    sName = lines[a + 1];
    iNote = kitIntValue(lines[a + 2]);
    iOffInstrument = kitIntValue(lines[a + 3]);
    iOffLevel = kitIntValue(lines[a + 4]);
    // Line a+5, where Write puts iChVolumeCC, is passed over; line a+6 holds the volume that Write
    // derived from the slot level.
    iChVolume = kitIntValue(lines[a + 6]);
    bMute = convStrToBool(lines[a + 7]);
    bSolo = convStrToBool(lines[a + 8]);
    const int count = kitIntValue(lines[a + 9]);
    std::size_t next = a + 10;

    // The count is outside input: notes are taken one line at a time, never reserved.
    seq.clear();
    // A count of zero or less reads no notes. A bad note line or a missing pan line returns -1,
    // and the fields and notes read so far stay set.
    for (int i = 0; i < count; ++i, ++next) {
        DrumNote note;
        if (next >= lines.size() || !parseNote(lines[next], note))
            return -1;
        seq.push_back(std::make_shared<DrumNote>(note));
    }
    if (hasPan) {
        if (next >= lines.size())
            return -1;
        iPan = kitIntValue(lines[next++]);
    } else {
        iPan = 64;
    }

    if (trackNo >= 0 && trackNo < 16) {
        KitLockGuard guard;
        gInstLevel[trackNo] = korvo::seq::slotLevel(iChVolume);
        gInstPan[trackNo] = korvo::seq::slotPan(iPan);
    }
    return static_cast<int>(next);
}
