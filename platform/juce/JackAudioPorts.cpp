#include "platform/juce/JackAudioPorts.h"

#include "platform/midi/JackRelease.h"

#include <jack/jack.h>

namespace korvo {

bool JackAudioPorts::read()
{
    m_clients.clear();
    m_bufferSize = 0;
    // JUCE's JACK type would list every client with a port of any kind (a MIDI-only one
    // among them) and count MIDI ports as channels; and the device it must create to count
    // a client's ports stays registered as a client of ours, with ports, until deleted.
    if (!jack::readyToOpen())
        return false;
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("Korvo", JackNoStartServer, &status);
    if (probe == nullptr)
        return false;
    for (const bool playback : {true, false})
        if (const char** ports = jack_get_ports(probe, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                                playback ? JackPortIsInput : JackPortIsOutput)) {
            for (int i = 0; ports[i] != nullptr; ++i) {
                const juce::String port = juce::CharPointer_UTF8(ports[i]);
                Client& c = client(port.upToFirstOccurrenceOf(":", false, false));
                (playback ? c.playback : c.capture)
                    .add(port.fromFirstOccurrenceOf(":", false, false));
            }
            jack_free(ports);
        }
    m_bufferSize = static_cast<int>(jack_get_buffer_size(probe));
    jack::closeWithin([probe] { jack_client_close(probe); });
    return true;
}

const JackAudioPorts::Client* JackAudioPorts::find(const juce::String& name) const
{
    for (const auto& c : m_clients)
        if (c.name == name)
            return &c;
    return nullptr;
}

JackAudioPorts::Client& JackAudioPorts::client(const juce::String& name)
{
    for (auto& c : m_clients)
        if (c.name == name)
            return c;
    m_clients.push_back({name, {}, {}});
    return m_clients.back();
}

} // namespace korvo
