// The metallic-oscillator dialog: upper and lower frequency, duty and count of the square
// cluster of the partial selected when it opened. A partial selection or an instrument switch
// does not retarget it; what it shows is always what its entries write: a kit load closes it,
// and a record replaced in its slot (an instrument load, a copy) shows at once.
#pragma once

#include "app/controls/CommitTextField.h"
#include "app/editor/EditorViewController.h"
#include "app/editor/model/DialogEntries.h"
#include "engine/model/PartialParam.h"

#include <array>
#include <memory>

class InstMetallicEditVC : public EditorViewController
{
public:
    // viewDidLoad: initParam.
    InstMetallicEditVC();
    ~InstMetallicEditVC() override;

    juce::Component& view() override { return *m_view; }
    void viewDidAppear() override;

    void initParam();
    void update();
    void onFreqH() { onEntry(MetallicField::freqH); }
    void onFreqL() { onEntry(MetallicField::freqL); }
    void onDuty() { onEntry(MetallicField::duty); }
    void onNum() { onEntry(MetallicField::num); }

    MetallicParam* mMet() const { return m_met; }
    CommitTextField* mFreqH() const { return field(MetallicField::freqH); }
    CommitTextField* mFreqL() const { return field(MetallicField::freqL); }
    CommitTextField* mDuty() const { return field(MetallicField::duty); }
    CommitTextField* mNum() const { return field(MetallicField::num); }

private:
    CommitTextField* field(MetallicField f) const
    {
        return m_fields[static_cast<std::size_t>(f)].get();
    }
    void onEntry(MetallicField f);
    // The record changed behind the fields: show it again.
    void followRecord();

    MetallicParam* m_met = nullptr;
    // The values the fields were last set from or stored into.
    MetallicParam m_shown;
    std::unique_ptr<juce::Component> m_view;
    std::array<std::unique_ptr<CommitTextField>, 4> m_fields;
    std::array<std::unique_ptr<juce::Label>, 4> m_labels;
};
