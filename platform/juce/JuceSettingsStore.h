// The user settings on disk: one JUCE properties file, Korvo.settings, in the settings
// folder ($KORVO_CONFIG_DIR, else $XDG_CONFIG_HOME/Korvo, else ~/.config/Korvo).
#pragma once

#include "platform/api/SettingsStore.h"

#include <memory>

namespace juce {
class PropertiesFile;
}

namespace korvo {

class JuceSettingsStore : public SettingsStore
{
public:
    // Opens (or creates) the file in the settings folder.
    JuceSettingsStore();
    // Opens (or creates) the file in the given folder.
    explicit JuceSettingsStore(const std::string& folder);
    ~JuceSettingsStore() override;

    static std::string settingsFolder();
    std::string filePath() const;

protected:
    std::optional<std::string> storedValue(const std::string& key) const override;
    void storeValue(const std::string& key, const std::string& value) override;
    void removeValue(const std::string& key) override;

private:
    void save();
    std::unique_ptr<juce::PropertiesFile> m_file;
};

} // namespace korvo
