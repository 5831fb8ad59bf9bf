// The audio processor in process: host parameters, their listeners, buses, state and the
// rendering of MIDI in pieces.
#include "engine/dsp/WaveTable.h"
#include "plugin/processor/ParamFileUtil.h"
#include "plugin/processor/ParameterDocument.h"
#include "plugin/processor/PluginProcessor.h"

#include "tests/plugin/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvo::plg::test {
namespace {

// Each test gets a new processor under a temporary HOME.
class Processor : public ::testing::Test
{
protected:
    // HOME is redirected before the processor is made, so any settings file it opens lands in the
    // temporary folder.
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        oldHome = home != nullptr ? home : "";
        ASSERT_TRUE(tempHome.createDirectory());
        setenv("HOME", tempHome.getFullPathName().toRawUTF8(), 1);
        proc = std::make_unique<KorvoplgAudioProcessor>();
    }

    void TearDown() override
    {
        proc.reset();
        setenv("HOME", oldHome.c_str(), 1);
        tempHome.deleteRecursively();
    }

    // getParameter gives nullptr for an unknown identifier, which setHost would then dereference.
    juce::RangedAudioParameter* param(const juce::String& id)
    {
        return proc->mValueTreeState.getParameter(id);
    }

    void setHost(const juce::String& id, int value)
    {
        auto* p = param(id);
        // The plain value goes through the parameter's own 0 to 1 mapping and reaches the
        // listeners as a host change. For a level, 76 out of 0 to 100 becomes 0.76.
        p->setValueNotifyingHost(p->convertTo0to1(float(value)));
    }

    // Renders blocks of `size` after a note-on at `offset` in the first block.
    std::vector<float> render(int note, int offset, int size, int blocks, int channel = 0)
    {
        std::vector<float> out;
        // The buffer is reused without clearing between blocks, so each block's output is whatever
        // processBlock leaves in it.
        juce::AudioBuffer<float> buffer(proc->getTotalNumOutputChannels(), size);
        for (int b = 0; b < blocks; ++b) {
            juce::MidiBuffer midi;
            // Only the first block carries the note, on MIDI channel 10 at velocity 100, and a
            // negative note renders with no event. Only the chosen channel is kept, so 100 blocks
            // of 64 give 6400 samples.
            if (b == 0 && note >= 0)
                midi.addEvent(juce::MidiMessage::noteOn(10, note, juce::uint8(100)), offset);
            proc->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(channel),
                       buffer.getReadPointer(channel) + size);
        }
        return out;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::string oldHome;
    juce::File tempHome = juce::File::createTempFile("plg-home");
    std::unique_ptr<KorvoplgAudioProcessor> proc;
};

float peak(const std::vector<float>& v, size_t from = 0)
{
    // Gives the largest absolute sample from index `from` onward, or 0 when nothing lies there.
    float m = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        m = std::max(m, std::fabs(v[i]));
    return m;
}

TEST_F(Processor, ParametersInOrderWithNamesRangesAndTexts)
{
    const auto& params = proc->getParameters();
    // Parameters alternate level and pan for each instrument. Instrument n has its level at 2(n-1)
    // and its pan right after, so instrument 16 holds indices 30 and 31.
    ASSERT_EQ(params.size(), 32);
    for (int n = 1; n <= 16; ++n) {
        auto* level = dynamic_cast<juce::AudioParameterInt*>(params[2 * (n - 1)]);
        auto* pan = dynamic_cast<juce::AudioParameterInt*>(params[2 * (n - 1) + 1]);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(pan, nullptr);
        EXPECT_EQ(level->getParameterID(), juce::String::formatted("Lvl%02d", n));
        EXPECT_EQ(pan->getParameterID(), juce::String::formatted("Pan%02d", n));
        EXPECT_EQ(level->getName(100), "Level" + juce::String(n));
        EXPECT_EQ(pan->getName(100), "Pan" + juce::String(n));
        EXPECT_EQ(level->getRange().getStart(), 0);
        EXPECT_EQ(level->getRange().getEnd(), 100);
        EXPECT_EQ(pan->getRange().getEnd(), 127);
        EXPECT_EQ(level->get(), 100);
        EXPECT_EQ(pan->get(), 64);
        EXPECT_EQ(level->getLabel(), "level");
        EXPECT_EQ(pan->getLabel(), "pan");
        // Through the base, as hosts call them.
        juce::AudioProcessorParameter* levelBase = level;
        juce::AudioProcessorParameter* panBase = pan;
        // Level 0 reads -Inf and 76 reads -6, as levelToText gives them, and the default 100 reads
        // 0.
        EXPECT_EQ(levelBase->getText(level->convertTo0to1(0), 100), "-Inf");
        EXPECT_EQ(levelBase->getText(level->convertTo0to1(76), 100), "-6");
        EXPECT_EQ(level->getCurrentValueAsText(), "0");
        EXPECT_EQ(pan->getCurrentValueAsText(), "Center");
        // Text is parsed ignoring case and taken to a step: r01 gives 65, and -6.2 gives 76.
        EXPECT_EQ(pan->convertFrom0to1(panBase->getValueForText("r01")), 65);
        EXPECT_EQ(level->convertFrom0to1(levelBase->getValueForText("-6.2")), 76);
    }
    EXPECT_EQ(KorvoplgAudioProcessor::getLevelId(1), "Lvl01");
    EXPECT_EQ(KorvoplgAudioProcessor::getPanId(16), "Pan16");
    EXPECT_EQ(proc->mValueTreeState.state.getType().toString(), "AVTS");
    // The host parameters start at 0 dB whatever the kit holds.
    EXPECT_EQ(float(proc->mParam->mInst[15]->mLevel), -75.0f);
}

TEST_F(Processor, FixedAnswers)
{
    EXPECT_EQ(proc->getName(), "Korvo-PLG");
    EXPECT_TRUE(proc->acceptsMidi());
    EXPECT_FALSE(proc->producesMidi());
    EXPECT_FALSE(proc->isMidiEffect());
    EXPECT_TRUE(proc->hasEditor());
    EXPECT_EQ(proc->getTailLengthSeconds(), 0.0);
    EXPECT_EQ(proc->getNumPrograms(), 1);
    EXPECT_EQ(proc->getCurrentProgram(), 0);
    EXPECT_EQ(proc->getProgramName(0), "");
    EXPECT_EQ(proc->getTotalNumInputChannels(), 0);
    EXPECT_EQ(proc->getTotalNumOutputChannels(), 2);
    EXPECT_EQ(proc->getBus(false, 0)->getName(), "Output");
}

TEST_F(Processor, ListenersDriveTheModelOneWay)
{
    ChangeRecorder recorder(*proc->mParam->mNotify);
    // The model has changed by the time setHost returns. Host 76 is -6 dB and host 0 is -100 dB in
    // the model, though that parameter's text shows -Inf.
    setHost("Lvl16", 76);
    setHost("Lvl01", 0);
    setHost("Pan03", 65);
    EXPECT_EQ(float(proc->mParam->mInst[15]->mLevel), -6.0f);
    EXPECT_EQ(float(proc->mParam->mInst[0]->mLevel), -100.0f);
    EXPECT_EQ(int(proc->mParam->mInst[2]->mPan), 65);
    // The change code is posted later, from the message thread.
    EXPECT_TRUE(runMessageLoopUntil([&] { return !recorder.codes.empty(); }));
    EXPECT_EQ(recorder.codes.back(), ParamterNotify::chg_inst);
    EXPECT_TRUE(recorder.allOnMessageThread);

    // Values outside the ranges, as a host might send them past the parameter.
    KorvoplgAudioProcessor::LevelParameterListener level(proc.get());
    KorvoplgAudioProcessor::PanParameterListener pan(proc.get());
    // Levels clamp: above 100 gives 0 dB, and below 0 or NaN gives -100 dB. 41.9 truncates to 41,
    // which is -23.5 dB, rather than rounding to 42.
    level.parameterChanged("Lvl02", 150.0f);
    EXPECT_EQ(float(proc->mParam->mInst[1]->mLevel), 0.0f);
    level.parameterChanged("Lvl02", -3.0f);
    EXPECT_EQ(float(proc->mParam->mInst[1]->mLevel), -100.0f);
    level.parameterChanged("Lvl02", std::nanf(""));
    EXPECT_EQ(float(proc->mParam->mInst[1]->mLevel), -100.0f);
    level.parameterChanged("Lvl02", 41.9f); // truncated
    EXPECT_EQ(float(proc->mParam->mInst[1]->mLevel), -23.5f);
    pan.parameterChanged("Pan02", 300.0f);
    // Unlike a level, -1 does not clamp to 0: after 300 and then -1, the pan reads 64.
    pan.parameterChanged("Pan02", -1.0f);
    EXPECT_EQ(int(proc->mParam->mInst[1]->mPan), 64);
    pan.parameterChanged("Pan02", 127.0f);
    EXPECT_EQ(int(proc->mParam->mInst[1]->mPan), 127);
    pan.parameterChanged("Lvl02", 3.0f); // not a pan identifier
    EXPECT_EQ(int(proc->mParam->mInst[1]->mPan), 127);

    // The model never writes back to the host parameters.
    proc->mParam->mInst[4]->setLevel(-30.0f);
    EXPECT_EQ(dynamic_cast<juce::AudioParameterInt*>(param("Lvl05"))->get(), 100);
}

TEST_F(Processor, StateRoundTripAndRejections)
{
    setHost("Lvl03", 50);
    proc->mParam->mInst[2]->setName("Rim");
    juce::MemoryBlock state;
    proc->getStateInformation(state);
    // The framework's wrapper and ours agree byte for byte.
    juce::MemoryBlock ours;
    ParameterDocument::writeBlock(*proc->mParam, ours);
    EXPECT_EQ(state, ours);

    KorvoplgAudioProcessor fresh;
    // A new processor restores the kit from the block and gives back the same bytes.
    fresh.setStateInformation(state.getData(), int(state.getSize()));
    juce::MemoryBlock again;
    fresh.getStateInformation(again);
    EXPECT_EQ(again, state);
    EXPECT_EQ(fresh.mParam->mInst[2]->mName, "Rim");
    // Only the model is restored; the host parameter keeps its value.
    EXPECT_EQ(
        dynamic_cast<juce::AudioParameterInt*>(fresh.mValueTreeState.getParameter("Lvl03"))->get(),
        100);

    auto doc = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize()));
    ASSERT_NE(doc, nullptr);
    // The name change marks which block was applied. The edited document is then saved once with a
    // lower-case root and once with a foreign one.
    doc->getChildByName("mInst1")->getChildByName("mName")->deleteAllChildElements();
    doc->getChildByName("mInst1")->getChildByName("mName")->addTextElement("Lower");
    doc->setTagName("zivivivedivev");
    juce::MemoryBlock lower;
    juce::AudioProcessor::copyXmlToBinary(*doc, lower);
    doc->setTagName("Other");
    juce::MemoryBlock other;
    juce::AudioProcessor::copyXmlToBinary(*doc, other);

    KorvoplgAudioProcessor target;
    juce::MemoryBlock before;
    target.getStateInformation(before);
    // None of these four calls changes the state: a foreign root, a block cut to its first 8
    // bytes, a negative size and null data.
    target.setStateInformation(other.getData(), int(other.getSize()));
    target.setStateInformation(state.getData(), 8);
    target.setStateInformation(state.getData(), -1);
    target.setStateInformation(nullptr, 100);
    juce::MemoryBlock after;
    target.getStateInformation(after);
    EXPECT_EQ(after, before);
    // A root tag that differs only in case is accepted, as it is for parameter files.
    target.setStateInformation(lower.getData(), int(lower.getSize()));
    EXPECT_EQ(target.mParam->mInst[0]->mName, "Lower");
}

TEST_F(Processor, BusLayouts)
{
    juce::AudioProcessor::BusesLayout layout;
    for (const auto& set : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()}) {
        layout.outputBuses = {set};
        // Mono and stereo outputs are accepted, while 5.1 and quadraphonic outputs are refused.
        EXPECT_TRUE(proc->checkBusesLayoutSupported(layout)) << set.getDescription();
    }
    for (const auto& set :
         {juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::quadraphonic()}) {
        layout.outputBuses = {set};
        EXPECT_FALSE(proc->checkBusesLayoutSupported(layout)) << set.getDescription();
    }
}

TEST_F(Processor, NotesStartAtTheirSampleInTheBlock)
{
    proc->prepareToPlay(44100.0, 64);
    const auto out = render(35, 10, 64, 100);
    // Samples before the note's offset are exactly zero, so the note is not moved to the start of
    // the block.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[size_t(i)], 0.0f) << i;
    const std::vector<float> onset(out.begin() + 10, out.begin() + 20);
    EXPECT_GT(peak(onset), 0.0f); // sounding within its first samples
    EXPECT_GT(peak(out, 10), 1e-3f);
}

// The oscillators' tables are built while the program loads (each test runs in a process of
// its own), before the first processor: the first note's render builds nothing.
class ProcessorAfterLoad : public Processor
{
protected:
    void SetUp() override
    {
        // The count is read before Processor::SetUp makes the processor, so a value of 1 means the
        // tables were built once at program load.
        buildsBeforeProcessor = gWaveTableBuilds();
        Processor::SetUp();
    }
    int buildsBeforeProcessor = -1;
};

TEST_F(ProcessorAfterLoad, WaveTablesExistBeforeTheFirstProcessorAndAreNeverRebuilt)
{
    EXPECT_EQ(buildsBeforeProcessor, 1);
    proc->prepareToPlay(44100.0, 64);
    EXPECT_GT(peak(render(35, 0, 64, 40)), 1e-3f);
    // Neither preparing nor rendering built the tables again.
    EXPECT_EQ(gWaveTableBuilds(), 1);
}

TEST_F(Processor, LevelParameterMakesTheNextNoteQuieter)
{
    // Low levels, so the voice's clipping stays out of the way: -24 dB, then -30 dB.
    proc->prepareToPlay(44100.0, 512);
    setHost("Lvl01", 40);
    // Level 40 is -24 dB and 34 is -30 dB, 6 dB apart. So the peak ratio should be 10^(-6/20),
    // about 0.501, within 0.01.
    const float reference = peak(render(35, 0, 512, 40));
    // A new processor is made so the second note starts from a fresh voice, not from the first
    // note's tail.
    proc = std::make_unique<KorvoplgAudioProcessor>();
    proc->prepareToPlay(44100.0, 512);
    setHost("Lvl01", 34);
    const float reduced = peak(render(35, 0, 512, 40));
    ASSERT_GT(reference, 1e-3f);
    // Below 0.99 the reference has not reached clipping, so the ratio measures the level alone.
    ASSERT_LT(reference, 0.99f);
    EXPECT_NEAR(reduced / reference, std::pow(10.0f, -6.0f / 20.0f), 0.01);
}

TEST_F(Processor, BlockLargerThanPreparedStaysFinite)
{
    proc->prepareToPlay(96000.0, 64);
    // Blocks of 4096 at 96 kHz go far past the 64 the processor was prepared for.
    juce::AudioBuffer<float> big(2, 4096);
    juce::MidiBuffer midi;
    // The note starts at sample 3000 of the first block. The MIDI is cleared after that block, so
    // later blocks carry no events.
    midi.addEvent(juce::MidiMessage::noteOn(10, 35, juce::uint8(127)), 3000);
    for (int b = 0; b < 4; ++b) {
        proc->processBlock(big, midi);
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_TRUE(std::isfinite(big.getSample(c, i)));
    }
    // After four blocks, 16384 samples in all, the last block still holds sound.
    EXPECT_GT(big.getMagnitude(0, 4096), 0.0f);
}

TEST_F(Processor, NoInstrumentPlaysNote36)
{
    proc->prepareToPlay(44100.0, 64);
    // Note 35 sounds in the other tests, but 36 maps to no instrument of the default kit and must
    // stay fully silent for 100 blocks.
    EXPECT_EQ(peak(render(36, 0, 64, 100)), 0.0f);
}

TEST_F(Processor, EventsBeyondTheBlockAndMonoOutput)
{
    proc->prepareToPlay(48000.0, 32);
    juce::AudioBuffer<float> buffer(2, 32);
    juce::MidiBuffer midi;
    // Offset 500 lies past the 32-sample block, and this note is on MIDI channel 1, not 10.
    midi.addEvent(juce::MidiMessage::noteOn(1, 35, juce::uint8(127)), 500);
    proc->processBlock(buffer, midi);
    // Taken to the last sample of the block: it sounds from there.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(buffer.getSample(0, i), 0.0f);

    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses = {juce::AudioChannelSet::mono()};
    auto monoProc = std::make_unique<KorvoplgAudioProcessor>();
    // The processor accepts a mono layout and then renders into a single-channel buffer.
    ASSERT_TRUE(monoProc->setBusesLayout(mono));
    monoProc->prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> one(1, 256);
    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 35, juce::uint8(127)), 0);
    float m = 0.0f;
    for (int b = 0; b < 20; ++b) {
        monoProc->processBlock(one, notes);
        notes.clear();
        m = std::max(m, one.getMagnitude(0, 0, 256));
    }
    EXPECT_GT(m, 1e-4f);
}

TEST_F(Processor, PreparationIgnoresBadValuesOneByOne)
{
    // Sample rate and block length are checked separately: a bad value is dropped and the other is
    // still taken. NaN keeps 96000 but takes 256; block 0 keeps 256 but takes 48000; -1 and -5 are
    // both dropped; and an infinite rate is dropped while 64 is taken.
    proc->prepareToPlay(96000.0, 128);
    proc->prepareToPlay(std::nan(""), 256);
    EXPECT_EQ(proc->mDrum->GetSamplerate(), 96000.0);
    EXPECT_EQ(proc->mDrum->GetBlockLength(), 256);
    proc->prepareToPlay(48000.0, 0);
    EXPECT_EQ(proc->mDrum->GetSamplerate(), 48000.0);
    EXPECT_EQ(proc->mDrum->GetBlockLength(), 256);
    proc->prepareToPlay(-1.0, -5);
    proc->prepareToPlay(std::numeric_limits<double>::infinity(), 64);
    EXPECT_EQ(proc->mDrum->GetSamplerate(), 48000.0);
    EXPECT_EQ(proc->mDrum->GetBlockLength(), 64);
}

// Both channels of a note on the default kit's instrument 1, interleaved.
std::vector<float> renderStereo(KorvoplgAudioProcessor& p)
{
    // Renders 40 blocks of 256 at 44.1 kHz, with note 35 on MIDI channel 10 at velocity 100 in the
    // first block. The result alternates left and right samples, 20480 values in all.
    constexpr int size = 256;
    p.prepareToPlay(44100.0, size);
    juce::AudioBuffer<float> buffer(2, size);
    std::vector<float> out;
    for (int b = 0; b < 40; ++b) {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(10, 35, juce::uint8(100)), 0);
        p.processBlock(buffer, midi);
        for (int i = 0; i < size; ++i) {
            out.push_back(buffer.getSample(0, i));
            out.push_back(buffer.getSample(1, i));
        }
    }
    return out;
}

// Levels and pans that a document holds beyond their ranges play as the range's ends,
// whether the document comes as host state or as a parameter file.
TEST_F(Processor, OutOfRangeLevelsAndPansPlayAsTheirEnds)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> path; // below mInst1
        const char* outside;
        const char* end;
    };
    // Instrument levels end at 0 and -100, partial levels at 100 and -100, and pans of both at 127
    // and 0. NaN takes the low end.
    const Case cases[] = {
        {"instrument level above", {"mLevel"}, "200", "0"},
        {"instrument level not a number", {"mLevel"}, "nan", "-100"},
        {"instrument level below", {"mLevel"}, "-1e9", "-100"},
        {"instrument pan above", {"mPan"}, "300", "127"},
        {"instrument pan below", {"mPan"}, "-64", "0"},
        {"partial pan above", {"mPartial1", "mPan"}, "300", "127"},
        {"partial pan below", {"mPartial2", "mPan"}, "-99999999999", "0"},
        {"partial level above", {"mPartial1", "mLevel"}, "250", "100"},
        {"partial level not a number", {"mPartial1", "mLevel"}, "nan", "-100"},
    };
    juce::MemoryBlock fresh;
    proc->getStateInformation(fresh);
    // Each call starts from the fresh default state and replaces the text of the one element
    // reached by walking c.path below mInst1.
    const auto stateWith = [&](const Case& c, const char* text) {
        auto doc = juce::AudioProcessor::getXmlFromBinary(fresh.getData(), int(fresh.getSize()));
        juce::XmlElement* e = doc->getChildByName("mInst1");
        for (const char* tag : c.path)
            e = e->getChildByName(tag);
        e->deleteAllChildElements();
        e->addTextElement(text);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary(*doc, state);
        return state;
    };
    const juce::File file = tempHome.getChildFile("outside.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New processors are made for each case so nothing carries over. The end value gives the
        // reference that both loads must match sample for sample.
        KorvoplgAudioProcessor atEnd;
        const juce::MemoryBlock endState = stateWith(c, c.end);
        atEnd.setStateInformation(endState.getData(), int(endState.getSize()));
        const std::vector<float> expected = renderStereo(atEnd);

        const juce::MemoryBlock outside = stateWith(c, c.outside);
        KorvoplgAudioProcessor fromHost;
        fromHost.setStateInformation(outside.getData(), int(outside.getSize()));
        EXPECT_EQ(renderStereo(fromHost), expected) << "host state";

        // The same block, written as a parameter file, must load and play like the host state.
        ASSERT_TRUE(file.replaceWithData(outside.getData(), outside.getSize()));
        KorvoplgAudioProcessor fromFile;
        ASSERT_EQ(fromFile.mParam->mFileUtil->loadFromFile(file),
                  ParamFileUtil::LoadResult::loaded);
        EXPECT_EQ(renderStereo(fromFile), expected) << "parameter file";
    }
}

} // namespace
} // namespace korvo::plg::test
