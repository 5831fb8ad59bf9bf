// The root record of an instrument file. Built on the stack by the file code, never kept;
// by default it points at the kit's records.
#pragma once

#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/VoiceParam.h"

#include <string>
#include <vector>

class ParameterDrum
{
public:
    ParameterDrum(); // type "ALL", the kit's gVoiceParam and gNoiseParam

    std::wstring type;             // slot code of the saved instrument, or a legacy code
    bool ManualOffsetNote = false; // value for gbManualOffsetNote (legacy files only)
    std::vector<::VoiceParam*>* VoiceParam;
    ::NoiseGeneratorParam* NoiseGeneratorParam;
};
