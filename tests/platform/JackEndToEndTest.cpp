// End to end through a real JACK server with the dummy driver: the device layer opens the
// server's default output, a voice of the engine sounds through the application's render
// delegate, and a JACK client of the test records what arrives and checks its pitch and level.
// The device lists hold only clients with audio ports, and listing leaves no client behind.
#include "app/audio/RenderDelegate.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "platform/api/SettingsStore.h"
#include "platform/api/SystemLog.h"
#include "platform/audio/CAudioUtil.h"
#include "platform/juce/JuceAudioHardware.h"
#include "platform/midi/JackMidiPorts.h"
#include "tests/support/JackClients.h"
#include "tests/support/JackClose.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/MessageLoop.h"

#include <jack/jack.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Records one port into a buffer sized in advance (the process callback allocates nothing).
class Recorder
{
public:
    explicit Recorder(std::size_t frames) : m_samples(frames, 0.0f)
    {
        jack_status_t status{};
        m_client = jack_client_open("korvo-e2e-rec", JackNoStartServer, &status);
        if (!m_client)
            return;
        m_port = jack_port_register(m_client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &Recorder::process, this);
        m_closer.activate(m_client);
    }

    ~Recorder() { m_closer.close(m_client, "korvo-e2e-rec"); }

    bool ok() const { return m_client && m_port; }
    std::size_t recorded() const { return m_count.load(); }
    const std::vector<float>& samples() const { return m_samples; }

    // Connects every left output of our application's client to the recorder.
    int connectFrom(const char* pattern)
    {
        int connected = 0;
        if (const char** ports = jack_get_ports(m_client, pattern, nullptr, JackPortIsOutput)) {
            for (int i = 0; ports[i]; ++i)
                if (jack_connect(m_client, ports[i], jack_port_name(m_port)) == 0)
                    ++connected;
            jack_free(ports);
        }
        return connected;
    }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<Recorder*>(arg);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(self->m_port, n));
        std::size_t pos = self->m_count.load();
        for (jack_nframes_t j = 0; j < n && pos < self->m_samples.size(); ++j)
            self->m_samples[pos++] = in[j];
        self->m_count.store(pos);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    korvo::test::JackClientCloser m_closer;
    jack_port_t* m_port = nullptr;
    std::vector<float> m_samples;
    std::atomic<std::size_t> m_count{0};
};

constexpr int kSlot = 1;

void setSinglePoint(ControlPointList& list, double value)
{
    list.RemoveAll();
    list.AddPoint(1e-05, value, true, false);
}

// The engine as the application starts it, with slot kSlot a steady sine at note 69
// (440 Hz): partial 0 alone, flat envelopes that never end, every filter bypassed, centred.
void setUpEngineWithSineSlot()
{
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();
    KitLockGuard kit;
    VoiceParam& v = *gVoiceParam[kSlot];
    for (int k = 1; k < VoiceParam::NumOfPartial; ++k)
        v.m_partialParam[k].m_type = NOP;
    PartialParam& p = v.m_partialParam[0];
    p.m_type = SIN;
    p.gNoteNo = 69;
    p.m_detune = 0.0;
    p.m_partialLevel = 0.5;
    p.m_ampModSource = AMP_MOD_NONE;
    setSinglePoint(p.m_pitchEnv.m_controlPoints, 1.0);
    setSinglePoint(p.m_oscVcaParam.m_controlPoints, 1.0);
    setSinglePoint(p.m_vcaParam.m_envParam.m_controlPoints, 1.0);
    p.m_vcfParam.m_bThru = true;
    p.m_waveShaping.m_bThru = true;
    p.m_biquad1.m_bThru = true;
    p.m_biquad2.m_bThru = true;
    p.m_filterConnection = FC_SERIAL;
    v.m_voiceLevel = 1.0;
    v.m_voicePan = 0.5;
    gInstLevel[kSlot] = 1.0;
    gInstPan[kSlot] = 0.5;
}

// Fades every voice out and renders until the engine is idle again.
void drainEngine()
{
    gDrum.StopAll();
    std::vector<float> l(512), r(512);
    for (int i = 0; i < 1000 && gDrum.GetVoiceCount() > 0; ++i)
        RenderEngineBlock(512, l.data(), r.data());
    gDrum.DeleteFinishedVoices();
}

// The first frame of a recording above the noise floor; `count` when there is none.
std::size_t onsetOf(const std::vector<float>& s, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j)
        if (std::fabs(s[j]) > 1e-3f)
            return j;
    return count;
}

// Lets every recorder take in `after` frames past the first sound it hears, or fill (20 s at
// most), then stops the output and empties the engine. Counted from the sound, not from the
// recorder's start: however long the output takes to start on a loaded machine, the same
// stretch of the note is judged. The message loop turns meanwhile, as in the application:
// the JACK device follows its ports' connections there, and an output port it took for
// unconnected when it opened on a busy server stays silent until then.
void recordThenStop(CAudioUtil& util, std::initializer_list<const Recorder*> recorders,
                    std::size_t after)
{
    korvo::test::runMessageLoopUntil(
        [&] {
            return std::all_of(recorders.begin(), recorders.end(), [&](const Recorder* r) {
                const std::size_t n = r->recorded();
                return n >= r->samples().size() || onsetOf(r->samples(), n) + after <= n;
            });
        },
        20000);
    util.DeviceStop();
    util.setDelegate(nullptr);
    drainEngine();
}

// The recorder's first sound, and `after` frames past it recorded.
::testing::AssertionResult heardFor(const Recorder& r, std::size_t after)
{
    const std::size_t n = r.recorded();
    const std::size_t start = onsetOf(r.samples(), n);
    if (start == n)
        return ::testing::AssertionFailure() << "nothing arrived in " << n << " frames";
    if (start + after > n)
        return ::testing::AssertionFailure()
               << "the sound began at frame " << start << ", too late to judge";
    return ::testing::AssertionSuccess();
}

// The level as the median RMS of windows of 1024 frames, so that a cycle the dummy driver
// drops on a loaded machine spoils a window or two, not the result.
double levelOf(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    constexpr std::size_t kWindow = 1024;
    std::vector<double> rms;
    for (std::size_t w = from; w + kWindow <= to; w += kWindow) {
        double sum = 0;
        for (std::size_t j = w; j < w + kWindow; ++j)
            sum += double(s[j]) * s[j];
        rms.push_back(std::sqrt(sum / kWindow));
    }
    if (rms.empty())
        return 0.0;
    std::nth_element(rms.begin(), rms.begin() + rms.size() / 2, rms.end());
    return rms[rms.size() / 2];
}

// The pitch as the median of the single periods between rising zero crossings: a dropped
// cycle on a loaded machine (an xrun of the dummy driver) spoils one period, not the result.
double pitchOf(const std::vector<float>& s, std::size_t from, std::size_t to, double rate)
{
    std::vector<double> crossings;
    for (std::size_t j = from + 1; j < to; ++j)
        if (s[j - 1] < 0 && s[j] >= 0)
            crossings.push_back(static_cast<double>(j - 1) + s[j - 1] / (s[j - 1] - s[j]));
    if (crossings.size() < 3)
        return 0.0;
    std::vector<double> periods;
    for (std::size_t i = 1; i < crossings.size(); ++i)
        periods.push_back(crossings[i] - crossings[i - 1]);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return rate / periods[periods.size() / 2];
}

class JackEndToEnd : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(JackEndToEnd, ToneArrivesAtTheRightPitch)
{
    const int rate = GetParam();
    JackTestServer server("korvo-e2e-" + std::to_string(rate), rate);
    ASSERT_TRUE(server.ready()) << "jackd did not come up";
    juce::MessageManager::getInstance();

    setUpEngineWithSineSlot();
    // The level the engine itself renders for this voice, off the device: what must arrive.
    double engineLevel = 0;
    {
        std::vector<float> l(static_cast<std::size_t>(kEngineSampleRate) / 2), r(l.size());
        gDrum.StartVoice(kSlot, 127, false);
        RenderEngineBlock(static_cast<int>(l.size()), l.data(), r.data());
        drainEngine();
        engineLevel = levelOf(l, l.size() / 4, l.size());
    }
    ASSERT_GT(engineLevel, 0.05);
    ASSERT_LT(engineLevel, 0.75);

    korvo::CapturingLogSink log;
    korvo::ScopedLogSink logScope(log);
    {
        korvo::JuceAudioHardware hardware;
        korvo::MemorySettingsStore settings;
        CAudioUtil util(hardware, settings);
        ASSERT_NE(util.getOutDev(), nullptr);
        EXPECT_EQ(util.getOutDev()->name, "JACK: system"); // JACK's output while it runs
        EXPECT_EQ(util.getOutDev()->numOfCh, 2);

        EngineRenderDelegate delegate;
        util.setDelegate(&delegate);
        util.DeviceStart();
        ASSERT_EQ(util.getState(), 1) << log.text();
        Recorder recorder(static_cast<std::size_t>(rate) * 3);
        ASSERT_TRUE(recorder.ok());
        ASSERT_EQ(recorder.connectFrom("^Korvo[^:]*:out_1$"), 1);
        // The voice starts while the device runs, as an audition or a note from MIDI does.
        gDrum.StartVoice(kSlot, 127, false);

        // A second past the voice's start (and the resampler's latency): a clean 440 Hz at the
        // level the engine renders.
        const std::size_t skip = static_cast<std::size_t>(rate) / 10;
        const std::size_t span = static_cast<std::size_t>(rate);
        recordThenStop(util, {&recorder}, skip + span);
        ASSERT_TRUE(heardFor(recorder, skip + span));
        const auto& s = recorder.samples();
        const std::size_t from = onsetOf(s, recorder.recorded()) + skip;
        EXPECT_NEAR(pitchOf(s, from, from + span, rate), 440.0, 0.1);
        EXPECT_NEAR(levelOf(s, from, from + span), engineLevel, 0.05 * engineLevel);
    }
    const std::string expected = rate == 44100
                                     ? "Audio output at 44100 Hz\n"
                                     : "Audio output at 48000 Hz, resampled from the engine's "
                                       "44100 Hz\n";
    EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
    juce::MessageManager::deleteInstance();
}

INSTANTIATE_TEST_SUITE_P(Rates, JackEndToEnd, ::testing::Values(44100, 48000));

// The whole default kit struck at once at full velocity drives the engine's clip hard; on a
// 48000 Hz server the resampler comes after that clip, and what arrives must still lie in
// [-1, 1] on both channels.
TEST(JackFullScale, TheWholeKitAtOnceStaysWithinFullScaleAt48000)
{
    constexpr int rate = 48000;
    JackTestServer server("korvo-e2e-full", rate);
    ASSERT_TRUE(server.ready()) << "jackd did not come up";
    juce::MessageManager::getInstance();
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();

    korvo::CapturingLogSink log;
    korvo::ScopedLogSink logScope(log);
    {
        korvo::JuceAudioHardware hardware;
        korvo::MemorySettingsStore settings;
        CAudioUtil util(hardware, settings);
        EngineRenderDelegate delegate;
        util.setDelegate(&delegate);
        util.DeviceStart();
        ASSERT_EQ(util.getState(), 1) << log.text();
        Recorder left(rate * 3), right(rate * 3);
        ASSERT_TRUE(left.ok() && right.ok());
        ASSERT_EQ(left.connectFrom("^Korvo[^:]*:out_1$"), 1);
        ASSERT_EQ(right.connectFrom("^Korvo[^:]*:out_2$"), 1);
        for (int slot = 0; slot < 16; ++slot)
            gDrum.StartVoice(slot, 127, false);

        // The kit is loud for its first half second; a second from its start is judged.
        const std::size_t span = rate;
        recordThenStop(util, {&left, &right}, span);
        for (const Recorder* channel : {&left, &right}) {
            ASSERT_TRUE(heardFor(*channel, span));
            const auto& s = channel->samples();
            const std::size_t start = onsetOf(s, channel->recorded());
            const auto [low, high] =
                std::minmax_element(s.begin() + start, s.begin() + start + span);
            EXPECT_GE(*low, -1.0f);
            EXPECT_LE(*high, 1.0f);
            EXPECT_GT(std::max(-*low, *high), 0.9f); // the kit arrived, loud
        }
    }
    juce::MessageManager::deleteInstance();
}

namespace {

// A client of the test with the given ports, each (name, audio?, input?), in that order.
class PortClient
{
public:
    struct Port
    {
        const char* name;
        bool audio, input;
    };
    PortClient(const char* name, std::initializer_list<Port> ports)
    {
        m_client = jack_client_open(name, JackNoStartServer, nullptr);
        if (!m_client)
            return;
        for (const Port& p : ports)
            jack_port_register(m_client, p.name,
                               p.audio ? JACK_DEFAULT_AUDIO_TYPE : JACK_DEFAULT_MIDI_TYPE,
                               p.input ? JackPortIsInput : JackPortIsOutput, 0);
        m_closer.activate(m_client);
    }
    ~PortClient() { m_closer.close(m_client, "a port client of the test"); }
    jack_client_t* get() const { return m_client; }
    bool connected(const char* port) const
    {
        const jack_port_t* p = jack_port_by_name(m_client, port);
        return p != nullptr && jack_port_connected(p) > 0;
    }

private:
    jack_client_t* m_client = nullptr;
    korvo::test::JackClientCloser m_closer;
};

struct NoMidi : korvo::MidiPortsListener
{
    bool midiReceived(const uint8_t*, size_t) override { return false; }
    void midiWake() override {}
};

std::vector<std::string> jackNames(const std::vector<CAudioUtil::DevicePtr>& list)
{
    std::vector<std::string> names;
    for (const auto& d : list)
        if (d->name.rfind("JACK: ", 0) == 0)
            names.push_back(d->name);
    return names;
}

} // namespace

// Our MIDI client and a MIDI-only client are no audio devices; a client with MIDI and audio
// inputs is one with its audio ports alone as channels, played on those. Listing again, as
// the settings dialog does each time it opens, leaves no client of ours behind.
TEST(JackDevices, OnlyAudioPortsMakeDevicesAndListingLeavesNoClient)
{
    JackTestServer server("korvo-e2e-devices", 44100);
    ASSERT_TRUE(server.ready()) << "jackd did not come up";
    juce::MessageManager::getInstance();
    korvo::CapturingLogSink log;
    korvo::ScopedLogSink logScope(log);
    {
        NoMidi listener;
        std::string error;
        auto midi = korvo::JackMidiPorts::open(listener, error);
        ASSERT_NE(midi, nullptr) << error;
        PortClient midiOnly("Pads", {{"midi_in", false, true}});
        PortClient mixed("Mixer", {{"midi_in", false, true},
                                   {"in_1", true, true},
                                   {"in_2", true, true},
                                   {"midi_out", false, false}});
        ASSERT_NE(midiOnly.get(), nullptr);
        ASSERT_NE(mixed.get(), nullptr);

        korvo::JuceAudioHardware hardware;
        korvo::MemorySettingsStore settings;
        settings.setString("DEV_OUT_NAME", "JACK: Mixer");
        CAudioUtil util(hardware, settings);
        EXPECT_EQ(jackNames(util.getOutList()),
                  (std::vector<std::string>{"JACK: system", "JACK: Mixer"}));
        EXPECT_EQ(jackNames(util.getInList()), (std::vector<std::string>{"JACK: system"}));
        ASSERT_NE(util.getOutDev(), nullptr);
        ASSERT_EQ(util.getOutDev()->name, "JACK: Mixer");
        EXPECT_EQ(util.getOutDev()->numOfCh, 2);
        EXPECT_EQ(korvo::test::korvoAudioClients(mixed.get()), std::set<std::string>{});

        for (int opening = 0; opening < 3; ++opening) {
            util.DeviceStart();
            ASSERT_EQ(util.getState(), 1) << log.text();
            EXPECT_TRUE(mixed.connected("Mixer:in_1"));
            EXPECT_TRUE(mixed.connected("Mixer:in_2"));
            EXPECT_EQ(korvo::test::korvoAudioClients(mixed.get()), std::set<std::string>{"Korvo"});
            // The settings dialog's opening: output stopped, devices listed again.
            util.DeviceStop();
            util.makeDeviceList();
            EXPECT_EQ(jackNames(util.getOutList()),
                      (std::vector<std::string>{"JACK: system", "JACK: Mixer"}));
        }
        util.DeviceStart();
        EXPECT_EQ(korvo::test::jackClientsWithPorts(mixed.get()),
                  (std::set<std::string>{"system", "Pads", "Mixer", "MidiLib Client", "Korvo"}));
        EXPECT_EQ(korvo::test::korvoAudioClients(mixed.get()), std::set<std::string>{"Korvo"});
        util.DeviceStop();
        EXPECT_EQ(korvo::test::korvoAudioClients(mixed.get()), std::set<std::string>{});
    }
    juce::MessageManager::deleteInstance();
}
