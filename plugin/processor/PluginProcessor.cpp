/*
 * Connects the host to the drum engine. It builds a level and a pan parameter for each instrument,
 * fills a model with the default kit and the stored settings, and renders each block in pieces
 * split at MIDI event positions. Host changes reach listeners that only store into the
 * instrument's atomics and raise mHostChanged. A message-thread timer turns that flag into at most
 * one chg_inst post per interval. State goes out and comes back through ParameterDocument. The
 * listeners are registered before mParam is assigned, and the destructor stops the timer and
 * detaches the listeners before freeing the model and the engine.
 */
#include "plugin/processor/PluginProcessor.h"

#include "plugin/editor/PluginEditor.h"
#include "plugin/processor/DefaultKit.h"
#include "plugin/processor/HostParameterText.h"
#include "plugin/processor/ParamFileUtil.h"
#include "plugin/processor/ParameterDocument.h"

#include <cmath>

namespace korvo::plg {

namespace {

// This is the timer's poll period: any number of host changes within it yields one chg_inst post.
constexpr int kPostIntervalMs = 30;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Each instrument n gets two version-1 integer parameters: level 0..levelMax with default 100
    // and pan 0..panMax with default 64. HostParameterText converts both to and from text.
    for (int n = 1; n <= KorvoParameter::numInsts; ++n) {
        layout.add(std::make_unique<juce::AudioParameterInt>(
            juce::ParameterID{KorvoplgAudioProcessor::getLevelId(n), 1}, "Level" + juce::String(n),
            0, HostParameterText::levelMax, 100,
            juce::AudioParameterIntAttributes()
                .withLabel("level")
                .withStringFromValueFunction(
                    [](int v, int) { return HostParameterText::levelToText(v); })
                .withValueFromStringFunction(
                    [](const juce::String& t) { return HostParameterText::levelFromText(t); })));
        layout.add(std::make_unique<juce::AudioParameterInt>(
            juce::ParameterID{KorvoplgAudioProcessor::getPanId(n), 1}, "Pan" + juce::String(n), 0,
            HostParameterText::panMax, 64,
            juce::AudioParameterIntAttributes()
                .withLabel("pan")
                .withStringFromValueFunction(
                    [](int v, int) { return HostParameterText::panToText(v); })
                .withValueFromStringFunction(
                    [](const juce::String& t) { return HostParameterText::panFromText(t); })));
    }
    return layout;
}

// The host value truncated to an int, kept inside what the rules below can tell apart
// (and out of the undefined conversions of huge or NaN floats). false for NaN.
bool truncateHostValue(float value, int& out)
{
    if (std::isnan(value))
        return false;
    // The clamp keeps the float-to-int conversion defined for huge values while leaving
    // out-of-range ones recognisable. For example, 63.9 becomes 63, and -5.7 becomes -1, which the
    // level listener maps to -100 dB and the pan listener skips.
    out = int(juce::jlimit(-1.0f, 1000.0f, value));
    return true;
}

} // namespace

// ---- listeners -----------------------------------------------------------------------

KorvoplgAudioProcessor::LevelParameterListener::LevelParameterListener(
    KorvoplgAudioProcessor* processor)
    : mProcessor(processor)
{
}

KorvoplgAudioProcessor::LevelParameterListener::~LevelParameterListener() = default;

void KorvoplgAudioProcessor::LevelParameterListener::parameterChanged(
    const juce::String& parameterID, float newValue)
{
    // The listeners are added in the constructor before mParam is set, so a null model means there
    // is nothing to update yet.
    KorvoParameter* param = mProcessor->mParam;
    int v;
    if (param == nullptr || !truncateHostValue(newValue, v))
        return;
    // The comparison uses the prebuilt identifiers, so this audio-thread callback allocates
    // nothing; the loop runs on after a match.
    for (int n = 1; n <= numInsts; ++n) {
        if (parameterID != mProcessor->mLevelIds[size_t(n - 1)])
            continue;
        // Positions below 0 give -100 dB, positions above 100 give 0 dB (so the clamp ceiling of
        // 1000 lands on 0 dB), and the rest go through prmKnobToDb.
        const float db = v < 0 ? -100.0f : (v > 100 ? 0.0f : KorvoParameter::prmKnobToDb[v]);
        // The level setter's rules (range, compare first), without its post: the post
        // happens on the message thread.
        auto& level = param->mInst[n - 1]->mLevel;
        // A NaN dB fails both range comparisons. Storing only on a real change means repeated
        // identical automation raises no flag.
        if (db >= -100.0f && db <= 0.0f && level.load() != db) {
            level = db;
            // This release pairs with the timer's acquire exchange, so the poster that sees the
            // flag also sees the new level.
            mProcessor->mHostChanged.store(true, std::memory_order_release);
        }
    }
}

KorvoplgAudioProcessor::PanParameterListener::PanParameterListener(
    KorvoplgAudioProcessor* processor)
    : mProcessor(processor)
{
}

KorvoplgAudioProcessor::PanParameterListener::~PanParameterListener() = default;

void KorvoplgAudioProcessor::PanParameterListener::parameterChanged(const juce::String& parameterID,
                                                                    float newValue)
{
    KorvoParameter* param = mProcessor->mParam;
    int v;
    if (param == nullptr || !truncateHostValue(newValue, v))
        return;
    for (int n = 1; n <= numInsts; ++n) {
        if (parameterID != mProcessor->mPanIds[size_t(n - 1)])
            continue;
        // Unlike level, a pan outside 0..127 is skipped rather than mapped to an end value.
        if (v < 0 || v > 127)
            continue;
        auto& pan = param->mInst[n - 1]->mPan;
        // Comparing first keeps unchanged automation from raising the flag and causing a redundant
        // chg_inst post.
        if (pan.load() != v) {
            pan = v;
            mProcessor->mHostChanged.store(true, std::memory_order_release);
        }
    }
}

// ---- change poster -------------------------------------------------------------------

KorvoplgAudioProcessor::HostChangePoster::HostChangePoster(KorvoplgAudioProcessor& owner)
    : mOwner(owner)
{
    // Timer callbacks run on the message thread, which is where the post must happen.
    startTimer(kPostIntervalMs);
}

KorvoplgAudioProcessor::HostChangePoster::~HostChangePoster()
{
    // The timer is stopped explicitly before the poster goes away, so no callback reaches mOwner
    // during teardown.
    stopTimer();
}

void KorvoplgAudioProcessor::HostChangePoster::timerCallback()
{
    // exchange reads and clears the flag in one step, so a change raised after this point stays
    // set for the next tick. Without a model, nothing is posted.
    if (mOwner.mHostChanged.exchange(false, std::memory_order_acq_rel) && mOwner.mParam != nullptr)
        mOwner.mParam->mNotify->post(ParamterNotify::chg_inst);
}

// ---- processor -----------------------------------------------------------------------

juce::String KorvoplgAudioProcessor::getLevelId(int n)
{
    // The number is zero-padded to two digits: n = 3 gives "Lvl03" and n = 16 gives "Lvl16". These
    // strings are the parameter IDs hosts see, so changing the format changes them.
    return juce::String::formatted("Lvl%02d", n);
}

juce::String KorvoplgAudioProcessor::getPanId(int n)
{
    return juce::String::formatted("Pan%02d", n);
}

KorvoplgAudioProcessor::KorvoplgAudioProcessor()
    : juce::AudioProcessor(
          BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      mValueTreeState(*this, nullptr, "AVTS", createParameterLayout()), mParam(nullptr),
      mDrum(nullptr)
{
    // The IDs are cached before any listener is registered, because the listeners compare against
    // them.
    for (int n = 1; n <= numInsts; ++n) {
        mLevelIds[size_t(n - 1)] = getLevelId(n);
        mPanIds[size_t(n - 1)] = getPanId(n);
    }
    // mListeners holds level then pan for each instrument, and the destructor relies on that
    // layout: for n = 2 the level listener is at index 2 and the pan listener at index 3.
    for (int n = 1; n <= numInsts; ++n) {
        auto level = std::make_unique<LevelParameterListener>(this);
        mValueTreeState.addParameterListener(mLevelIds[size_t(n - 1)], level.get());
        mListeners.push_back(std::move(level));
        auto pan = std::make_unique<PanParameterListener>(this);
        mValueTreeState.addParameterListener(mPanIds[size_t(n - 1)], pan.get());
        mListeners.push_back(std::move(pan));
    }

    // The model is filled with the defaults and the stored settings before mParam publishes it to
    // the listeners.
    auto* param = new KorvoParameter();
    DefaultKit::apply(*param);
    ParamFileUtil::openSettings(*param);
    mParam = param;

    // 44100 Hz until the host prepares it; links itself to the model.
    mDrum = new SndDrum(mParam);
    // The poster is created last, once mParam is set, since its callback reads the model.
    mPoster = std::make_unique<HostChangePoster>(*this);
}

KorvoplgAudioProcessor::~KorvoplgAudioProcessor()
{
    // The order matters: the timer goes first, then the listeners are detached, and only then are
    // the model and engine freed, because both the timer and the listeners read mParam.
    mPoster.reset();
    for (int n = 1; n <= numInsts; ++n) {
        mValueTreeState.removeParameterListener(mLevelIds[size_t(n - 1)],
                                                mListeners[size_t(2 * (n - 1))].get());
        mValueTreeState.removeParameterListener(mPanIds[size_t(n - 1)],
                                                mListeners[size_t(2 * (n - 1) + 1)].get());
    }
    KorvoParameter* param = mParam;
    // mParam is cleared before the delete, so any reader of the pointer sees null rather than a
    // freed model.
    mParam = nullptr;
    delete param;
    delete mDrum;
    mDrum = nullptr;
}

const juce::String KorvoplgAudioProcessor::getName() const
{
    return "Korvo-PLG";
}

void KorvoplgAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    // The engine ignores a rate or a block size that is not positive (or not finite) on
    // its own, and keeps the other.
    mDrum->Prepare(sampleRate, samplesPerBlock);
}

void KorvoplgAudioProcessor::releaseResources() {}

void KorvoplgAudioProcessor::renderPiece(float* left, float* right, int start, int count)
{
    // The engine is given the piece length before generating. With no left channel nothing is
    // rendered, and a mono layout passes a null right pointer.
    mDrum->m_renderLength = count;
    if (left != nullptr)
        mDrum->Generate(left + start, right != nullptr ? right + start : nullptr, count);
}

void KorvoplgAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    // The buffer is cleared first, so channels the engine never writes, such as any beyond the
    // second, stay silent.
    buffer.clear();

    const int channels = buffer.getNumChannels();
    float* left = channels > 0 ? buffer.getWritePointer(0) : nullptr;
    // A right channel is rendered only when the main bus is stereo; a mono bus gets channel 0
    // alone.
    float* right =
        (channels > 1 && getMainBusNumOutputChannels() > 1) ? buffer.getWritePointer(1) : nullptr;

    // reached is the first sample not yet rendered, and audio up to each event is rendered before
    // the event is applied. In a 512-sample block with events at 0, 100 and 100, the first event
    // is applied at once, samples 0..99 are rendered, both later events are applied, and 100..511
    // are rendered.
    int reached = 0;
    for (const auto event : midi) {
        // Positions outside the block are taken to its nearest sample.
        const int position = juce::jlimit(0, juce::jmax(numSamples - 1, 0), event.samplePosition);
        if (position > reached) {
            renderPiece(left, right, reached, position - reached);
            reached = position;
        }
        mDrum->MidiIn(event.data, event.numBytes);
    }
    if (numSamples > reached)
        renderPiece(left, right, reached, numSamples - reached);
}

double KorvoplgAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool KorvoplgAudioProcessor::acceptsMidi() const
{
    return true;
}

bool KorvoplgAudioProcessor::producesMidi() const
{
    return false;
}

bool KorvoplgAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* KorvoplgAudioProcessor::createEditor()
{
    return new KorvoplgAudioProcessorEditor(*this, mValueTreeState);
}

bool KorvoplgAudioProcessor::hasEditor() const
{
    return true;
}

int KorvoplgAudioProcessor::getNumPrograms()
{
    // There is a single unnamed program, and the program-change calls below do nothing.
    return 1;
}

int KorvoplgAudioProcessor::getCurrentProgram()
{
    return 0;
}

void KorvoplgAudioProcessor::setCurrentProgram(int) {}

const juce::String KorvoplgAudioProcessor::getProgramName(int)
{
    return {};
}

void KorvoplgAudioProcessor::changeProgramName(int, const juce::String&) {}

void KorvoplgAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // The bytes copyXmlToBinary makes of the root with the model's document below it,
    // written without building the tree.
    ParameterDocument::writeBlock(*mParam, destData);
}

void KorvoplgAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Outside input: anything that does not decode to our root, or that the document
    // limits refuse, is ignored silently.
    if (data == nullptr || sizeInBytes <= 0)
        return;
    std::unique_ptr<juce::XmlElement> xml;
    if (ParameterDocument::fromBinary(data, size_t(sizeInBytes), xml) !=
        ParameterDocument::Decode::ok)
        return;
    // The model changes only after both decoding and the root-tag check succeed, so a rejected
    // block leaves the current settings untouched.
    if (ParameterDocument::hasRootTag(*xml))
        ParameterDocument::setStateInformation(*mParam, *xml);
}

bool KorvoplgAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    // Only mono and stereo outputs are accepted, matching processBlock, which writes at most two
    // channels.
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

} // namespace korvo::plg
