/*
 * Test-described devices are kept in a vector and looked up by id, and the queries answer from
 * their fields. start records a single started device with its callback. runCycle then builds
 * fresh output buffers and hands them to that callback.
 */
#include "platform/api/NullAudioHardware.h"

#include <algorithm>

namespace korvo {

void NullAudioHardware::addDevice(const Device& device)
{
    m_devices.push_back(device);
}

void NullAudioHardware::removeDevice(AudioObjectID id)
{
    // Removes every device with this id, so duplicates added under one id all go.
    m_devices.erase(std::remove_if(m_devices.begin(), m_devices.end(),
                                   [id](const Device& d) { return d.id == id; }),
                    m_devices.end());
}

void NullAudioHardware::setDefault(AudioScope scope, std::optional<AudioObjectID> id)
{
    // Storing nothing makes getDefaultDevice fail for that scope, the same as never setting it.
    m_defaults[scope] = id;
}

void NullAudioHardware::setDeviceListFails(bool fails)
{
    m_listFails = fails;
}

NullAudioHardware::Device* NullAudioHardware::find(AudioObjectID id)
{
    for (auto& d : m_devices)
        if (d.id == id)
            return &d;
    return nullptr;
}

const NullAudioHardware::Device* NullAudioHardware::device(AudioObjectID id) const
{
    for (const auto& d : m_devices)
        if (d.id == id)
            return &d;
    return nullptr;
}

bool NullAudioHardware::getDevices(std::vector<AudioObjectID>& ids)
{
    ids.clear();
    // ids is cleared first, so a failing list leaves it empty.
    if (m_listFails)
        return false;
    for (const auto& d : m_devices)
        ids.push_back(d.id);
    return true;
}

int NullAudioHardware::getStreamCount(AudioObjectID id, AudioScope scope)
{
    const Device* d = find(id);
    if (!d)
        return -1;
    // Input reports a single stream whenever it has channels. Output reports one stream per entry
    // of outBufferLayout, so a layout of {2, 2} gives 2; an empty layout gives 1.
    if (scope == AudioScope::input)
        return d->inChannels > 0 ? 1 : 0;
    if (d->outChannels <= 0)
        return 0;
    return d->outBufferLayout.empty() ? 1 : static_cast<int>(d->outBufferLayout.size());
}

int NullAudioHardware::getChannelCount(AudioObjectID id, AudioScope scope)
{
    const Device* d = find(id);
    if (!d)
        return -1;
    return scope == AudioScope::output ? d->outChannels : d->inChannels;
}

bool NullAudioHardware::getUID(AudioObjectID id, AudioScope, std::string& uid)
{
    const Device* d = find(id);
    // failQueries makes the uid and name reads fail, while channel counts and buffer sizes still
    // answer.
    if (!d || d->failQueries)
        return false;
    uid = d->uid;
    return true;
}

bool NullAudioHardware::getName(AudioObjectID id, AudioScope, std::string& name)
{
    const Device* d = find(id);
    if (!d || d->failQueries)
        return false;
    name = d->name;
    return true;
}

int NullAudioHardware::getBufferSize(AudioObjectID id, AudioScope scope)
{
    const Device* d = find(id);
    if (!d)
        return -1;
    return scope == AudioScope::output ? d->outBufferSize : d->inBufferSize;
}

int NullAudioHardware::setBufferSize(AudioObjectID id, AudioScope scope, int frames)
{
    Device* d = find(id);
    if (!d || frames < 1)
        return -1;
    // With accepted sizes {256, 512}, setting 128 fails and leaves the size unchanged; zero and
    // negative sizes fail in every case.
    if (!d->acceptedBufferSizes.empty() &&
        std::find(d->acceptedBufferSizes.begin(), d->acceptedBufferSizes.end(), frames) ==
            d->acceptedBufferSizes.end())
        return -1;
    (scope == AudioScope::output ? d->outBufferSize : d->inBufferSize) = frames;
    return 0;
}

bool NullAudioHardware::getDefaultDevice(AudioScope scope, AudioObjectID& id)
{
    auto it = m_defaults.find(scope);
    if (it == m_defaults.end() || !it->second)
        return false;
    id = *it->second;
    return true;
}

bool NullAudioHardware::start(AudioObjectID id, const std::vector<int>& outputChannels,
                              AudioIOCallback& callback)
{
    Device* d = find(id);
    // Only one device can run at a time: a second start fails until stop is called. A device
    // without output channels also fails to start.
    if (!d || d->failStart || d->outChannels <= 0 || m_started)
        return false;
    m_started = id;
    m_callback = &callback;
    m_enabled = outputChannels;
    ++m_startCount;
    // The callback hears the sample rate and output buffer size before start returns, so it is
    // prepared before any runCycle.
    callback.audioDeviceAboutToStart(d->sampleRate, d->outBufferSize);
    return true;
}

void NullAudioHardware::stop(AudioObjectID id)
{
    // Stopping a device that is not the started one does nothing.
    if (m_started && *m_started == id) {
        m_started.reset();
        m_callback = nullptr;
    }
}

double NullAudioHardware::getSampleRate(AudioObjectID id)
{
    const Device* d = find(id);
    // Reports 0.0 unless this device is the one started.
    return (d && m_started && *m_started == id) ? d->sampleRate : 0.0;
}

bool NullAudioHardware::runCycle(int frames, float fill)
{
    if (!m_started || !m_callback)
        return false;
    const Device* d = find(*m_started);
    std::vector<int> layout = d->outBufferLayout;
    if (layout.empty())
        layout.push_back(d->outChannels);

    // Like a hardware buffer list, every channel of every buffer is handed over.
    m_output.assign(layout.size(), {});
    std::vector<std::vector<float*>> pointers(layout.size());
    std::vector<AudioOutputBuffer> buffers;
    for (std::size_t b = 0; b < layout.size(); ++b) {
        // Each channel is a new vector of `frames` samples set to `fill`. With layout {2} and 4
        // frames, that makes two channels of four samples each. Whatever the callback leaves
        // untouched still holds `fill` in lastOutput.
        m_output[b].assign(static_cast<std::size_t>(layout[b]),
                           std::vector<float>(static_cast<std::size_t>(frames), fill));
        for (auto& ch : m_output[b])
            pointers[b].push_back(ch.data());
        buffers.push_back({pointers[b].data(), layout[b], frames});
    }
    m_callback->audioDeviceCycle(buffers.data(), static_cast<int>(buffers.size()));
    return true;
}

} // namespace korvo
