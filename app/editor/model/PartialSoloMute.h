// Solo and mute of the eight partials in the instrument edit window. The state belongs to
// the window, not to an instrument: it is written into the m_bMute bytes of whichever
// instrument the window shows.
#pragma once

#include <array>

class VoiceParam;

class PartialSoloMute
{
public:
    static constexpr int kPartials = 8;

    bool IsSoloOn() const;
    // A solo switch: the first solo saves the mutes, the last one released restores them.
    void SoloProc(int partial);
    // A mute switch: toggles only while no solo is on.
    void MuteProc(int partial);
    // The mutes into m_bMute of the voice's partials (under the kit lock).
    void writeMutes(VoiceParam& voice) const;

    std::array<unsigned char, kPartials> m_bSoloSelfOn{};
    std::array<unsigned char, kPartials> m_bMuteSelfOn{};
    std::array<unsigned char, kPartials> m_bMuteOtherOn{}; // the mutes before the first solo
};
