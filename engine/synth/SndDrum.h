// The engine object: starts, stops and truncates voices and renders every live voice into a
// pair of mix buffers with the master gain.
#pragma once

#include "engine/synth/SndDCCut.h"
#include "engine/synth/SndNoiseGenerator.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/VoiceList.h"

#include <atomic>

class SndVoice;

class SndDrum : public SndObj
{
public:
    SndDrum();
    SndDrum(const SndDrum&) = delete;
    SndDrum& operator=(const SndDrum&) = delete;

    void Start();
    // Builds a voice of `slot` from the slot's record, level and pan (under the kit lock),
    // starts it at `velocity` (limited to 0..127), appends it and rewinds the wave capture.
    void StartVoice(int slot, int velocity, bool flag);
    // Note-off: the slot's longest-sounding voice is released if it holds at a sustain
    // point, otherwise faded out over 40 ms.
    void Stop(int slot);
    // Fades out every voice.
    void StopAll();
    // Deletes every voice at once, without a fade (the output is not running). Not from the
    // render thread.
    void RemoveAllVoices();
    // The slot's voice with the most rendered blocks (the later one on a tie); null if none.
    SndVoice* GetTrancateCandidate(int slot);
    // Renders one block of gBuffferSamples frames (at most gMaxBuffferSamples), adding every
    // live voice into left and right. Returns the number of voices before finished ones were
    // removed; 0 before Start.
    int Generate(double* left, double* right);
    void ChangeBuffSize();

    SndVoice* GetVoice(int slot);
    SndVoice* GetMySelf(SndVoice* voice);
    void TruncateInstID(int slot);
    int GetVoiceCount();

    // Frees the voices the render pass has finished with. StartVoice does this too; a main
    // thread may call it at any time (never from the render thread).
    void DeleteFinishedVoices();

    // Master gain applied to every voice; read by the render thread once per block.
    std::atomic<double> m_masterGain{1.0};

private:
    SndDCCut m_dcCut[2];
    std::atomic<bool> started{false};
    SndNoiseGenerator m_noise;
    VoiceList m_voiceList;
    int m_lastBlockSamples = 0; // render thread only
};

extern SndDrum gDrum;
