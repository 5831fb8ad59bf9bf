/*
 * Numbers the partials of new instruments, and copies instruments partial by partial so that the
 * target keeps its own numbers.
 */
#include "engine/model/VoiceParam.h"

VoiceParam::VoiceParam()
{
    for (int k = 0; k < NumOfPartial; ++k) {
        // Partial k gets 2..9 and its output envelope 13..20; its other envelopes keep EnvParam's
        // 12.
        m_partialParam[k].m_id = 2 + k;
        m_partialParam[k].m_vcaParam.m_envParam.m_id = 13 + k;
    }
}

VoiceParam& VoiceParam::operator=(const VoiceParam& src)
{
    m_bON = src.m_bON;
    m_name = src.m_name;
    m_voiceNo = src.m_voiceNo;
    for (int k = 0; k < NumOfPartial; ++k)
        m_partialParam[k] = src.m_partialParam[k];
    m_voiceLevel = src.m_voiceLevel;
    m_voicePan = src.m_voicePan;
    m_noteOffAction = src.m_noteOffAction;
    return *this;
}
