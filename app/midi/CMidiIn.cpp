/*
 * Maps incoming channel messages onto the engine and the kit tables, and sends slot changes out as
 * controllers on the same channel. OnMidi filters by channel unless omni is on. It then changes
 * level or pan under the kit lock and posts PrmUpdate for each controller it handled.
 */
#include "app/midi/CMidiIn.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"
#include "platform/midi/MidiLib.h"

#include <cstdint>

namespace {

// A stored channel outside 0..15 is taken modulo 16, the same way for receiving and
// sending, so no status byte turns into another message kind.
int midiChannel()
{
    return gMidiInCh & 0x0F;
}

double panFromController(int v)
{
    if (v == 64)
        return 0.5;
    // 64 is the exact centre; above it, 127 gives 1.0, and below it, 0 gives 0 and 63 gives about
    // 0.49.
    return v > 64 ? v / 127.0 : v / 128.0;
}

void sendController(int controller, int value)
{
    korvo::MidiLib* lib = korvo::MidiLib::sharedInstance();
    if (lib == nullptr)
        return;
    // In omni mode the same controller goes out on all 16 channels; otherwise one message goes
    // out.
    const int first = gMidiOmni ? 0 : midiChannel();
    const int last = gMidiOmni ? 15 : midiChannel();
    for (int channel = first; channel <= last; ++channel) {
        const uint8_t bytes[3] = {static_cast<uint8_t>((0xB0 + channel) & 0xFF),
                                  static_cast<uint8_t>(controller & 0xFF),
                                  static_cast<uint8_t>(value & 0xFF)};
        lib->sendMidiWithData(bytes, sizeof bytes);
    }
}

} // namespace

void CMidiIn::OnMidi(int status, int data1, int data2)
{
    if (!gMidiOmni && (status & 0x0F) != midiChannel())
        return;

    switch (status >> 4) {
    case 0xB:
        // Controllers 91..106 are slot levels 0..15 and 75..90 are slot pans, mirroring
        // TxInstLevel and TxInstPan.
        if (data1 == 7) {
            m_engine.SetMasterGain(data2 / 127.0);
        } else if (data1 >= 91 && data1 <= 106) {
            KitLockGuard kit;
            gInstLevel[data1 - 91] = static_cast<float>(data2) / 127.0f;
        } else if (data1 >= 75 && data1 <= 90) {
            KitLockGuard kit;
            gInstPan[data1 - 75] = panFromController(data2);
        } else {
            // Unmapped controllers return before the notification, so observers hear only of
            // handled changes.
            return;
        }
        korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", this);
        break;
    case 0x9:
        // A note-on with velocity 0 falls through to the note-off handling, which gbRcvNoteNoteOff
        // can switch off.
        if (data2 > 0) {
            m_engine.NoteOn(data1, data2);
            break;
        }
        [[fallthrough]];
    case 0x8:
        if (gbRcvNoteNoteOff)
            m_engine.NoteOff(data1, data2);
        break;
    default:
        break;
    }
}

void OnPlay(InstID slot, int velocity)
{
    EngineMidiKit().ClearWaveBuffer();
    EngineMidiKit().StartVoice(slot, velocity);
}

void OnStop(InstID slot)
{
    EngineMidiKit().Stop(slot);
}

void TxInstLevel(int slot, int value)
{
    sendController(91 + slot, value);
}

void TxInstPan(int slot, int value)
{
    sendController(75 + slot, value);
}
