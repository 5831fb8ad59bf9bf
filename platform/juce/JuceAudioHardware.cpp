#include "platform/juce/JuceAudioHardware.h"

#include "platform/api/SystemLog.h"
#include "platform/midi/JackRelease.h"
#include "platform/juce/JackAudioPorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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
    // `channelOf` maps each of JUCE's output channels to ours (-1: none); `numChannels` is
    // the number of our channels.
    CycleAdapter(AudioIOCallback& target, std::vector<int> channelOf, int numChannels)
        : m_target(target), m_channelOf(std::move(channelOf)),
          m_channels(static_cast<std::size_t>(std::max(numChannels, 0)), nullptr)
    {
    }

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        // JUCE passes only the active channels, in channel order.
        const juce::BigInteger active = device->getActiveOutputChannels();
        m_map.clear();
        for (int i = 0; i <= active.getHighestBit(); ++i)
            if (active[i])
                m_map.push_back(i < static_cast<int>(m_channelOf.size())
                                    ? m_channelOf[static_cast<std::size_t>(i)]
                                    : -1);
        m_target.audioDeviceAboutToStart(device->getCurrentSampleRate(),
                                         device->getCurrentBufferSizeSamples());
    }

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        const juce::ScopedNoDenormals noDenormals;
        std::fill(m_channels.begin(), m_channels.end(), nullptr);
        for (int k = 0; k < numOutputs; ++k) {
            const int ch =
                k < static_cast<int>(m_map.size()) ? m_map[static_cast<std::size_t>(k)] : -1;
            if (ch >= 0 && ch < static_cast<int>(m_channels.size()))
                m_channels[static_cast<std::size_t>(ch)] = outputs[k];
            else if (outputs[k])
                juce::FloatVectorOperations::clear(outputs[k], numSamples);
        }
        const AudioOutputBuffer buffer{m_channels.data(), static_cast<int>(m_channels.size()),
                                       numSamples};
        m_target.audioDeviceCycle(&buffer, 1);
    }

    void audioDeviceStopped() override {}

private:
    AudioIOCallback& m_target;
    std::vector<int> m_channelOf;
    std::vector<int> m_map; // our channel of each channel JUCE passes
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
    JackAudioPorts jackPorts;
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

    // The audio ports of a JACK client in one direction; null when it has none listed.
    const juce::StringArray* jackChannels(const juce::String& client, AudioScope scope) const
    {
        const auto* c = jackPorts.find(client);
        if (c == nullptr)
            return nullptr;
        return scope == AudioScope::output ? &c->playback : &c->capture;
    }

    // A JACK client that is a device in this direction: one with audio ports for it that is
    // not one of ours.
    bool isJackDevice(const JackAudioPorts::Client& c, AudioScope scope) const
    {
        return !isOwnJackClient(c.name) &&
               !(scope == AudioScope::output ? c.playback : c.capture).isEmpty();
    }

    void list(const juce::String& typeName, const juce::String& name, bool input)
    {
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

    void scan()
    {
        scanned = true;
        jackPorts.read();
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
        for (const bool input : {false, true})
            for (const auto& c : jackPorts.clients())
                if (isJackDevice(c, input ? AudioScope::input : AudioScope::output))
                    list(kJack, c.name, input);
        if (alsa)
            for (const bool input : {false, true})
                for (const auto& name : alsa->getDeviceNames(input))
                    list(kAlsa, name, input);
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

    // JUCE's device for an entry. A JACK device is a client of ours with a port for each of
    // the other client's ports, so one is created only to run (see scan).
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
            if (auto* type = typeOf(e->type)) {
                // JUCE creates only what its own scan listed; its scan opens and closes a
                // client of its own.
                if (e->type == kJack &&
                    !(jack::readyToOpen() && jack::closeWithin([type] { type->scanForDevices(); })))
                    return nullptr;
                dev.reset(out ? type->createDevice(e->name, {}) : type->createDevice({}, e->name));
            }
        return dev.get();
    }

    int channels(AudioObjectID id, AudioScope scope)
    {
        Entry* e = find(id);
        if (!e)
            return -1;
        if (e->type == kJack) {
            const auto* ports = jackChannels(e->name, scope);
            return ports ? ports->size() : 0;
        }
        auto* dev = device(id, scope);
        if (!dev)
            return 0;
        return scope == AudioScope::output ? dev->getOutputChannelNames().size()
                                           : dev->getInputChannelNames().size();
    }

    juce::AudioIODevice* openDevice(AudioObjectID id, AudioScope scope)
    {
        Entry* e = find(id);
        if (!e)
            return nullptr;
        auto* dev = (scope == AudioScope::output ? e->outDev : e->inDev).get();
        return dev && dev->isOpen() ? dev : nullptr;
    }

    // The sizes a device takes; a JACK device runs at the server's one size.
    juce::Array<int> bufferSizes(AudioObjectID id, AudioScope scope)
    {
        Entry* e = find(id);
        if (!e || channels(id, scope) <= 0)
            return {};
        if (e->type == kJack)
            return jackPorts.bufferSize() > 0 ? juce::Array<int>{jackPorts.bufferSize()}
                                              : juce::Array<int>{};
        auto* dev = device(id, scope);
        return dev ? dev->getAvailableBufferSizes() : juce::Array<int>{};
    }

    int bufferSize(AudioObjectID id, AudioScope scope)
    {
        if (auto* dev = openDevice(id, scope))
            return dev->getCurrentBufferSizeSamples();
        Entry* e = find(id);
        if (!e || channels(id, scope) <= 0)
            return -1;
        if (e->type == kJack) // the server's one size, whatever size was wanted
            return jackPorts.bufferSize() > 0 ? jackPorts.bufferSize() : -1;
        auto* dev = device(id, scope);
        if (!dev)
            return -1;
        const int wanted = scope == AudioScope::output ? e->wantedOut : e->wantedIn;
        return wanted > 0 && dev->getAvailableBufferSizes().contains(wanted)
                   ? wanted
                   : dev->getDefaultBufferSize();
    }

    // A JACK device closes its client as it is deleted: on a thread of its own, waited for a
    // few seconds at most (see JackRelease.h).
    static void release(const Entry& e, std::unique_ptr<juce::AudioIODevice>& dev)
    {
        if (e.type == kJack && dev)
            jack::closeWithin([d = dev.release()] { delete d; });
        else
            dev.reset();
    }

    void stop(AudioObjectID id)
    {
        if (!adapter || id != runningId)
            return;
        // The device goes with its stop: a JACK device is a client of ours until deleted.
        if (auto* e = find(id))
            if (e->outDev) {
                e->outDev->stop();
                e->outDev->close();
                release(*e, e->outDev);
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
    if (!m_impl->bufferSizes(id, scope).contains(frames))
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
    auto idOf = [this, &id](const juce::String& typeName, const juce::String& name) {
        auto it = m_impl->ids.find(std::make_pair(typeName, name));
        if (it == m_impl->ids.end() || !m_impl->find(it->second))
            return false;
        id = it->second;
        return true;
    };
    // JACK's first device while a server runs, else ALSA's default.
    for (const auto& c : m_impl->jackPorts.clients())
        if (m_impl->isJackDevice(c, scope))
            return idOf(kJack, c.name);
    auto* alsa = m_impl->alsa.get();
    if (!alsa)
        return false;
    const auto names = alsa->getDeviceNames(input);
    if (names.isEmpty())
        return false;
    return idOf(kAlsa,
                names[juce::jlimit(0, names.size() - 1, alsa->getDefaultDeviceIndex(input))]);
}

bool JuceAudioHardware::start(AudioObjectID id, const std::vector<int>& outputChannels,
                              AudioIOCallback& callback)
{
    if (m_impl->adapter)
        return false;
    auto* dev = m_impl->device(id, AudioScope::output);
    if (!dev)
        return false;
    Impl::Entry& entry = *m_impl->find(id);
    // JUCE numbers a JACK device's channels over all the other client's input ports, MIDI
    // ones too; ours count its audio ports only, so they are matched by port name.
    const juce::StringArray names = dev->getOutputChannelNames();
    const juce::StringArray* audioPorts =
        entry.type == kJack ? m_impl->jackChannels(entry.name, AudioScope::output) : nullptr;
    std::vector<int> channelOf(static_cast<std::size_t>(names.size()), -1);
    juce::BigInteger outs;
    for (int k = 0; k < names.size(); ++k) {
        const int ch = audioPorts ? audioPorts->indexOf(names[k]) : k;
        channelOf[static_cast<std::size_t>(k)] = ch;
        if (std::find(outputChannels.begin(), outputChannels.end(), ch) != outputChannels.end())
            outs.setBit(k);
    }
    const int numChannels = audioPorts ? audioPorts->size() : names.size();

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
        Impl::release(entry, entry.outDev);
        return false;
    }
    m_impl->adapter = std::make_unique<CycleAdapter>(callback, std::move(channelOf), numChannels);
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
