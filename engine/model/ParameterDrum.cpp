/*
 * Points a fresh root record at the kit's live record vector and noise record.
 */
#include "engine/model/ParameterDrum.h"

#include "engine/model/KitGlobals.h"

ParameterDrum::ParameterDrum()
    : type(L"ALL"), VoiceParam(&gVoiceParam), NoiseGeneratorParam(gNoiseParam)
{
}
