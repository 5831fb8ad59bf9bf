// The running-status parser and the receive ring, byte by byte.
#include "platform/midi/MidiParser.h"
#include "platform/midi/MidiFifo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvo::MidiFifo;
using korvo::MidiParser;
using Bytes = std::vector<uint8_t>;

namespace {

// Feeds the bytes one at a time to a single parser and copies each packet it reports complete. A
// message still pending when the input ends is not returned. Every packet must carry timestamp 0.
std::vector<Bytes> parseAll(const Bytes& input)
{
    MidiParser parser;
    std::vector<Bytes> out;
    for (uint8_t b : input) {
        if (parser.parseMidi(b)) {
            const auto& p = parser.packet();
            EXPECT_EQ(p.timeStamp, 0u);
            out.emplace_back(p.data, p.data + p.length);
        }
    }
    return out;
}

// Builds F0, then dataBytes bytes that count up wrapped to 0..0x7F so that none is a status byte,
// then F7 if withEnd is set.
Bytes sysex(int dataBytes, bool withEnd)
{
    Bytes b{0xF0};
    for (int i = 0; i < dataBytes; ++i)
        b.push_back(static_cast<uint8_t>(i & 0x7F));
    if (withEnd)
        b.push_back(0xF7);
    return b;
}

struct ParseCase
{
    std::string name;
    Bytes input;
    std::vector<Bytes> expected;
};

} // namespace

TEST(MidiParser, AssemblesMessagesFromTheByteStream)
{
    // Each case lists the bytes fed in and the complete messages expected. Running status reuses
    // the last channel status for the data bytes that follow. Real-time bytes F8, FE and FF pass
    // through without disturbing a message in progress. A new status drops any unfinished message.
    // A stray F7, or data with no status in force, is skipped.
    const std::vector<ParseCase> cases = {
        {"note-on then running-status note-on with velocity 0",
         {0x90, 0x3C, 0x64, 0x3C, 0x00},
         {{0x90, 0x3C, 0x64}, {0x90, 0x3C, 0x00}}},
        {"program change is two bytes, and runs on",
         {0xC0, 0x05, 0x06},
         {{0xC0, 0x05}, {0xC0, 0x06}}},
        {"channel pressure is two bytes", {0xD3, 0x40}, {{0xD3, 0x40}}},
        {"pitch bend is three bytes", {0xE0, 0x00, 0x40}, {{0xE0, 0x00, 0x40}}},
        {"real-time bytes inside a message are ignored",
         {0x90, 0xF8, 0x3C, 0xFE, 0x64, 0xFF},
         {{0x90, 0x3C, 0x64}}},
        {"0xF1 takes three bytes", {0xF1, 0x10, 0x20}, {{0xF1, 0x10, 0x20}}},
        {"0xF2 takes three bytes", {0xF2, 0x01, 0x02}, {{0xF2, 0x01, 0x02}}},
        {"0xF3 takes three bytes (one data byte is not enough)", {0xF3, 0x05}, {}},
        {"0xF6 takes three bytes", {0xF6, 0x01, 0x02}, {{0xF6, 0x01, 0x02}}},
        {"0xF7 outside a system exclusive is ignored",
         {0xF7, 0x90, 0x3C, 0xF7, 0x64},
         {{0x90, 0x3C, 0x64}}},
        {"data bytes before any status are ignored",
         {0x3C, 0x40, 0x90, 0x3C, 0x64},
         {{0x90, 0x3C, 0x64}}},
        {"data bytes after a system exclusive end are ignored",
         {0xF0, 0x7E, 0x7F, 0xF7, 0x3C, 0x40, 0x01},
         {{0xF0, 0x7E, 0x7F, 0xF7}}},
        {"short system exclusive is one message of length 4",
         {0xF0, 0x7E, 0x7F, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0xF7}}},
        {"empty system exclusive", {0xF0, 0xF7}, {{0xF0, 0xF7}}},
        {"a truncated message is dropped at the next status",
         {0x90, 0x3C, 0x80, 0x3C, 0x00},
         {{0x80, 0x3C, 0x00}}},
        {"a system exclusive cut by a status byte is dropped",
         {0xF0, 0x01, 0x02, 0xB0, 0x07, 0x64},
         {{0xB0, 0x07, 0x64}}},
        {"a truncated message at the end stays pending", {0x90, 0x3C}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAll(c.input), c.expected) << c.name;
}

TEST(MidiParser, LongSystemExclusiveLeavesInPiecesOf256Bytes)
{
    // 300 data bytes: one full piece (F0 + 255 data), then F0 + the other 45 + F7.
    const auto messages = parseAll(sysex(300, true));
    ASSERT_EQ(messages.size(), 2u);
    Bytes first{0xF0};
    Bytes second{0xF0};
    // Rebuilds both pieces with the same counting as sysex: indices 0..254 go to the first piece
    // and 255..299 to the second.
    for (int i = 0; i < 300; ++i)
        (i < 255 ? first : second).push_back(static_cast<uint8_t>(i & 0x7F));
    second.push_back(0xF7);
    EXPECT_EQ(messages[0], first);
    EXPECT_EQ(messages[1], second);

    // Exactly 255 data bytes fill one piece; the end arrives alone as F0 F7.
    const auto exact = parseAll(sysex(255, true));
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(exact[0].size(), 256u);
    EXPECT_EQ(exact[1], (Bytes{0xF0, 0xF7}));
}

TEST(MidiFifo, HoldsAtMost4095BytesAndKeepsTheirOrderAcrossTheWrap)
{
    // The ring holds at most 4095 bytes. pushFifo and popFifo return 1 on success and 0 when the
    // ring is full or empty.
    MidiFifo fifo;
    for (int i = 0; i < 4095; ++i)
        ASSERT_EQ(fifo.pushFifo(static_cast<uint8_t>(i)), 1) << i;
    EXPECT_EQ(fifo.pushFifo(0xAA), 0) << "the 4096th byte is dropped";

    uint8_t b = 0;
    // Popping 100 bytes frees 100 places at the front of the storage, so the next pushes wrap past
    // its end.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(fifo.popFifo(&b), 1);
        EXPECT_EQ(b, static_cast<uint8_t>(i));
    }
    // Room for exactly 100 more, written across the end of the storage.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(fifo.pushFifo(static_cast<uint8_t>(0x80 + i)), 1);
    EXPECT_EQ(fifo.pushFifo(0xAA), 0);

    // The remaining 3995 original bytes come out first, then the 100 wrapped ones, which shows
    // that order survives the wrap.
    for (int i = 100; i < 4095; ++i) {
        ASSERT_EQ(fifo.popFifo(&b), 1);
        ASSERT_EQ(b, static_cast<uint8_t>(i));
    }
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(fifo.popFifo(&b), 1);
        ASSERT_EQ(b, static_cast<uint8_t>(0x80 + i));
    }
    // Popping an empty ring returns 0 and leaves it empty.
    EXPECT_EQ(fifo.popFifo(&b), 0);
    EXPECT_TRUE(fifo.isEmpty());
}
