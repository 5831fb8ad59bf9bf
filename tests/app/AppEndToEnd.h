// What the end-to-end tests of the real Korvo share: child processes that end with the test,
// a JACK client that plays MIDI and records Korvo's output, and measures of the recording.
#pragma once

#include "tests/support/JackClients.h"
#include "tests/support/JackClose.h"

#include <jack/jack.h>
#include <jack/midiport.h>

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

namespace korvo_e2e {

using namespace std::chrono_literals;

// Starts a child that is killed when this test process ends, however it ends (a child left
// running would keep the test's output open and hold its JACK server).
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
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

inline std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds limit)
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

inline void stopProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!waitExit(pid, 5s)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

inline std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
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
        m_xruns.attach(m_client);
        m_closer.activate(m_client);
    }
    ~TestClient() { m_closer.close(m_client, "korvo-e2e-player"); }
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
    void playNote(int note, int velocity = 127)
    {
        m_velocity.store(velocity);
        m_note.store(note);
        m_recording.store(true);
    }
    // Records again from the start of the buffers, without a note, and returns once a tenth
    // of a second is in: on a loaded machine the server's cycles come late, and an onset
    // caused right after this call could otherwise fall into the recording's first window,
    // which has no window before it to rise above.
    void recordAgain()
    {
        m_recording.store(false);
        // A cycle under way finishes first: two cycle ends later none still writes.
        const std::size_t cycle = m_cycles.load();
        const auto settle = std::chrono::steady_clock::now() + 5s;
        while (m_cycles.load() < cycle + 2 && std::chrono::steady_clock::now() < settle)
            std::this_thread::sleep_for(2ms);
        m_count.store(0);
        m_blockCount.store(0);
        m_recording.store(true);
        const std::size_t lead = jack_get_sample_rate(m_client) / 10;
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (m_count.load() < lead && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(5ms);
    }
    // Seconds of the system clock between the start of the recording and the cycle that
    // recorded buffer position pos, plus pos's place in that cycle.
    double secondsAt(std::size_t pos, double rate) const
    {
        const std::size_t blocks = m_blockCount.load();
        if (blocks == 0)
            return pos / rate;
        std::size_t b = 0;
        while (b + 1 < blocks && m_blockStart[b + 1] <= pos)
            ++b;
        return double(m_blockTime[b] - m_blockTime[0]) * 1e-6 +
               double(pos - m_blockStart[b]) / rate;
    }
    std::size_t recorded() const { return m_count.load(); }
    // The late cycles the server reported so far.
    int xruns() const { return m_xruns.count(); }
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
                ev[2] = static_cast<jack_midi_data_t>(self->m_velocity.load());
            }
        }
        if (self->m_recording.load()) {
            const auto* l = static_cast<const float*>(jack_port_get_buffer(self->m_inL, n));
            const auto* r = static_cast<const float*>(jack_port_get_buffer(self->m_inR, n));
            std::size_t pos = self->m_count.load();
            const std::size_t block = self->m_blockCount.load();
            if (block < self->m_blockStart.size() && pos < self->m_left.size()) {
                self->m_blockStart[block] = pos;
                self->m_blockTime[block] = jack_get_time();
                self->m_blockCount.store(block + 1);
            }
            for (jack_nframes_t j = 0; j < n && pos < self->m_left.size(); ++j, ++pos) {
                self->m_left[pos] = l[j];
                self->m_right[pos] = r[j];
            }
            self->m_count.store(pos);
        }
        self->m_cycles.fetch_add(1);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_midi = nullptr;
    jack_port_t* m_inL = nullptr;
    jack_port_t* m_inR = nullptr;
    std::vector<float> m_left, m_right;
    std::atomic<std::size_t> m_count{0};
    // Where each recorded cycle starts in the buffers and when it ran (microseconds): on a
    // loaded machine the dummy driver falls behind and cycles go missing, so positions in
    // the buffers are no clock.
    std::vector<std::size_t> m_blockStart = std::vector<std::size_t>(m_left.size() / 16 + 1);
    std::vector<jack_time_t> m_blockTime = std::vector<jack_time_t>(m_left.size() / 16 + 1);
    std::atomic<std::size_t> m_blockCount{0};
    std::atomic<int> m_note{-1};
    std::atomic<int> m_velocity{127};
    std::atomic<bool> m_recording{false};
    std::atomic<std::size_t> m_cycles{0};
    korvo::test::XrunCount m_xruns;
    korvo::test::JackClientCloser m_closer;
};

inline std::size_t onset(const std::vector<float>& s, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::fabs(s[i]) > 1e-3f)
            return i;
    return count;
}

inline double rms(const std::vector<float>& s, std::size_t from, std::size_t n)
{
    double sum = 0;
    for (std::size_t i = from; i < from + n && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(n));
}

// Onsets in seconds by the server's clock over the first `frames` of the left channel: a 10 ms
// window above `floor` and at least four times as loud as the loudest of the five windows
// before the one just before it, timed at the note's first sample louder than four times
// those (in that window or the one before). The window just before may already hold the
// note's first samples, so it is not compared with. On a loaded machine the dummy driver
// drops a cycle or two and a late client leaves a cycle silent; the note's tail after such
// a gap rises above the gap but not above the tail before it, so it is no new note. Notes
// closer than 0.3 s count once.
inline std::vector<double> onsets(const TestClient& client, std::size_t frames, double floor = 0.01,
                                  double rate = 44100.0)
{
    const std::size_t window = static_cast<std::size_t>(rate) / 100;
    const std::vector<float>& left = client.left();
    frames = std::min(frames, left.size());
    std::vector<double> rmsOf;
    for (std::size_t w = 0; (w + 1) * window <= frames; ++w)
        rmsOf.push_back(rms(left, w * window, window));
    constexpr std::size_t kLookBack = 5;
    std::vector<double> out;
    for (std::size_t w = 1; w < rmsOf.size(); ++w) {
        const std::size_t last = w >= 2 ? w - 2 : 0;
        const std::size_t first = last >= kLookBack - 1 ? last - (kLookBack - 1) : 0;
        const double before = *std::max_element(rmsOf.begin() + static_cast<long>(first),
                                                rmsOf.begin() + static_cast<long>(last) + 1);
        if (!(rmsOf[w] > floor && rmsOf[w] > 4.0 * before))
            continue;
        const double threshold = std::max(1e-3, 4.0 * before);
        std::size_t at = (w - 1) * window;
        while (at < (w + 1) * window && std::fabs(left[at]) <= threshold)
            ++at;
        const double t = client.secondsAt(at, rate);
        if (out.empty() || t - out.back() > 0.3)
            out.push_back(t);
    }
    return out;
}

// Seconds of the server's clock the recording spans so far.
inline double recordedSeconds(const TestClient& client, double rate = 44100.0)
{
    const std::size_t n = client.recorded();
    return n == 0 ? 0.0 : client.secondsAt(n - 1, rate);
}

// The first `count` beats heard keep `period` apart: the median gap is within 30 ms of it (what
// a musician hears), and no gap is a beat missed or doubled. A thread held up on a loaded
// machine (the JACK log shows xruns) can move one onset late by a tenth of a second; that
// spoils two gaps, not the median.
inline void expectSteadyBeat(const std::vector<double>& heard, std::size_t count, double period)
{
    std::string times;
    for (double t : heard)
        times += std::to_string(t) + " ";
    ASSERT_GE(heard.size(), count) << times;
    ASSERT_GE(count, 2u);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < count; ++i) {
        gaps.push_back(heard[i] - heard[i - 1]);
        EXPECT_NEAR(gaps.back(), period, period * 0.4) << i << ": " << times;
    }
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    EXPECT_NEAR(gaps[gaps.size() / 2], period, 0.03) << times;
}

struct WindowMatch
{
    double correlation; // normalised, at the best lag
    double level;       // RMS of b over RMS of a
};

// a (the engine's own rendering) against b (what arrived) in consecutive windows, each at its
// best lag within +-maxLag: a dropped cycle of the dummy driver on a loaded machine shifts or
// spoils a window or two, not the median.
inline WindowMatch medianWindowMatch(const std::vector<float>& a, std::size_t aFrom,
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

inline std::string settingValue(const std::string& xml, const std::string& key)
{
    const std::string needle = "name=\"" + key + "\" val=\"";
    const auto at = xml.find(needle);
    if (at == std::string::npos)
        return {};
    const auto start = at + needle.size();
    return xml.substr(start, xml.find('"', start) - start);
}

// A PATH without zenity or kdialog, so JUCE uses its own file panels.
inline std::string plainPath()
{
    std::string result;
    std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty() || std::filesystem::exists(dir + "/zenity") ||
            std::filesystem::exists(dir + "/kdialog"))
            continue;
        result += (result.empty() ? "" : ":") + dir;
    }
    return result;
}

template <typename Predicate> inline bool waitFor(Predicate p, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (p())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return p();
}

// A Korvo process with a fresh settings folder, on the given JACK server, writing its output
// to logFile; ended (if still running) and its folder removed with the test.
class KorvoProcess
{
public:
    // `settings`, when given, is the settings file Korvo finds at its start; `extraEnv` adds
    // or replaces variables of its environment ("NAME=value").
    KorvoProcess(const std::string& appPath, const std::string& jackServer,
                 const std::string& logFile, const std::string& settings = {},
                 const std::vector<std::string>& extraEnv = {})
    {
        std::string folder =
            (std::filesystem::temp_directory_path() / "korvo-e2e-config-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            return;
        m_config = folder;
        korvo::test::ProcessEnd::add(this, [config = m_config] {
            std::error_code ignored;
            std::filesystem::remove_all(config, ignored);
        });
        if (!settings.empty())
            std::ofstream(m_config / "Korvo.settings") << settings;
        std::vector<std::string> env{"KORVO_CONFIG_DIR=" + m_config.string(),
                                     "JACK_DEFAULT_SERVER=" + jackServer, "JACK_NO_START_SERVER=1"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        m_pid = spawn({appPath}, environmentWith(env), logFile);
    }
    ~KorvoProcess()
    {
        korvo::test::ProcessEnd::remove(this);
        if (!m_ended)
            stopProcess(m_pid);
        if (!m_config.empty())
            std::filesystem::remove_all(m_config);
    }
    KorvoProcess(const KorvoProcess&) = delete;
    KorvoProcess& operator=(const KorvoProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Its exit code, or nothing when it did not end in time.
    std::optional<int> waitForExit(std::chrono::milliseconds limit)
    {
        const auto code = waitExit(m_pid, limit);
        m_ended = code.has_value();
        return code;
    }
    // The settings file Korvo wrote into its folder.
    std::string settingsText() const
    {
        std::ifstream in(m_config / "Korvo.settings");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_config;
    pid_t m_pid = -1;
    bool m_ended = false;
};

} // namespace korvo_e2e
