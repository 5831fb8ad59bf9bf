// The Korvo-PLG processor as the fuzz targets drive it: made fresh for each input, blocks
// rendered into dirty buffers and checked, and the closing check that it still plays the
// default kit.
#pragma once

#include "FuzzPlgSupport.h"

#include "plugin/processor/PluginProcessor.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace korvo::fuzz::plg {

using korvo::plg::KorvoplgAudioProcessor;

inline std::unique_ptr<KorvoplgAudioProcessor> makeProcessor()
{
    setUpOnce();
    return std::make_unique<KorvoplgAudioProcessor>();
}

// One host block: the buffer starts out as NaN (the processor must clear it), and every
// sample must come out finite and bounded by the voices that can have sounded in it.
inline void renderBlock(KorvoplgAudioProcessor& proc, juce::AudioBuffer<float>& buffer,
                        juce::MidiBuffer& midi)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        std::fill_n(buffer.getWritePointer(c), buffer.getNumSamples(),
                    std::numeric_limits<float>::quiet_NaN());
    const int voices =
        proc.mDrum->GetVoiceCount() + proc.mDrum->DeferredCount() + midi.getNumEvents();
    proc.processBlock(buffer, midi);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        checkSamples(buffer.getReadPointer(c), buffer.getNumSamples(), float(std::max(voices, 1)));
}

// After any input, the default kit loaded and the host parameters at their defaults, note 35
// starts a voice and renders; on a processor with nothing else sounding it is heard.
inline void checkPlaysNote35(KorvoplgAudioProcessor& proc)
{
    proc.setStateInformation(defaultKitBlock().getData(), int(defaultKitBlock().getSize()));
    for (auto* p : proc.getParameters())
        p->setValueNotifyingHost(p->getDefaultValue());
    const int before = proc.mDrum->GetVoiceCount();
    const unsigned char note[3] = {0x99, 35, 100};
    proc.mDrum->MidiIn(note, 3);
    KORVO_FUZZ_CHECK(proc.mDrum->GetVoiceCount() == before + 1);

    // 50 ms, in blocks the host may send.
    constexpr int kBlock = 4096;
    int left = std::max(int(proc.mDrum->GetSamplerate() / 20), 64);
    juce::AudioBuffer<float> buffer(proc.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer none;
    float peak = 0.0f;
    for (; left > 0; left -= kBlock) {
        buffer.setSize(buffer.getNumChannels(), std::min(left, kBlock), false, false, true);
        renderBlock(proc, buffer, none);
        peak = std::max(peak, buffer.getMagnitude(0, buffer.getNumSamples()));
    }
    if (before == 0)
        KORVO_FUZZ_CHECK(peak > 1e-4f);
}

} // namespace korvo::fuzz::plg
