/*
 * A dialog view for the note selected in the sequencer, with a roll generator beside it.
 * `viewWillAppear` copies the note and the stored roll values under the play lock. The handlers
 * keep the working fields in step with the twin fields. OK applies velocity, duration and gate
 * through `SeqNoteInfoApply`, Delete goes through `SeqNoteInfoDelete`, and Create calls
 * `SeqRollCreate` with the roll values as they stand. The ROLL button widens the window to show
 * the roll panel. `viewWillDisappear` writes the roll values back to `set1` however the dialog
 * ends.
 */
#include "app/seqdialogs/SeqNoteInfoView.h"

#include "app/sequencer/SeqDialogCommands.h"
#include "app/sequencer/SeqRollGenerator.h"
#include "app/sequencer/SequencerView.h"

#include <mutex>

namespace {

// The window's frame around the view when it has none (offscreen): one pixel each side.
constexpr int kFrame = 2;

} // namespace

// Wires each twin field's text commit and stepper to a handler; the two random fields' stepper
// parts are sliders.
SeqNoteInfoView::SeqNoteInfoView()
{
    m_measure.onText = [this] { onMeasureText(); };
    m_measure.onStepper = [this] { onMeasureStepper(); };
    m_clock.onText = [this] { onClockText(); };
    m_clock.onStepper = [this] { onClockStepper(); };
    m_duration.onText = [this] { onDurationText(); };
    m_duration.onStepper = [this] { onDurationStepper(); };
    m_velocity.onText = [this] { onVelocityText(); };
    m_velocity.onStepper = [this] { onVelocityStepper(); };
    m_repeat.onText = [this] { onRollRepeatText(); };
    m_repeat.onStepper = [this] { onRollRepeatStepper(); };
    m_interval.onText = [this] { onRollIntervalText(); };
    m_interval.onStepper = [this] { onRollIntervalStepper(); };
    m_topVelo.onText = [this] { onRollTopVeloText(); };
    m_topVelo.onStepper = [this] { onRollTopVeloStepper(); };
    m_endVelo.onText = [this] { onRollEndVeloText(); };
    m_endVelo.onStepper = [this] { onRollEndVeloStepper(); };
    m_gateDur.onText = [this] { onRollDurationText(); };
    m_gateDur.onStepper = [this] { onRollDurationStepper(); };
    m_randVelo.onText = [this] { onRollVRandText(); };
    m_randVelo.onStepper = [this] { onRollVRandSlider(); };
    m_randTime.onText = [this] { onRollTRandText(); };
    m_randTime.onStepper = [this] { onRollTRandSlider(); };

    addOkCancel(m_ok, m_cancel, [this] { onOK(); });
    m_delete.setComponentID("Delete");
    m_delete.onClick = [this] { onDelete(); };
    m_rollButton.setComponentID("mRollButton");
    m_rollButton.onClick = [this] { onRollSw(); };
    m_create.setComponentID("RollCreate");
    m_create.onClick = [this] { onRollCreateSw(); };
    // The listed buttons share the same setup; OK and Cancel were already added by `addOkCancel`.
    for (auto* button : {&m_delete, &m_rollButton, &m_create})
        addAndMakeVisible(*button);
    addCaptions({&m_measureCaption, &m_clockCaption, &m_durationCaption, &m_velocityCaption,
                 &m_rollTitle, &m_repeatCaption, &m_intervalCaption, &m_topVeloCaption,
                 &m_endVeloCaption, &m_gateDurCaption, &m_randVeloCaption, &m_randTimeCaption});
    m_rollTitle.setFont(m_rollTitle.getFont().boldened());
    // The dialog starts narrow, so the roll controls begin hidden.
    showRollPanel(false);
    // The view is 268 px wide: the narrow window width less the 2 px frame.
    setSize(kNarrowWidth - kFrame, 290);
}

// Hides or shows the seven roll fields, their eight labels and Create. The note fields, Delete,
// ROLL and OK/Cancel stay visible either way.
void SeqNoteInfoView::showRollPanel(bool shown)
{
    for (auto* field :
         {&m_repeat, &m_interval, &m_topVelo, &m_endVelo, &m_gateDur, &m_randVelo, &m_randTime})
        field->setVisible(shown);
    // The list mixes labels and a button, so its element type is spelled out; a bare braced list
    // could not deduce one type.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &m_rollTitle, &m_repeatCaption, &m_intervalCaption, &m_topVeloCaption,
             &m_endVeloCaption, &m_gateDurCaption, &m_randVeloCaption, &m_randTimeCaption,
             &m_create})
        c->setVisible(shown);
}

// Both columns get fixed rectangles that do not depend on the current width, so the note controls
// never move when the window widens. The roll panel is laid out even while it is hidden.
void SeqNoteInfoView::resized()
{
    // With the narrow width, the left column spans x 10 to 258.
    auto left = juce::Rectangle<int>(0, 0, kNarrowWidth - kFrame, getHeight()).reduced(10);
    const std::pair<juce::Label*, SeqTwinField*> noteRows[] = {{&m_measureCaption, &m_measure},
                                                               {&m_clockCaption, &m_clock},
                                                               {&m_durationCaption, &m_duration},
                                                               {&m_velocityCaption, &m_velocity}};
    for (const auto& [caption, field] : noteRows) {
        auto r = nextRow(left);
        caption->setBounds(r.removeFromLeft(80));
        field->place(r.removeFromLeft(130), 70);
    }
    // From the bottom up: OK/Cancel, a 6 px gap, then a row with ROLL at the far right and Delete
    // left of it.
    placeOkCancel(left.removeFromBottom(kRowHeight));
    left.removeFromBottom(kGap);
    auto buttons = left.removeFromBottom(kRowHeight);
    m_rollButton.setBounds(buttons.removeFromRight(75));
    buttons.removeFromRight(kGap);
    m_delete.setBounds(buttons.removeFromRight(75));

    // The roll panel fills the width the open window adds.
    auto right =
        juce::Rectangle<int>(kNarrowWidth - kFrame, 0, kWideWidth - kNarrowWidth, getHeight())
            .reduced(10);
    // The right column starts at x 268 and is 310 px wide; after the inset it covers x 278 to 568.
    m_rollTitle.setBounds(nextRow(right));
    const std::pair<juce::Label*, SeqTwinField*> rollRows[] = {
        {&m_repeatCaption, &m_repeat},    {&m_intervalCaption, &m_interval},
        {&m_topVeloCaption, &m_topVelo},  {&m_endVeloCaption, &m_endVelo},
        {&m_gateDurCaption, &m_gateDur},  {&m_randVeloCaption, &m_randVelo},
        {&m_randTimeCaption, &m_randTime}};
    for (const auto& [caption, field] : rollRows) {
        auto r = nextRow(right);
        caption->setBounds(r.removeFromLeft(120));
        field->place(r, 60);
    }
    m_create.setBounds(right.removeFromBottom(kRowHeight).removeFromRight(90));
}

// Clears the note and the gate first, so a note from an earlier showing can never be applied. When
// no note is found, measure, clock, duration and velocity keep their earlier values.
void SeqNoteInfoView::viewWillAppear()
{
    drumNote.reset();
    gate = false;
    if (sequencerView != nullptr) {
        // The song is read under the play lock, so the track list and the note sequence cannot
        // change while they are indexed.
        std::lock_guard<std::recursive_mutex> lock(sequencerView->playLock());
        const auto song = sequencerView->getSeq();
        const int t = sequencerView->iSelectedTrack, i = sequencerView->iSelectedId;
        // A negative or out-of-range track or note index leaves `track` or `drumNote` null instead
        // of indexing out of bounds.
        const Track* track = song && t >= 0 && static_cast<std::size_t>(t) < song->tracks.size()
                                 ? song->tracks[static_cast<std::size_t>(t)].get()
                                 : nullptr;
        if (track != nullptr && i >= 0 && static_cast<std::size_t>(i) < track->seq.size()) {
            drumNote = track->seq[static_cast<std::size_t>(i)];
            // A track with a note-off instrument (index of 0 or more) counts as gated; only then
            // is Duration editable.
            gate = track->iOffInstrument >= 0;
        }
        if (drumNote) {
            measure = drumNote->iMeasure;
            clock = drumNote->iClock;
            duration = drumNote->iDuration;
            velocity = drumNote->iVelocity;
        }
        korvo::seq::SeqRollValues stored;
        const SeqDataMgrSettings& s = sequencerView->set1;
        stored.repeat_num = s.getRepeatNum();
        stored.repeat_intvl = s.getRepeatIntvl();
        stored.top_velo = s.getTopVelo();
        stored.end_velo = s.getEndVelo();
        stored.gate_dur = s.getGateDur();
        stored.rand_velo = s.getRandVelo();
        stored.rand_time = s.getRandTime();
        // Damaged settings must not ask for a roll the fields can't show.
        const auto v = stored.clamped();
        repeat_num = v.repeat_num;
        repeat_intvl = v.repeat_intvl;
        top_velo = v.top_velo;
        end_velo = v.end_velo;
        gate_dur = v.gate_dur;
        rand_velo = v.rand_velo;
        rand_time = v.rand_time;
    }
    // Measures are stored from 0 and shown from 1, so stored 0 shows as 1. The 64-bit add keeps
    // `INT_MAX` from overflowing.
    m_measure.show(std::int64_t{measure} + 1);
    m_clock.show(clock);
    m_duration.show(duration);
    m_velocity.show(velocity);
    m_repeat.show(repeat_num);
    m_interval.show(repeat_intvl);
    m_topVelo.show(top_velo);
    m_endVelo.show(end_velo);
    m_gateDur.show(gate_dur);
    m_randVelo.show(rand_velo);
    m_randTime.show(rand_time);
    m_duration.setEnabled(gate);
    // The dialog always opens narrow, whatever state it was last closed in.
    bWindowOpen = false;
    setWidnowSize();
}

// Saves the roll values to `set1` whether the dialog ended with OK, Cancel or the close box.
// `SeqNoteInfoVC` forwards this call once. The values are saved as edited, not clamped again.
void SeqNoteInfoView::viewWillDisappear()
{
    if (sequencerView == nullptr)
        return;
    SeqDataMgrSettings& s = sequencerView->set1;
    s.setRepeatNum(repeat_num);
    s.setRepeatIntvl(repeat_intvl);
    s.setTopVelo(top_velo);
    s.setEndVelo(end_velo);
    s.setGateDur(gate_dur);
    s.setRandVelo(rand_velo);
    s.setRandTime(rand_time);
}

// When the view sits in a `SeqPanelVC`, the window is resized (for example 580 px when open).
// Otherwise the view alone is set to the width less the frame, here 578.
void SeqNoteInfoView::setWidnowSize()
{
    const int width = bWindowOpen ? kWideWidth : kNarrowWidth;
    m_rollButton.setButtonText(bWindowOpen ? "<--" : "ROLL");
    showRollPanel(bWindowOpen);
    if (auto* vc = dynamic_cast<SeqPanelVC*>(SequencerView::parentViewController(this)))
        vc->setSize(width, vc->getHeight());
    else
        setSize(width - kFrame, getHeight());
    repaint();
}

// Flips between the narrow and wide layouts; the working values are kept either way.
void SeqNoteInfoView::onRollSw()
{
    bWindowOpen = !bWindowOpen;
    setWidnowSize();
}

void SeqNoteInfoView::onMeasureText()
{
    // Subtracting 1 turns the shown measure back into the 0-based stored one: a field value of 3
    // gives `measure` 2.
    measure = static_cast<int>(m_measure.value() - 1);
}

void SeqNoteInfoView::onMeasureStepper()
{
    measure = static_cast<int>(m_measure.value() - 1);
}

void SeqNoteInfoView::onClockText()
{
    clock = static_cast<int>(m_clock.value());
}

void SeqNoteInfoView::onClockStepper()
{
    clock = static_cast<int>(m_clock.value());
}

void SeqNoteInfoView::onDurationText()
{
    duration = static_cast<int>(m_duration.value());
}

void SeqNoteInfoView::onDurationStepper()
{
    duration = static_cast<int>(m_duration.value());
}

void SeqNoteInfoView::onVelocityText()
{
    velocity = static_cast<int>(m_velocity.value());
}

void SeqNoteInfoView::onVelocityStepper()
{
    velocity = static_cast<int>(m_velocity.value());
}

void SeqNoteInfoView::onRollRepeatText()
{
    repeat_num = static_cast<int>(m_repeat.value());
}

void SeqNoteInfoView::onRollRepeatStepper()
{
    repeat_num = static_cast<int>(m_repeat.value());
}

void SeqNoteInfoView::onRollIntervalText()
{
    repeat_intvl = static_cast<int>(m_interval.value());
}

void SeqNoteInfoView::onRollIntervalStepper()
{
    repeat_intvl = static_cast<int>(m_interval.value());
}

void SeqNoteInfoView::onRollTopVeloText()
{
    top_velo = static_cast<int>(m_topVelo.value());
}

void SeqNoteInfoView::onRollTopVeloStepper()
{
    top_velo = static_cast<int>(m_topVelo.value());
}

void SeqNoteInfoView::onRollEndVeloText()
{
    end_velo = static_cast<int>(m_endVelo.value());
}

void SeqNoteInfoView::onRollEndVeloStepper()
{
    end_velo = static_cast<int>(m_endVelo.value());
}

void SeqNoteInfoView::onRollDurationText()
{
    gate_dur = static_cast<int>(m_gateDur.value());
}

void SeqNoteInfoView::onRollDurationStepper()
{
    gate_dur = static_cast<int>(m_gateDur.value());
}

void SeqNoteInfoView::onRollVRandText()
{
    rand_velo = static_cast<int>(m_randVelo.value());
}

void SeqNoteInfoView::onRollVRandSlider()
{
    // The random fields use sliders, but they update their working value exactly as the steppers
    // do.
    rand_velo = static_cast<int>(m_randVelo.value());
}

void SeqNoteInfoView::onRollTRandText()
{
    rand_time = static_cast<int>(m_randTime.value());
}

void SeqNoteInfoView::onRollTRandSlider()
{
    rand_time = static_cast<int>(m_randTime.value());
}

// Passes the selected track, the note (which may be null), velocity, duration and gate. Measure
// and clock are not part of this call. The dialog closes in every case.
void SeqNoteInfoView::onOK()
{
    if (sequencerView != nullptr)
        korvo::seq::SeqNoteInfoApply(*sequencerView, sequencerView->iSelectedTrack, drumNote,
                                     velocity, duration, gate, this);
    dismissController();
}

void SeqNoteInfoView::onDelete()
{
    if (sequencerView == nullptr)
        return;
    // An ignored delete keeps the dialog open; any other result closes it.
    if (korvo::seq::SeqNoteInfoDelete(*sequencerView, drumNote, this) !=
        korvo::seq::SeqNoteDeleteResult::ignored)
        dismissController();
}

// Builds the roll from the working roll values as they stand, without clamping them. The dialog
// stays open, so more rolls can be made.
void SeqNoteInfoView::onRollCreateSw()
{
    if (sequencerView == nullptr)
        return;
    korvo::seq::SeqRollValues v;
    v.repeat_num = repeat_num;
    v.repeat_intvl = repeat_intvl;
    v.top_velo = top_velo;
    v.end_velo = end_velo;
    v.gate_dur = gate_dur;
    v.rand_velo = rand_velo;
    v.rand_time = rand_time;
    korvo::seq::SeqRollCreate(*sequencerView, sequencerView->iSelectedTrack, drumNote, v, this);
}
