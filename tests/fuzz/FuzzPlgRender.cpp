/*
 * Drives a fresh processor through a session coded in the input bytes: an optional mono layout, a
 * prepare, then commands chosen by a byte mod 4, where two of the four render a block with random
 * MIDI, one changes a host parameter and one prepares again. Bytes reads front to back and yields
 * zeros once exhausted, so any input decodes to a complete session. Once the input runs out or the
 * frame cap is reached, the processor must still play note 35 from the default kit.
 */
#include "FuzzEntryPoints.h"
#include "FuzzProcessorSupport.h"

#include <cstring>

namespace {

using korvo::fuzz::plg::KorvoplgAudioProcessor;

// Reads the input front to back; past its end every read gives 0.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool empty() const { return mPos >= mSize; }
    std::uint8_t u8() { return mPos < mSize ? mData[mPos++] : 0; }
    std::uint16_t u16() { return std::uint16_t(u8() | (u8() << 8)); }
    std::uint32_t u32() { return std::uint32_t(u16()) | (std::uint32_t(u16()) << 16); }

    // A host value: one of the awkward ones, or any float bit pattern.
    float hostValue()
    {
        static const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::denorm_min(),
                                        -std::numeric_limits<float>::denorm_min(),
                                        std::numeric_limits<float>::max(),
                                        std::numeric_limits<float>::lowest(),
                                        -1.0f,
                                        0.0f,
                                        0.5f,
                                        1.0f,
                                        1.0001f,
                                        64.0f,
                                        100.0f,
                                        127.0f,
                                        128.0f,
                                        1e9f,
                                        -1e9f};
        // One byte picks the value: 0 to 17 index the 18 entries above (3 gives denorm_min); any
        // other byte reads four more bytes as the float's raw bits, so NaN payloads and denormals
        // also occur.
        const std::uint8_t pick = u8();
        if (pick < sizeof special / sizeof special[0])
            return special[pick];
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

constexpr int kMaxBlock = 4096;
// Bounds the frames rendered per input; checked only between commands.
constexpr int kMaxFramesPerInput = 1 << 16;
constexpr int kMaxEventsPerBlock = 32;

void prepare(KorvoplgAudioProcessor& proc, Bytes& in)
{
    // The modulo spans 169951 values, so rates run from 22050 to 192000 Hz: 0 gives 22050, 169950
    // gives 192000.
    const double rate = 22050.0 + double(in.u32() % (192000u - 22050u + 1u));
    proc.prepareToPlay(rate, 1 + in.u16() % kMaxBlock);
}

// One block: its size, then events at positions inside and just past it, each 1 to 4 bytes.
void block(KorvoplgAudioProcessor& proc, Bytes& in, int& framesLeft)
{
    const int size = 1 + in.u16() % kMaxBlock;
    juce::MidiBuffer midi;
    const int events = in.u8() % (kMaxEventsPerBlock + 1);
    for (int e = 0; e < events; ++e) {
        // Positions run from 0 to size+7, so some events fall up to 8 samples past the block.
        const int position = in.u16() % (size + 8);
        std::uint8_t bytes[4];
        // One to four arbitrary bytes, not necessarily a well-formed MIDI message.
        const int length = 1 + in.u8() % 4;
        for (int i = 0; i < length; ++i)
            bytes[i] = in.u8();
        midi.addEvent(bytes, length, position);
    }
    juce::AudioBuffer<float> buffer(proc.getTotalNumOutputChannels(), size);
    korvo::fuzz::plg::renderBlock(proc, buffer, midi);
    // Counted after the block, so the last block may overshoot the cap.
    framesLeft -= size;
}

// A host parameter change: through the parameter as a host sets it (normalised), or a raw
// value handed to the listeners as the value tree would hand it on.
void hostValue(KorvoplgAudioProcessor& proc, Bytes& in)
{
    // Each instrument owns two indices, even for its level and odd for its pan, and n is 1-based:
    // index 5 is instrument 3's pan.
    const int index = in.u8() % (2 * KorvoplgAudioProcessor::numInsts);
    const bool raw = (in.u8() & 1) != 0;
    const float value = in.hostValue();
    const int n = index / 2 + 1;
    const bool level = index % 2 == 0;
    if (!raw) {
        auto* p = proc.mValueTreeState.getParameter(level ? KorvoplgAudioProcessor::getLevelId(n)
                                                          : KorvoplgAudioProcessor::getPanId(n));
        p->setValueNotifyingHost(value);
    } else if (level) {
        // Raw values skip the parameter's normalisation and go as they are to a listener made just
        // for this call.
        KorvoplgAudioProcessor::LevelParameterListener(&proc).parameterChanged(
            KorvoplgAudioProcessor::getLevelId(n), value);
    } else {
        KorvoplgAudioProcessor::PanParameterListener(&proc).parameterChanged(
            KorvoplgAudioProcessor::getPanId(n), value);
    }
}

} // namespace

int korvoFuzzPlgRender(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    auto proc = korvo::fuzz::plg::makeProcessor();
    // Low bit of the first byte: a set bit switches output bus 0 to mono, which the processor must
    // accept.
    if ((in.u8() & 1) != 0) {
        auto layout = proc->getBusesLayout();
        layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
        KORVO_FUZZ_CHECK(proc->setBusesLayout(layout));
    }
    prepare(*proc, in);
    int framesLeft = kMaxFramesPerInput;
    while (!in.empty() && framesLeft > 0) {
        switch (in.u8() % 4) {
        case 0:
        case 1:
            block(*proc, in, framesLeft);
            break;
        case 2:
            hostValue(*proc, in);
            break;
        default:
            prepare(*proc, in);
            break;
        }
    }
    korvo::fuzz::plg::checkPlaysNote35(*proc);
    // The processor is destroyed before the queue is drained, so the messages it posted find it
    // gone.
    proc.reset();
    korvo::fuzz::plg::drainMessages();
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_plg_render, korvoFuzzPlgRender)
