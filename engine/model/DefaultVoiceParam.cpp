/*
 * Fills the global note table and turns each allocated voice record into the built-in instrument.
 * Every partial gets the same pitch, cutoff, amplitude and wave-shaping breakpoints, but only
 * partial 0 sounds (a sawtooth) and only its filter is switched on. gVoiceParam must already hold
 * gNumOfVoice records.
 */
#include "engine/model/DefaultVoiceParam.h"

#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"

void SetDefaultNoteNo()
{
    static const int noteNo[16] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52};
    for (int i = 0; i < 16; ++i)
        gNoteNo[i] = noteNo[i];
}

void SetDefaultVoiceParam()
{
    for (int i = 0; i < gNumOfVoice; ++i) {
        // The pointer is dereferenced without a check, so the records must already be allocated.
        VoiceParam& v = *gVoiceParam[i];
        v.m_voiceNo = i;
        v.m_bON = true;

        v.m_partialParam[0].m_type = SAW;
        v.m_partialParam[0].m_partialLevel = 0.7;
        for (int k = 1; k < VoiceParam::NumOfPartial; ++k)
            v.m_partialParam[k].m_type = NOP;

        for (int k = 0; k < VoiceParam::NumOfPartial; ++k) {
            PartialParam& p = v.m_partialParam[k];
            // AddPoint pushes an undo snapshot before each point, so a fresh record ends up with
            // non-empty undo stacks.
            p.m_oscVcaParam.m_controlPoints.AddPoint(InitAmp1stBpTime, InitAmp1stBpLevel, true,
                                                     false);
            p.m_pitchEnv.m_controlPoints.AddPoint(InitFreqBPTime, InitFreqBPFreq, true, false);
            ControlPointList& cutoff = p.m_vcfParam.m_VCFFcEnv.m_controlPoints;
            // The two time constants are equal, 1e-05 seconds, so every partial starts its cutoff
            // envelope at the same time.
            cutoff.AddPoint(k == 0 ? InitCutoffBPTime : InitFreqBPTime, InitCutoffBPFreq, true,
                            false);
            cutoff.AddPoint(InitCutoffBP2Time, InitCutoffBP2Freq, false, false);
            ControlPointList& vca = p.m_vcaParam.m_envParam.m_controlPoints;
            vca.AddPoint(InitVCAAmp1stBpTime, InitVCAAmp1stBpLevel, true, false);
            vca.AddPoint(InitVCAAmp3rdBpTime, InitVCAAmp3rdBpLevel, false, true);
        }

        for (int k = 0; k < VoiceParam::NumOfPartial; ++k) {
            WaveShapingParam& ws = v.m_partialParam[k].m_waveShaping;
            ws.m_bThru = true;
            // AddPoint(double) stores x in m_x through valueX, which valueXWS reads, so the curve
            // is the identity line from -1 to 1.
            ws.m_controlPoints.AddPoint(-1.0, -1.0, true, false);
            ws.m_controlPoints.AddPoint(1.0, 1.0, true, false);
        }

        // Other partials keep the filter setting their records were constructed with.
        v.m_partialParam[0].m_vcfParam.m_bThru = false;
    }
}
