// Korvo-PLG as a host sees it: the built VST3 and LV2 bundles loaded through JUCE's hosting
// classes, with HOME in a temporary folder so no installed copy shadows the build.
#include "tests/host/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

[[maybe_unused]] auto* const temporaryHome =
    ::testing::AddGlobalTestEnvironment(new korvo::plg::test::TemporaryHome);

constexpr int kBlock = 512;

class Hosted : public ::testing::TestWithParam<const char*>
{
protected:
    bool isVst3() const { return juce::String(GetParam()) == "VST3"; }

    // Loads a fresh instance; the format object stays alive as long as the fixture.
    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 44100.0, int block = kBlock)
    {
        return korvo::plg::test::loadKorvoPlg(format, isVst3(), rate, block);
    }

    static juce::AudioProcessorParameter* byName(juce::AudioPluginInstance& p,
                                                 const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName(100) == name)
                return param;
        return nullptr;
    }

    // Renders `blocks` blocks of `size`; the note (if any) goes at `offset` of the first.
    static std::vector<float> render(juce::AudioPluginInstance& p, int note, int offset, int size,
                                     int blocks, int noteOffBlock = -1)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(juce::jmax(2, p.getTotalNumOutputChannels()), size);
        for (int b = 0; b < blocks; ++b) {
            juce::MidiBuffer midi;
            if (b == 0 && note >= 0)
                midi.addEvent(juce::MidiMessage::noteOn(10, note, juce::uint8(100)), offset);
            if (b == noteOffBlock)
                midi.addEvent(juce::MidiMessage::noteOff(10, note), 0);
            buffer.clear();
            p.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + size);
        }
        return out;
    }

    static float peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
    {
        float m = 0.0f;
        for (size_t i = from; i < std::min(to, v.size()); ++i)
            m = std::max(m, std::fabs(v[i]));
        return m;
    }

    static bool allFinite(const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (!std::isfinite(b.getSample(c, i)))
                    return false;
        return true;
    }

    // Sets a parameter as a host does and lets one block carry it to the processor.
    static void setParameter(juce::AudioPluginInstance& p, const juce::String& name, float plain,
                             float max)
    {
        auto* param = byName(p, name);
        ASSERT_NE(param, nullptr) << name;
        param->setValueNotifyingHost(plain / max);
        render(p, -1, 0, kBlock, 1);
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<juce::AudioPluginFormat> format;
};

TEST_P(Hosted, DescribesItself)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getName(), "Korvo-PLG");
    EXPECT_TRUE(p->acceptsMidi());
    EXPECT_FALSE(p->producesMidi());
    EXPECT_EQ(p->getTotalNumInputChannels(), 0);
    EXPECT_EQ(p->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE(p->getPluginDescription().isInstrument);

    // Our 32 parameters; the wrappers add their own (bypass, MIDI controllers).
    const auto& params = p->getParameters();
    int ours = 0;
    for (int n = 1; n <= 16; ++n) {
        auto* level = byName(*p, "Level" + juce::String(n));
        auto* pan = byName(*p, "Pan" + juce::String(n));
        ASSERT_NE(level, nullptr) << n;
        ASSERT_NE(pan, nullptr) << n;
        ours += 2;
        EXPECT_FLOAT_EQ(level->getValue(), 1.0f);
        EXPECT_NEAR(pan->getValue(), 64.0f / 127.0f, 1e-6);
        if (isVst3()) {
            // In order, first: level 1, pan 1, level 2 ...
            EXPECT_EQ(params[2 * (n - 1)], level);
            EXPECT_EQ(params[2 * (n - 1) + 1], pan);
            EXPECT_EQ(level->getCurrentValueAsText(), "0");
            EXPECT_EQ(pan->getCurrentValueAsText(), "Center");
            EXPECT_EQ(level->getText(0.0f, 100), "-Inf");
            EXPECT_EQ(level->getLabel(), "level");
        }
    }
    EXPECT_EQ(ours, 32);
}

TEST_P(Hosted, BusLayouts)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    p->releaseResources(); // layouts change while the plug-in is inactive
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses = {juce::AudioChannelSet::stereo()};
    EXPECT_TRUE(p->checkBusesLayoutSupported(layout));
    if (isVst3()) {
        layout.outputBuses = {juce::AudioChannelSet::create5point1()};
        EXPECT_FALSE(p->checkBusesLayoutSupported(layout));
        // Mono: the main output alone, rendered.
        layout.outputBuses = {juce::AudioChannelSet::mono()};
        ASSERT_TRUE(p->setBusesLayout(layout));
        p->prepareToPlay(44100.0, kBlock);
        EXPECT_EQ(p->getTotalNumOutputChannels(), 1);
        EXPECT_GT(peak(render(*p, 35, 0, kBlock, 30)), 1e-3f);
    }
}

TEST_P(Hosted, NoteSoundsFromItsSampleOffset)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    const auto out = render(*p, 35, 100, kBlock, 40);
    EXPECT_EQ(peak(out, 0, 100), 0.0f);
    EXPECT_GT(peak(out, 100, 120), 0.0f);
    EXPECT_GT(peak(out), 1e-2f);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
}

TEST_P(Hosted, Note36IsSilent)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(peak(render(*p, 36, 0, kBlock, 40)), 0.0f);
}

TEST_P(Hosted, NoteOffFadesToZero)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    // Note-off after about 0.23 s; the 40 ms fade ends within five blocks of it.
    const auto out = render(*p, 35, 0, kBlock, 30, 20);
    EXPECT_GT(peak(out, 19 * kBlock, 20 * kBlock), 1e-3f);
    EXPECT_EQ(peak(out, 25 * kBlock), 0.0f);
}

TEST_P(Hosted, LevelParameterMakesTheNextNoteQuieter)
{
    // Levels low enough that the voice's clipping stays out of the way: position 40 is
    // -24 dB, position 34 is -30 dB.
    auto louder = load();
    ASSERT_NE(louder, nullptr);
    setParameter(*louder, "Level1", 40.0f, 100.0f);
    const float reference = peak(render(*louder, 35, 0, kBlock, 40));
    auto quieter = load();
    ASSERT_NE(quieter, nullptr);
    setParameter(*quieter, "Level1", 34.0f, 100.0f);
    const float reduced = peak(render(*quieter, 35, 0, kBlock, 40));
    ASSERT_GT(reference, 1e-3f);
    ASSERT_LT(reference, 0.99f);
    EXPECT_NEAR(reduced / reference, std::pow(10.0f, -6.0f / 20.0f), 0.01);
}

TEST_P(Hosted, StateRestoresTheSameSoundAndBytes)
{
    auto a = load();
    ASSERT_NE(a, nullptr);
    setParameter(*a, "Level1", 60.0f, 100.0f);
    juce::MemoryBlock state;
    a->getStateInformation(state);
    ASSERT_GT(state.getSize(), 1000u);

    auto b = load();
    ASSERT_NE(b, nullptr);
    b->setStateInformation(state.getData(), int(state.getSize()));
    juce::MemoryBlock again;
    b->getStateInformation(again);
    EXPECT_TRUE(again == state);
    EXPECT_EQ(render(*b, 35, 3, kBlock, 20), render(*a, 35, 3, kBlock, 20));
}

TEST_P(Hosted, AnyBlockSizeAndRateStaysFinite)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        auto p = load(rate, 4096);
        ASSERT_NE(p, nullptr);
        for (int size : {1, 7, 64, 480, 4096}) {
            juce::AudioBuffer<float> buffer(2, size);
            for (int b = 0; b < 8; ++b) {
                juce::MidiBuffer midi;
                if (b % 3 == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(10, 35, juce::uint8(127)), size - 1);
                p->processBlock(buffer, midi);
                ASSERT_TRUE(allFinite(buffer)) << rate << " Hz, block " << size;
            }
        }
        // A block larger than the prepared one. VST3 forbids it (JUCE's VST3 client sizes
        // its scratch buffers by the prepared block and overruns them): checked through LV2
        // and in process only.
        if (isVst3())
            continue;
        p->prepareToPlay(rate, 64);
        juce::AudioBuffer<float> big(2, 1024);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(10, 35, juce::uint8(127)), 700);
        for (int b = 0; b < 4; ++b) {
            p->processBlock(big, midi);
            midi.clear();
            ASSERT_TRUE(allFinite(big)) << rate << " Hz, larger block";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Hosted, ::testing::Values("VST3", "LV2"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
