// Running-status assembler of the MIDI port library: turns the incoming byte stream into
// complete messages. Runs on the main thread only.
#pragma once

#include <cstdint>

namespace korvo {

// One MIDI message as delivered to the library's delegate. data[0] is the status byte.
struct MidiPacket
{
    uint64_t timeStamp = 0; // never set: 0 in every delivered message
    uint16_t length = 0;
    uint8_t data[256] = {};
};

class MidiParser
{
public:
    // Feeds one byte; true when it completed a message (then packet() holds it).
    bool parseMidi(uint8_t b);

    const MidiPacket& packet() const { return m_midipacket; }

private:
    MidiPacket m_midipacket;
    int m_count = 0;      // data bytes assembled after the status byte
    uint8_t m_status = 0; // current status; 0 = none
};

} // namespace korvo
