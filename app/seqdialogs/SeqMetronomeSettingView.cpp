/*
 * A dialog view that edits the metronome settings kept in `sequencerView->set1`. `viewWillAppear`
 * loads them through `SeqMetronomeChoice::load` into the switches and the working numbers
 * `mHiNumber` and `mLoNumber`. The field handlers keep those numbers current, and the two Play
 * buttons audition a click from them. `onOK` alone writes the settings back through `store`, so
 * Cancel leaves `set1` untouched. The Instrument switch is never stored; it is only shown as the
 * opposite of `beep`.
 */
#include "app/seqdialogs/SeqMetronomeSettingView.h"

#include "app/sequencer/SeqDialogCommands.h"
#include "app/sequencer/SequencerView.h"

#include <tuple>

SeqMetronomeSettingView::SeqMetronomeSettingView()
{
    // `addSwitch` gives each switch the component ID of its outlet name, colours it and wires its
    // click. A twin field's text commit and its stepper each get their own handler, and both
    // handlers read the same value.
    addSwitch(m_whileRec, "mMetroWhileRecSw", [this] { onMetroWhileRecSw(); });
    addSwitch(m_whilePlay, "mMetroWhilePlaySw", [this] { onMetroWhilePlaySw(); });
    addSwitch(m_beep, "mBeepSw", [this] { onBeepSw(); });
    addSwitch(m_tessel, "mTesselSw", [this] { onTesselSw(); });
    m_hi.onText = [this] { onHiText(); };
    m_hi.onStepper = [this] { onHiStepper(); };
    m_lo.onText = [this] { onLoText(); };
    m_lo.onStepper = [this] { onLoStepper(); };
    m_hiSound.setComponentID("mHiSoundButton");
    m_loSound.setComponentID("mLoSoundButton");
    m_hiSound.onClick = [this] { onHiSoundButton(); };
    m_loSound.onClick = [this] { onLoSoundButton(); };
    addAndMakeVisible(m_hiSound);
    addAndMakeVisible(m_loSound);
    addCaptions({&m_clickCaption, &m_soundCaption, &m_hiCaption, &m_loCaption});
    addOkCancel(m_ok, m_cancel, [this] { onOK(); });
    // Every row is 24 px plus a 6 px gap, inset 10 px, so four rows fill y 10 to 124 and OK/Cancel
    // sit at y 186 to 210 of the 220 px height.
    setSize(320, 220);
}

// Rows are taken from the top of the inset area by `nextRow`: Click row, Sound row, then the two
// note rows; OK/Cancel take the bottom row.
void SeqMetronomeSettingView::resized()
{
    auto area = getLocalBounds().reduced(10);
    auto r = nextRow(area);
    m_clickCaption.setBounds(r.removeFromLeft(70));
    m_whileRec.setBounds(r.removeFromLeft(125));
    m_whilePlay.setBounds(r);
    r = nextRow(area);
    m_soundCaption.setBounds(r.removeFromLeft(70));
    m_beep.setBounds(r.removeFromLeft(125));
    m_tessel.setBounds(r);
    // One table drives both note rows, so the measure row and the beat row always share the same
    // layout.
    const std::tuple<juce::Label*, SeqTwinField*, juce::TextButton*> rows[] = {
        {&m_hiCaption, &m_hi, &m_hiSound}, {&m_loCaption, &m_lo, &m_loSound}};
    for (const auto& [caption, field, play] : rows) {
        r = nextRow(area);
        caption->setBounds(r.removeFromLeft(100));
        // The Play button is cut from the right first, so the field's 130 px come from the left of
        // what remains.
        play->setBounds(r.removeFromRight(60));
        field->place(r.removeFromLeft(130), 70);
    }
    placeOkCancel(area.removeFromBottom(kRowHeight));
}

// With no sequencer attached, every control keeps whatever it showed before.
void SeqMetronomeSettingView::viewWillAppear()
{
    if (sequencerView == nullptr)
        return;
    const auto choice = korvo::seq::SeqMetronomeChoice::load(sequencerView->set1);
    m_beep.setToggleState(choice.beep, juce::dontSendNotification);
    // Instrument is shown as the opposite of `beep`, so exactly one sound switch is checked when
    // the dialog opens.
    m_tessel.setToggleState(!choice.beep, juce::dontSendNotification);
    m_whileRec.setToggleState(choice.whileRec, juce::dontSendNotification);
    m_whilePlay.setToggleState(choice.whilePlay, juce::dontSendNotification);
    // The working numbers are set here as well as in the fields, so Play and OK use the loaded
    // values even if no field is touched.
    mHiNumber = choice.hiNumber;
    mLoNumber = choice.loNumber;
    m_hi.show(mHiNumber);
    m_lo.show(mLoNumber);
}

// Checking Beep clears Instrument, but unchecking Beep leaves both off. `onOK` then stores `beep`
// as false, the same as choosing Instrument.
void SeqMetronomeSettingView::onBeepSw()
{
    if (m_beep.getToggleState())
        m_tessel.setToggleState(false, juce::dontSendNotification);
}

void SeqMetronomeSettingView::onTesselSw()
{
    if (m_tessel.getToggleState())
        m_beep.setToggleState(false, juce::dontSendNotification);
}

void SeqMetronomeSettingView::onHiText()
{
    mHiNumber = static_cast<int>(m_hi.value());
}

void SeqMetronomeSettingView::onHiStepper()
{
    mHiNumber = static_cast<int>(m_hi.value());
}

void SeqMetronomeSettingView::onLoText()
{
    mLoNumber = static_cast<int>(m_lo.value());
}

void SeqMetronomeSettingView::onLoStepper()
{
    mLoNumber = static_cast<int>(m_lo.value());
}

// Auditions the measure click (second argument `true`) with the switch state and number as they
// stand, before anything is stored.
void SeqMetronomeSettingView::onHiSoundButton()
{
    if (sequencerView != nullptr)
        korvo::seq::SeqMetronomeAudition(*sequencerView, true, m_beep.getToggleState(), mHiNumber);
}

// Same as the measure button, but passes `false` for the beat click.
void SeqMetronomeSettingView::onLoSoundButton()
{
    if (sequencerView != nullptr)
        korvo::seq::SeqMetronomeAudition(*sequencerView, false, m_beep.getToggleState(), mLoNumber);
}

// Only beep, the two "while" switches and the two numbers are stored. The dialog closes even when
// no sequencer is attached.
void SeqMetronomeSettingView::onOK()
{
    if (sequencerView != nullptr) {
        korvo::seq::SeqMetronomeChoice choice;
        choice.beep = m_beep.getToggleState();
        choice.whileRec = m_whileRec.getToggleState();
        choice.whilePlay = m_whilePlay.getToggleState();
        choice.hiNumber = mHiNumber;
        choice.loNumber = mLoNumber;
        choice.store(sequencerView->set1);
    }
    dismissController();
}
