// The user settings store: typed values under string keys, with registered defaults that a
// missing key reads as, written through at once. The application installs the real store.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace korvo {

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // Defaults are strings, as registered; a key without a stored value reads as its default.
    void registerDefaults(const std::map<std::string, std::string>& defaults);

    // True when the key has a stored value or a registered default.
    bool contains(const std::string& key) const;

    // Missing keys read as "" / 0 / 0.0 / false. Numbers are read leniently from the
    // stored text ("128" reads as 128, "1.9" as integer 1, text that is no number as 0).
    std::string getString(const std::string& key) const;
    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    double getDouble(const std::string& key) const;
    bool getBool(const std::string& key) const;

    // Each write is stored at once (no later synchronise step).
    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void remove(const std::string& key);

protected:
    // The stored value only (not the defaults).
    virtual std::optional<std::string> storedValue(const std::string& key) const = 0;
    virtual void storeValue(const std::string& key, const std::string& value) = 0;
    virtual void removeValue(const std::string& key) = 0;

private:
    std::optional<std::string> lookup(const std::string& key) const;
    std::map<std::string, std::string> m_defaults;
};

// Keeps the values in memory: the test double, and the store in use until the application
// installs its own.
class MemorySettingsStore : public SettingsStore
{
protected:
    std::optional<std::string> storedValue(const std::string& key) const override;
    void storeValue(const std::string& key, const std::string& value) override;
    void removeValue(const std::string& key) override;

private:
    std::map<std::string, std::string> m_values;
};

// The process-wide store (the user defaults). setUserDefaults(nullptr) returns to a
// process-wide in-memory store. Install it on the main thread before other threads run.
SettingsStore& userDefaults();
void setUserDefaults(SettingsStore* store);

} // namespace korvo
