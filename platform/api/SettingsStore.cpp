/*
 * The typed reads and writes all go through string values. A read looks up a stored value first,
 * then a registered default, and parses the text. A write formats the value and hands it to the
 * subclass's storeValue. userDefaults() returns the installed store, or a process-wide
 * MemorySettingsStore when none is installed.
 */
#include "platform/api/SettingsStore.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvo {

namespace {
double parseNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod reads only a leading number, so "12abc" gives 12. No number at all, or an infinite or
    // NaN result such as "inf", gives 0.0.
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v))
        return 0.0;
    return v;
}

std::string lowered(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

void SettingsStore::registerDefaults(const std::map<std::string, std::string>& defaults)
{
    // A later registration of a key replaces its earlier default.
    for (const auto& [key, value] : defaults)
        m_defaults[key] = value;
}

std::optional<std::string> SettingsStore::lookup(const std::string& key) const
{
    // A stored value wins over the default. remove() clears only the stored value, so the default
    // shows again afterwards.
    if (auto v = storedValue(key))
        return v;
    auto it = m_defaults.find(key);
    if (it != m_defaults.end())
        return it->second;
    return std::nullopt;
}

bool SettingsStore::contains(const std::string& key) const
{
    return lookup(key).has_value();
}

std::string SettingsStore::getString(const std::string& key) const
{
    return lookup(key).value_or(std::string());
}

int SettingsStore::getInt(const std::string& key) const
{
    const auto v = lookup(key);
    if (!v)
        return 0;
    // Truncates toward zero, so "-1.9" gives -1, then clamps, so "1e12" gives INT_MAX.
    const double d = std::trunc(parseNumber(*v));
    if (d >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (d <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(d);
}

float SettingsStore::getFloat(const std::string& key) const
{
    return static_cast<float>(getDouble(key));
}

double SettingsStore::getDouble(const std::string& key) const
{
    const auto v = lookup(key);
    return v ? parseNumber(*v) : 0.0;
}

bool SettingsStore::getBool(const std::string& key) const
{
    const auto v = lookup(key);
    if (!v)
        return false;
    const auto s = lowered(*v);
    if (s == "yes" || s == "true")
        return true;
    // Other text counts as true when it parses to non-zero: "0.5" is true, while "no" and "" are
    // false.
    return parseNumber(s) != 0.0;
}

void SettingsStore::setString(const std::string& key, const std::string& value)
{
    storeValue(key, value);
}

void SettingsStore::setInt(const std::string& key, int value)
{
    storeValue(key, std::to_string(value));
}

void SettingsStore::setFloat(const std::string& key, float value)
{
    char text[32];
    // Nine significant digits are enough for the float to read back as the same value; 17 do the
    // same for a double below.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    storeValue(key, text);
}

void SettingsStore::setDouble(const std::string& key, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    storeValue(key, text);
}

void SettingsStore::setBool(const std::string& key, bool value)
{
    // Written as "1" or "0", which getBool reads back through parseNumber.
    storeValue(key, value ? "1" : "0");
}

void SettingsStore::remove(const std::string& key)
{
    removeValue(key);
}

std::optional<std::string> MemorySettingsStore::storedValue(const std::string& key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void MemorySettingsStore::storeValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void MemorySettingsStore::removeValue(const std::string& key)
{
    m_values.erase(key);
}

namespace {
MemorySettingsStore& fallbackStore()
{
    static MemorySettingsStore store;
    return store;
}
std::atomic<SettingsStore*> gUserDefaults{nullptr};
} // namespace

SettingsStore& userDefaults()
{
    SettingsStore* store = gUserDefaults.load(std::memory_order_acquire);
    return store ? *store : fallbackStore();
}

void setUserDefaults(SettingsStore* store)
{
    gUserDefaults.store(store, std::memory_order_release);
}

} // namespace korvo
