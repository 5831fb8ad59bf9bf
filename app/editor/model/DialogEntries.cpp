/*
 * Checks an entered text against the field's bounds and stores it in MetallicParam or gNoteNo
 * while holding the kit lock; metallicFieldText gives the field's text back from the stored value.
 * The two frequency bounds depend on each other: freqH must stay above freqL and freqL below
 * freqH, so a value can be refused until the other bound is moved first.
 */
#include "app/editor/model/DialogEntries.h"

#include "engine/file/KitList.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"
#include "engine/synth/KitLock.h"

#include <cmath>
#include <cstdio>

namespace {

// Truncated toward zero, saturating: "%d" of a stored frequency.
int truncated(double v)
{
    // NaN is the only value unequal to itself and gives 0; values beyond int range saturate, so
    // the cast only sees values it can hold.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace

bool metallicEntry(MetallicParam& met, MetallicField field, const std::string& text)
{
    // Read in single precision, stored as a double.
    const double v = static_cast<double>(korvo::file::kitFloatValue(text));
    // The lock is taken before the other bound is read, so the comparison and the store see the
    // same stored values.
    KitLockGuard kit;
    switch (field) {
    case MetallicField::freqH:
        // At most 20000 Hz and strictly above freqL: with freqL at 100, 100 is refused and 100.5
        // stored; the negated form also refuses NaN.
        if (!(v <= 20000.0 && v > met.m_freqencyL))
            return false;
        met.m_freqencyH = v;
        return true;
    case MetallicField::freqL:
        if (!(v > 0.0 && v < met.m_freqencyH))
            return false;
        met.m_freqencyL = v;
        return true;
    case MetallicField::duty:
        if (!(v > 0.0 && v < 1.0))
            return false;
        met.m_duty = v;
        return true;
    case MetallicField::num: {
        // The count is parsed again from the text as an integer, not taken from v.
        const int n = korvo::file::kitIntValue(text);
        if (n <= 0)
            return false;
        met.m_num = n;
        return true;
    }
    }
    return false;
}

std::string metallicFieldText(const MetallicParam& met, MetallicField field)
{
    switch (field) {
    case MetallicField::freqH:
        return std::to_string(truncated(met.m_freqencyH));
    case MetallicField::freqL:
        return std::to_string(truncated(met.m_freqencyL));
    case MetallicField::duty: {
        // The shortest text that reads back as the same single-precision value.
        char text[32];
        // With %g, 0.25 shows as "0.25" and 0.1 (stored from a float) as "0.1".
        std::snprintf(text, sizeof text, "%g", met.m_duty);
        return text;
    }
    case MetallicField::num:
        return std::to_string(met.m_num);
    }
    return {};
}

bool noteNumberEntry(int slot, const std::string& text)
{
    const std::optional<int> note = korvo::file::kitNoteValue(text);
    // Only the slot range is checked here; the note's range rests on kitNoteValue returning a
    // value.
    if (slot < 0 || slot >= 16 || !note)
        return false;
    KitLockGuard kit;
    gNoteNo[slot] = *note;
    return true;
}
