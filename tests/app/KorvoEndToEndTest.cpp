// The real Korvo end to end, on a private X server (xvfb-run) and a private JACK server with
// the dummy driver, with a fresh settings folder: Korvo comes up on JACK for audio and MIDI,
// a JACK client of this test plays note 35 into "MidiLib-InPort" and records Korvo's output,
// which must carry the default kit's first instrument; then the window is closed as a user
// closes it, and the settings hold the note numbers and the master volume. A screenshot of
// the main window is kept in the build folder (artifacts/).
#include "engine/model/KitGlobals.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "tests/app/XWindows.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <juce_graphics/juce_graphics.h>

#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Starts a child that is killed when this test process ends, however it ends (a child left
// running would keep the test's output open and hold its JACK server).
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& logFile = {})
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    if (!logFile.empty()) {
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

void stopProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!waitExit(pid, 5s)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& x : extra) {
        const std::string key = x.substr(0, x.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(),
                                 [&](const std::string& e) { return e.rfind(key, 0) == 0; }),
                  env.end());
        env.push_back(x);
    }
    return env;
}


// The test's JACK client: one MIDI output that plays a note when asked, two audio inputs
// recorded into buffers sized in advance.
class TestClient
{
public:
    explicit TestClient(std::size_t frames) : m_left(frames), m_right(frames)
    {
        jack_status_t status{};
        m_client = jack_client_open("korvo-e2e-player", JackNoStartServer, &status);
        if (!m_client)
            return;
        m_midi =
            jack_port_register(m_client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_inL = jack_port_register(m_client, "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        m_inR = jack_port_register(m_client, "in_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &TestClient::process, this);
        jack_activate(m_client);
    }
    ~TestClient()
    {
        if (m_client) {
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }
    bool ok() const { return m_client && m_midi && m_inL && m_inR; }
    bool portExists(const char* name) const { return jack_port_by_name(m_client, name) != nullptr; }
    // Already connected counts as connected.
    bool connect(const char* from, const char* to)
    {
        const int r = jack_connect(m_client, from, to);
        return r == 0 || r == EEXIST;
    }
    std::string name(jack_port_t* p) const { return jack_port_name(p); }
    jack_port_t* midiOut() const { return m_midi; }
    jack_port_t* inL() const { return m_inL; }
    jack_port_t* inR() const { return m_inR; }

    // Records from now on and sends note-on `note` at the start of the next cycle.
    void playNote(int note)
    {
        m_note.store(note);
        m_recording.store(true);
    }
    std::size_t recorded() const { return m_count.load(); }
    const std::vector<float>& left() const { return m_left; }
    const std::vector<float>& right() const { return m_right; }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<TestClient*>(arg);
        void* midi = jack_port_get_buffer(self->m_midi, n);
        jack_midi_clear_buffer(midi);
        const int note = self->m_note.exchange(-1);
        if (note >= 0) {
            if (jack_midi_data_t* ev = jack_midi_event_reserve(midi, 0, 3)) {
                ev[0] = 0x99;
                ev[1] = static_cast<jack_midi_data_t>(note);
                ev[2] = 127;
            }
        }
        if (self->m_recording.load()) {
            const auto* l = static_cast<const float*>(jack_port_get_buffer(self->m_inL, n));
            const auto* r = static_cast<const float*>(jack_port_get_buffer(self->m_inR, n));
            std::size_t pos = self->m_count.load();
            for (jack_nframes_t j = 0; j < n && pos < self->m_left.size(); ++j, ++pos) {
                self->m_left[pos] = l[j];
                self->m_right[pos] = r[j];
            }
            self->m_count.store(pos);
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_midi = nullptr;
    jack_port_t* m_inL = nullptr;
    jack_port_t* m_inR = nullptr;
    std::vector<float> m_left, m_right;
    std::atomic<std::size_t> m_count{0};
    std::atomic<int> m_note{-1};
    std::atomic<bool> m_recording{false};
};

// The default kit's slot 0 (note 35) at velocity 127, rendered here by the same engine.
std::vector<float> expectedNote35(std::size_t frames)
{
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();
    gDrum.StartVoice(0, 127, false);
    std::vector<float> left(frames), right(frames);
    for (std::size_t done = 0; done < frames; done += 256)
        RenderEngineBlock(static_cast<int>(std::min<std::size_t>(256, frames - done)),
                          left.data() + done, right.data() + done);
    return left;
}

std::size_t onset(const std::vector<float>& s, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::fabs(s[i]) > 1e-3f)
            return i;
    return count;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t n)
{
    double sum = 0;
    for (std::size_t i = from; i < from + n && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(n));
}

struct WindowMatch
{
    double correlation; // normalised, at the best lag
    double level;       // RMS of b over RMS of a
};

// a (the engine's own rendering) against b (what arrived) in consecutive windows, each at its
// best lag within +-maxLag: a dropped cycle of the dummy driver on a loaded machine shifts or
// spoils a window or two, not the median.
WindowMatch medianWindowMatch(const std::vector<float>& a, std::size_t aFrom,
                              const std::vector<float>& b, std::size_t bFrom, std::size_t n,
                              std::size_t window, int maxLag)
{
    std::vector<double> correlations, levels;
    for (std::size_t w = 0; w + window <= n; w += window) {
        double best = -1.0, level = 0.0;
        for (int lag = -maxLag; lag <= maxLag; ++lag) {
            const long bStart = static_cast<long>(bFrom + w) + lag;
            if (bStart < 0 || static_cast<std::size_t>(bStart) + window > b.size() ||
                aFrom + w + window > a.size())
                continue;
            double ab = 0, aa = 0, bb = 0;
            for (std::size_t i = 0; i < window; ++i) {
                const double x = a[aFrom + w + i];
                const double y = b[static_cast<std::size_t>(bStart) + i];
                ab += x * y;
                aa += x * x;
                bb += y * y;
            }
            if (aa > 0 && bb > 0 && ab / std::sqrt(aa * bb) > best) {
                best = ab / std::sqrt(aa * bb);
                level = std::sqrt(bb / aa);
            }
        }
        correlations.push_back(best);
        levels.push_back(level);
    }
    if (correlations.empty())
        return {-1.0, 0.0};
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {median(correlations), median(levels)};
}

std::string settingValue(const std::string& xml, const std::string& key)
{
    const std::string needle = "name=\"" + key + "\" val=\"";
    const auto at = xml.find(needle);
    if (at == std::string::npos)
        return {};
    const auto start = at + needle.size();
    return xml.substr(start, xml.find('"', start) - start);
}

template <typename Predicate> bool waitFor(Predicate p, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (p())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return p();
}

} // namespace

TEST(KorvoEndToEnd, PlaysNote35FromJackMidiAndStoresSettingsOnClose)
{
    const fs::path artifacts = KORVO_ARTIFACT_DIR;
    fs::create_directories(artifacts);
    std::string folderTemplate = (fs::temp_directory_path() / "korvo-e2e-config-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folderTemplate.data()), nullptr);
    const fs::path config = folderTemplate;
    struct RemoveAtEnd
    {
        fs::path path;
        ~RemoveAtEnd() { fs::remove_all(path); }
    } removeConfig{config};

    XWindows x;
    ASSERT_TRUE(x.ok()) << "no X display (the test runs itself under xvfb-run)";
    JackTestServer server("korvo-app-e2e-" + std::to_string(::getpid()), kRate);
    ASSERT_TRUE(server.ready()) << "jackd did not come up";

    const std::size_t frames = kRate * 2;
    TestClient client(frames);
    ASSERT_TRUE(client.ok());

    const std::string log = (artifacts / "korvo-e2e.log").string();
    const pid_t korvo =
        spawn({KORVO_APP_PATH},
              environmentWith({"KORVO_CONFIG_DIR=" + config.string(),
                               "JACK_DEFAULT_SERVER=" + server.name(), "JACK_NO_START_SERVER=1"}),
              log);
    ASSERT_GT(korvo, 0);
    struct Reaper
    {
        pid_t pid;
        bool done = false;
        ~Reaper()
        {
            if (!done)
                stopProcess(pid);
        }
    } reaper{korvo};

    unsigned long window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = x.find("Korvo")) != 0; }, 60s))
        << "no main window; see " << log;
    ASSERT_TRUE(waitFor(
        [&] {
            return client.portExists("MidiLib Client:MidiLib-InPort") &&
                   client.portExists("Korvo:out_1") && client.portExists("Korvo:out_2");
        },
        60s))
        << "Korvo's JACK ports did not appear; see " << log;
    // The device layer may still reopen its device after the ports first appear.
    ASSERT_TRUE(waitFor(
        [&] {
            return client.connect(client.name(client.midiOut()).c_str(),
                                  "MidiLib Client:MidiLib-InPort") &&
                   client.connect("Korvo:out_1", client.name(client.inL()).c_str()) &&
                   client.connect("Korvo:out_2", client.name(client.inR()).c_str());
        },
        30s));

    // The main window as it is shown, kept with the build's artifacts.
    std::this_thread::sleep_for(1500ms);
    const juce::Image shot = x.grab(window);
    ASSERT_TRUE(shot.isValid());
    EXPECT_GE(shot.getWidth(), 1060);
    {
        const fs::path png = artifacts / "korvo-main-window.png";
        fs::remove(png);
        juce::FileOutputStream out(juce::File(png.string()));
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
    }

    client.playNote(35);
    ASSERT_TRUE(waitFor([&] { return client.recorded() >= frames; }, 30s));

    // Korvo's output carries the default kit's first instrument: same level, same shape.
    const auto& left = client.left();
    const std::size_t start = onset(left, frames);
    ASSERT_LT(start, frames - kRate) << "no sound arrived";
    const std::vector<float> expected = expectedNote35(kRate);
    const std::size_t expectedStart = onset(expected, expected.size());
    ASSERT_LT(expectedStart, 256u);
    const std::size_t span = kRate / 2;
    const WindowMatch match =
        medianWindowMatch(expected, expectedStart, left, start, span, 2048, 600);
    EXPECT_GT(match.correlation, 0.95);
    EXPECT_NEAR(match.level, 1.0, 0.1);
    const double got = rms(left, start, span);
    EXPECT_GT(got, 0.3 * rms(expected, expectedStart, span));
    EXPECT_NEAR(rms(client.right(), start, span) / got, 1.0, 0.05); // centred

    // Closing the window ends Korvo, which stores the notes and the master volume.
    x.requestClose(window);
    const auto exitCode = waitExit(korvo, 30s);
    reaper.done = exitCode.has_value();
    ASSERT_TRUE(exitCode.has_value()) << "Korvo did not end after its window closed";
    EXPECT_EQ(*exitCode, 0);

    std::ifstream in(config / "Korvo.settings");
    std::stringstream text;
    text << in.rdbuf();
    const int notes[16] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(settingValue(text.str(), "NoteNum" + std::to_string(i + 1)),
                  std::to_string(notes[i]))
            << text.str();
    EXPECT_FLOAT_EQ(std::stof("0" + settingValue(text.str(), "MasterVolume")), 1.0f) << text.str();
}

int main(int argc, char** argv)
{
    // Windows need a display: the test puts itself on a private X server once, unless it is
    // only listing its tests.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing && std::getenv("KORVO_E2E_XVFB") == nullptr) {
        ::setenv("KORVO_E2E_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x800x24 -nolisten tcp")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
