/*
 * Builds the plug-in editor: it sets the size, creates the mixer panel over the whole area, and
 * gives each channel strip the host parameter objects for its level and its pan. The editor
 * deletes the mixer itself in its destructor.
 */
#include "plugin/editor/PluginEditor.h"

namespace korvo::plg {

KorvoplgAudioProcessorEditor::KorvoplgAudioProcessorEditor(
    KorvoplgAudioProcessor& processor_, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor(processor_), processor(processor_), model(processor_.mParam),
      mixer(nullptr), valueTreeState(state)
{
    setSize(kWidth, kHeight);
    mixer = new MixerComponent(model);
    addAndMakeVisible(mixer);
    mixer->setBounds(0, 0, kWidth, kHeight);
    // Channels are numbered from 1 in the parameter ids, while strips are indexed from 0.
    for (int n = 1; n <= MixerComponent::numChannels; ++n) {
        auto& strip = *mixer->strips[size_t(n - 1)];
        strip.levelParameter = valueTreeState.getParameter(KorvoplgAudioProcessor::getLevelId(n));
        strip.panParameter = valueTreeState.getParameter(KorvoplgAudioProcessor::getPanId(n));
    }
}

KorvoplgAudioProcessorEditor::~KorvoplgAudioProcessorEditor()
{
    delete mixer;
    mixer = nullptr;
}

void KorvoplgAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

} // namespace korvo::plg
