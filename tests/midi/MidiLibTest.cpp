// The MIDI port library over the loopback: start-up, port lists, connecting, sending and
// the receive path to the delegate.
#include "LoopbackMidiFixture.h"

#include "platform/api/SystemLog.h"

using korvo::MidiLib;
using Bytes = std::vector<uint8_t>;

using MidiLibTest = LoopbackMidiFixture;

// The factory fails and reports its reason, and sharedInstance() then returns null.
TEST_F(MidiLibTest, WithoutAServiceThereIsNoLibraryAndOneLogLineUntilItStarts)
{
    korvo::CapturingLogSink log;
    korvo::ScopedLogSink scoped(log);
    MidiLib::setPortsFactory([](korvo::MidiPortsListener&, std::string& error) {
        error = "no MIDI (test)";
        return std::unique_ptr<korvo::MidiPorts>();
    });
    EXPECT_EQ(MidiLib::sharedInstance(), nullptr);
    EXPECT_EQ(MidiLib::sharedInstance(), nullptr);
    // Two failed calls, yet the log holds a single line: the factory's reason behind the "MIDI: "
    // prefix.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"MIDI: no MIDI (test)\n"}));

    // The next call tries again.
    MidiLib::setPortsFactory(
        [this](korvo::MidiPortsListener& l, std::string&) { return hub.open(l); });
    // With a working factory the next call builds the instance, and later calls return that same
    // pointer.
    MidiLib* lib = MidiLib::sharedInstance();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(MidiLib::sharedInstance(), lib);
    // -1 stands for no port chosen, on both sides.
    EXPECT_EQ(lib->getCurInputPort(), -1);
    EXPECT_EQ(lib->getCurOutputPort(), -1);
    EXPECT_TRUE(lib->getInputPortList().empty()) << "start-up does not fill the lists";
}

TEST_F(MidiLibTest, SearchDeviceListsPortsButLeavesTheConnectionAlone)
{
    // Ports are listed in the order they were added, so index 0 is Keyboard and index 1 is Pads.
    const auto keyboard = hub.addSource("Keyboard:out");
    const auto pads = hub.addSource("Pads:out");
    hub.addDestination("Synth:in");
    MidiLib& lib = openLib();
    ASSERT_EQ(lib.getInputPortList().size(), 2u);
    EXPECT_EQ(MidiLib::getDeviceName(lib.getInputPortList()[1]), "Pads:out");
    EXPECT_EQ(MidiLib::getUniqId(lib.getInputPortList()[1]), pads);
    ASSERT_EQ(lib.getOutputPortList().size(), 1u);
    EXPECT_EQ(MidiLib::getDeviceName(lib.getOutputPortList()[0]), "Synth:in");

    ASSERT_TRUE(lib.selectInputDevice(1));
    ASSERT_TRUE(lib.selectOutputDevice(0));
    // The rebuilt list is [Pads, Other], so the kept index 1 now names Other while Pads is still
    // the connected source.
    hub.removeEndpoint(keyboard);
    hub.addSource("Other:out");
    lib.searchDevice();
    // The old index now names another port; the old source stays connected.
    EXPECT_EQ(lib.getCurInputPort(), 1);
    EXPECT_EQ(MidiLib::getDeviceName(lib.getInputPortList()[1]), "Other:out");
    EXPECT_TRUE(hub.isConnected(pads));
    EXPECT_EQ(lib.getCurOutputPort(), 0);
}

TEST_F(MidiLibTest, SelectingAnInputSwitchesTheConnection)
{
    const auto a = hub.addSource("A:out");
    const auto b = hub.addSource("B:out");
    const auto gone = hub.addSource("Gone:out");
    MidiLib& lib = openLib();

    // With three sources the valid indices are 0 to 2, so -1 and 3 are refused.
    EXPECT_FALSE(lib.selectInputDevice(-1));
    EXPECT_FALSE(lib.selectInputDevice(3));
    ASSERT_TRUE(lib.selectInputDevice(0));
    EXPECT_TRUE(hub.isConnected(a));

    ASSERT_TRUE(lib.selectInputDevice(1));
    EXPECT_FALSE(hub.isConnected(a)) << "the previous source is disconnected first";
    EXPECT_TRUE(hub.isConnected(b));
    EXPECT_EQ(lib.getCurInputPort(), 1);

    // A listed port that has disappeared: false, nothing changes.
    hub.removeEndpoint(gone);
    // Index 2 is still listed but its endpoint is gone, so the call fails and the current
    // connection and index stay as they were.
    EXPECT_FALSE(lib.selectInputDevice(2));
    EXPECT_TRUE(hub.isConnected(b));
    EXPECT_EQ(lib.getCurInputPort(), 1);
}

TEST_F(MidiLibTest, FailedDisconnectKeepsTheOldSourceAndFailedConnectLeavesNone)
{
    const auto a = hub.addSource("A:out");
    const auto b = hub.addSource("B:out");
    MidiLib& lib = openLib();
    ASSERT_TRUE(lib.selectInputDevice(0));

    // A status of -5 makes disconnecting the old source fail, so the switch stops there: source A
    // stays connected and the index stays 0.
    hub.setDisconnectStatus(-5);
    EXPECT_FALSE(lib.selectInputDevice(1));
    EXPECT_TRUE(hub.isConnected(a));
    EXPECT_EQ(lib.getCurInputPort(), 0);
    hub.setDisconnectStatus(0);

    // A status of -6 fails the connect after the old source was already disconnected, so nothing
    // is connected and the index falls back to -1.
    hub.setConnectStatus(-6);
    EXPECT_FALSE(lib.selectInputDevice(1));
    EXPECT_FALSE(hub.isConnected(a));
    EXPECT_FALSE(hub.isConnected(b));
    EXPECT_EQ(lib.getCurInputPort(), -1) << "no input may be reported as connected";
    hub.setConnectStatus(0);

    // The errors reach the delegate on the main thread, and the library recovers.
    EXPECT_TRUE(delegate.errors.empty());
    // The two failures were only posted to the queue; after the drain they reach the delegate in
    // the order they happened.
    queue.drain();
    EXPECT_EQ(delegate.errors, (std::vector<std::string>{"Disconnect-MIDIPortDisconnectSource",
                                                         "Connect-MIDIPortConnectSource"}));
    EXPECT_TRUE(lib.selectInputDevice(1));
    EXPECT_TRUE(hub.isConnected(b));
}

TEST_F(MidiLibTest, SendsOnlyToTheChosenDestination)
{
    const auto synth = hub.addDestination("Synth:in");
    MidiLib& lib = openLib();
    const uint8_t noteOn[3] = {0x90, 0x24, 0x7F};

    lib.sendMidiWithData(noteOn, 3); // no destination yet: nothing, no report
    EXPECT_TRUE(hub.received(synth).empty());
    // With a single destination, index 1 is out of range.
    EXPECT_FALSE(lib.selectOutputDevice(1));

    ASSERT_TRUE(lib.selectOutputDevice(0));
    lib.sendMidiWithData(noteOn, 3);
    korvo::MidiPacket packet;
    packet.length = 4;
    const uint8_t sx[4] = {0xF0, 0x7E, 0x7F, 0xF7};
    std::copy(sx, sx + 4, packet.data);
    lib.sendMidi(packet);
    EXPECT_EQ(hub.received(synth),
              (std::vector<Bytes>{{0x90, 0x24, 0x7F}, {0xF0, 0x7E, 0x7F, 0xF7}}));
    EXPECT_EQ(delegate.sendErrors, 0);

    // A status of -32 makes the hub's send fail; the delegate's count rises at once, before any
    // drain.
    hub.setSendStatus(-32);
    lib.sendMidiWithData(noteOn, 3);
    EXPECT_EQ(delegate.sendErrors, 1);
}

TEST_F(MidiLibTest, ReceivedBytesReachTheDelegateOnTheMainThread)
{
    const auto keys = hub.addSource("Keys:out");
    MidiLib& lib = openLib();
    ASSERT_TRUE(lib.selectInputDevice(0));

    // The real-time clock byte 0xF8 sits inside a running-status pair: it is dropped, and 0x3C
    // 0x00 becomes a second note-on, {0x90, 0x3C, 0x00}.
    hub.sendFromSource(keys, {0x90, 0x3C, 0x64, 0xF8, 0x3C, 0x00});
    EXPECT_TRUE(delegate.messages.empty()) << "parsing waits for the main thread";
    // One posted task parses every byte that has arrived.
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(delegate.messages, (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0x90, 0x3C, 0x00}}));
    EXPECT_EQ(delegate.timeStamps, (std::vector<uint64_t>{0, 0}));

    // Only real-time bytes: nothing stored, nothing scheduled.
    hub.sendFromSource(keys, {0xF8, 0xFA, 0xFE});
    EXPECT_EQ(queue.pending(), 0u);

    // System exclusive crosses the ring too.
    hub.sendFromSource(keys, {0xF0, 0x7E, 0x7F, 0xF7});
    queue.drain();
    EXPECT_EQ(delegate.messages.back(), (Bytes{0xF0, 0x7E, 0x7F, 0xF7}));
}

TEST_F(MidiLibTest, ABurstSchedulesTheParserOnceAndNoWakeUpIsLost)
{
    const auto keys = hub.addSource("Keys:out");
    MidiLib& lib = openLib();
    ASSERT_TRUE(lib.selectInputDevice(0));

    // 500 packets arrive before any drain, yet only one parser task is waiting in the queue.
    for (int i = 0; i < 500; ++i)
        hub.sendFromSource(keys, {0x99, static_cast<uint8_t>(i & 0x7F), 0x40});
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(delegate.messages.size(), 500u);

    // After the drain the next packet wakes the main thread again.
    hub.sendFromSource(keys, {0x89, 0x01, 0x00});
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(delegate.messages.back(), (Bytes{0x89, 0x01, 0x00}));
}

TEST_F(MidiLibTest, AFullRingDropsTheRestOfTheBurst)
{
    const auto keys = hub.addSource("Keys:out");
    MidiLib& lib = openLib();
    ASSERT_TRUE(lib.selectInputDevice(0));

    // 1365 note-ons are 4095 bytes and fit; the 1366th is lost whole.
    for (int i = 0; i < 1366; ++i)
        hub.sendFromSource(keys, {0x90, static_cast<uint8_t>(i & 0x7F), 0x40});
    queue.drain();
    ASSERT_EQ(delegate.messages.size(), 1365u);
    // The last kept note is the 1365th, i = 1364, whose note number is 1364 & 0x7F = 84.
    EXPECT_EQ(delegate.messages.back(), (Bytes{0x90, 1364 & 0x7F, 0x40}));
}

TEST_F(MidiLibTest, EndpointChangesReachTheDelegate)
{
    MidiLib& lib = openLib();
    (void)lib;
    const auto id = hub.addSource("Hot:out");
    hub.removeEndpoint(id);
    // The counts are checked without draining the queue, so these notifications reach the delegate
    // at once.
    EXPECT_EQ(delegate.added, 1);
    EXPECT_EQ(delegate.removed, 1);
    EXPECT_TRUE(lib.getInputPortList().empty()) << "notifications don't rebuild the lists";
}

TEST_F(MidiLibTest, AnotherInputCanBeChosenAfterTheConnectedSourceWentAway)
{
    const auto unplugged = hub.addSource("Unplugged:out");
    const auto other = hub.addSource("Other:out");
    MidiLib& lib = openLib();
    ASSERT_TRUE(lib.selectInputDevice(0));
    hub.removeEndpoint(unplugged);
    // With the connected source unplugged, switching to another source still succeeds and connects
    // it.
    EXPECT_TRUE(lib.selectInputDevice(1));
    EXPECT_TRUE(hub.isConnected(other));
}
