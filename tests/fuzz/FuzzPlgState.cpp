/*
 * Loads arbitrary bytes as a fresh processor's state, then requires that state to save and reload
 * to the same bytes, renders every note the loaded kit maps, and ends with the note 35 check on
 * the default kit.
 */
#include "FuzzEntryPoints.h"
#include "FuzzProcessorSupport.h"

#include <climits>

namespace {

using korvo::fuzz::plg::KorvoplgAudioProcessor;

// Plays every note the loaded kit uses, at once, and renders a few blocks of it.
void playTheKit(KorvoplgAudioProcessor& proc)
{
    constexpr int kBlock = 512;
    proc.prepareToPlay(44100.0, kBlock);
    juce::AudioBuffer<float> buffer(proc.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi;
    for (int i = 0; i < KorvoplgAudioProcessor::numInsts; ++i) {
        const int note = proc.mParam->mInst[i]->mNoteNum;
        // Notes outside 0 to 127 are skipped; note-on i sits at sample i.
        if (note >= 0 && note <= 127)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(127)), i);
    }
    for (int b = 0; b < 4; ++b) {
        korvo::fuzz::plg::renderBlock(proc, buffer, midi);
        // Only the first of the four blocks carries note-ons; the rest render their tails.
        midi.clear();
    }
}

} // namespace

int korvoFuzzPlgState(const std::uint8_t* data, std::size_t size)
{
    auto proc = korvo::fuzz::plg::makeProcessor();
    // Clamped because the call takes an int.
    proc->setStateInformation(data, int(std::min<std::size_t>(size, INT_MAX)));
    korvo::fuzz::plg::checkStateReadsBack(
        [&](juce::MemoryBlock& block) { proc->getStateInformation(block); },
        [&](const juce::MemoryBlock& block) {
            proc->setStateInformation(block.getData(), int(block.getSize()));
        });
    playTheKit(*proc);
    korvo::fuzz::plg::checkPlaysNote35(*proc);
    proc.reset();
    korvo::fuzz::plg::drainMessages();
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_plg_state, korvoFuzzPlgState)
