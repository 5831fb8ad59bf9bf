/*
 * Forwards each audition call to the kit's drum engine gDrum, to the global wave capture
 * functions, or to the global audio utility.
 */
#include "app/editor/AuditionServices.h"

#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"
#include "platform/audio/CAudioUtil.h"

void KitAuditionEngine::StartVoice(int slot, int velocity)
{
    gDrum.StartVoice(slot, velocity, false);
}

void KitAuditionEngine::Stop(int slot)
{
    gDrum.Stop(slot);
}

void KitAuditionEngine::StopAll()
{
    gDrum.StopAll();
}

void KitAuditionEngine::StartRec()
{
    ::StartRec();
}

void KitAuditionEngine::ClearWaveBuffer()
{
    ::ClearWaveBuffer();
}

int KitAuditionEngine::getState() const
{
    // Without an audio utility the state is 0.
    return gAudioUtil != nullptr ? gAudioUtil->getState() : 0;
}
