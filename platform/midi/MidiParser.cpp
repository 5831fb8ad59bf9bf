#include "platform/midi/MidiParser.h"

namespace korvo {

bool MidiParser::parseMidi(uint8_t b)
{
    if (b > 0xF7)
        return false; // real-time and undefined bytes never disturb a message

    if (b == 0xF7) {
        if (m_status != 0xF0)
            return false;
        m_midipacket.data[1 + m_count] = 0xF7;
        ++m_count;
        m_midipacket.length = static_cast<uint16_t>(m_count + 1);
        m_status = 0;
        return true;
    }

    if (b == 0xF0) {
        m_count = 0;
        m_status = 0xF0;
        m_midipacket.data[0] = 0xF0;
        m_midipacket.length = 256;
        return false;
    }

    if (b >= 0x80) {
        m_count = 0;
        m_status = b;
        m_midipacket.data[0] = b;
        m_midipacket.length = (b >= 0xC0 && b <= 0xDF) ? 2 : 3;
        return false;
    }

    if (m_status < 0x80)
        return false; // no status yet, or after the end of a system exclusive

    m_midipacket.data[1 + m_count] = b;
    ++m_count;
    if (m_count + 1 == m_midipacket.length) {
        // Status and data[0] stay, so further data bytes run under the same status. A long
        // system exclusive thus leaves in 256-byte pieces, each starting with 0xF0.
        m_count = 0;
        return true;
    }
    return false;
}

} // namespace korvo
