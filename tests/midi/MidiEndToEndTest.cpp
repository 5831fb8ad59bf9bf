// End to end over the real MIDI services: a MIDI client of the test plays note 35 into
// "MidiLib-InPort" and slot 1 sounds; a level move leaves "MidiLib-OutPort" as controllers.
// JACK runs on a dummy-driver server started here; ALSA needs the machine's sequencer.
#include "app/midi/CMidiIn.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "platform/api/MainThread.h"
#include "platform/api/SystemLog.h"
#include "platform/midi/MidiLib.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include "tests/support/JackClose.h"
#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// What the main window does with the library's messages: three-byte ones go to the mapping.
class MappingDelegate : public korvo::MidiLibDelegate
{
public:
    void rxMidiData(const korvo::MidiPacket* packet) override
    {
        if (packet->length == 3)
            midiIn.OnMidi(packet->data[0], packet->data[1], packet->data[2]);
    }
    CMidiIn midiIn;
};

// Runs main-thread work until the condition holds or the time is up.
bool runMainThreadUntil(korvo::ManualMainThreadQueue& queue, const std::function<bool()>& done,
                        std::chrono::seconds timeout = std::chrono::seconds(10))
{
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        if (queue.drain() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int64_t indexOf(const std::vector<korvo::CportProperties>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_deviceName == name)
            return static_cast<int64_t>(i);
    return -1;
}

// Shared by both services: the library in place, the test's client reachable through
// send() and received().
class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        korvo::setMainThread(&queue);
        korvo::MidiLib::releaseSharedInstance();
        korvo::MidiLib::setPortsFactory(nullptr);
        InitKitModel();
        gMidiOmni = true;
        gMidiInCh = 9;
    }
    void TearDown() override
    {
        queue.drain();
        korvo::MidiLib::releaseSharedInstance();
        korvo::setMainThread(nullptr);
        unsetenv("KORVO_MIDI_API");
        gDrum.TruncateInstID(0);
        ResetKitModel();
        gMidiOmni = true;
        gMidiInCh = 9;
    }

    // Opens the library on the service and wires it to the test client's two ports.
    korvo::MidiLib* openLibrary(const char* api, const std::string& clientName)
    {
        setenv("KORVO_MIDI_API", api, 1);
        korvo::MidiLib* lib = korvo::MidiLib::sharedInstance();
        if (lib == nullptr)
            return nullptr;
        EXPECT_STREQ(lib->apiName(), api);
        lib->setDelegate(&delegate);
        lib->searchDevice();
        const int64_t in = indexOf(lib->getInputPortList(), clientName + ":out");
        const int64_t out = indexOf(lib->getOutputPortList(), clientName + ":in");
        EXPECT_TRUE(lib->selectInputDevice(in)) << "source " << clientName << ":out";
        EXPECT_TRUE(lib->selectOutputDevice(out)) << "destination " << clientName << ":in";
        return lib;
    }

    // The two scenarios, over whichever service.
    void playsNote35OnSlot1(const std::function<void(const Bytes&)>& send)
    {
        ASSERT_EQ(gDrum.GetVoice(0), nullptr);
        // A new connection takes effect at a later server cycle, and a loaded machine makes
        // the dummy driver skip cycles: send again until the note arrives.
        bool started = false;
        for (int attempt = 0; attempt < 10 && !started; ++attempt) {
            send({0x90, 35, 100});
            started = runMainThreadUntil(
                queue, [] { return gDrum.GetVoice(0) != nullptr; }, std::chrono::seconds(1));
        }
        EXPECT_TRUE(started) << "no voice of slot 1 started";
    }

    // The level's controllers leave on every channel in omni mode, else on the MIDI channel
    // alone. A probe and a marker go out on channel 1 for slot 16, apart from the messages
    // under test: both services keep the order of what is sent, so once the marker is in,
    // everything sent before it is, and nothing is waited out by the clock.
    void levelLeavesAsControllers(const std::function<std::vector<Bytes>()>& received)
    {
        const Bytes probe{0xB0, 106, 1}, marker{0xB0, 106, 2};
        auto sendOnChannel1 = [](int value) {
            gMidiOmni = false;
            gMidiInCh = 0;
            TxInstLevel(15, value);
        };
        // A new connection takes effect at a later server cycle: the probe goes out until one
        // arrives, so the messages under test don't race the connection.
        auto arrived = [&](std::chrono::milliseconds limit) {
            const auto deadline = Clock::now() + limit;
            while (Clock::now() < deadline) {
                if (!received().empty())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        };
        bool connected = false;
        for (int attempt = 0; attempt < 100 && !connected; ++attempt) {
            sendOnChannel1(1);
            connected = arrived(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(connected) << "no controller arrived";

        // What `send` sends, up to the marker; probes still under way are left out.
        auto sentBy = [&](const std::function<void()>& send) {
            send();
            sendOnChannel1(2);
            std::vector<Bytes> got;
            bool marked = false;
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (!marked && Clock::now() < deadline) {
                for (auto& m : received()) {
                    if (m == marker)
                        marked = true;
                    else if (!marked && m != probe)
                        got.push_back(m);
                }
                if (!marked)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_TRUE(marked) << "the marker did not arrive";
            return got;
        };

        std::vector<Bytes> expected;
        for (int ch = 0; ch < 16; ++ch)
            expected.push_back({static_cast<uint8_t>(0xB0 + ch), 91, 100});
        EXPECT_EQ(sentBy([] {
                      gMidiOmni = true;
                      TxInstLevel(0, 100);
                  }),
                  expected);
        EXPECT_EQ(sentBy([] {
                      gMidiOmni = false;
                      gMidiInCh = 9;
                      TxInstLevel(3, 5);
                  }),
                  (std::vector<Bytes>{{0xB9, 94, 5}}));
    }

    korvo::ManualMainThreadQueue queue;
    MappingDelegate delegate;
};

// ---- JACK ----------------------------------------------------------------------------

// A JACK client of the test with a MIDI output "out" and input "in".
class JackTestClient
{
public:
    bool open(const std::string& name)
    {
        m_client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return false;
        m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_in = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        m_toSend = jack_ringbuffer_create(4096);
        m_got = jack_ringbuffer_create(65536);
        jack_set_process_callback(m_client, process, this);
        return m_closer.activate(m_client) == 0;
    }
    ~JackTestClient()
    {
        m_closer.close(m_client, "the test's MIDI client");
        if (m_toSend != nullptr)
            jack_ringbuffer_free(m_toSend);
        if (m_got != nullptr)
            jack_ringbuffer_free(m_got);
    }
    void send(const Bytes& message)
    {
        const uint8_t n = static_cast<uint8_t>(message.size());
        jack_ringbuffer_write(m_toSend, reinterpret_cast<const char*>(&n), 1);
        jack_ringbuffer_write(m_toSend, reinterpret_cast<const char*>(message.data()), n);
    }
    std::vector<Bytes> received()
    {
        std::vector<Bytes> out;
        uint8_t n = 0;
        while (jack_ringbuffer_read_space(m_got) > 0) {
            jack_ringbuffer_read(m_got, reinterpret_cast<char*>(&n), 1);
            Bytes m(n);
            jack_ringbuffer_read(m_got, reinterpret_cast<char*>(m.data()), n);
            out.push_back(m);
        }
        return out;
    }

private:
    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<JackTestClient*>(arg);
        void* out = jack_port_get_buffer(self->m_out, frames);
        jack_midi_clear_buffer(out);
        uint8_t n = 0;
        while (jack_ringbuffer_peek(self->m_toSend, reinterpret_cast<char*>(&n), 1) == 1 &&
               jack_ringbuffer_read_space(self->m_toSend) >= 1u + n) {
            jack_ringbuffer_read_advance(self->m_toSend, 1);
            jack_midi_data_t* data = jack_midi_event_reserve(out, 0, n);
            if (data != nullptr)
                jack_ringbuffer_read(self->m_toSend, reinterpret_cast<char*>(data), n);
            else
                jack_ringbuffer_read_advance(self->m_toSend, n);
        }
        void* in = jack_port_get_buffer(self->m_in, frames);
        const jack_nframes_t count = jack_midi_get_event_count(in);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, in, i) != 0 || ev.size > 255)
                continue;
            const uint8_t size = static_cast<uint8_t>(ev.size);
            jack_ringbuffer_write(self->m_got, reinterpret_cast<const char*>(&size), 1);
            jack_ringbuffer_write(self->m_got, reinterpret_cast<const char*>(ev.buffer), size);
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    korvo::test::JackClientCloser m_closer;
    jack_port_t* m_out = nullptr;
    jack_port_t* m_in = nullptr;
    jack_ringbuffer_t* m_toSend = nullptr;
    jack_ringbuffer_t* m_got = nullptr;
};

void silent(const char*) {}

// A private JACK server on the dummy driver.
class JackEndToEnd : public EndToEnd
{
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        jack_set_error_function(silent);
        jack_set_info_function(silent);
        m_server = std::make_unique<JackTestServer>("korvo-midi-test", 44100);
        ASSERT_TRUE(m_server->ready()) << "the JACK server did not come up";
        m_client = std::make_unique<JackTestClient>();
        ASSERT_TRUE(m_client->open("korvo-test"));
    }

    void TearDown() override
    {
        EndToEnd::TearDown(); // the library's client leaves before the server stops
        m_client.reset();
        m_server.reset();
    }

    std::unique_ptr<JackTestServer> m_server;
    std::unique_ptr<JackTestClient> m_client;
};

} // namespace

TEST_F(JackEndToEnd, NoteOn35IntoTheInputPortStartsSlot1)
{
    ASSERT_NE(openLibrary("jack", "korvo-test"), nullptr);
    playsNote35OnSlot1([this](const Bytes& m) { m_client->send(m); });
}

TEST_F(JackEndToEnd, LevelChangeArrivesAsControllerMessages)
{
    ASSERT_NE(openLibrary("jack", "korvo-test"), nullptr);
    levelLeavesAsControllers([this] { return m_client->received(); });
}

TEST(JackNoServer, NoServerMeansALoggedNoMidiStateAndNoServerIsStarted)
{
    korvo::CapturingLogSink log;
    korvo::ScopedLogSink scoped(log);
    const std::string name = "korvo-midi-absent-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("KORVO_MIDI_API", "jack", 1);
    korvo::MidiLib::releaseSharedInstance();
    korvo::MidiLib::setPortsFactory(nullptr);

    EXPECT_EQ(korvo::MidiLib::sharedInstance(), nullptr);
    EXPECT_NE(log.text().find("MIDI: no MIDI (JACK: no JACK server is running)"), std::string::npos)
        << log.text();
    TxInstLevel(0, 1); // without a library nothing happens
    jack_client_t* client = jack_client_open("korvo-probe", JackNoStartServer, nullptr);
    EXPECT_EQ(client, nullptr) << "a server was started";
    korvo::test::closeJackClient(client, "korvo-probe");
    unsetenv("KORVO_MIDI_API");
    unsetenv("JACK_DEFAULT_SERVER");
}

// ---- ALSA ----------------------------------------------------------------------------

namespace {

class AlsaEndToEnd : public EndToEnd
{
protected:
    void SetUp() override
    {
        if (access("/dev/snd/seq", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq) on this machine";
        EndToEnd::SetUp();
        ASSERT_GE(snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK), 0);
        snd_seq_set_client_name(m_seq, m_name.c_str());
        m_out = snd_seq_create_simple_port(
            m_seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        m_in = snd_seq_create_simple_port(
            m_seq, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        ASSERT_GE(m_out, 0);
        ASSERT_GE(m_in, 0);
        snd_midi_event_new(256, &m_codec);
        snd_midi_event_no_status(m_codec, 1);
    }
    void TearDown() override
    {
        if (m_seq == nullptr)
            return;
        EndToEnd::TearDown();
        snd_midi_event_free(m_codec);
        snd_seq_close(m_seq);
    }

    void send(const Bytes& message)
    {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_midi_event_reset_encode(m_codec);
        snd_midi_event_encode(m_codec, message.data(), static_cast<long>(message.size()), &ev);
        snd_seq_ev_set_source(&ev, m_out);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        ASSERT_GE(snd_seq_event_output_direct(m_seq, &ev), 0);
    }

    std::vector<Bytes> received()
    {
        std::vector<Bytes> out;
        snd_seq_event_t* ev = nullptr;
        while (snd_seq_event_input(m_seq, &ev) >= 0 && ev != nullptr) {
            uint8_t bytes[16];
            snd_midi_event_reset_decode(m_codec);
            const long n = snd_midi_event_decode(m_codec, bytes, sizeof bytes, ev);
            if (n > 0)
                out.emplace_back(bytes, bytes + n);
        }
        return out;
    }

    // The sequencer is the machine's own: a client name of this process alone, so that the
    // library never picks the client of this test running elsewhere at the same time.
    const std::string m_name = "korvo-test-" + std::to_string(::getpid());
    snd_seq_t* m_seq = nullptr;
    int m_out = -1;
    int m_in = -1;
    snd_midi_event_t* m_codec = nullptr;
};

} // namespace

TEST_F(AlsaEndToEnd, NoteOn35IntoTheInputPortStartsSlot1)
{
    ASSERT_NE(openLibrary("alsa", m_name), nullptr);
    playsNote35OnSlot1([this](const Bytes& m) { send(m); });
}

TEST_F(AlsaEndToEnd, LevelChangeArrivesAsControllerMessages)
{
    ASSERT_NE(openLibrary("alsa", m_name), nullptr);
    levelLeavesAsControllers([this] { return received(); });
}
