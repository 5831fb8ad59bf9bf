#include "app/sequencer/SeqPanel.h"

std::unique_ptr<juce::Component> SeqPanel::getObjectWithName(const std::string&)
{
    // No dialog views exist yet: every caller's "no such dialog" path applies.
    return nullptr;
}

void SeqPanel::present(std::unique_ptr<juce::Component>, SequencerView&) {}
