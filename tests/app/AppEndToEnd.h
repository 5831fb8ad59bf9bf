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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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

// Whether the server reported a late cycle (xrun) around one MIDI message a test client sent:
// from the cycle that sent it until kDeliveryCycles cycles later, by when its receiver has
// taken it. MIDI that such a cycle met may have been lost by the server on its way, so only
// such a message is sent again. Written on the client's process thread, read on the test's.
class LateCycleAtSend
{
public:
    static constexpr int kDeliveryCycles = 4;

    // On the test's thread before the message is handed to the process thread.
    void expect() { m_cyclesSince.store(-1); }
    // In the process callback that sends the message, with the late cycles reported so far.
    void sent(int xruns)
    {
        m_xrunsAtSend.store(xruns);
        m_met.store(false);
        m_cyclesSince.store(0);
    }
    // In every process callback, before a message it sends.
    void cycle(int xruns)
    {
        const int since = m_cyclesSince.load();
        if (since < 0 || since >= kDeliveryCycles)
            return;
        if (xruns != m_xrunsAtSend.load())
            m_met.store(true);
        m_cyclesSince.store(since + 1);
    }
    // True once the message has had its cycles to arrive.
    bool settled() const { return m_cyclesSince.load() >= kDeliveryCycles; }
    // True when a late cycle was reported from its send until it settled.
    bool met() const { return m_met.load(); }

private:
    std::atomic<int> m_xrunsAtSend{0};
    std::atomic<int> m_cyclesSince{-1};
    std::atomic<bool> m_met{false};
};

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
        m_noteSend.expect();
        m_velocity.store(velocity);
        m_note.store(note);
        m_recording.store(true);
    }
    // Plays note-on `note` as playNote does and returns once it has had its few cycles to
    // arrive: true when the server reported a late cycle from its send until then, in which it
    // may have been lost (not by Korvo). False also when those cycles did not run within 5 s.
    bool playNoteMetLateCycle(int note, int velocity = 127)
    {
        playNote(note, velocity);
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (!m_noteSend.settled() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(2ms);
        return m_noteSend.settled() && m_noteSend.met();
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
    // When the server reported them, in seconds of its clock since the recording started (as
    // onsets are timed; those reported before it are negative).
    std::vector<double> xrunSeconds() const
    {
        const jack_time_t start = m_blockCount.load() > 0 ? m_blockTime[0] : jack_get_time();
        std::vector<double> out;
        for (const jack_time_t t : m_xruns.times())
            out.push_back(double(static_cast<std::int64_t>(t - start)) * 1e-6);
        return out;
    }
    const std::vector<float>& left() const { return m_left; }
    const std::vector<float>& right() const { return m_right; }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<TestClient*>(arg);
        void* midi = jack_port_get_buffer(self->m_midi, n);
        jack_midi_clear_buffer(midi);
        self->m_noteSend.cycle(self->m_xruns.count());
        const int note = self->m_note.exchange(-1);
        if (note >= 0) {
            self->m_noteSend.sent(self->m_xruns.count());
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
    LateCycleAtSend m_noteSend;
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
// a gap rises above the gap but not above the tail before it, so it is no new note. A note can
// pass in each of its first three windows (those before it are quiet until the third), so an
// onset within three windows of the last one counts with it; two notes that close could not be
// told apart anyway, the second being no louder than the first one's start that it is compared
// with. Counted in windows, not seconds: a gap in the recording stretches the server's time
// between them. Two hits 100 ms apart are two notes once the first has decayed by then.
inline std::vector<double> onsets(const TestClient& client, std::size_t frames, double floor = 0.01,
                                  double rate = 44100.0)
{
    constexpr std::size_t kSameNote = 3;
    const std::size_t window = static_cast<std::size_t>(rate) / 100;
    const std::vector<float>& left = client.left();
    frames = std::min(frames, left.size());
    std::vector<double> rmsOf;
    for (std::size_t w = 0; (w + 1) * window <= frames; ++w)
        rmsOf.push_back(rms(left, w * window, window));
    constexpr std::size_t kLookBack = 5;
    std::vector<double> out;
    std::size_t noteWindow = 0;
    for (std::size_t w = 1; w < rmsOf.size(); ++w) {
        const std::size_t last = w >= 2 ? w - 2 : 0;
        const std::size_t first = last >= kLookBack - 1 ? last - (kLookBack - 1) : 0;
        const double before = *std::max_element(rmsOf.begin() + static_cast<long>(first),
                                                rmsOf.begin() + static_cast<long>(last) + 1);
        if (!(rmsOf[w] > floor && rmsOf[w] > 4.0 * before) ||
            (!out.empty() && w <= noteWindow + kSameNote))
            continue;
        const double threshold = std::max(1e-3, 4.0 * before);
        std::size_t at = (w - 1) * window;
        while (at < (w + 1) * window && std::fabs(left[at]) <= threshold)
            ++at;
        out.push_back(client.secondsAt(at, rate));
        noteWindow = w;
    }
    return out;
}

// Seconds of the server's clock the recording spans so far.
inline double recordedSeconds(const TestClient& client, double rate = 44100.0)
{
    const std::size_t n = client.recorded();
    return n == 0 ? 0.0 : client.secondsAt(n - 1, rate);
}

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// A late cycle holds up the cycle that should play a note, or the thread that starts it, and
// the note sounds late by as much; the server reports it once the cycle is over, through the
// client's notification thread, which a loaded machine may hold up in turn. So a report counts
// as at the note from 50 ms before the earlier of its time and its place (the place is fitted to
// the other notes, a time is when its block's cycle ran) until half a second after the later.
inline bool lateCycleAt(const std::vector<double>& lateCycles, double heard, double place)
{
    return std::any_of(lateCycles.begin(), lateCycles.end(), [&](double t) {
        return t >= std::min(heard, place) - 0.05 && t <= std::max(heard, place) + 0.5;
    });
}

// A beat of `count` notes `period` apart, judged note by note as a musician hears it. Note i
// belongs at start + i * period, the start being the median of heard[i] - i * period, so one
// note out of place cannot move the grid; a note more than 50 ms from its place fails, a
// missing or an extra note fails, and the median gap is within 30 ms of the period. A note out
// of place is excused, once a take, when the server reported a late cycle at it (`lateCycles`,
// in the recording's seconds).
inline ::testing::AssertionResult steadyBeat(const std::vector<double>& heard, std::size_t count,
                                             double period, const std::vector<double>& lateCycles)
{
    const auto list = [](const std::vector<double>& seconds) {
        std::ostringstream text;
        text.setf(std::ios::fixed);
        text.precision(3);
        for (double t : seconds)
            text << ' ' << t;
        return text.str();
    };
    const std::string times = "heard:" + list(heard);
    if (count < 2 || heard.size() != count)
        return ::testing::AssertionFailure() << count << " notes expected, " << times;
    std::vector<double> starts, gaps;
    for (std::size_t i = 0; i < count; ++i)
        starts.push_back(heard[i] - double(i) * period);
    for (std::size_t i = 1; i < count; ++i)
        gaps.push_back(heard[i] - heard[i - 1]);
    const double start = medianOf(starts);
    std::string faults, excused;
    std::size_t excusedNote = count;
    for (std::size_t i = 0; i < count; ++i) {
        const double place = start + double(i) * period;
        if (std::fabs(heard[i] - place) <= 0.05)
            continue;
        const std::string note = "note " + std::to_string(i) + " at" + list({heard[i]}) +
                                 " s, its place" + list({place}) + " s; ";
        if (excused.empty() && lateCycleAt(lateCycles, heard[i], place)) {
            excused = note + "excused by a late cycle; ";
            excusedNote = i;
        } else {
            faults += note;
        }
    }
    // Each gap too, but for the two of an excused note: the notes from one on all late by the
    // same amount would otherwise split the difference with the grid.
    for (std::size_t i = 1; i < count; ++i)
        if (i != excusedNote && i != excusedNote + 1 && std::fabs(gaps[i - 1] - period) > 0.05)
            faults += "gap " + std::to_string(i) + " of" + list({gaps[i - 1]}) + " s; ";
    const double gap = medianOf(gaps);
    if (std::fabs(gap - period) > 0.03)
        faults += "median gap" + list({gap}) + " s; ";
    std::vector<double> during;
    std::copy_if(lateCycles.begin(), lateCycles.end(), std::back_inserter(during),
                 [&](double t) { return t > heard.front() - 1.0 && t < heard.back() + 1.0; });
    const std::string late = during.empty() ? "" : "; late cycles at:" + list(during);
    if (!faults.empty())
        return ::testing::AssertionFailure() << faults << excused << times << late;
    return ::testing::AssertionSuccess() << excused << times << late;
}

// The beat `client` recorded, judged by steadyBeat against the late cycles it was told of.
inline void expectSteadyBeat(const TestClient& client, const std::vector<double>& heard,
                             std::size_t count, double period)
{
    const ::testing::AssertionResult beat = steadyBeat(heard, count, period, client.xrunSeconds());
    std::cout << "beat of " << period << " s: " << beat.message() << '\n';
    EXPECT_TRUE(beat);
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
