// One instrument of the kit: name, on switch, slot number, eight partials, level and pan.
// Copied by assignment; a copy constructor constructs the defaults, then assigns.
#pragma once

#include "engine/model/PartialParam.h"

#include <string>

class VoiceParam
{
public:
    static constexpr int NumOfPartial = 8;

    // "NO NAME", partial identifiers 2 + k, VCA-envelope identifiers 13 + k.
    VoiceParam();
    VoiceParam(const VoiceParam& src) : VoiceParam() { *this = src; }
    VoiceParam& operator=(const VoiceParam& src);

    std::wstring m_name = L"NO NAME";
    bool m_bON = false;
    int m_voiceNo = -1;
    PartialParam m_partialParam[NumOfPartial];
    double m_voiceLevel = 1.0;
    double m_voicePan = 0.5;
    int m_noteOffAction = 0;
};
