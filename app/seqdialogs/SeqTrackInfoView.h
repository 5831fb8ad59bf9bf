// The track dialog ("Track Info"): a track's name, note and note-off sound, applied on OK,
// and its slot's level and pan, which act at once.
#pragma once

#include "app/seqdialogs/SeqPanelView.h"
#include "app/seqdialogs/SeqTwinField.h"

#include <memory>
#include <string>

// Declared only, because this header holds the track through a shared_ptr member, which needs no
// complete type.
class Track;

class SeqTrackInfoView : public SeqPanelView
{
public:
    SeqTrackInfoView();

    void viewWillAppear() override;

    void onInstrumentName();
    void onNoteNumber();
    void onNoteNumberStepper();
    void onNoteOffInstrument();
    void onNoteOffInstrumentStepper();
    void onDefaultNoteOffLevel();
    void onDefaultNoteOffLevelStepper();
    void onVolumeSlider();
    void onPanSlider();
    void onOK();

    // Each accessor hands out one control under the same name the twin fields get as a component
    // ID, such as mNoteNumberText and mNoteNumberStepper. The text and stepper of one twin field
    // show one value.
    CommitTextField& mInstrumentNameText() { return m_name; }
    CommitTextField& mNoteNumberText() { return m_note.text(); }
    juce::Slider& mNoteNumberStepper() { return m_note.other(); }
    CommitTextField& mNoteOffInstrumentText() { return m_offInstrument.text(); }
    juce::Slider& mNoteOffInstrumentStepper() { return m_offInstrument.other(); }
    CommitTextField& mDefaultNoteOffLevelText() { return m_offLevel.text(); }
    juce::Slider& mDefaultNoteOffLevelStepper() { return m_offLevel.other(); }
    juce::Slider& mVolumeSlider() { return m_volume; }
    juce::Label& mVolumeLabel() { return m_volumeLabel; }
    juce::Slider& mPanSlider() { return m_pan; }
    juce::Label& mPanLabel() { return m_panLabel; }

    void resized() override;

    // The working fields.
    std::shared_ptr<Track> selTrk;
    std::string sName;
    int iNote = 0;
    int iOffInstrument = -1;
    int iOffLevel = 50;

private:
    // The slot whose level and pan the sliders move.
    int m_slot = -1;

    // Captions with an empty component name; the second argument is the text each label shows.
    juce::Label m_nameCaption{{}, "Name"}, m_noteCaption{{}, "Note"},
        m_offInstrumentCaption{{}, "Off instrument"}, m_offLevelCaption{{}, "Off level"},
        m_volumeCaption{{}, "Volume"}, m_panCaption{{}, "Pan"};
    CommitTextField m_name;
    // Each twin field is built with *this as owner, so its text field and stepper are added to
    // this view as the member is constructed. Its range comes from korvo::seq::ranges.
    SeqTwinField m_note{*this, "mNoteNumberText", "mNoteNumberStepper", korvo::seq::ranges::note};
    SeqTwinField m_offInstrument{*this, "mNoteOffInstrumentText", "mNoteOffInstrumentStepper",
                                 korvo::seq::ranges::offInstrument};
    SeqTwinField m_offLevel{*this, "mDefaultNoteOffLevelText", "mDefaultNoteOffLevelStepper",
                            korvo::seq::ranges::offLevel};
    juce::Slider m_volume, m_pan;
    juce::Label m_volumeLabel, m_panLabel;
    juce::TextButton m_ok{"OK"}, m_cancel{"Cancel"};
};
