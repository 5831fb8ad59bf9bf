/*
 * A dialog view for the selected track. Name, note, note-off instrument and note-off level are
 * copied from the track under the play lock. They are written back only by `onOK`, which then
 * posts CHANGE_INST. Volume and pan do not wait for OK: each slider move writes the global
 * per-slot arrays under the kit lock and posts PrmUpdate. Cancel therefore does not undo volume or
 * pan.
 */
#include "app/seqdialogs/SeqTrackInfoView.h"

#include "app/sequencer/SequencerView.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"

#include <iterator>
#include <mutex>
#include <tuple>

namespace {

juce::String levelLabel(double level)
{
    // Maps 0 to 1 onto 0 to 127, truncated: 1.0 shows 127 and 0.5 shows 63.
    return juce::String(static_cast<int>(level * 127.0));
}

juce::String panLabel(double pan)
{
    // Uses 128 up to the centre and 127 above it, so 0.5 shows 64, 0.25 shows 32 and 1.0 shows
    // 127.
    return juce::String(static_cast<int>(pan <= 0.5 ? pan * 128.0 : pan * 127.0));
}

bool isSlot(int t)
{
    // A slot is valid only if it indexes `gInstLevel`; -1 and indices past its end are rejected.
    return t >= 0 && t < static_cast<int>(std::size(gInstLevel));
}

} // namespace

SeqTrackInfoView::SeqTrackInfoView()
{
    m_name.setComponentID("mInstrumentNameText");
    m_name.onCommit = [this] { onInstrumentName(); };
    m_note.onText = [this] { onNoteNumber(); };
    m_note.onStepper = [this] { onNoteNumberStepper(); };
    m_offInstrument.onText = [this] { onNoteOffInstrument(); };
    m_offInstrument.onStepper = [this] { onNoteOffInstrumentStepper(); };
    m_offLevel.onText = [this] { onDefaultNoteOffLevel(); };
    m_offLevel.onStepper = [this] { onDefaultNoteOffLevelStepper(); };
    // The sliders run from 0 to 1 with no text box; their value is shown in the label beside them.
    for (auto* slider : {&m_volume, &m_pan}) {
        slider->setSliderStyle(juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        slider->setRange(0.0, 1.0);
        addAndMakeVisible(*slider);
    }
    m_volume.setComponentID("mVolumeSlider");
    m_pan.setComponentID("mPanSlider");
    m_volumeLabel.setComponentID("mVolumeLabel");
    m_panLabel.setComponentID("mPanLabel");
    m_volume.onValueChange = [this] { onVolumeSlider(); };
    m_pan.onValueChange = [this] { onPanSlider(); };
    addCaptions({&m_nameCaption, &m_noteCaption, &m_offInstrumentCaption, &m_offLevelCaption,
                 &m_volumeCaption, &m_panCaption, &m_volumeLabel, &m_panLabel});
    addAndMakeVisible(m_name);
    addOkCancel(m_ok, m_cancel, [this] { onOK(); });
    setSize(300, 250);
}

void SeqTrackInfoView::resized()
{
    auto area = getLocalBounds().reduced(10);
    auto r = nextRow(area);
    m_nameCaption.setBounds(r.removeFromLeft(100));
    m_name.setBounds(r);
    const std::pair<juce::Label*, SeqTwinField*> fields[] = {
        {&m_noteCaption, &m_note},
        {&m_offInstrumentCaption, &m_offInstrument},
        {&m_offLevelCaption, &m_offLevel}};
    for (const auto& [caption, field] : fields) {
        r = nextRow(area);
        caption->setBounds(r.removeFromLeft(100));
        field->place(r.removeFromLeft(120), 60);
    }
    const std::tuple<juce::Label*, juce::Slider*, juce::Label*> sliders[] = {
        {&m_volumeCaption, &m_volume, &m_volumeLabel}, {&m_panCaption, &m_pan, &m_panLabel}};
    for (const auto& [caption, slider, label] : sliders) {
        r = nextRow(area);
        caption->setBounds(r.removeFromLeft(100));
        label->setBounds(r.removeFromRight(40));
        slider->setBounds(r);
    }
    placeOkCancel(area.removeFromBottom(kRowHeight));
}

// Without a sequencer the slot is -1. Without a matching track, the text fields keep their earlier
// values.
void SeqTrackInfoView::viewWillAppear()
{
    m_slot = sequencerView != nullptr ? sequencerView->iSelectedTrack : -1;
    selTrk.reset();
    if (sequencerView != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(sequencerView->playLock());
        const auto song = sequencerView->getSeq();
        if (song && m_slot >= 0 && static_cast<std::size_t>(m_slot) < song->tracks.size())
            selTrk = song->tracks[static_cast<std::size_t>(m_slot)];
        if (selTrk) {
            sName = selTrk->sName;
            iNote = selTrk->iNote;
            iOffInstrument = selTrk->iOffInstrument;
            iOffLevel = selTrk->iOffLevel;
        }
    }
    m_name.setCommittedText(juce::String::fromUTF8(sName.c_str()));
    m_note.show(iNote);
    m_offInstrument.show(iOffInstrument);
    m_offLevel.show(iOffLevel);
    // The slot is checked on its own, apart from the track lookup. For an invalid slot the sliders
    // show 0 volume and centre pan and are disabled.
    const bool slot = isSlot(m_slot);
    const double level = slot ? gInstLevel[m_slot] : 0.0;
    const double pan = slot ? gInstPan[m_slot] : 0.5;
    m_volume.setValue(level, juce::dontSendNotification);
    m_volumeLabel.setText(levelLabel(level), juce::dontSendNotification);
    m_pan.setValue(pan, juce::dontSendNotification);
    m_panLabel.setText(panLabel(pan), juce::dontSendNotification);
    m_volume.setEnabled(slot);
    m_pan.setEnabled(slot);
}

void SeqTrackInfoView::onInstrumentName()
{
    // The name is updated only when the name field commits.
    sName = m_name.getText().toStdString();
}

void SeqTrackInfoView::onNoteNumber()
{
    iNote = static_cast<int>(m_note.value());
}

void SeqTrackInfoView::onNoteNumberStepper()
{
    iNote = static_cast<int>(m_note.value());
}

void SeqTrackInfoView::onNoteOffInstrument()
{
    iOffInstrument = static_cast<int>(m_offInstrument.value());
}

void SeqTrackInfoView::onNoteOffInstrumentStepper()
{
    iOffInstrument = static_cast<int>(m_offInstrument.value());
}

void SeqTrackInfoView::onDefaultNoteOffLevel()
{
    iOffLevel = static_cast<int>(m_offLevel.value());
}

void SeqTrackInfoView::onDefaultNoteOffLevelStepper()
{
    iOffLevel = static_cast<int>(m_offLevel.value());
}

void SeqTrackInfoView::onVolumeSlider()
{
    // The label follows the slider even when the slot is invalid; only the write to the kit is
    // skipped.
    const double level = m_volume.getValue();
    m_volumeLabel.setText(levelLabel(level), juce::dontSendNotification);
    if (!isSlot(m_slot))
        return;
    {
        // The lock guards only the array write; PrmUpdate is posted after it is released.
        KitLockGuard kit;
        gInstLevel[m_slot] = level;
    }
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
}

void SeqTrackInfoView::onPanSlider()
{
    // Works like the volume slider, but writes `gInstPan`.
    const double pan = m_pan.getValue();
    m_panLabel.setText(panLabel(pan), juce::dontSendNotification);
    if (!isSlot(m_slot))
        return;
    {
        KitLockGuard kit;
        gInstPan[m_slot] = pan;
    }
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
}

void SeqTrackInfoView::onOK()
{
    // The track is written only if one was found when the dialog appeared. The fields change
    // together under the play lock, and CHANGE_INST is posted after the lock is released, with
    // this view as sender.
    if (selTrk && sequencerView != nullptr) {
        {
            std::lock_guard<std::recursive_mutex> lock(sequencerView->playLock());
            selTrk->sName = sName;
            selTrk->iNote = iNote;
            selTrk->iOffInstrument = iOffInstrument;
            selTrk->iOffLevel = iOffLevel;
        }
        korvo::NotificationCenter::defaultCenter().postNotification("CHANGE_INST", this);
    }
    dismissController();
}
