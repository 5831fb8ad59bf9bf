// Korvo-PLG's audio processor: owns the parameter model, the engine and the 32 host
// parameters (level and pan of each instrument), renders host MIDI and keeps the state.
#pragma once

#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/engine/SndDrum.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace korvo::plg {

class KorvoplgAudioProcessor : public juce::AudioProcessor
{
public:
    // Host level -> instrument level (one way).
    class LevelParameterListener : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit LevelParameterListener(KorvoplgAudioProcessor* processor);
        ~LevelParameterListener() override;
        void parameterChanged(const juce::String& parameterID, float newValue) override;

        KorvoplgAudioProcessor* mProcessor;
    };

    // Host pan -> instrument pan (one way).
    class PanParameterListener : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit PanParameterListener(KorvoplgAudioProcessor* processor);
        ~PanParameterListener() override;
        void parameterChanged(const juce::String& parameterID, float newValue) override;

        KorvoplgAudioProcessor* mProcessor;
    };

    static constexpr int numInsts = KorvoParameter::numInsts;

    KorvoplgAudioProcessor();
    ~KorvoplgAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // "Lvl%02d" and "Pan%02d" of n = 1..16.
    static juce::String getLevelId(int n);
    static juce::String getPanId(int n);

    juce::AudioProcessorValueTreeState mValueTreeState;
    KorvoParameter* mParam; // owned
    SndDrum* mDrum;         // owned

private:
    // Host automation reaches the listeners on the audio thread: they only store into the
    // model's atomics and raise mHostChanged; this timer posts chg_inst on the message
    // thread, so the audio thread never waits on the message queue.
    class HostChangePoster : private juce::Timer
    {
    public:
        explicit HostChangePoster(KorvoplgAudioProcessor& owner);
        ~HostChangePoster() override;

    private:
        void timerCallback() override;
        KorvoplgAudioProcessor& mOwner;
    };

    void renderPiece(float* left, float* right, int start, int count);

    // The identifiers, made once so the listeners compare without allocating.
    std::array<juce::String, numInsts> mLevelIds;
    std::array<juce::String, numInsts> mPanIds;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::Listener>> mListeners;
    std::atomic<bool> mHostChanged{false};
    std::unique_ptr<HostChangePoster> mPoster;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvoplgAudioProcessor)
};

} // namespace korvo::plg
