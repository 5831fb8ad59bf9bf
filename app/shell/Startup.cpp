#include "app/shell/Startup.h"

#include "app/midi/MidiGlobals.h"
#include "engine/file/InstParamFile.h"
#include "engine/model/DefaultVoiceParam.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndVCF.h"
#include "engine/synth/WaveCapture.h"

#include <algorithm>
#include <cstdlib>

bool LoadSettings()
{
    gMidiInCh = 9;
    gMidiOmni = true;
    return true;
}

void Startup()
{
    // 1. The mix buffers (the engine's own, gMaxBuffferSamples each), cleared.
    std::fill_n(gSndBuffL, gMaxBuffferSamples, 0.0);
    std::fill_n(gSndBuffR, gMaxBuffferSamples, 0.0);
    // 2.
    LoadSettings();
    // 3.
    SetDefaultNoteNo();
    // 4. The sequencer's roll generator draws from this generator.
    std::srand(0);
    // 5.
    if (gVoiceParam.empty()) {
        for (int i = 0; i < gNumOfVoice; ++i)
            gVoiceParam.push_back(new VoiceParam());
    }
    // 6. Twenty seconds of capture at the engine's rate.
    if (gWave == nullptr)
        AllocWaveBuffer();
    // 7.
    MakeVCFCutoffTableAll();
    // 8.
    if (gNoiseParam == nullptr)
        gNoiseParam = new NoiseGeneratorParam();
    // 9.
    SetDefaultVoiceParam();
    // 10.
    gDrum.Start();
    // 11.
    loadDefaultParam();
}
