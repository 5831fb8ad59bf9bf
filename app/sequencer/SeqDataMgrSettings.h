// The sequencer's 32 settings: held in memory while the sequencer is open, loaded from the
// user defaults once and written back in one go.
#pragma once

#include <atomic>
#include <string>

// Every setting: type, key (the field is m_ + key), default text, accessor name.
#define KORVO_SEQ_SETTINGS(X)                                                                      \
    X(double, fBaseTempo, "120", BaseTempo)                                                        \
    X(int, iTimeSignature, "44", TimeSignature)                                                    \
    X(std::string, sSeqFilePath, "", SeqFilePath)                                                  \
    X(bool, bQuantze, "0", Quantize)                                                               \
    X(int, iQuantizeId, "3", QuantizedID)                                                          \
    X(int, iDotsPerMeasId, "2", DotsPerMeasId)                                                     \
    X(int, iColNoteR, "128", ColNoteR)                                                             \
    X(int, iColNoteG, "96", ColNoteG)                                                              \
    X(int, iColNoteB, "32", ColNoteB)                                                              \
    X(std::string, sMidiOutPortName, "", MidiOutPortName)                                          \
    X(std::string, sMidiInPortName, "", MidiInPortName)                                            \
    X(int, iMidiOutDevice, "-1", MidiOutDevice)                                                    \
    X(int, iMidiInDevice, "-1", MidiInDevice)                                                      \
    X(int, iMeasLength, "100", MeasLength)                                                         \
    X(int, iCopyMeasFrom, "1", CopyMeasFrom)                                                       \
    X(int, iCopyMeasTo, "2", CopyMeasTo)                                                           \
    X(int, iCopyMeasFor, "1", CopyMeasFor)                                                         \
    X(bool, bMetronomeBeep, "1", MetronomeBeep)                                                    \
    X(int, iMetronomeKind, "1", MetronomeKind)                                                     \
    X(int, iMetronomeHiSound, "75", MetronomeHiSound)                                              \
    X(int, iMetronomeLoSound, "56", MetronomeLoSound)                                              \
    X(int, iMetronomePreCount, "1", MetronomePreCount)                                             \
    X(bool, bDrawVelocity, "1", DrawVelocity)                                                      \
    X(int, iVerticalRange, "1", VerticalRange)                                                     \
    X(int, iRepeatNum, "16", RepeatNum)                                                            \
    X(int, iRepeatIntvl, "20", RepeatIntvl)                                                        \
    X(int, iTopVelo, "40", TopVelo)                                                                \
    X(int, iEndVelo, "120", EndVelo)                                                               \
    X(int, iGateDur, "15", GateDur)                                                                \
    X(int, iRandVelo, "0", RandVelo)                                                               \
    X(int, iRandTime, "0", RandTime)                                                               \
    X(std::string, allPrmName, "", AllPrmName)

namespace korvo::seq {

// A number the play thread reads while the main thread may set it: relaxed, never torn.
template <typename T> class RelaxedValue
{
public:
    // With no argument the atomic is value-initialised, so the value starts at 0, false or 0.0.
    RelaxedValue() = default;
    // Not explicit, so a plain T can be assigned, as the get overloads do with out =
    // store.getInt(key) and the generated setters do with m_key = value.
    RelaxedValue(T v) : m_value(v) {}
    // std::atomic cannot be copied, so a copy goes through a load. Without this,
    // SeqDataMgrSettings, whose numeric fields are RelaxedValue, would not be copyable.
    RelaxedValue(const RelaxedValue& other) : m_value(other.load()) {}
    RelaxedValue& operator=(const RelaxedValue& other)
    {
        // A load followed by a store: each step is atomic on its own, but the pair is not one
        // atomic operation.
        store(other.load());
        return *this;
    }
    RelaxedValue& operator=(T v)
    {
        store(v);
        return *this;
    }
    // Lets the generated getters return the field as a plain T and lets the field be used in
    // expressions without calling load.
    operator T() const { return load(); }
    // Relaxed order keeps each read and write whole but orders it against nothing else. A reader
    // may see one setting's new value together with another setting's old one.
    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T v) { m_value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value{};
};

// Picks the field type for each setting: numbers and bools become RelaxedValue<T>. Strings stay
// std::string, because std::atomic needs a trivially copyable type.
template <typename T> struct SettingField
{
    using type = RelaxedValue<T>;
};
template <> struct SettingField<std::string>
{
    using type = std::string;
};

} // namespace korvo::seq

namespace korvo {
class SettingsStore;
}

// Everything comes from KORVO_SEQ_SETTINGS. One line in that list gives a setting its field,
// getter, setter, default, load and save. This holds as long as its type is int, bool, double or
// std::string, the four types the get and put overloads cover.
class SeqDataMgrSettings
{
public:
    // Every setting at its default.
    SeqDataMgrSettings();

    // Registers the defaults and loads every key. A stored time signature or tempo that
    // the play engine cannot divide by reads as its default.
    void initData();
    // Writes every setting to the user defaults.
    void saveData() const;

// Expands to a getter and a setter for each setting. Their names come from the fourth column, not
// the key: e.g. key bQuantze gives getQuantize and setQuantize. The getter returns T by value, so
// a string getter returns a copy.
#define KORVO_SEQ_ACCESSORS(T, key, text, name)                                                    \
    T get##name() const                                                                            \
    {                                                                                              \
        return m_##key;                                                                            \
    }                                                                                              \
    void set##name(const T& value)                                                                 \
    {                                                                                              \
        m_##key = value;                                                                           \
    }
    KORVO_SEQ_SETTINGS(KORVO_SEQ_ACCESSORS)
#undef KORVO_SEQ_ACCESSORS

    // The rules a time signature (numerator x 10 + denominator) and a tempo must meet.
    static bool isValidTimeSignature(int value);
    static bool isValidTempo(double value);

private:
    // Reads every key from store with the get overload for the field's type. The constructor and
    // initData both register the defaults in the store before calling it.
    void load(const korvo::SettingsStore& store);

// One field per setting, named m_ plus the key and declared in list order, e.g. m_fBaseTempo as
// RelaxedValue<double> and m_sSeqFilePath as std::string.
#define KORVO_SEQ_FIELD(T, key, text, name) korvo::seq::SettingField<T>::type m_##key;
    KORVO_SEQ_SETTINGS(KORVO_SEQ_FIELD)
#undef KORVO_SEQ_FIELD
};
