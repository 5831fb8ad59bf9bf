// The note dialog ("Note Info"): a note's velocity and gate, its deletion, and the roll
// generator in a panel that widens the window.
#pragma once

#include "app/seqdialogs/SeqPanelView.h"
#include "app/seqdialogs/SeqTwinField.h"

#include <memory>

// Only declared here, because the view holds notes through `shared_ptr` alone.
class DrumNote;

// Public working fields mirror the controls. The handlers write them, and `onOK`, `onRollCreateSw`
// and `viewWillDisappear` read them.
class SeqNoteInfoView : public SeqPanelView
{
public:
    // The window's width without and with the roll panel.
    static constexpr int kNarrowWidth = 270, kWideWidth = 580;

    SeqNoteInfoView();

    void viewWillAppear() override;
    void viewWillDisappear() override;
    // Sizes the window from `bWindowOpen`, relabels the ROLL button and shows or hides the roll
    // panel to match.
    void setWidnowSize();

    // ROLL toggles `bWindowOpen` and resizes; its label reads "<--" while the window is wide.
    void onRollSw();
    void onMeasureText();
    void onMeasureStepper();
    void onClockText();
    void onClockStepper();
    void onDurationText();
    void onDurationStepper();
    void onVelocityText();
    void onVelocityStepper();
    void onRollRepeatText();
    void onRollRepeatStepper();
    void onRollIntervalText();
    void onRollIntervalStepper();
    void onRollTopVeloText();
    void onRollTopVeloStepper();
    void onRollEndVeloText();
    void onRollEndVeloStepper();
    void onRollDurationText();
    void onRollDurationStepper();
    void onRollVRandText();
    void onRollVRandSlider();
    void onRollTRandText();
    void onRollTRandSlider();
    void onOK();
    void onDelete();
    void onRollCreateSw();

    // These accessors expose the text and stepper parts under their outlet names;
    // `mRollDurationVeloText` is the gate field's text part.
    CommitTextField& mMeasureText() { return m_measure.text(); }
    juce::Slider& mMeasureStepper() { return m_measure.other(); }
    CommitTextField& mClockText() { return m_clock.text(); }
    juce::Slider& mClockStepper() { return m_clock.other(); }
    CommitTextField& mDurationText() { return m_duration.text(); }
    juce::Slider& mDurationStepper() { return m_duration.other(); }
    CommitTextField& mVelocityText() { return m_velocity.text(); }
    juce::Slider& mVelocityStepper() { return m_velocity.other(); }
    juce::TextButton& mRollButton() { return m_rollButton; }
    CommitTextField& mRollRepeatText() { return m_repeat.text(); }
    juce::Slider& mRollRepeatStepper() { return m_repeat.other(); }
    CommitTextField& mRollIntervalText() { return m_interval.text(); }
    juce::Slider& mRollIntervalStepper() { return m_interval.other(); }
    CommitTextField& mRollTopVeloText() { return m_topVelo.text(); }
    juce::Slider& mRollTopVeloStepper() { return m_topVelo.other(); }
    CommitTextField& mRollEndVeloText() { return m_endVelo.text(); }
    juce::Slider& mRollEndVeloStepper() { return m_endVelo.other(); }
    CommitTextField& mRollDurationVeloText() { return m_gateDur.text(); }
    juce::Slider& mRollDurationStepper() { return m_gateDur.other(); }
    CommitTextField& mRollVRandText() { return m_randVelo.text(); }
    juce::Slider& mRollVRandSlider() { return m_randVelo.other(); }
    CommitTextField& mRollTRandText() { return m_randTime.text(); }
    juce::Slider& mRollTRandSlider() { return m_randTime.other(); }

    void resized() override;

    // The working fields.
    std::shared_ptr<DrumNote> drumNote;
    // `measure` counts from 0, while the field shows it plus one.
    int velocity = 0, duration = 0, measure = 0, clock = 0;
    // True when the track has a note-off instrument; only then is Duration enabled.
    bool gate = false;
    // True while the roll panel is shown and the window is wide; `viewWillAppear` resets it to
    // false.
    bool bWindowOpen = false;
    // The roll values start clamped from `set1` and are written back in `viewWillDisappear`.
    int repeat_num = 0, repeat_intvl = 0, top_velo = 0, end_velo = 0, gate_dur = 0, rand_velo = 0,
        rand_time = 0;

private:
    // Only `setWidnowSize` and the constructor change the roll panel's visibility.
    void showRollPanel(bool shown);

    juce::Label m_measureCaption{{}, "Measure"}, m_clockCaption{{}, "Clock"},
        m_durationCaption{{}, "Duration"}, m_velocityCaption{{}, "Velocity"};
    // The measure field shows measures from 1, so its range is a display range.
    SeqTwinField m_measure{*this, "mMeasureText", "mMeasureStepper",
                           korvo::seq::ranges::measureShown};
    SeqTwinField m_clock{*this, "mClockText", "mClockStepper", korvo::seq::ranges::clock};
    SeqTwinField m_duration{*this, "mDurationText", "mDurationStepper",
                            korvo::seq::ranges::duration};
    SeqTwinField m_velocity{*this, "mVelocityText", "mVelocityStepper",
                            korvo::seq::ranges::velocity};
    juce::TextButton m_ok{"OK"}, m_cancel{"Cancel"}, m_delete{"Delete"}, m_rollButton{"ROLL"};

    juce::Label m_rollTitle{{}, "Roll"}, m_repeatCaption{{}, "Notes"},
        m_intervalCaption{{}, "Interval"}, m_topVeloCaption{{}, "First velocity"},
        m_endVeloCaption{{}, "Last velocity"}, m_gateDurCaption{{}, "Gate"},
        m_randVeloCaption{{}, "Velocity random %"}, m_randTimeCaption{{}, "Timing random %"};
    SeqTwinField m_repeat{*this, "mRollRepeatText", "mRollRepeatStepper",
                          korvo::seq::ranges::rollCount};
    SeqTwinField m_interval{*this, "mRollIntervalText", "mRollIntervalStepper",
                            korvo::seq::ranges::rollInterval};
    // First and last velocity share one range.
    SeqTwinField m_topVelo{*this, "mRollTopVeloText", "mRollTopVeloStepper",
                           korvo::seq::ranges::rollVelocity};
    SeqTwinField m_endVelo{*this, "mRollEndVeloText", "mRollEndVeloStepper",
                           korvo::seq::ranges::rollVelocity};
    SeqTwinField m_gateDur{*this, "mRollDurationVeloText", "mRollDurationStepper",
                           korvo::seq::ranges::rollGate};
    // The two percentage fields pair their text with a slider instead of a stepper.
    SeqTwinField m_randVelo{*this, "mRollVRandText", "mRollVRandSlider",
                            korvo::seq::ranges::randomness, SeqTwinField::Kind::slider};
    SeqTwinField m_randTime{*this, "mRollTRandText", "mRollTRandSlider",
                            korvo::seq::ranges::randomness, SeqTwinField::Kind::slider};
    juce::TextButton m_create{"Create"};
};
