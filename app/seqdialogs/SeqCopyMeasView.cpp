/*
 * Runs the copy-measures dialog. Each of the three twin fields, a text box plus a stepper, writes
 * a zero-based measure or a count into a public member. The two track switches set mAllFlag.
 * viewWillAppear loads the sequencer's stored copy settings and takes an undo backup; OK then
 * hands the members to SeqCopyMeasures.
 */
#include "app/seqdialogs/SeqCopyMeasView.h"

#include "app/sequencer/SeqDialogCommands.h"
#include "app/sequencer/SequencerView.h"

SeqCopyMeasView::SeqCopyMeasView()
{
    // The text box and the stepper of each field both update the same member, so whichever the
    // user touched last wins.
    m_from.onText = [this] { onMeasFromText(); };
    m_from.onStepper = [this] { onMeasFromStepper(); };
    m_to.onText = [this] { onMeasToText(); };
    m_to.onStepper = [this] { onMeasToStepper(); };
    m_for.onText = [this] { onMeasForText(); };
    m_for.onStepper = [this] { onMeasForStepper(); };
    addSwitch(m_thisTrack, "mCopyThisTrackOnlySw", [this] { onCopyThisTrackOnlySw(); });
    addSwitch(m_allTracks, "mCopyAllTracksSw", [this] { onCopyAllTracksSw(); });
    addCaptions({&m_fromCaption, &m_toCaption, &m_forCaption});
    // Cancel gets no handler here; only OK runs the copy.
    addOkCancel(m_ok, m_cancel, [this] { onOK(); });
    setSize(260, 220);
}

void SeqCopyMeasView::resized()
{
    auto area = getLocalBounds().reduced(10);
    const std::pair<juce::Label*, SeqTwinField*> rows[] = {
        {&m_fromCaption, &m_from}, {&m_toCaption, &m_to}, {&m_forCaption, &m_for}};
    for (const auto& [caption, field] : rows) {
        auto r = nextRow(area);
        caption->setBounds(r.removeFromLeft(100));
        field->place(r.removeFromLeft(130), 70);
    }
    m_thisTrack.setBounds(nextRow(area));
    m_allTracks.setBounds(nextRow(area));
    placeOkCancel(area.removeFromBottom(kRowHeight));
}

void SeqCopyMeasView::viewWillAppear()
{
    using korvo::seq::ranges::copyCount;
    using korvo::seq::ranges::copyMeasShown;
    if (sequencerView != nullptr) {
        const SeqDataMgrSettings& s = sequencerView->set1;
        // The stored measure is zero-based, so it is clamped in its shown, one-based form. For
        // example, a stored 0 shows as 1 and clamps back to 0.
        mFrom = copyMeasShown.clamp(std::int64_t{s.getCopyMeasFrom()} + 1) - 1;
        mTo = copyMeasShown.clamp(std::int64_t{s.getCopyMeasTo()} + 1) - 1;
        // The count is clamped as shown, with no offset.
        mFor = copyCount.clamp(s.getCopyMeasFor());
    }
    m_from.show(mFrom + 1);
    m_to.show(mTo + 1);
    m_for.show(mFor);
    // Each opening starts on the selected track only.
    mAllFlag = false;
    showTrackSwitches();
    // The copy is undone as one step with whatever the dialog then does.
    if (sequencerView != nullptr)
        sequencerView->DoBackup();
}

void SeqCopyMeasView::showTrackSwitches()
{
    m_thisTrack.setToggleState(!mAllFlag, juce::dontSendNotification);
    m_allTracks.setToggleState(mAllFlag, juce::dontSendNotification);
}

void SeqCopyMeasView::onMeasFromText()
{
    // The field shows measures from 1; the member counts from 0.
    mFrom = static_cast<int>(m_from.value() - 1);
}

void SeqCopyMeasView::onMeasFromStepper()
{
    mFrom = static_cast<int>(m_from.value() - 1);
}

void SeqCopyMeasView::onMeasToText()
{
    mTo = static_cast<int>(m_to.value() - 1);
}

void SeqCopyMeasView::onMeasToStepper()
{
    mTo = static_cast<int>(m_to.value() - 1);
}

void SeqCopyMeasView::onMeasForText()
{
    // The count is kept as shown, with no offset.
    mFor = static_cast<int>(m_for.value());
}

void SeqCopyMeasView::onMeasForStepper()
{
    mFor = static_cast<int>(m_for.value());
}

void SeqCopyMeasView::onCopyThisTrackOnlySw()
{
    mAllFlag = false;
    showTrackSwitches();
}

void SeqCopyMeasView::onCopyAllTracksSw()
{
    mAllFlag = true;
    showTrackSwitches();
}

void SeqCopyMeasView::onOK()
{
    // The dialog closes only when the copy reports success; otherwise it stays open with the
    // values the user entered.
    if (sequencerView != nullptr &&
        korvo::seq::SeqCopyMeasures(*sequencerView, mFrom, mTo, mFor, mAllFlag, this))
        dismissController();
}
