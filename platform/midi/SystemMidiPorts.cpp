// Chooses the system's MIDI service: JACK when a server runs, otherwise the ALSA sequencer.
#include "platform/api/MidiPorts.h"
#include "platform/api/SystemLog.h"
#include "platform/midi/AlsaMidiPorts.h"
#include "platform/midi/JackMidiPorts.h"

#include <cstdlib>
#include <string>

namespace korvo {

std::unique_ptr<MidiPorts> openSystemMidiPorts(MidiPortsListener& listener, std::string& error)
{
    // KORVO_MIDI_API can force one service. An unknown value is logged and treated as unset, so
    // both services are tried.
    const char* env = std::getenv("KORVO_MIDI_API");
    std::string api = env != nullptr ? env : "";
    if (!api.empty() && api != "alsa" && api != "jack") {
        systemLog().write("MIDI: KORVO_MIDI_API=\"" + api +
                          "\" is neither \"alsa\" nor \"jack\"; choosing by itself\n");
        api.clear();
    }

    std::string jackError;
    std::string alsaError;
    // JACK is tried first. When one service is forced, the other is never opened, and each attempt
    // writes its own error text.
    if (api.empty() || api == "jack") {
        if (auto ports = JackMidiPorts::open(listener, jackError)) {
            systemLog().write("MIDI: using JACK MIDI\n");
            return ports;
        }
    }
    if (api.empty() || api == "alsa") {
        if (auto ports = AlsaMidiPorts::open(listener, alsaError)) {
            systemLog().write("MIDI: using the ALSA sequencer\n");
            return ports;
        }
    }
    // The reason joins what each attempted service reported, for example "no MIDI (JACK: x; ALSA:
    // y)", and skips a service that reported nothing.
    std::string why;
    if (!jackError.empty())
        why += "JACK: " + jackError;
    if (!alsaError.empty())
        why += (why.empty() ? "" : "; ") + std::string("ALSA: ") + alsaError;
    error = "no MIDI (" + why + ")";
    return nullptr;
}

} // namespace korvo
