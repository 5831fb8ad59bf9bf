// The application over test doubles (see MainWindowFixture) with a settings store that logs
// every write, a temporary folder, and helpers that choose items as a user would.
#pragma once

#include "tests/mixer/MainWindowFixture.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Remembers every write, in order: key and stored text.
class LoggingSettingsStore : public korvo::MemorySettingsStore
{
public:
    std::vector<std::pair<std::string, std::string>> writes;
    std::string lastWrite(const std::string& key) const
    {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->first == key)
                return it->second;
        return "<none>";
    }

protected:
    void storeValue(const std::string& key, const std::string& value) override
    {
        writes.emplace_back(key, value);
        korvo::MemorySettingsStore::storeValue(key, value);
    }
};

class DialogsFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        relaunchWith(logged);
        char pattern[] = "/tmp/korvo-dialogs-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        MainWindowFixture::TearDown();
    }

    // Quits and launches again over `store`, as a new start of the program would (the MIDI
    // client is opened afresh, so it lists the loopback's ports as they are now).
    void relaunchWith(korvo::SettingsStore& store)
    {
        quit();
        korvo::MidiLib::releaseSharedInstance();
        korvo::setUserDefaults(&store);
        launch();
        vc->viewDidLoad();
    }
    void relaunch() { relaunchWith(logged); }

    korvo::NullAudioHardware::Device addOutput(korvo::AudioObjectID id, const std::string& name,
                                               int channels)
    {
        korvo::NullAudioHardware::Device d;
        d.id = id;
        d.uid = "uid-" + name;
        d.name = name;
        d.outChannels = channels;
        d.outBufferSize = 256;
        hardware.addDevice(d);
        return d;
    }

    // The item texts of a chooser, in order.
    static std::vector<std::string> items(const juce::ComboBox& box)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.push_back(box.getItemText(i).toStdString());
        return texts;
    }

    // A user's choice: the item at index, reported as a change.
    static void choose(juce::ComboBox& box, int index)
    {
        box.setSelectedItemIndex(index, juce::sendNotificationSync);
    }

    std::string fileText(const std::string& name) const
    {
        std::string text;
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "rb");
        if (f == nullptr)
            return "<missing>";
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
        return text;
    }

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    LoggingSettingsStore logged;
    std::string folder;
};
