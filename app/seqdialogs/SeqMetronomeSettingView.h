// The metronome dialog ("Metronome Setting"): when the metronome clicks, with which sounds,
// and an audition of each click.
#pragma once

#include "app/seqdialogs/SeqPanelView.h"
#include "app/seqdialogs/SeqTwinField.h"

// Holds its working numbers publicly beside the controls; nothing reaches `set1` before `onOK`.
class SeqMetronomeSettingView : public SeqPanelView
{
public:
    SeqMetronomeSettingView();

    void viewWillAppear() override;

    // Both handlers are empty because the two "while" switches are read only when OK is pressed.
    void onMetroWhileRecSw() {}
    void onMetroWhilePlaySw() {}
    void onBeepSw();
    void onTesselSw();
    void onHiText();
    void onHiStepper();
    void onLoText();
    void onLoStepper();
    void onHiSoundButton();
    void onLoSoundButton();
    void onOK();

    // These accessors expose each control under its outlet name; the twin fields hand out their
    // text part and stepper part separately.
    juce::ToggleButton& mMetroWhileRecSw() { return m_whileRec; }
    juce::ToggleButton& mMetroWhilePlaySw() { return m_whilePlay; }
    juce::ToggleButton& mBeepSw() { return m_beep; }
    juce::ToggleButton& mTesselSw() { return m_tessel; }
    CommitTextField& mHiText() { return m_hi.text(); }
    juce::Slider& mHiStepper() { return m_hi.other(); }
    CommitTextField& mLoText() { return m_lo.text(); }
    juce::Slider& mLoStepper() { return m_lo.other(); }
    juce::TextButton& mHiSoundButton() { return m_hiSound; }
    juce::TextButton& mLoSoundButton() { return m_loSound; }

    void resized() override;

    // The working fields: the two click notes, counted from 1.
    int mHiNumber = 1, mLoNumber = 1;

private:
    juce::Label m_clickCaption{{}, "Click"}, m_soundCaption{{}, "Sound"},
        m_hiCaption{{}, "Measure note"}, m_loCaption{{}, "Beat note"};
    // `m_tessel` is the switch captioned "Instrument"; its state is never stored on its own.
    juce::ToggleButton m_whileRec{"While recording"}, m_whilePlay{"While playing"}, m_beep{"Beep"},
        m_tessel{"Instrument"};
    // Both note fields share the `metronomeNoteShown` range.
    SeqTwinField m_hi{*this, "mHiText", "mHiStepper", korvo::seq::ranges::metronomeNoteShown};
    SeqTwinField m_lo{*this, "mLoText", "mLoStepper", korvo::seq::ranges::metronomeNoteShown};
    juce::TextButton m_hiSound{"Play"}, m_loSound{"Play"};
    juce::TextButton m_ok{"OK"}, m_cancel{"Cancel"};
};
