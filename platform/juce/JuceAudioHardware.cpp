#include "platform/juce/JuceAudioHardware.h"

#include "platform/api/SystemLog.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <map>

namespace korvo {

namespace {
const juce::String kJack = "JACK";
const juce::String kAlsa = "ALSA";
constexpr double kPreferredRate = 44100.0;

// Our own JACK clients (JACK renames a second "Korvo" to "Korvo-01") are not devices.
bool isOwnJackClient(const juce::String& name)
{
    return name == "Korvo" ||
           (name.startsWith("Korvo-") && name.substring(6).containsOnly("0123456789"));
}

// Hands JUCE's cycles to our callback with the channels at their device positions.
class CycleAdapter : public juce::AudioIODeviceCallback
{
public:
    explicit CycleAdapter(AudioIOCallback& target) : m_target(target) {}

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        // JUCE passes only the active channels, in channel order.
        const juce::BigInteger active = device->getActiveOutputChannels();
        m_map.clear();
        for (int i = 0; i <= active.getHighestBit(); ++i)
            if (active[i])
                m_map.push_back(i);
        const int total =
            std::max(device->getOutputChannelNames().size(), active.getHighestBit() + 1);
        m_channels.assign(static_cast<std::size_t>(std::max(total, 0)), nullptr);
        m_target.audioDeviceAboutToStart(device->getCurrentSampleRate(),
                                         device->getCurrentBufferSizeSamples());
    }

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        const juce::ScopedNoDenormals noDenormals;
        std::fill(m_channels.begin(), m_channels.end(), nullptr);
        const int mapped = std::min(numOutputs, static_cast<int>(m_map.size()));
        for (int k = 0; k < mapped; ++k)
            m_channels[static_cast<std::size_t>(m_map[static_cast<std::size_t>(k)])] = outputs[k];
        for (int k = mapped; k < numOutputs; ++k)
            if (outputs[k])
                juce::FloatVectorOperations::clear(outputs[k], numSamples);
        const AudioOutputBuffer buffer{m_channels.data(), static_cast<int>(m_channels.size()),
                                       numSamples};
        m_target.audioDeviceCycle(&buffer, 1);
    }

    void audioDeviceStopped() override {}

private:
    AudioIOCallback& m_target;
    std::vector<int> m_map;
    std::vector<float*> m_channels;
};
} // namespace

struct JuceAudioHardware::Impl
{
    struct Entry
    {
        juce::String type;
        juce::String name; // JUCE's device name
        bool hasOut = false, hasIn = false;
        std::unique_ptr<juce::AudioIODevice> outDev, inDev;
        int wantedOut = 0, wantedIn = 0;
    };

    std::unique_ptr<juce::AudioIODeviceType> jack, alsa;
    std::map<std::pair<juce::String, juce::String>, AudioObjectID> ids;
    AudioObjectID nextId = 1;
    std::map<AudioObjectID, Entry> entries;
    std::vector<AudioObjectID> order;
    bool scanned = false;

    AudioObjectID runningId = 0;
    std::unique_ptr<CycleAdapter> adapter;

    Impl()
    {
        jack.reset(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        alsa.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    }

    ~Impl()
    {
        if (adapter)
            stop(runningId);
        entries.clear(); // devices go before their types
    }

    juce::AudioIODeviceType* typeOf(const juce::String& name)
    {
        return name == kJack ? jack.get() : alsa.get();
    }

    void scan()
    {
        scanned = true;
        if (jack)
            jack->scanForDevices();
        // ALSA's type scans once per object; a fresh one sees devices plugged in since.
        // It is kept while one of its devices runs.
        const bool alsaRunning =
            adapter && entries.count(runningId) && entries[runningId].type == kAlsa;
        if (!alsaRunning) {
            for (auto& [id, e] : entries)
                if (e.type == kAlsa) {
                    e.outDev.reset();
                    e.inDev.reset();
                }
            alsa.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
        }
        if (alsa)
            alsa->scanForDevices();

        for (auto& [id, e] : entries)
            e.hasOut = e.hasIn = false;
        order.clear();
        for (const auto& typeName : {kJack, kAlsa}) {
            auto* type = typeOf(typeName);
            if (!type)
                continue;
            for (const bool input : {false, true})
                for (const auto& name : type->getDeviceNames(input)) {
                    if (typeName == kJack && isOwnJackClient(name))
                        continue;
                    const auto key = std::make_pair(typeName, name);
                    auto it = ids.find(key);
                    if (it == ids.end())
                        it = ids.emplace(key, nextId++).first;
                    Entry& e = entries[it->second];
                    e.type = typeName;
                    e.name = name;
                    (input ? e.hasIn : e.hasOut) = true;
                    if (std::find(order.begin(), order.end(), it->second) == order.end())
                        order.push_back(it->second);
                }
        }
        // Devices that are gone are forgotten, except the one that runs.
        for (auto it = entries.begin(); it != entries.end();) {
            const bool present = std::find(order.begin(), order.end(), it->first) != order.end();
            if (!present && !(adapter && it->first == runningId))
                it = entries.erase(it);
            else
                ++it;
        }
    }

    Entry* find(AudioObjectID id)
    {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    }

    juce::AudioIODevice* device(AudioObjectID id, AudioScope scope)
    {
        Entry* e = find(id);
        if (!e)
            return nullptr;
        const bool out = scope == AudioScope::output;
        if (!(out ? e->hasOut : e->hasIn))
            return nullptr;
        auto& dev = out ? e->outDev : e->inDev;
        if (!dev)
            if (auto* type = typeOf(e->type))
                dev.reset(out ? type->createDevice(e->name, {}) : type->createDevice({}, e->name));
        return dev.get();
    }

    int channels(AudioObjectID id, AudioScope scope)
    {
        auto* dev = device(id, scope);
        if (!dev)
            return find(id) ? 0 : -1;
        return scope == AudioScope::output ? dev->getOutputChannelNames().size()
                                           : dev->getInputChannelNames().size();
    }

    int bufferSize(AudioObjectID id, AudioScope scope)
    {
        auto* dev = device(id, scope);
        if (!dev)
            return -1;
        const Entry* e = find(id);
        const int wanted = scope == AudioScope::output ? e->wantedOut : e->wantedIn;
        if (dev->isOpen())
            return dev->getCurrentBufferSizeSamples();
        if (wanted > 0 && dev->getAvailableBufferSizes().contains(wanted))
            return wanted;
        return dev->getDefaultBufferSize();
    }

    void stop(AudioObjectID id)
    {
        if (!adapter || id != runningId)
            return;
        if (auto* e = find(id))
            if (e->outDev) {
                e->outDev->stop();
                e->outDev->close();
            }
        adapter.reset();
        runningId = 0;
    }
};

JuceAudioHardware::JuceAudioHardware() : m_impl(std::make_unique<Impl>()) {}

JuceAudioHardware::~JuceAudioHardware() = default;

bool JuceAudioHardware::getDevices(std::vector<AudioObjectID>& ids)
{
    m_impl->scan();
    ids = m_impl->order;
    return true;
}

int JuceAudioHardware::getStreamCount(AudioObjectID id, AudioScope scope)
{
    const int n = m_impl->channels(id, scope);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

int JuceAudioHardware::getChannelCount(AudioObjectID id, AudioScope scope)
{
    return m_impl->channels(id, scope);
}

bool JuceAudioHardware::getUID(AudioObjectID id, AudioScope, std::string& uid)
{
    const auto* e = m_impl->find(id);
    if (!e)
        return false;
    uid = (e->type + ":" + e->name).toStdString();
    return true;
}

bool JuceAudioHardware::getName(AudioObjectID id, AudioScope, std::string& name)
{
    const auto* e = m_impl->find(id);
    if (!e)
        return false;
    name = (e->type + ": " + e->name).toStdString();
    return true;
}

int JuceAudioHardware::getBufferSize(AudioObjectID id, AudioScope scope)
{
    return m_impl->bufferSize(id, scope);
}

int JuceAudioHardware::setBufferSize(AudioObjectID id, AudioScope scope, int frames)
{
    auto* dev = m_impl->device(id, scope);
    if (!dev || !dev->getAvailableBufferSizes().contains(frames))
        return -1;
    auto* e = m_impl->find(id);
    (scope == AudioScope::output ? e->wantedOut : e->wantedIn) = frames;
    return 0;
}

bool JuceAudioHardware::getDefaultDevice(AudioScope scope, AudioObjectID& id)
{
    if (!m_impl->scanned)
        m_impl->scan();
    const bool input = scope == AudioScope::input;
    // JACK's device while a server runs (its type lists devices only then), else ALSA's.
    for (const auto& typeName : {kJack, kAlsa}) {
        auto* type = m_impl->typeOf(typeName);
        if (!type)
            continue;
        const auto names = type->getDeviceNames(input);
        if (names.isEmpty())
            continue;
        const int index = juce::jlimit(0, names.size() - 1, type->getDefaultDeviceIndex(input));
        auto it = m_impl->ids.find(std::make_pair(typeName, names[index]));
        if (it == m_impl->ids.end() || !m_impl->find(it->second))
            return false;
        id = it->second;
        return true;
    }
    return false;
}

bool JuceAudioHardware::start(AudioObjectID id, const std::vector<int>& outputChannels,
                              AudioIOCallback& callback)
{
    if (m_impl->adapter)
        return false;
    auto* dev = m_impl->device(id, AudioScope::output);
    if (!dev)
        return false;
    const int total = dev->getOutputChannelNames().size();
    juce::BigInteger outs;
    for (const int ch : outputChannels)
        if (ch >= 0 && ch < total)
            outs.setBit(ch);

    const auto rates = dev->getAvailableSampleRates();
    double rate = rates.contains(kPreferredRate) ? kPreferredRate : 0.0;
    if (rate == 0.0 && !rates.isEmpty()) {
        rate = rates.getLast();
        for (const double r : rates)
            if (r >= kPreferredRate) {
                rate = r;
                break;
            }
    }
    const int buffer = m_impl->bufferSize(id, AudioScope::output);
    const juce::String error = dev->open({}, outs, rate, buffer > 0 ? buffer : 0);
    if (error.isNotEmpty()) {
        systemLog().write("Audio device cannot be opened: " + error.toStdString() + "\n");
        dev->close();
        return false;
    }
    m_impl->adapter = std::make_unique<CycleAdapter>(callback);
    m_impl->runningId = id;
    dev->start(m_impl->adapter.get());
    if (!dev->isPlaying()) {
        systemLog().write("Audio device cannot be started: " + dev->getLastError().toStdString() +
                          "\n");
        m_impl->stop(id);
        return false;
    }
    return true;
}

void JuceAudioHardware::stop(AudioObjectID id)
{
    m_impl->stop(id);
}

double JuceAudioHardware::getSampleRate(AudioObjectID id)
{
    if (!m_impl->adapter || id != m_impl->runningId)
        return 0.0;
    auto* e = m_impl->find(id);
    return (e && e->outDev) ? e->outDev->getCurrentSampleRate() : 0.0;
}

} // namespace korvo
