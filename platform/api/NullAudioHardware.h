// A null audio device set for tests: devices are described by the test, nothing plays, and
// the test drives output cycles one by one on its own thread.
#pragma once

#include "platform/api/AudioHardware.h"

#include <map>
#include <optional>
#include <vector>

namespace korvo {

class NullAudioHardware : public AudioHardware
{
public:
    struct Device
    {
        AudioObjectID id = 0;
        std::string uid;
        std::string name;
        int outChannels = 0; // 0: no output direction
        int inChannels = 0;
        int outBufferSize = 512;
        int inBufferSize = 512;
        double sampleRate = 44100.0;
        // Channels of each output buffer of a cycle; empty: one buffer of all channels.
        std::vector<int> outBufferLayout;
        bool failQueries = false; // uid and name cannot be read
        bool failStart = false;
        std::vector<int> acceptedBufferSizes; // empty: every size is taken
    };

    void addDevice(const Device& device);
    void removeDevice(AudioObjectID id);
    void setDefault(AudioScope scope, std::optional<AudioObjectID> id); // nothing: query fails
    void setDeviceListFails(bool fails);

    // One output cycle of `frames` frames on the started device. Every channel starts
    // filled with `fill`, so a test sees which channels were written. Returns false when no
    // device is started.
    bool runCycle(int frames, float fill = 1000.0f);
    // The channels of the last cycle: buffers, then channels, then frames.
    const std::vector<std::vector<std::vector<float>>>& lastOutput() const { return m_output; }

    std::optional<AudioObjectID> startedDevice() const { return m_started; }
    const std::vector<int>& enabledChannels() const { return m_enabled; }
    int startCount() const { return m_startCount; }
    const Device* device(AudioObjectID id) const;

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
    Device* find(AudioObjectID id);

    std::vector<Device> m_devices;
    std::map<AudioScope, std::optional<AudioObjectID>> m_defaults;
    bool m_listFails = false;
    std::optional<AudioObjectID> m_started;
    AudioIOCallback* m_callback = nullptr;
    std::vector<int> m_enabled;
    int m_startCount = 0;
    std::vector<std::vector<std::vector<float>>> m_output;
};

} // namespace korvo
