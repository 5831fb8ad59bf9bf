// The instrument edit window's value boxes and switches by parameter id: each box's range,
// coefficient, format and text offset, and the record field it shows and writes.
#pragma once

#include <array>
#include <string>

class VoiceParam;

struct ValueBoxSpec
{
    int id;             // 1..21
    const char* outlet; // the box's component ID
    int min;
    int max;
    float coef;
    const char* format;
    int textOffset; // 0: none
};

const std::array<ValueBoxSpec, 21>& valueBoxTable();

// The field box `id` shows: of partial `selected` (ids 1..10), of a fixed partial or of the
// voice (11..21). 0 for an unknown id.
double valueBoxField(const VoiceParam& voice, int selected, int id);
// Stores a box's value into that field, under the kit lock; false for an unknown id. Box 8
// (the base note) keeps the integer part.
bool setValueBoxField(VoiceParam& voice, int selected, int id, double value);

// The 24 partial switches: 22, 24 .. 36 solo, 23, 25 .. 37 mute, 38..45 select.
struct PartialSwitchSpec
{
    int id;
    std::string outlet;  // "mS1Sw", "mM1Sw", "mP1SelSw" ...
    const char* onImage; // "SwRedBack", "SwOrangeBack", "BlueBack"
};
const std::array<PartialSwitchSpec, 24>& partialSwitchTable();
