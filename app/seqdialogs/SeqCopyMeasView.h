// The copy-measure dialog ("Copy Measures"): copies whole measures within the selected track
// or in every track.
#pragma once

#include "app/seqdialogs/SeqPanelView.h"
#include "app/seqdialogs/SeqTwinField.h"

// The dialog's controls are three twin fields and two track switches. The switches are kept
// mutually exclusive in code, not by a radio group.
class SeqCopyMeasView : public SeqPanelView
{
public:
    SeqCopyMeasView();

    void viewWillAppear() override;

    void onMeasFromText();
    void onMeasFromStepper();
    void onMeasToText();
    void onMeasToStepper();
    void onMeasForText();
    void onMeasForStepper();
    void onCopyThisTrackOnlySw();
    void onCopyAllTracksSw();
    void onOK();

    // These accessors expose each inner control under the name its field was created with.
    CommitTextField& mMeasFromText() { return m_from.text(); }
    juce::Slider& mMeasFromStepper() { return m_from.other(); }
    CommitTextField& mMeasToText() { return m_to.text(); }
    juce::Slider& mMeasToStepper() { return m_to.other(); }
    CommitTextField& mMeasForText() { return m_for.text(); }
    juce::Slider& mMeasForStepper() { return m_for.other(); }
    juce::ToggleButton& mCopyThisTrackOnlySw() { return m_thisTrack; }
    juce::ToggleButton& mCopyAllTracksSw() { return m_allTracks; }

    void resized() override;

    // The working fields: measures counted from 0, and the count.
    int mFrom = 0, mTo = 0, mFor = 1;
    // False copies only within the selected track; true copies across all tracks.
    bool mAllFlag = false;

private:
    void showTrackSwitches();

    juce::Label m_fromCaption{{}, "From measure"}, m_toCaption{{}, "To measure"},
        m_forCaption{{}, "Measures"};
    // From and To share the shown measure range, which is one-based.
    SeqTwinField m_from{*this, "mMeasFromText", "mMeasFromStepper",
                        korvo::seq::ranges::copyMeasShown};
    SeqTwinField m_to{*this, "mMeasToText", "mMeasToStepper", korvo::seq::ranges::copyMeasShown};
    // The count has its own range, and its value is used exactly as shown.
    SeqTwinField m_for{*this, "mMeasForText", "mMeasForStepper", korvo::seq::ranges::copyCount};
    juce::ToggleButton m_thisTrack{"This track only"}, m_allTracks{"All tracks"};
    juce::TextButton m_ok{"OK"}, m_cancel{"Cancel"};
};
