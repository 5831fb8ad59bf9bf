/*
 * Holds the song's tracks and reads and writes them as text. Write builds the newest layout line
 * by line and replaces the file. Read recognises three header layouts, applies the valid header
 * values, builds the track blocks aside and swaps them in. ImportDrum copies kit-list lines into
 * tracks that already exist. Read and ImportDrum make their changes under the parent view's play
 * lock and post a PrmUpdate notification after changing the track list or a slot.
 */
#include "app/sequencer/SequencerData.h"

#include "app/sequencer/SeqFileText.h"
#include "app/sequencer/SequencerView.h"
#include "engine/file/KitList.h"
#include "engine/file/SafeFileWrite.h"
#include "engine/file/TextConversion.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"

#include <cstdio>
#include <iterator>
#include <mutex>

namespace {

// Song files and kit lists hold a few thousand lines; anything this large is neither.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
// Caps how many track blocks Read builds and how many kit-list lines ImportDrum looks at, and
// sizes the default map.
constexpr int kMaxTracks = 16;

struct DrumMapEntry
{
    const char* name;
    int note;
};

// One entry per track of SetDefaultDrumMap, in track order, passed to the Track constructor as its
// name and note.
const DrumMapEntry kDefaultDrumMap[kMaxTracks] = {
    {"Bass Drum", 35}, {"Snare Drum", 38}, {"Low Tom", 45},      {"Mid Tom", 47},
    {"High Tom", 50},  {"Rim Shot", 34},   {"Hand Clap", 37},    {"Cow Bell", 56},
    {"Cymbal", 51},    {"Open Hihat", 46}, {"Closed hihat", 42}, {"Crash Cymbal", 49},
    {"Low Conga", 64}, {"Mid Conga", 63},  {"Hi Conga", 62},     {"Claves", 75},
};

// The demo pattern: measure, clock, velocity, duration, off-sound flag per note.
using NoteRow = int[5];

// Every pattern covers measures 0 to 3, and each row's clock stays below 480, the clocks per
// measure used by the edit commands.
const NoteRow trk0dummy[] = {
    {0, 0, 100, 120, 1},  {0, 180, 100, 0, 0},  {0, 240, 100, 60, 1}, {1, 0, 100, 120, 1},
    {1, 180, 100, 0, 0},  {1, 240, 100, 60, 1}, {2, 0, 100, 120, 1},  {2, 180, 100, 0, 0},
    {2, 240, 100, 60, 1}, {3, 0, 100, 120, 1},  {3, 180, 100, 0, 0},  {3, 240, 100, 60, 1},
};
const NoteRow trk1dummy[] = {
    {0, 120, 100, 0, 0}, {0, 360, 100, 0, 0}, {1, 120, 100, 0, 0}, {1, 360, 100, 0, 0},
    {2, 120, 100, 0, 0}, {2, 360, 100, 0, 0}, {3, 120, 100, 0, 0}, {3, 360, 100, 0, 0},
};
const NoteRow trk2dummy[] = {{3, 360, 100, 0, 0}, {3, 420, 100, 30, 1}};
const NoteRow trk3dummy[] = {{3, 240, 100, 0, 0}, {3, 300, 100, 30, 1}};
const NoteRow trk4dummy[] = {{3, 120, 100, 0, 0}, {3, 180, 100, 30, 1}};
// Eight notes per measure, one every 60 clocks, with the first at velocity 110 and the rest at
// 100.
const NoteRow trk9dummy[] = {
    {0, 0, 110, 0, 0},   {0, 60, 100, 0, 0},  {0, 120, 100, 0, 0}, {0, 180, 100, 0, 0},
    {0, 240, 100, 0, 0}, {0, 300, 100, 0, 0}, {0, 360, 100, 0, 0}, {0, 420, 100, 0, 0},
    {1, 0, 110, 0, 0},   {1, 60, 100, 0, 0},  {1, 120, 100, 0, 0}, {1, 180, 100, 0, 0},
    {1, 240, 100, 0, 0}, {1, 300, 100, 0, 0}, {1, 360, 100, 0, 0}, {1, 420, 100, 0, 0},
    {2, 0, 110, 0, 0},   {2, 60, 100, 0, 0},  {2, 120, 100, 0, 0}, {2, 180, 100, 0, 0},
    {2, 240, 100, 0, 0}, {2, 300, 100, 0, 0}, {2, 360, 100, 0, 0}, {2, 420, 100, 0, 0},
    {3, 0, 110, 0, 0},   {3, 60, 100, 0, 0},  {3, 120, 100, 0, 0}, {3, 180, 100, 0, 0},
    {3, 240, 100, 0, 0}, {3, 300, 100, 0, 0}, {3, 360, 100, 0, 0}, {3, 420, 100, 0, 0},
};

struct DummyTrack
{
    std::size_t track;
    const NoteRow* rows;
    std::size_t count;
};

// Binds each pattern to its track index. SetDummyData skips an index the song has no track for, so
// a song with fewer than 10 tracks gets no track-9 notes.
const DummyTrack kDummyTracks[] = {
    {0, trk0dummy, std::size(trk0dummy)}, {1, trk1dummy, std::size(trk1dummy)},
    {2, trk2dummy, std::size(trk2dummy)}, {3, trk3dummy, std::size(trk3dummy)},
    {4, trk4dummy, std::size(trk4dummy)}, {9, trk9dummy, std::size(trk9dummy)},
};

// Every line, the last one included, ends in a newline.
void appendLine(std::string& text, const std::string& line)
{
    text += line;
    text += '\n';
}

void postPrmUpdate()
{
    // Posted with no object after Read replaces the tracks and after each imported kit-list line.
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
}

// The song file's header as far as its lines go.
struct Header
{
    // Each flag says its line exists in the file; the matching value is meaningful only when its
    // flag is set.
    bool timeSignatureLine = false, tempoLine = false, pathLine = false;
    int timeSignature = 0;
    double tempo = 0.0;
    std::string path;
    std::size_t countLine = 0; // index of the track-count line
};

// Recognises the layout by its first line; false for a file that is no song file.
bool readHeader(const std::vector<std::string>& lines, Header& h)
{
    // rfind at position 0 is a prefix test, so any first line starting with the tag is accepted,
    // even an unknown version.
    if (lines.empty() || lines[0].rfind("TesselEdit", 0) != 0)
        return false;
    // Index 0 holds the tag, so 0 doubles as "no such line" for the time signature and the path.
    std::size_t tsAt = 0, tempoAt = 1, pathAt = 0;
    // Ver1.3, as Write produces it: time signature, tempo, path, a blank line, then the count at
    // index 5. Ver1.2 has no path and its count at 3. Any other version has only the tempo at 1
    // and the count at 2.
    if (lines[0] == "TesselEdit Ver1.3") {
        tsAt = 1, tempoAt = 2, pathAt = 3, h.countLine = 5;
    } else if (lines[0] == "TesselEdit Ver1.2") {
        tsAt = 1, tempoAt = 2, h.countLine = 3;
    } else {
        h.countLine = 2;
    }
    // A file cut short is still parsed by its layout. For example, a Ver1.2 file of two lines gets
    // its time signature read, but tempoLine stays false.
    if (tsAt != 0 && tsAt < lines.size()) {
        h.timeSignatureLine = true;
        h.timeSignature = korvo::file::kitIntValue(lines[tsAt]);
    }
    if (tempoAt < lines.size()) {
        h.tempoLine = true;
        h.tempo = korvo::seq::decimalValue(lines[tempoAt]);
    }
    if (pathAt != 0 && pathAt < lines.size()) {
        h.pathLine = true;
        h.path = lines[pathAt];
    }
    return true;
}

} // namespace

// Each track goes through Track::Clone rather than sharing the pointer, while the parent view is
// shared.
std::shared_ptr<SequencerData> SequencerData::Clone() const
{
    auto copy = std::make_shared<SequencerData>(parent);
    copy->fCurTempo = fCurTempo;
    copy->iCurMeas = iCurMeas;
    copy->iCurClock = iCurClock;
    copy->iCurSelNote = iCurSelNote;
    copy->iCurSelTrack = iCurSelTrack;
    copy->tracks.reserve(tracks.size());
    for (const auto& track : tracks)
        copy->tracks.push_back(track->Clone());
    return copy;
}

void SequencerData::Clear()
{
    for (const auto& track : tracks)
        track->seq.clear();
}

void SequencerData::SetDefaultDrumMap()
{
    // Replaces the track list rather than appending to it, dropping every existing note.
    tracks.clear();
    for (const DrumMapEntry& entry : kDefaultDrumMap)
        tracks.push_back(std::make_shared<Track>(entry.name, entry.note));
}

void SequencerData::SetDummyData()
{
    // Adds to whatever notes the tracks already hold without clearing them first.
    for (const DummyTrack& dummy : kDummyTracks) {
        if (dummy.track >= tracks.size())
            continue;
        for (std::size_t i = 0; i < dummy.count; ++i) {
            const NoteRow& r = dummy.rows[i];
            tracks[dummy.track]->Add(std::make_shared<DrumNote>(r[0], r[1], r[2], r[3], r[4]));
        }
    }
}

bool SequencerData::Write(const std::string& path)
{
    // Without a parent there are no settings for the header, so nothing is written.
    if (parent == nullptr)
        return false;
    const SeqDataMgrSettings& settings = parent->set1;
    std::string text;
    appendLine(text, "TesselEdit Ver1.3");
    appendLine(text, std::to_string(settings.getTimeSignature()));
    // The base tempo goes through truncToInt, so any fraction is lost on writing, while Read takes
    // the line back as a decimal.
    appendLine(text, std::to_string(korvo::file::truncToInt(settings.getBaseTempo())));
    appendLine(text, korvo::seq::oneLine(settings.getAllPrmName()));
    // The blank line puts the track count at index 5, where readHeader looks for it in this
    // layout.
    appendLine(text, "");
    appendLine(text, std::to_string(tracks.size()));
    for (std::size_t t = 0; t < tracks.size(); ++t)
        tracks[t]->Write(text, static_cast<int>(t));

    // Names and paths are UTF-8; text that is not cannot be written faithfully.
    if (!korvo::file::isValidUtf8(text) || !korvo::file::writeFileReplacing(path, text)) {
        // Shown both when the text fails the UTF-8 check and when the replace fails.
        parent->WARN_MESSAGE("Write Error");
        return false;
    }
    return true;
}

bool SequencerData::Read(const std::string& path, SeqReadOutcome* outcome)
{
    SeqReadOutcome ignored;
    SeqReadOutcome& result = outcome != nullptr ? *outcome : ignored;
    // Preset to refused so every early return reports it. A caller passing null takes the same
    // path, with the outcome discarded.
    result = SeqReadOutcome::refused;
    if (parent == nullptr)
        return false;

    std::string text;
    std::vector<std::string> lines;
    Header header;
    // A file that cannot be read, is over 64 MiB or is not UTF-8 leaves lines empty, and
    // readHeader then refuses it with the version alert.
    if (korvo::file::readWholeFile(path, kMaxFileBytes, text) && korvo::file::isValidUtf8(text))
        lines = korvo::seq::splitLines(text);
    text.clear();
    if (!readHeader(lines, header)) {
        parent->WARN_MESSAGE("Version Error");
        return false;
    }

    SeqDataMgrSettings& settings = parent->set1;
    // Without the count line, the header values are still applied but the tracks are kept and the
    // read counts as partial.
    const bool hasCount = header.countLine < lines.size();
    {
        std::lock_guard<std::recursive_mutex> lock(parent->playLock());
        // Each header value is applied only if its line exists and the value passes the settings'
        // range check. Otherwise the current setting stays.
        if (header.timeSignatureLine &&
            SeqDataMgrSettings::isValidTimeSignature(header.timeSignature))
            settings.setTimeSignature(header.timeSignature);
        if (header.tempoLine && SeqDataMgrSettings::isValidTempo(header.tempo))
            settings.setBaseTempo(header.tempo);
        if (header.pathLine)
            settings.setAllPrmName(header.path);
        // The current tempo restarts at the base tempo only when the tracks are about to be
        // replaced.
        if (hasCount)
            fCurTempo = settings.getBaseTempo();
    }

    // The blocks are read into a list aside (no lock held while an alert waits), then
    // swapped in.
    bool complete = hasCount;
    std::vector<std::shared_ptr<Track>> read;
    if (hasCount) {
        // The count comes from the file. The loop caps it at 16, and a zero or negative count
        // yields an empty track list.
        const int count = korvo::file::kitIntValue(lines[header.countLine]);
        int next = static_cast<int>(header.countLine) + 1;
        for (int t = 0; t < count && t < kMaxTracks; ++t) {
            auto track = std::make_shared<Track>();
            // Track::Read is given the line where its block starts, and what it returns is where
            // the next block starts. A negative value marks a damaged block: that track is dropped
            // and the tracks before it are kept.
            next = track->Read(lines, next, t);
            if (next < 0) {
                complete = false;
                break;
            }
            read.push_back(std::move(track));
        }
        std::lock_guard<std::recursive_mutex> lock(parent->playLock());
        // The swap under the play lock replaces the whole list in one step, and the old tracks end
        // up in read.
        tracks.swap(read);
    }
    // The old tracks are released here, after the lock's scope has ended.
    read.clear();
    if (hasCount)
        postPrmUpdate();

    // Partial also covers a file with no count line, whose header values were still applied.
    result = complete ? SeqReadOutcome::read : SeqReadOutcome::partial;
    if (!complete)
        parent->WARN_MESSAGE("The song file is damaged: it was read only in part.");
    return complete;
}

void SequencerData::ImportDrum(const std::string& path)
{
    if (parent == nullptr)
        return;
    std::string text;
    // An unreadable or oversized file changes nothing and shows no alert.
    if (!korvo::file::readWholeFile(path, kMaxFileBytes, text))
        return;

    // Text that is not UTF-8 has no lines.
    const std::vector<korvo::file::KitListLine> lines = korvo::file::splitKitList(text);
    // Only the first 16 lines are looked at, skipped ones included. The slot comes from a line's
    // first field, not from its position.
    for (std::size_t piece = 0; piece < lines.size() && piece < std::size_t(kMaxTracks); ++piece) {
        const std::vector<std::string>& fields = lines[piece].fields;
        // A line needs at least a slot, a name and a note.
        if (fields.size() < 3)
            continue;
        // A slot number saturates at the int limits; one less is taken in 64 bits.
        const long long slotIndex = static_cast<long long>(korvo::file::kitIntValue(fields[0])) - 1;
        // Slot numbers start at 1, so 1 to 16 map to slots 0 to 15 and any other number skips the
        // line. Example: the fields 3, kick.wav, 36 and 90 give slot 2, name kick, note 36, level
        // 90 and pan 64.
        if (slotIndex < 0 || slotIndex >= kMaxTracks)
            continue;
        const int slot = static_cast<int>(slotIndex);
        {
            std::lock_guard<std::recursive_mutex> lock(parent->playLock());
            // A slot past the current track list is skipped, and continue leaves the scope, which
            // releases the lock.
            if (static_cast<std::size_t>(slot) >= tracks.size())
                continue;
            std::string name = fields[1];
            // Only the last extension is cut, and a name whose only dot is its first character is
            // kept whole: a.b.wav becomes a.b, while .wav stays .wav.
            const std::size_t dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0)
                name.erase(dot);
            // Level needs four or five fields and pan needs five. Any other count, six or more
            // included, falls back to 100 and 64.
            const bool hasLevel = fields.size() == 4 || fields.size() == 5;
            const int level = hasLevel ? korvo::file::kitIntValue(fields[3]) : 100;
            const int pan = fields.size() == 5 ? korvo::file::kitIntValue(fields[4]) : 64;

            Track& track = *tracks[static_cast<std::size_t>(slot)];
            track.iNote = korvo::file::kitIntValue(fields[2]);
            track.sName = std::move(name);
            track.iChVolume = level;
            track.iPan = pan;
            {
                // The kit lock is taken inside the play lock, so the slot globals are written with
                // both locks held.
                KitLockGuard guard;
                gInstLevel[slot] = korvo::seq::slotLevel(level);
                gInstPan[slot] = korvo::seq::slotPan(pan);
            }
            // The settings' path name becomes the kit list's path and is set again for each
            // imported slot.
            parent->set1.setAllPrmName(path);
        }
        // One notification per imported line, posted after the play lock is released.
        postPrmUpdate();
    }
}
