/*
 * Keeps solo and mute as byte arrays per partial. While any solo is on, the mutes are forced to
 * the complement of the solo set, and m_bMuteOtherOn holds the mutes from before the first solo
 * until the last solo is released. writeMutes copies the resulting mutes into a voice.
 */
#include "app/editor/model/PartialSoloMute.h"

#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"

bool PartialSoloMute::IsSoloOn() const
{
    for (unsigned char s : m_bSoloSelfOn)
        if (s != 0)
            return true;
    return false;
}

void PartialSoloMute::SoloProc(int partial)
{
    if (partial < 0 || partial >= kPartials)
        return;
    // Releasing one of several solos mutes just that partial; releasing the last one brings back
    // the saved mutes.
    if (m_bSoloSelfOn[partial] != 0) {
        m_bSoloSelfOn[partial] = 0;
        if (IsSoloOn())
            m_bMuteSelfOn[partial] = 1;
        else
            m_bMuteSelfOn = m_bMuteOtherOn;
        return;
    }
    // The mutes are saved only on the first solo, so a later solo cannot save the forced mutes
    // over them.
    if (!IsSoloOn())
        m_bMuteOtherOn = m_bMuteSelfOn;
    m_bSoloSelfOn[partial] = 1;
    // With partials 2 and 5 soloed, every other partial is muted and those two are not.
    for (int j = 0; j < kPartials; ++j)
        m_bMuteSelfOn[j] = m_bSoloSelfOn[j] == 0 ? 1 : 0;
}

void PartialSoloMute::MuteProc(int partial)
{
    // Mute changes during a solo are ignored, as releasing the last solo would overwrite them.
    if (partial < 0 || partial >= kPartials || IsSoloOn())
        return;
    m_bMuteSelfOn[partial] = m_bMuteSelfOn[partial] != 0 ? 0 : 1;
}

void PartialSoloMute::writeMutes(VoiceParam& voice) const
{
    KitLockGuard kit;
    for (int i = 0; i < kPartials; ++i)
        voice.m_partialParam[i].m_bMute = static_cast<char>(m_bMuteSelfOn[i]);
}
