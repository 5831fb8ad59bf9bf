// The plug-in's editor: the window content a host shows, 1066 x 338, filled by the mixer
// panel, whose strips it binds to the host's level and pan parameters.
#pragma once

#include "platform/juce/XEmbeddedSizeAnnouncer.h"
#include "platform/juce/XQueuedEventWake.h"
#include "plugin/editor/mixer/MixerComponent.h"
#include "plugin/processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvo::plg {

class KorvoplgAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kWidth = MixerComponent::kWidth;
    static constexpr int kHeight = MixerComponent::kHeight;

    KorvoplgAudioProcessorEditor(KorvoplgAudioProcessor& processor,
                                 juce::AudioProcessorValueTreeState& state);
    ~KorvoplgAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    KorvoplgAudioProcessor& processor;
    KorvoParameter* model;
    MixerComponent* mixer; // owned
    juce::AudioProcessorValueTreeState& valueTreeState;

private:
    // While an editor is open, X events that Xlib has queued are not left waiting (one wake
    // for every editor of this plug-in in the process).
    juce::SharedResourcePointer<XQueuedEventWake> xEventWake;
    // A host that embeds the editor in a window of its own sees the editor's size again
    // while that window clips it.
    XEmbeddedSizeAnnouncer sizeAnnouncer{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvoplgAudioProcessorEditor)
};

} // namespace korvo::plg
