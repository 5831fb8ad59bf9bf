/*
 * Keeps the settings as string pairs in one JUCE properties file, stored as XML in the folder that
 * settingsFolder picks from environment variables. The constructor makes that folder and opens the
 * file. Each store or remove rewrites the whole file at once through save, since the delayed save
 * is switched off. A folder that cannot be made or a file that cannot be written is only logged,
 * so callers go on with the values held in memory.
 */
#include "platform/juce/JuceSettingsStore.h"

#include "platform/api/SystemLog.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>

namespace korvo {

namespace {
std::string envValue(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Korvo";
    o.filenameSuffix = "settings";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1; // saved by hand after every write
    return o;
}
} // namespace

std::string JuceSettingsStore::settingsFolder()
{
    const std::string overridden = envValue("KORVO_CONFIG_DIR");
    if (!overridden.empty())
        return overridden;
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    const std::string xdg = envValue("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME=/cfg the folder is /cfg/Korvo.
    if (!xdg.empty() && xdg.front() == '/')
        return xdg + "/Korvo";
    const std::string home = envValue("HOME");
    // An unset or empty HOME falls back to JUCE's own idea of the home folder.
    const juce::File base = home.empty()
                                ? juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                : juce::File(home);
    return base.getChildFile(".config").getChildFile("Korvo").getFullPathName().toStdString();
}

JuceSettingsStore::JuceSettingsStore() : JuceSettingsStore(settingsFolder()) {}

JuceSettingsStore::JuceSettingsStore(const std::string& folder)
{
    // An absolute folder is taken as it is; a relative one, such as "cfg" run from /work, becomes
    // /work/cfg.
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile(folder);
    // A folder that already exists counts as created.
    if (!dir.createDirectory())
        systemLog().write("Settings folder cannot be created: " + folder + "\n");
    m_file =
        std::make_unique<juce::PropertiesFile>(dir.getChildFile("Korvo.settings"), fileOptions());
}

JuceSettingsStore::~JuceSettingsStore() = default;

std::string JuceSettingsStore::filePath() const
{
    return m_file->getFile().getFullPathName().toStdString();
}

std::optional<std::string> JuceSettingsStore::storedValue(const std::string& key) const
{
    const juce::String k(juce::CharPointer_UTF8(key.c_str()));
    // Checking for the key first keeps a value stored as empty apart from one never stored.
    if (!m_file->containsKey(k))
        return std::nullopt;
    return m_file->getValue(k).toStdString();
}

void JuceSettingsStore::storeValue(const std::string& key, const std::string& value)
{
    m_file->setValue(juce::String(juce::CharPointer_UTF8(key.c_str())),
                     juce::String(juce::CharPointer_UTF8(value.c_str())));
    save();
}

void JuceSettingsStore::removeValue(const std::string& key)
{
    m_file->removeValue(juce::String(juce::CharPointer_UTF8(key.c_str())));
    save();
}

void JuceSettingsStore::save()
{
    // The file is written through a temporary file and renamed, so a failure leaves the
    // previous settings in place.
    if (!m_file->save())
        systemLog().write("Settings cannot be written: " + filePath() + "\n");
}

} // namespace korvo
