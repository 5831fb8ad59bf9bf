/*
 * Carries out dialog actions on the SequencerView's song and settings. Song edits run under the
 * view's recursive play lock, which findNote takes again from the same thread. The note actions
 * check that the note is still in its track before changing it. CHANGE_DRUMNOTE is posted only
 * after any lock is released. The metronome choice converts between the stored 0-based note
 * numbers and the 1-based numbers the dialog shows.
 */
#include "app/sequencer/SeqDialogCommands.h"

#include "app/sequencer/SeqDialogRanges.h"
#include "app/sequencer/SequencerView.h"
#include "platform/api/NotificationCenter.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace korvo::seq {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

void postChangeDrumNote(void* sender)
{
    korvo::NotificationCenter::defaultCenter().postNotification("CHANGE_DRUMNOTE", sender);
}

// The index of `note` in the track, or -1.
int indexOf(const Track& track, const std::shared_ptr<DrumNote>& note)
{
    const auto it = std::find(track.seq.begin(), track.seq.end(), note);
    // Compares shared_ptr identity, so a separate note with equal values is not found.
    return it == track.seq.end() ? -1 : static_cast<int>(it - track.seq.begin());
}

} // namespace

Track* findNote(SequencerView& view, int trk, const std::shared_ptr<DrumNote>& note)
{
    Lock lock(view.playLock());
    const auto song = view.getSeq();
    // A null note or song, or trk outside 0 to tracks-1, gives null; e.g. trk 3 in a song of 3
    // tracks.
    if (!note || !song || trk < 0 || static_cast<std::size_t>(trk) >= song->tracks.size())
        return nullptr;
    Track* track = song->tracks[static_cast<std::size_t>(trk)].get();
    return track != nullptr && indexOf(*track, note) >= 0 ? track : nullptr;
}

void SeqNoteInfoApply(SequencerView& view, int trk, const std::shared_ptr<DrumNote>& note,
                      int velocity, int duration, bool gate, void* sender)
{
    {
        Lock lock(view.playLock());
        if (findNote(view, trk, note) == nullptr)
            return;
        // Without gate the stored duration is kept and only the velocity changes.
        if (gate)
            note->iDuration = duration;
        note->iVelocity = velocity;
    }
    postChangeDrumNote(sender);
}

SeqNoteDeleteResult SeqNoteInfoDelete(SequencerView& view, const std::shared_ptr<DrumNote>& note,
                                      void* sender)
{
    // Checked before the lock: with no selected track or id, nothing is looked up and the song is
    // untouched.
    if (view.iSelectedTrack < 0 || view.iSelectedId < 0)
        return SeqNoteDeleteResult::ignored;
    {
        Lock lock(view.playLock());
        Track* track = findNote(view, view.iSelectedTrack, note);
        if (track == nullptr)
            return SeqNoteDeleteResult::gone;
        // indexOf cannot be -1 here, because findNote has just found the note in this track under
        // the same lock.
        track->Delete(indexOf(*track, note));
    }
    view.iSelectedTrack = -1;
    postChangeDrumNote(sender);
    return SeqNoteDeleteResult::deleted;
}

bool SeqCopyMeasures(SequencerView& view, int from, int to, int count, bool allTracks, void* sender)
{
    // Wider than any int sum, so values from anywhere compare right.
    const std::int64_t a = from, b = to, c = count;
    // E.g. from 0, to 8, count 4 needs length 12. A shorter song is lengthened, capped at
    // INT32_MAX, before any question, so a declined overlap still leaves it longer.
    if (view.set1.getMeasLength() < b + c)
        view.set1.setMeasLength(static_cast<int>(std::min<std::int64_t>(b + c, INT32_MAX)));
    // Overlap means the ranges [a, a+c) and [b, b+c) share a measure. From 2 to 4 for 3 overlaps
    // (4 < 5), from 5 to 4 for 3 overlaps (5 < 7), and from 0 to 4 for 4 does not. A count of 0
    // never overlaps.
    const bool overlap = (a < b && b < a + c) || (a >= b && a < b + c);
    // The questions come before the lock: no alert runs under it.
    if (overlap && !view.MESSAGE_YESNO("A part of source overlaps destination. OK?"))
        return false;
    if (allTracks) {
        Lock lock(view.playLock());
        // The track count is read once under the lock, and CopyEvents runs for each track inside
        // it.
        const std::size_t tracks = view.getSeq()->tracks.size();
        for (std::size_t i = 0; i < tracks; ++i)
            view.CopyEvents(static_cast<int>(i), from, to, count);
    } else {
        if (view.iSelectedTrack < 0) {
            view.MESSAGE("Please select a track");
            return false;
        }
        view.CopyEvents(view.iSelectedTrack, from, to, count);
    }
    view.set1.setCopyMeasFrom(from);
    view.set1.setCopyMeasTo(to);
    view.set1.setCopyMeasFor(count);
    postChangeDrumNote(sender);
    return true;
}

SeqMetronomeChoice SeqMetronomeChoice::load(const SeqDataMgrSettings& settings)
{
    SeqMetronomeChoice choice;
    choice.beep = settings.getMetronomeBeep();
    const int kind = settings.getMetronomeKind();
    choice.whileRec = (kind & 1) != 0;
    choice.whilePlay = (kind & 2) != 0;
    // Stored 0-based, shown 1-based: a stored 75 shows as 76. The value is widened to 64 bits so
    // INT_MAX + 1 cannot overflow before the clamp.
    choice.hiNumber =
        ranges::metronomeNoteShown.clamp(std::int64_t{settings.getMetronomeHiSound()} + 1);
    choice.loNumber =
        ranges::metronomeNoteShown.clamp(std::int64_t{settings.getMetronomeLoSound()} + 1);
    return choice;
}

void SeqMetronomeChoice::store(SeqDataMgrSettings& settings) const
{
    settings.setMetronomeBeep(beep);
    settings.setMetronomeKind((whileRec ? 1 : 0) + (whilePlay ? 2 : 0));
    // Back to 0-based: a shown 76 is stored as 75.
    settings.setMetronomeHiSound(hiNumber - 1);
    settings.setMetronomeLoSound(loNumber - 1);
}

void SeqMetronomeAudition(SequencerView& view, bool measure, bool beepSwitch, int number)
{
    if (beepSwitch) {
        const int kind = view.set1.getMetronomeKind();
        // The kind is zeroed only around MetronomeOn and restored afterwards, so the stored
        // setting is unchanged when this returns.
        view.set1.setMetronomeKind(0);
        view.MetronomeOn(measure);
        view.set1.setMetronomeKind(kind);
    } else {
        // Shown numbers are 1-based, so number 76 sounds note 75.
        view.SoundOn(0, number - 1, 100);
    }
}

} // namespace korvo::seq
