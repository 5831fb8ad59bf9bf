/*
 * Tests CAudioUtil against a NullAudioHardware fake and an in-memory settings store, plus one test
 * that drives EngineRateBridge directly. Each test builds fake devices with device(), sets the
 * system defaults and constructs CAudioUtil, which lists devices and chooses input and output from
 * stored names or from the defaults. The tests then call setters, DeviceStart/DeviceStop and the
 * fake's runCycle, and check what the hardware received, what the store holds and what was logged.
 * Render delegates supply the audio and record each call's frame count, so the tests can check how
 * output cycles are split into blocks.
 */
#include "platform/audio/CAudioUtil.h"

#include "platform/api/NullAudioHardware.h"
#include "platform/api/SystemLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using korvo::AudioScope;
using korvo::NullAudioHardware;

namespace {

// A store that also says what was written (not what a default supplies).
struct InspectableStore : korvo::MemorySettingsStore
{
    using korvo::MemorySettingsStore::storedValue;
};

// Builds a fake device record whose uid comes from its id (id 3 gives "uid-3"), with the same
// buffer size for input and output. in defaults to 0, so the device is output-only unless input
// channels are given.
NullAudioHardware::Device device(korvo::AudioObjectID id, const std::string& name, int out,
                                 int in = 0, int buffer = 512)
{
    NullAudioHardware::Device d;
    d.id = id;
    d.uid = "uid-" + std::to_string(id);
    d.name = name;
    d.outChannels = out;
    d.inChannels = in;
    d.outBufferSize = buffer;
    d.inBufferSize = buffer;
    return d;
}

// Renders constant blocks and remembers each call's length.
struct ConstantDelegate : AudioRenderDelegate
{
    // The routing and gain tests compare the device output against these per-channel constants.
    float left = 0.25f, right = -0.5f;
    std::vector<std::uint32_t> calls;
    void rendering(std::uint32_t n, float* l, float* r, const float* li, const float* ri) override
    {
        calls.push_back(n);
        for (std::uint32_t j = 0; j < n; ++j) {
            // Fails the test if any input sample the delegate receives is nonzero, so these tests
            // expect silent input buffers.
            EXPECT_EQ(li[j], 0.0f);
            EXPECT_EQ(ri[j], 0.0f);
            l[j] = left;
            r[j] = right;
        }
    }
};

// One frame of the count below: a power of two keeps every count exact, and 65536 frames
// stay within full scale, which the device layer clips to.
constexpr float kCount = 1.0f / 65536.0f;

// Renders the running frame count (in steps of kCount), so gaps or repeats show in the output.
struct CountingDelegate : AudioRenderDelegate
{
    // Counts frames across calls and is never reset, so frame k of the whole stream renders as k *
    // kCount. For example, a second 64-frame call starts at 64 * kCount, which shows whether
    // blocks were skipped or repeated.
    float next = 0;
    std::vector<std::uint32_t> calls;
    void rendering(std::uint32_t n, float* l, float* r, const float*, const float*) override
    {
        calls.push_back(n);
        for (std::uint32_t j = 0; j < n; ++j) {
            l[j] = next * kCount;
            r[j] = -next * kCount;
            next += 1;
        }
    }
};

// A phase-continuous sine at the engine's rate.
struct SineDelegate : AudioRenderDelegate
{
    double freq = 1000.0, phase = 0.0;
    std::vector<std::uint32_t> calls;
    void rendering(std::uint32_t n, float* l, float* r, const float*, const float*) override
    {
        calls.push_back(n);
        for (std::uint32_t j = 0; j < n; ++j) {
            l[j] = r[j] = static_cast<float>(0.5 * std::sin(phase));
            // The phase carries over between calls, so consecutive blocks join without a jump; the
            // step per frame is 2*pi*freq divided by the engine rate.
            phase += 2.0 * M_PI * freq / kEngineSampleRate;
        }
    }
};

// Fixture members are initialised in declaration order, so log exists before logScope takes a
// reference to it; while the test runs, log messages go to log.
class CAudioUtilTest : public ::testing::Test
{
protected:
    NullAudioHardware hw;
    InspectableStore store;
    korvo::CapturingLogSink log;
    korvo::ScopedLogSink logScope{log};

    // Asks whether the key was actually written, ignoring any default a getter would supply.
    bool stored(const std::string& key) { return store.storedValue(key).has_value(); }
};

} // namespace

// Each case chooses an output device from a fresh fake with five devices, a stored settings map
// and a system default.
TEST_F(CAudioUtilTest, ChoosesTheOutputDevice)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> stored;
        std::optional<korvo::AudioObjectID> systemDefault;
        std::optional<korvo::AudioObjectID> chosen;
        int out1, out2, bufSize;
        bool storedNameMatches;
        const char* logged;
    };
    // Traced cases: "Card" matches device 2 and takes the stored pair 2/3 and size 256. Two
    // devices named "Twin" resolve to id 4, with the first pair and size 128 even though no
    // BUF_SIZE is stored. An unknown name or no name falls back to the system default with that
    // device's own size (512 for Built-in, 64 for Card). A failing default query with no name
    // leaves no output device.
    const std::vector<Case> cases = {
        {"stored name",
         {{"DEV_OUT_NAME", "Card"}, {"OUT1_CH", "2"}, {"OUT2_CH", "3"}, {"BUF_SIZE", "256"}},
         1,
         2,
         2,
         3,
         256,
         true,
         ""},
        {"duplicate names: the later one", {{"DEV_OUT_NAME", "Twin"}}, 1, 4, 0, 1, 128, true, ""},
        {"missing device: default, nothing stored",
         {{"DEV_OUT_NAME", "Gone"}},
         1,
         1,
         0,
         1,
         512,
         false,
         ""},
        {"no stored name: default", {}, 2, 2, 0, 1, 64, false, ""},
        {"default query fails",
         {},
         std::nullopt,
         std::nullopt,
         0,
         0,
         0,
         false,
         "Get Default Output Device Err\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Uses a fresh fake, store and log sink for each case, so no case sees the devices, keys
        // or messages of an earlier one.
        NullAudioHardware h;
        h.addDevice(device(1, "Built-in", 2, 2, 512));
        auto card = device(2, "Card", 6, 0, 64);
        h.addDevice(card);
        h.addDevice(device(3, "Twin", 2));
        h.addDevice(device(4, "Twin", 2));
        auto broken = device(5, "Broken", 2);
        broken.failQueries = true; // cannot be fully queried: left out
        h.addDevice(broken);
        // Only the output default varies per case; the input default is always Built-in, the only
        // device with input channels.
        h.setDefault(AudioScope::output, c.systemDefault);
        h.setDefault(AudioScope::input, 1);
        InspectableStore s;
        for (const auto& [k, v] : c.stored)
            s.setString(k, v);
        korvo::CapturingLogSink sink;
        korvo::ScopedLogSink scope(sink);

        CAudioUtil util(h, s);
        // Built-in, Card and both Twins are listed (four entries); Broken is dropped because its
        // queries fail.
        EXPECT_EQ(util.getOutList().size(), 4u);
        ASSERT_EQ(util.getInList().size(), 1u);
        EXPECT_EQ(util.getInDev()->deviceID, 1u);
        if (!c.chosen) {
            EXPECT_EQ(util.getOutDev(), nullptr);
        } else {
            ASSERT_NE(util.getOutDev(), nullptr);
            EXPECT_EQ(util.getOutDev()->deviceID, *c.chosen);
            EXPECT_EQ(util.getOut1Ch(), c.out1);
            EXPECT_EQ(util.getOut2Ch(), c.out2);
            EXPECT_EQ(util.getOutBufSize(), c.bufSize);
        }
        // Choosing writes nothing: the stored keys are as the case left them.
        for (const char* key : {"DEV_OUT_NAME", "BUF_SIZE", "OUT1_CH", "OUT2_CH"}) {
            // The expected value for each key is exactly what the case stored, or nullopt if the
            // case stored nothing for it.
            const auto it = c.stored.find(key);
            EXPECT_EQ(s.storedValue(key),
                      it == c.stored.end() ? std::nullopt : std::optional<std::string>(it->second))
                << key;
        }
        EXPECT_FALSE(s.storedValue("DEV_IN_NAME").has_value());
        // The log must match exactly: empty for every case except the failing default query.
        EXPECT_EQ(sink.text(), c.logged);
        // The stored size reaches the hardware only when a stored name selected the device;
        // defaults keep the device's own size.
        if (c.chosen && c.storedNameMatches) { // the stored size went to the hardware
            EXPECT_EQ(h.device(*c.chosen)->outBufferSize, c.bufSize);
        }
    }
}

TEST_F(CAudioUtilTest, ReListingKeepsTheChoiceAndItsSettings)
{
    hw.addDevice(device(1, "A", 2));
    hw.addDevice(device(2, "B", 4));
    hw.setDefault(AudioScope::output, 2);
    // With no input default, construction logs an error but still chooses the output device.
    hw.setDefault(AudioScope::input, std::nullopt);
    CAudioUtil util(hw, store);
    EXPECT_EQ(log.text(), "Get Default Input Device Err\n");
    // The setters take effect here because the device has not been started.
    util.setOut1Ch(2);
    util.setOut2Ch(3);
    hw.addDevice(device(3, "C", 2));
    // Re-listing after device C appears must keep B chosen (now at index 1 of three) and keep the
    // channel pair set on it.
    util.makeDeviceList();
    ASSERT_EQ(util.getOutList().size(), 3u);
    EXPECT_EQ(util.getOutDev(), util.getOutList()[1]);
    EXPECT_EQ(util.getOut1Ch(), 2);
    EXPECT_EQ(util.getOut2Ch(), 3);
}

TEST_F(CAudioUtilTest, SettersActOnlyWhileStoppedAndStoreAtOnce)
{
    hw.addDevice(device(1, "A", 2, 2));
    hw.addDevice(device(2, "B", 6, 2));
    hw.setDefault(AudioScope::output, 1);
    hw.setDefault(AudioScope::input, 1);
    CAudioUtil util(hw, store);
    // Construction writes the gain to the store; storedValue shows an actual write rather than a
    // default.
    EXPECT_EQ(store.storedValue("OUT_GAIN"), "0");

    // setOutDev takes the pair and buffer size from the chosen list entry and stores all four
    // output keys right away.
    auto b = util.getOutList()[1];
    b->out1Ch = 4;
    b->out2Ch = 5;
    b->bufSize = 1024;
    util.setOutDev(b);
    EXPECT_EQ(store.getString("DEV_OUT_NAME"), "B");
    EXPECT_EQ(store.storedValue("BUF_SIZE"), "1024");
    EXPECT_EQ(store.storedValue("OUT1_CH"), "4");
    EXPECT_EQ(store.storedValue("OUT2_CH"), "5");

    util.setInBufSize(2048); // the input size is set but not stored
    EXPECT_EQ(util.getInBufSize(), 2048);
    EXPECT_EQ(store.storedValue("BUF_SIZE"), "1024");
    // Outside a running state, a new output size goes both to the device's hardware buffer and to
    // BUF_SIZE.
    util.setOutBufSize(256);
    EXPECT_EQ(hw.device(2)->outBufferSize, 256);
    EXPECT_EQ(store.storedValue("BUF_SIZE"), "256");

    ConstantDelegate d;
    util.setDelegate(&d);
    util.DeviceStart();
    // A state of 1 means running; while running, the device, size and channel setters below must
    // all be ignored.
    ASSERT_EQ(util.getState(), 1);
    util.setOutDev(util.getOutList()[0]);
    util.setOutBufSize(64);
    util.setOut1Ch(0);
    util.setOut2Ch(1);
    util.setInCh(1);
    EXPECT_EQ(util.getOutDev(), b);
    EXPECT_EQ(util.getOutBufSize(), 256);
    EXPECT_EQ(util.getOut1Ch(), 4);
    EXPECT_EQ(store.getString("DEV_OUT_NAME"), "B");
    EXPECT_EQ(store.storedValue("OUT1_CH"), "4");
    // setInCh was refused while running, so IN_CH was never written.
    EXPECT_FALSE(stored("IN_CH"));

    util.setOutGain(-6.0f); // the gain acts at any time
    // -6 dB gives a linear level of 10^(-6/20), about 0.501.
    EXPECT_NEAR(util.getOutLevel(), 0.501f, 0.001f);
    EXPECT_EQ(store.getFloat("OUT_GAIN"), -6.0f);

    util.DeviceStart(); // already running: nothing
    EXPECT_EQ(hw.startCount(), 1);
    util.DeviceStop();
    EXPECT_EQ(util.getState(), 0);
    // Stopping returns the state to 0 and leaves no device started on the fake.
    EXPECT_FALSE(hw.startedDevice());
}

TEST_F(CAudioUtilTest, FailedStartIsReportedAndStaysStopped)
{
    auto d = device(1, "A", 2);
    d.failStart = true;
    hw.addDevice(d);
    hw.setDefault(AudioScope::output, 1);
    CAudioUtil util(hw, store);
    // Clearing the log drops construction messages, so the search only finds what DeviceStart
    // wrote.
    log.clear();
    util.DeviceStart();
    EXPECT_EQ(util.getState(), 0);
    EXPECT_NE(log.text().find("Audio Device Start Err"), std::string::npos);

    NullAudioHardware empty;
    // With no devices there is no output device to start, so DeviceStart leaves the state at 0.
    CAudioUtil none(empty, store);
    none.DeviceStart();
    EXPECT_EQ(none.getState(), 0);
}

TEST_F(CAudioUtilTest, RoutesThePairAndClearsTheOtherChannels)
{
    struct Case
    {
        int channels, out1, out2;
        std::vector<int> enabled;
        std::vector<float> expected; // per channel, every frame
    };
    const float L = 0.25f, R = -0.5f;
    // Worked case: on a 6-channel device with pair 2/3, only channels 2 and 3 are enabled and
    // carry L and R, and channels 0, 1, 4 and 5 hold 0. The last case stores pair 2/3 for a
    // 2-channel device, and output falls back to channels 0 and 1.
    const std::vector<Case> cases = {
        {1, 0, 1, {0}, {L}},
        {2, 0, 1, {0, 1}, {L, R}},
        {6, 2, 3, {2, 3}, {0, 0, L, R, 0, 0}},
        {2, 2, 3, {0, 1}, {L, R}}, // a stored pair the device lacks: the first pair sounds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        NullAudioHardware h;
        h.addDevice(device(1, "Dev", c.channels, 0, 128));
        h.setDefault(AudioScope::output, 1);
        InspectableStore s;
        s.setString("DEV_OUT_NAME", "Dev");
        s.setInt("OUT1_CH", c.out1);
        s.setInt("OUT2_CH", c.out2);
        CAudioUtil util(h, s);
        ConstantDelegate d;
        util.setDelegate(&d);
        util.DeviceStart();
        ASSERT_EQ(util.getState(), 1);
        EXPECT_EQ(h.enabledChannels(), c.enabled);
        // The cycle length matches the device's 128-frame buffer, so exactly one delegate call of
        // 128 frames is expected.
        ASSERT_TRUE(h.runCycle(128));
        const auto& out = h.lastOutput();
        ASSERT_EQ(out.size(), 1u);
        for (int ch = 0; ch < c.channels; ++ch)
            for (float v : out[0][static_cast<std::size_t>(ch)])
                ASSERT_EQ(v, c.expected[static_cast<std::size_t>(ch)]) << "channel " << ch;
        EXPECT_EQ(d.calls, (std::vector<std::uint32_t>{128}));
    }
}

TEST_F(CAudioUtilTest, EachOutputBufferGetsItsOwnRender)
{
    auto d = device(1, "Split", 4, 0, 64);
    // Splits the four channels into two output buffers of two channels each.
    d.outBufferLayout = {2, 2};
    hw.addDevice(d);
    hw.setDefault(AudioScope::output, 1);
    CAudioUtil util(hw, store);
    CountingDelegate counter;
    util.setDelegate(&counter);
    util.DeviceStart();
    ASSERT_TRUE(hw.runCycle(64));
    EXPECT_EQ(counter.calls, (std::vector<std::uint32_t>{64, 64}));
    EXPECT_EQ(hw.lastOutput()[0][0][0], 0.0f);
    // Each buffer gets its own delegate call, so the counter continues: buffer 0 holds frames
    // 0..63 and buffer 1 holds frames 64..127. The last right sample of buffer 1 is therefore -(64
    // + 63) * kCount.
    EXPECT_EQ(hw.lastOutput()[1][0][0], 64.0f * kCount); // the second buffer's own block
    EXPECT_EQ(hw.lastOutput()[1][1][63], -127.0f * kCount);
}

// The output level scales the clipped blocks; a gain above 0 dB never drives the device
// past full scale.
TEST_F(CAudioUtilTest, GainIsAppliedAfterTheRenderedClipAndKeepsFullScale)
{
    const struct
    {
        const char* gain;
        float left, right; // what the device receives for 1.0 and -0.25
    } cases[] = {{"6", 1.0f, -0.4988f}, {"-6", 0.5012f, -0.1253f}, {"0", 1.0f, -0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        NullAudioHardware h;
        h.addDevice(device(1, "A", 2, 0, 32));
        h.setDefault(AudioScope::output, 1);
        InspectableStore s;
        s.setString("OUT_GAIN", c.gain);
        CAudioUtil util(h, s);
        ConstantDelegate full;
        full.left = 1.0f; // already clipped by the render method
        full.right = -0.25f;
        util.setDelegate(&full);
        util.DeviceStart();
        ASSERT_TRUE(h.runCycle(32));
        EXPECT_NEAR(h.lastOutput()[0][0][5], c.left, 1e-3f);
        EXPECT_NEAR(h.lastOutput()[0][1][5], c.right, 1e-3f);
    }
}

TEST_F(CAudioUtilTest, LongDeviceBuffersRenderInPiecesWithoutGaps)
{
    // The device announces a 10000-frame buffer, which the render path must split into pieces.
    hw.addDevice(device(1, "Big", 2, 0, 10000));
    hw.setDefault(AudioScope::output, 1);
    CAudioUtil util(hw, store);
    CountingDelegate counter;
    util.setDelegate(&counter);
    util.DeviceStart();
    std::vector<float> left;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(hw.runCycle(10000));
        const auto& ch0 = hw.lastOutput()[0][0];
        left.insert(left.end(), ch0.begin(), ch0.end());
    }
    // Every delegate call must be exactly kMaxRenderFrames, whatever the device cycle length.
    for (const auto n : counter.calls)
        EXPECT_EQ(n, static_cast<std::uint32_t>(kMaxRenderFrames)); // fixed pieces
    // Across three 10000-frame cycles, sample j must equal j * kCount, which rules out gaps or
    // repeats at piece and cycle joins.
    for (std::size_t j = 0; j < left.size(); ++j)
        ASSERT_EQ(left[j], static_cast<float>(j) * kCount);

    // A cycle longer than the device announced is taken in pieces too.
    ASSERT_TRUE(hw.runCycle(25000));
    // 30000 frames came before this cycle, so its last sample is frame 54999, still below 65536
    // and within full scale.
    EXPECT_EQ(hw.lastOutput()[0][0][24999], (30000.0f + 24999.0f) * kCount);
}

TEST_F(CAudioUtilTest, ResamplesToADeviceAt48000KeepingPitchAndContinuity)
{
    auto d = device(1, "48k", 2, 0, 256);
    d.sampleRate = 48000.0;
    hw.addDevice(d);
    hw.setDefault(AudioScope::output, 1);
    CAudioUtil util(hw, store);
    SineDelegate sine;
    util.setDelegate(&sine);
    util.DeviceStart();
    // Starting on a device whose rate differs from the engine rate logs the device rate.
    EXPECT_NE(log.text().find("48000 Hz"), std::string::npos);

    std::vector<float> out;
    // 400 cycles of 256 frames give 102400 output frames at 48000 Hz.
    for (int cycle = 0; cycle < 400; ++cycle) {
        ASSERT_TRUE(hw.runCycle(256));
        const auto& ch0 = hw.lastOutput()[0][0];
        out.insert(out.end(), ch0.begin(), ch0.end());
    }
    // The delegate still gets blocks of one fixed size; only the bridge adapts them to the device
    // rate.
    for (const auto n : sine.calls)
        EXPECT_EQ(n, sine.calls.front()); // fixed engine blocks

    // Frequency from the rising zero crossings after the resampler has settled.
    std::vector<double> crossings;
    // Skips the first 2000 samples while the resampler settles. Each crossing is placed by linear
    // interpolation: with a = -0.1 and b = 0.3 it lands at j - 1 + 0.25.
    for (std::size_t j = 2000; j < out.size(); ++j)
        if (out[j - 1] < 0 && out[j] >= 0)
            crossings.push_back(static_cast<double>(j - 1) + out[j - 1] / (out[j - 1] - out[j]));
    ASSERT_GT(crossings.size(), 100u);
    // Counts the periods between the first and last crossing, divides by their span in samples and
    // scales by 48000 to get hertz.
    const double freq = (crossings.size() - 1) * 48000.0 / (crossings.back() - crossings.front());
    EXPECT_NEAR(freq, 1000.0, 0.2);

    // No clicks at block joins: the step between samples stays that of the sine.
    const double maxStep = 0.5 * 2.0 * M_PI * 1000.0 / 48000.0;
    for (std::size_t j = 2001; j < out.size(); ++j)
        ASSERT_LT(std::abs(out[j] - out[j - 1]), maxStep * 1.02) << "at " << j;
}

// A square wave at full scale, as the render method's clip leaves a loud kit: the sinc
// interpolator rings past its edges, and what leaves the bridge must still lie in [-1, 1].
TEST(EngineRateBridge, AClippedSquareStaysWithinFullScaleAtEveryRate)
{
    // Both rates differ from the engine rate, which the resampling() assertion confirms.
    for (const double rate : {48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        korvo::EngineRateBridge bridge;
        bridge.prepare(kEngineSampleRate, rate, 256, 512);
        ASSERT_TRUE(bridge.resampling());
        int phase = 0;
        // The phase persists across produce calls, so the square continues over block joins.
        auto square = [&phase](int frames, float* l, float* r) {
            for (int j = 0; j < frames; ++j, ++phase)
                l[j] = r[j] = (phase / 50) % 2 == 0 ? 1.0f : -1.0f; // 441 Hz
        };
        std::vector<float> left(512), right(512);
        float peak = 0.0f;
        for (int cycle = 0; cycle < 200; ++cycle) {
            bridge.produce(512, left.data(), right.data(), square);
            for (int j = 0; j < 512; ++j) {
                // Every output sample on both channels must stay within [-1, 1].
                ASSERT_LE(std::abs(left[j]), 1.0f) << "cycle " << cycle << " frame " << j;
                ASSERT_LE(std::abs(right[j]), 1.0f) << "cycle " << cycle << " frame " << j;
                peak = std::max(peak, std::abs(left[j]));
            }
        }
        EXPECT_GT(peak, 0.99f); // the square came through at full scale
    }
}

TEST_F(CAudioUtilTest, ChoosesTheInputDeviceByStoredNameAndStoresOnlyOnChange)
{
    hw.addDevice(device(1, "Mic", 2, 2));
    // Two devices share the name "Mic"; the later one (id 2) is expected to be chosen.
    hw.addDevice(device(2, "Mic", 0, 4)); // same name, later: wins
    hw.addDevice(device(3, "Line", 0, 2));
    hw.setDefault(AudioScope::output, 1);
    hw.setDefault(AudioScope::input, 3);
    store.setString("DEV_IN_NAME", "Mic");
    store.setString("IN_CH", "3");
    store.setString("BUF_SIZE", "256");
    store.setString("OUT1_CH", "4");
    store.setString("OUT2_CH", "5");
    CAudioUtil util(hw, store);

    ASSERT_EQ(util.getInList().size(), 3u);
    ASSERT_NE(util.getInDev(), nullptr);
    EXPECT_EQ(util.getInDev()->deviceID, 2u);
    EXPECT_EQ(util.getInCh(), 3);
    EXPECT_EQ(util.getInBufSize(), 256);
    // The stored output pair is also written into the chosen input entry's out1Ch/out2Ch fields.
    EXPECT_EQ(util.getInDev()->out1Ch, 4);
    EXPECT_EQ(util.getInDev()->out2Ch, 5);
    // Every match got the stored size on the hardware, in input scope only.
    EXPECT_EQ(hw.device(1)->inBufferSize, 256);
    EXPECT_EQ(hw.device(2)->inBufferSize, 256);
    EXPECT_EQ(hw.device(1)->outBufferSize, 512);
    // No output name stored: the default output with the first pair and its own size.
    ASSERT_NE(util.getOutDev(), nullptr);
    EXPECT_EQ(util.getOutDev()->deviceID, 1u);
    // With no stored output name, the output is the system default with pair 0/1 and its own
    // 512-frame size, and DEV_OUT_NAME stays unwritten.
    EXPECT_EQ(util.getOut1Ch(), 0);
    EXPECT_EQ(util.getOut2Ch(), 1);
    EXPECT_EQ(util.getOutBufSize(), 512);
    EXPECT_FALSE(stored("DEV_OUT_NAME"));

    auto line = util.getInList()[2];
    line->inCh = 1;
    line->bufSize = 64;
    util.setInDev(line); // stores the name and channel, not the size
    EXPECT_EQ(util.getInDev(), line);
    EXPECT_EQ(store.storedValue("DEV_IN_NAME"), "Line");
    EXPECT_EQ(store.storedValue("IN_CH"), "1");
    EXPECT_EQ(store.storedValue("BUF_SIZE"), "256");
    // Outside a running state, setInCh changes the channel and stores IN_CH at once.
    util.setInCh(0);
    EXPECT_EQ(util.getInCh(), 0);
    EXPECT_EQ(store.storedValue("IN_CH"), "0");
}

TEST_F(CAudioUtilTest, DestroyIOProcStopsOutputButKeepsTheState)
{
    hw.addDevice(device(1, "A", 2));
    hw.setDefault(AudioScope::output, 1);
    CAudioUtil util(hw, store);
    ConstantDelegate d;
    util.setDelegate(&d);
    util.DeviceStart();
    ASSERT_EQ(util.getState(), 1);

    // destroyIOProc stops the hardware but leaves the state at 1, so a later DeviceStart is
    // ignored and the setters still refuse changes.
    util.destroyIOProc();
    EXPECT_FALSE(hw.startedDevice());
    EXPECT_EQ(util.getState(), 1);
    util.DeviceStart(); // still counted as running: nothing
    EXPECT_EQ(hw.startCount(), 1);
    util.setOut1Ch(1); // and the setters still refuse
    EXPECT_EQ(util.getOut1Ch(), 0);

    // A stop followed by a start is needed to run again; the start count then reaches 2 and a
    // cycle renders.
    util.DeviceStop();
    EXPECT_EQ(util.getState(), 0);
    util.DeviceStart();
    EXPECT_EQ(util.getState(), 1);
    EXPECT_EQ(hw.startCount(), 2);
    EXPECT_TRUE(hw.runCycle(64));
}
