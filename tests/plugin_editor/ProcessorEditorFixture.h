// Test helpers for the plug-in's own editor: a processor in a private HOME with the editor it
// creates, and a recorder of what a host parameter tells the host (gestures and values).
#pragma once

#include "plugin/editor/PluginEditor.h"
#include "plugin/processor/PluginProcessor.h"
#include "tests/plugin/ChangeRecorder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace korvo::plg::test {

// What the host hears of one parameter: "begin", "end" and the values sent.
class HostRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostRecorder(juce::AudioProcessorParameter& p) : parameter(p)
    {
        parameter.addListener(this);
    }
    ~HostRecorder() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float newValue) override { events.push_back(newValue); }
    void parameterGestureChanged(int, bool starting) override
    {
        events.push_back(starting ? "begin" : "end");
    }

    struct Event
    {
        Event(float v) : value(v) {}
        Event(const char* g) : gesture(g) {}
        float value = 0.0f;
        std::string gesture; // empty for a value
        bool operator==(const Event& o) const { return gesture == o.gesture && value == o.value; }
    };
    juce::AudioProcessorParameter& parameter;
    std::vector<Event> events;
};

inline std::ostream& operator<<(std::ostream& os, const HostRecorder::Event& e)
{
    return e.gesture.empty() ? os << e.value : os << e.gesture;
}

// A processor with its editor. The processor's settings go to a private HOME.
class ProcessorEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        oldHome = home != nullptr ? home : "";
        std::string pattern = (juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getChildFile("korvo-plg-editor-XXXXXX"))
                                  .getFullPathName()
                                  .toStdString();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tempHome = juce::File(pattern);
        setenv("HOME", tempHome.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<KorvoplgAudioProcessor>();
        model = processor->mParam;
        editor.reset(dynamic_cast<KorvoplgAudioProcessorEditor*>(processor->createEditor()));
        ASSERT_NE(editor, nullptr);
        mixer = editor->mixer;
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        setenv("HOME", oldHome.c_str(), 1);
        tempHome.deleteRecursively();
    }

    juce::RangedAudioParameter& host(const juce::String& id)
    {
        return *processor->mValueTreeState.getParameter(id);
    }
    Mixer1Component& strip(int k) { return *mixer->strips[size_t(k)]; }

    // Runs the message loop until `done` holds (change messages, asynchronous slider
    // notifications and the processor's host-change timer all arrive through it).
    template <typename Pred> bool pumpUntil(Pred done, int timeoutMs = 5000)
    {
        return runMessageLoopUntil(done, timeoutMs);
    }
    // Runs the message loop for a while, long enough for the processor's 30 ms timer.
    void pump(int ms = 120) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::string oldHome;
    juce::File tempHome;
    std::unique_ptr<KorvoplgAudioProcessor> processor;
    KorvoParameter* model = nullptr;
    std::unique_ptr<KorvoplgAudioProcessorEditor> editor;
    MixerComponent* mixer = nullptr;
};

} // namespace korvo::plg::test
