// The MIDI mapping: channel filter and omni, notes, controllers with their conversions and
// "PrmUpdate" posts, against a recording engine; level and pan sent through the loopback.
#include "LoopbackMidiFixture.h"

#include "app/midi/CMidiIn.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"
#include "platform/api/NotificationCenter.h"

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// Stands in for the engine that CMidiIn drives. Each override appends one entry to calls, so a
// test can compare the exact order and arguments of the engine calls with strings such as "NoteOn
// 38 100".
class RecordingEngine : public MidiKitEngine
{
public:
    void NoteOn(int key, int velocity) override { log("NoteOn", key, velocity); }
    void NoteOff(int key, int) override { log("NoteOff", key); }
    void ClearWaveBuffer() override { calls.push_back("Clear"); }
    void StartVoice(int slot, int velocity) override { log("Start", slot, velocity); }
    void Stop(int slot) override { log("Stop", slot); }
    void SetMasterGain(double gain) override
    {
        masterGain = gain;
        calls.push_back("Master");
    }

    std::vector<std::string> calls;
    // Starts at -1 so that a master-gain write of 0.0 can be told apart from no write at all.
    double masterGain = -1;

private:
    // Leaves out the second number when b is negative, which is why single-argument calls such as
    // NoteOff log as "NoteOff 38".
    void log(const char* what, int a, int b = -1)
    {
        calls.push_back(std::string(what) + " " + std::to_string(a) +
                        (b >= 0 ? " " + std::to_string(b) : ""));
    }
};

class MidiMappingTest : public ::testing::Test
{
protected:
    // Sets the globals every case depends on: channel index 9, omni on, note-off reception off,
    // all 16 levels at 1.0 and all pans at 0.5. It then subscribes to "PrmUpdate" posts from any
    // sender and keeps each post's object.
    void SetUp() override
    {
        gMidiInCh = 9;
        gMidiOmni = true;
        gbRcvNoteNoteOff = false;
        for (int i = 0; i < 16; ++i) {
            gInstLevel[i] = 1.0;
            gInstPan[i] = 0.5;
        }
        token = korvo::NotificationCenter::defaultCenter().addObserver(
            this, "PrmUpdate", nullptr,
            [this](const korvo::Notification& n) { posts.push_back(n.object); });
    }
    // Removes the observer before the fixture is destroyed, since its handler captures this. It
    // puts the MIDI globals back to the values SetUp uses, so later tests start from the same
    // state.
    void TearDown() override
    {
        korvo::NotificationCenter::defaultCenter().removeObserver(token);
        gMidiInCh = 9;
        gMidiOmni = true;
        gbRcvNoteNoteOff = false;
    }

    RecordingEngine engine;
    // Declared after engine, so the engine it is built on already exists when midiIn is
    // constructed.
    CMidiIn midiIn{engine};
    std::vector<void*> posts;
    korvo::NotificationCenter::Token token = 0;
};

struct NoteCase
{
    const char* name;
    bool omni;
    int channel; // gMidiInCh
    bool noteOff;
    int status, d1, d2;
    std::vector<std::string> expected;
};

} // namespace

TEST_F(MidiMappingTest, NotesFollowChannelOmniAndNoteOffReception)
{
    // Each case sets omni, the stored channel and note-off reception, then sends one message.
    // Status bytes 0x9n and 0x8n carry the channel in their low four bits, so 0x99 is channel
    // index 9 and 0x90 is index 0. A stored 25 is 0x19, whose low four bits also give 9.
    const std::vector<NoteCase> cases = {
        {"omni off: other channel ignored", false, 9, false, 0x90, 38, 100, {}},
        {"omni off: own channel plays", false, 9, false, 0x99, 38, 100, {"NoteOn 38 100"}},
        {"omni on: any channel plays", true, 9, false, 0x93, 35, 1, {"NoteOn 35 1"}},
        {"velocity 0 is ignored while note-off is off", true, 9, false, 0x99, 38, 0, {}},
        {"velocity 0 stops while note-off is on", true, 9, true, 0x99, 38, 0, {"NoteOff 38"}},
        {"note-off ignored while reception is off", true, 9, false, 0x89, 38, 64, {}},
        {"note-off stops while reception is on", true, 9, true, 0x89, 38, 64, {"NoteOff 38"}},
        {"omni off: note-off on other channel ignored", false, 9, true, 0x80, 38, 0, {}},
        {"stored channel 25 acts as 9", false, 25, false, 0x99, 41, 90, {"NoteOn 41 90"}},
        {"stored channel 25 ignores channel 0", false, 25, false, 0x90, 41, 90, {}},
        {"polyphonic pressure ignored", true, 9, true, 0xA9, 38, 10, {}},
        {"pitch bend ignored", true, 9, true, 0xE9, 0, 64, {}},
        {"system message ignored", true, 9, true, 0xF2, 1, 2, {}},
    };
    // Cleared for each case, so the expectation covers only this case's message.
    for (const auto& c : cases) {
        engine.calls.clear();
        gMidiOmni = c.omni;
        gMidiInCh = c.channel;
        gbRcvNoteNoteOff = c.noteOff;
        midiIn.OnMidi(c.status, c.d1, c.d2);
        EXPECT_EQ(engine.calls, c.expected) << c.name;
    }
    // posts gathers across every case, so this checks that no note message posted anything.
    EXPECT_TRUE(posts.empty()) << "notes post nothing";
}

TEST_F(MidiMappingTest, ControllersSetMasterLevelAndPanAndPostPrmUpdate)
{
    struct CcCase
    {
        int d1, d2;
        double* target; // null: master gain
        double expected;
    };
    // The cases map controller numbers as follows: 7 to master gain, 91..106 to the levels of
    // slots 0..15, and 75..90 to their pans. A level is value/127 in single precision, so 100
    // gives (double)(100.0f/127.0f), compared exactly. For pan, 64 must give 0.5 and 63 must give
    // 0.4921875 (63/128), while 65 gives 65/127 and 127 gives 1.0.
    const std::vector<CcCase> cases = {
        {7, 0, nullptr, 0.0},
        {7, 127, nullptr, 1.0},
        {7, 64, nullptr, 64 / 127.0},
        {91, 0, &gInstLevel[0], 0.0},
        {106, 127, &gInstLevel[15], 1.0},
        {93, 100, &gInstLevel[2], static_cast<double>(100.0f / 127.0f)}, // single precision
        {75, 64, &gInstPan[0], 0.5},
        {75, 63, &gInstPan[0], 0.4921875},
        {75, 127, &gInstPan[0], 1.0},
        {90, 0, &gInstPan[15], 0.0},
        {80, 65, &gInstPan[5], 65 / 127.0},
    };
    for (const auto& c : cases) {
        posts.clear();
        // Status 0xB4 is a controller on channel index 4. It is accepted only because SetUp turned
        // omni on.
        midiIn.OnMidi(0xB4, c.d1, c.d2);
        // Master gain is read back from the recording engine; levels and pans are read from the
        // globals.
        const double actual = c.target ? *c.target : engine.masterGain;
        EXPECT_EQ(actual, c.expected) << "CC " << c.d1 << " value " << c.d2;
        // Each controller must post "PrmUpdate" exactly once, with this CMidiIn as the object.
        EXPECT_EQ(posts, (std::vector<void*>{&midiIn})) << "CC " << c.d1;
    }
}

TEST_F(MidiMappingTest, OtherControllersAndOtherChannelsChangeNothing)
{
    // With omni off only channel index 9 is heard. The 0xB0 messages therefore test the channel
    // filter, and the 0xB9 ones test the controller ranges.
    gMidiOmni = false;
    midiIn.OnMidi(0xB9, 107, 0); // past the level range
    midiIn.OnMidi(0xB9, 74, 0);  // before the pan range
    midiIn.OnMidi(0xB9, 1, 0);   // modulation
    midiIn.OnMidi(0xB0, 91, 0);  // level, wrong channel
    midiIn.OnMidi(0xB0, 7, 0);   // master, wrong channel
    // Nothing may have moved from the values SetUp wrote.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(gInstLevel[i], 1.0);
        EXPECT_EQ(gInstPan[i], 0.5);
    }
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(posts.empty());
}

TEST_F(MidiMappingTest, TwoSlotsOnOneNoteBothStartInTheEngine)
{
    // Uses the real kit model and engine instead of the recording engine, and restores the model
    // at the end.
    InitKitModel();
    gNoteNo[5] = 38; // slot 2 has 38 by default
    // Default-constructed, unlike the fixture's midiIn, so its notes reach gDrum.
    CMidiIn real;
    const int before = gDrum.GetVoiceCount();
    real.OnMidi(0x99, 38, 100);
    // One note must start a voice in every slot whose note number matches; here that is slots 1
    // and 5.
    EXPECT_EQ(gDrum.GetVoiceCount(), before + 2);
    EXPECT_NE(gDrum.GetVoice(1), nullptr);
    EXPECT_NE(gDrum.GetVoice(5), nullptr);
    // Removes the two voices started here, so later tests see the voice count they expect.
    gDrum.TruncateInstID(1);
    gDrum.TruncateInstID(5);
    ResetKitModel();
}

TEST_F(MidiMappingTest, PadsAndNotesClearTheWaveMonitorBeforeTheVoiceStarts)
{
    InitKitModel();
    // Remembers whether a buffer already existed, so the buffer is freed at the end only if this
    // test allocated it.
    const bool hadBuffer = gWave != nullptr;
    AllocWaveBuffer();
    // Writes nonzero samples at the first, middle and last positions; cleared checks exactly those
    // three.
    auto dirty = [] {
        SetWaveSample(0, 0.25);
        SetWaveSample(gWaveLength / 2, -0.5);
        SetWaveSample(gWaveLength - 1, 1.0);
    };
    auto cleared = [] {
        return gWave[0] == 0.0 && gWave[gWaveLength / 2] == 0.0 && gWave[gWaveLength - 1] == 0.0;
    };

    dirty();
    OnPlay(static_cast<InstID>(3), 90);
    EXPECT_TRUE(cleared()) << "a pad clears the monitor";
    EXPECT_NE(gDrum.GetVoice(3), nullptr);

    dirty();
    CMidiIn real;
    // Sends slot 4's current note on channel index 9, so the mapping picks slot 4.
    real.OnMidi(0x99, gNoteNo[4], 100);
    EXPECT_TRUE(cleared()) << "a MIDI note clears the monitor";
    EXPECT_NE(gDrum.GetVoice(4), nullptr);

    gDrum.TruncateInstID(3);
    gDrum.TruncateInstID(4);
    if (!hadBuffer)
        FreeWaveBuffer();
    ResetKitModel();
}

class TxInstTest : public LoopbackMidiFixture
{
protected:
    // Adds a destination to the loopback hub and selects output device 0, so TxInstLevel and
    // TxInstPan have somewhere to send.
    void SetUp() override
    {
        LoopbackMidiFixture::SetUp();
        destination = hub.addDestination("Mixer:in");
        ASSERT_TRUE(openLib().selectOutputDevice(0));
    }
    void TearDown() override
    {
        gMidiInCh = 9;
        gMidiOmni = true;
        LoopbackMidiFixture::TearDown();
    }
    int64_t destination = 0;
};

// Slot 2's level goes out as controller 93 (91 + 2) on every channel from 0 to 15, in ascending
// order.
TEST_F(TxInstTest, OmniSendsOnAll16ChannelsInOrder)
{
    gMidiOmni = true;
    TxInstLevel(2, 100);
    std::vector<Bytes> expected;
    for (int ch = 0; ch < 16; ++ch)
        expected.push_back({static_cast<uint8_t>(0xB0 + ch), 93, 100});
    EXPECT_EQ(hub.received(destination), expected);
}

TEST_F(TxInstTest, OmniOffSendsOnceOnTheChosenChannel)
{
    gMidiOmni = false;
    gMidiInCh = 9;
    TxInstLevel(0, 127);
    TxInstPan(15, 64);
    gMidiInCh = 25; // out of range: masked to 9, as on receive
    TxInstPan(0, 0);
    // Slot 0's level uses controller 91, slot 15's pan uses 90 (75 + 15), and slot 0's pan uses
    // 75. All three messages go on channel index 9.
    EXPECT_EQ(hub.received(destination),
              (std::vector<Bytes>{{0xB9, 91, 127}, {0xB9, 90, 64}, {0xB9, 75, 0}}));
}

TEST_F(TxInstTest, NothingIsSentWithoutDestinationOrLibrary)
{
    // Drops the library that SetUp configured, so openLib builds a fresh one with no output
    // selected.
    korvo::MidiLib::releaseSharedInstance();
    openLib(); // fresh library: no destination chosen
    TxInstLevel(0, 1);
    EXPECT_TRUE(hub.received(destination).empty());

    korvo::MidiLib::releaseSharedInstance();
    // Makes the next port open fail, so no shared library exists when TxInstPan runs.
    hub.setOpenFails(true);
    TxInstPan(0, 1); // no library at all: nothing, no crash
    EXPECT_TRUE(hub.received(destination).empty());
}
