// The audio hardware over JUCE's JACK and ALSA device types. Device names carry their type
// ("JACK: system", "ALSA: ..."), so a stored name says which one is meant; the default
// output is JACK's while a JACK server runs, otherwise ALSA's "default" device. A JACK device
// is another client's audio ports in one direction. A device is opened at 44100 Hz when it
// offers that rate, else at its own rate.
#pragma once

#include "platform/api/AudioHardware.h"

#include <memory>

namespace korvo {

class JuceAudioHardware : public AudioHardware
{
public:
    JuceAudioHardware();
    ~JuceAudioHardware() override;

    bool getDevices(std::vector<AudioObjectID>& ids) override;
    int getStreamCount(AudioObjectID id, AudioScope scope) override;
    int getChannelCount(AudioObjectID id, AudioScope scope) override;
    bool getUID(AudioObjectID id, AudioScope scope, std::string& uid) override;
    bool getName(AudioObjectID id, AudioScope scope, std::string& name) override;
    int getBufferSize(AudioObjectID id, AudioScope scope) override;
    int setBufferSize(AudioObjectID id, AudioScope scope, int frames) override;
    bool getDefaultDevice(AudioScope scope, AudioObjectID& id) override;
    bool start(AudioObjectID id, const std::vector<int>& outputChannels,
               AudioIOCallback& callback) override;
    void stop(AudioObjectID id) override;
    double getSampleRate(AudioObjectID id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace korvo
