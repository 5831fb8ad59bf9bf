// The entries of the metallic-oscillator and note-number dialogs: what an entered text does to
// the kit, and what the field shows afterwards. A refused entry leaves the stored value, which
// the field shows again.
#pragma once

#include <string>

class MetallicParam;

enum class MetallicField
{
    freqH, // upper frequency, Hz
    freqL, // lower frequency, Hz
    duty,  // 0 < duty < 1
    num,   // count of square oscillators
};

// Stores the entry when the field accepts it (under the kit lock); true when stored.
bool metallicEntry(MetallicParam& met, MetallicField field, const std::string& text);
// The field's text for the stored value: frequencies "%d" of the truncated value.
std::string metallicFieldText(const MetallicParam& met, MetallicField field);

// Stores note 1..127 for slot 0..15 (under the kit lock); true when stored.
bool noteNumberEntry(int slot, const std::string& text);
