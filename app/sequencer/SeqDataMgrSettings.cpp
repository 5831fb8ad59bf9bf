/*
 * Moves the sequencer settings between this object and a key-value store by expanding the settings
 * list once per direction, so each field gets the get or put overload for its type. The default
 * constructor loads from an in-memory store that holds only the registered defaults, which gives
 * every field its default. initData loads from the user defaults and then puts a default back in
 * place of an unusable time signature or tempo.
 */
#include "app/sequencer/SeqDataMgrSettings.h"

#include "platform/api/SettingsStore.h"

#include <cfloat>
#include <cmath>
#include <map>

namespace {

const std::map<std::string, std::string>& defaults()
{
    // Maps each key name to its default text, e.g. "iTimeSignature" to "44".
    static const std::map<std::string, std::string> table = {
#define KORVO_SEQ_DEFAULT(T, key, text, name) {#key, text},
        KORVO_SEQ_SETTINGS(KORVO_SEQ_DEFAULT)
#undef KORVO_SEQ_DEFAULT
    };
    return table;
}

void get(const korvo::SettingsStore& store, const char* key, korvo::seq::RelaxedValue<int>& out)
{
    out = store.getInt(key);
}

void get(const korvo::SettingsStore& store, const char* key, korvo::seq::RelaxedValue<bool>& out)
{
    out = store.getBool(key);
}

// The tempo is stored as a float; a value beyond the float range reads as infinite.
void get(const korvo::SettingsStore& store, const char* key, korvo::seq::RelaxedValue<double>& out)
{
    const double value = store.getDouble(key);
    // Rounded through float to match how put stores the value. A magnitude above FLT_MAX becomes
    // HUGE_VAL, which isValidTempo then rejects, e.g. 1e39 reads as infinity.
    out = std::fabs(value) > FLT_MAX ? HUGE_VAL : static_cast<double>(static_cast<float>(value));
}

void get(const korvo::SettingsStore& store, const char* key, std::string& out)
{
    out = store.getString(key);
}

void put(korvo::SettingsStore& store, const char* key, int value)
{
    store.setInt(key, value);
}

void put(korvo::SettingsStore& store, const char* key, bool value)
{
    store.setBool(key, value);
}

void put(korvo::SettingsStore& store, const char* key, double value)
{
    store.setFloat(key, static_cast<float>(value));
}

void put(korvo::SettingsStore& store, const char* key, const std::string& value)
{
    store.setString(key, value);
}

} // namespace

SeqDataMgrSettings::SeqDataMgrSettings()
{
    korvo::MemorySettingsStore store;
    store.registerDefaults(defaults());
    load(store);
}

bool SeqDataMgrSettings::isValidTimeSignature(int value)
{
    // E.g. 44 is 4 over 4 and 68 is 6 over 8. A value of 5 (numerator 0) or 40 (denominator 0)
    // fails, and negatives fail because / and % keep the sign.
    const int numerator = value / 10;
    const int denominator = value % 10;
    return numerator >= 1 && numerator <= 480 && denominator >= 1 && denominator <= 9;
}

bool SeqDataMgrSettings::isValidTempo(double value)
{
    // Also false for NaN, since every comparison with NaN is false.
    return value > 0.0 && value <= FLT_MAX;
}

void SeqDataMgrSettings::load(const korvo::SettingsStore& store)
{
#define KORVO_SEQ_LOAD(T, key, text, name) get(store, #key, m_##key);
    KORVO_SEQ_SETTINGS(KORVO_SEQ_LOAD)
#undef KORVO_SEQ_LOAD
}

void SeqDataMgrSettings::initData()
{
    korvo::SettingsStore& store = korvo::userDefaults();
    store.registerDefaults(defaults());
    load(store);
    // The play engine and the grid divide by these.
    const SeqDataMgrSettings fallback;
    if (!isValidTimeSignature(m_iTimeSignature))
        m_iTimeSignature = fallback.getTimeSignature();
    if (!isValidTempo(m_fBaseTempo))
        m_fBaseTempo = fallback.getBaseTempo();
}

void SeqDataMgrSettings::saveData() const
{
    korvo::SettingsStore& store = korvo::userDefaults();
    // Each write goes through to the store at once: nothing is left to flush.
#define KORVO_SEQ_SAVE(T, key, text, name) put(store, #key, static_cast<T>(m_##key));
    KORVO_SEQ_SETTINGS(KORVO_SEQ_SAVE)
#undef KORVO_SEQ_SAVE
}
