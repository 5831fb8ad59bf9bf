// What the sequencer dialogs do to the song and the settings, without a window: the note
// dialog's OK and Delete, the copy-measure dialog's copy and the metronome dialog's choices.
#pragma once

#include <memory>

class DrumNote;
class SeqDataMgrSettings;
class SequencerView;
class Track;

namespace korvo::seq {

// Track trk of the view's song when it holds `note`, else null. Take the play lock around
// the call and the use of the answer.
Track* findNote(SequencerView& view, int trk, const std::shared_ptr<DrumNote>& note);

// The note dialog's OK: the note of track trk takes the velocity, and the duration when
// `gate` is set; then "CHANGE_DRUMNOTE" is posted with `sender`. A note no longer in that
// track is left alone and nothing is posted.
void SeqNoteInfoApply(SequencerView& view, int trk, const std::shared_ptr<DrumNote>& note,
                      int velocity, int duration, bool gate, void* sender);

enum class SeqNoteDeleteResult
{
    ignored, // no selection: the dialog stays open
    gone,    // the note is no longer in the selected track: the dialog only closes
    deleted  // removed, the selected track cleared and "CHANGE_DRUMNOTE" posted
};

// The note dialog's Delete: removes `note` from the selected track.
SeqNoteDeleteResult SeqNoteInfoDelete(SequencerView& view, const std::shared_ptr<DrumNote>& note,
                                      void* sender);

// The copy-measure dialog's OK with measures counted from 0: raises the song length, asks
// about an overlap, copies in every track or the selected one, stores the three values and
// posts "CHANGE_DRUMNOTE" with `sender`. True when the dialog is done; false when the overlap
// was declined or no track is selected (the song unchanged but for its length).
bool SeqCopyMeasures(SequencerView& view, int from, int to, int count, bool allTracks,
                     void* sender);

// The metronome dialog's choices, the notes counted from 1 as shown.
struct SeqMetronomeChoice
{
    bool beep = true;
    bool whileRec = true;
    bool whilePlay = false;
    int hiNumber = 76;
    int loNumber = 57;

    // From the settings, the notes brought into 1..128.
    static SeqMetronomeChoice load(const SeqDataMgrSettings& settings);
    void store(SeqDataMgrSettings& settings) const;
};

// An audition button: with the beep switch on, the click the stored settings select (the
// measure's or the beat's) with the stored kind zeroed meanwhile; else note `number` - 1 at
// velocity 100.
void SeqMetronomeAudition(SequencerView& view, bool measure, bool beepSwitch, int number);

} // namespace korvo::seq
