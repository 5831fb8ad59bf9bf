// One sounding note of one instrument slot: a private copy of the instrument, its eight
// partials, and the mix, gain, clip and pan into the stereo mix buffers.
#pragma once

#include "engine/model/VoiceParam.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndPartial.h"

#include <array>

class SndVoice : public SndObj
{
public:
    // Copies the slot's level and pan and `instrument`, and binds the partials to the copy.
    // The caller holds the kit lock (the copy must not race with an edit of the slot).
    SndVoice(unsigned id, int slot, VoiceParam* instrument);
    SndVoice(const SndVoice&) = delete;
    SndVoice& operator=(const SndVoice&) = delete;

    // Velocity 0..127 (limited to the table).
    void Start(int velocity, bool flag);
    // Note-off: release when some envelope holds at its sustain point, else the 40 ms fade.
    void Stop();
    void StartRelease();
    void Truncate();
    bool IsSustain() const;
    bool IsOff() const { return isOff; }

    // Adds one block of gBuffferSamples frames into left and right. The partials render into
    // buffers shared by all voices: render passes must not overlap (they hold the voice-list
    // lock).
    void Generate(double* left, double* right, double masterGain);
    void ChangeBuffSize();

    unsigned GetID() const { return m_id; }
    int GetSlot() const { return m_slot; }
    unsigned GetBlocks() const { return blocks; }
    double GetVelocityGain() const { return velocityGain; }
    const VoiceParam& GetParam() const { return m_param; }

    // (i/127)^2 for velocity i.
    static const std::array<double, 128> m_velocityCurve;
    // cos and sin of (i/100 * pi/2): left and right gain of the instrument's own pan.
    static const std::array<double, 101> m_velocityCos;
    static const std::array<double, 101> m_velocitySin;

private:
    unsigned m_id;
    int m_slot;
    double level; // slot level at construction
    double pan;   // slot pan at construction
    VoiceParam m_param;
    SndPartial m_partial[VoiceParam::NumOfPartial];
    bool isOff = true;
    unsigned blocks = 0;
    double velocityGain = 0.0;
    bool m_startFlag = false; // passed through StartVoice; nothing reads it
};
