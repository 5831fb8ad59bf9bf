// The audio ports of the JACK clients, read through a client of ours that is closed at once:
// what the device layer lists as JACK devices and their channels.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace korvo {

class JackAudioPorts
{
public:
    struct Client
    {
        juce::String name;
        juce::StringArray playback; // audio input ports: the channels of an output device
        juce::StringArray capture;  // audio output ports: those of an input device
    };

    // Reads the ports afresh; false (and nothing listed) when no JACK server runs.
    bool read();

    const std::vector<Client>& clients() const { return m_clients; }
    const Client* find(const juce::String& name) const;
    // The server's buffer size, the only one its clients run at; 0 without a server.
    int bufferSize() const { return m_bufferSize; }

private:
    Client& client(const juce::String& name);

    std::vector<Client> m_clients; // in the order JACK lists their ports
    int m_bufferSize = 0;
};

} // namespace korvo
