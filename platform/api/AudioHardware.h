// The audio hardware as the device layer sees it: devices with an id, a unique id, a name,
// channels and a buffer size per direction; the default devices; and output cycles, each
// handed to one callback on the device's own thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvo {

using AudioObjectID = std::uint32_t;

enum class AudioScope
{
    output,
    input
};

// One output buffer of a device cycle: `numChannels` separate channels of `numFrames` floats.
// A null channel is not enabled and must not be written.
struct AudioOutputBuffer
{
    float* const* channels;
    int numChannels;
    int numFrames;
};

class AudioIOCallback
{
public:
    virtual ~AudioIOCallback() = default;
    // Before the first cycle, off the device thread: the rate in use and the largest number
    // of frames a cycle will carry (a cycle may still carry more; the callback copes).
    virtual void audioDeviceAboutToStart(double sampleRate, int maxFramesPerCycle) = 0;
    // One device cycle, on the device thread. Every enabled channel must be written.
    virtual void audioDeviceCycle(const AudioOutputBuffer* buffers, int numBuffers) = 0;
};

class AudioHardware
{
public:
    virtual ~AudioHardware() = default;

    // The ids of every device, in system order; false when the query fails.
    virtual bool getDevices(std::vector<AudioObjectID>& ids) = 0;
    // -1 on failure; a device without the direction has 0 streams.
    virtual int getStreamCount(AudioObjectID id, AudioScope scope) = 0;
    virtual int getChannelCount(AudioObjectID id, AudioScope scope) = 0;
    virtual bool getUID(AudioObjectID id, AudioScope scope, std::string& uid) = 0;
    virtual bool getName(AudioObjectID id, AudioScope scope, std::string& name) = 0;
    virtual int getBufferSize(AudioObjectID id, AudioScope scope) = 0;
    // 0 when the size is taken; otherwise a non-zero status.
    virtual int setBufferSize(AudioObjectID id, AudioScope scope, int frames) = 0;
    virtual bool getDefaultDevice(AudioScope scope, AudioObjectID& id) = 0;

    // Opens the device's output with only `outputChannels` enabled and starts its cycles;
    // false when the device could not be opened or started.
    virtual bool start(AudioObjectID id, const std::vector<int>& outputChannels,
                       AudioIOCallback& callback) = 0;
    // Stops the cycles and closes the device; after it returns no cycle runs.
    virtual void stop(AudioObjectID id) = 0;
    // The rate the started device runs at; 0 when it is not started.
    virtual double getSampleRate(AudioObjectID id) = 0;
};

} // namespace korvo
