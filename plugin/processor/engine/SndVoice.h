// One sounding note of one instrument: its eight partials, each with a plain copy of its
// parameters, mixed with amplitude modulation, velocity, the followed instrument level and
// (in stereo) the followed instrument and partial pans, clipped per channel.
#pragma once

#include "plugin/processor/engine/SndParam.h"
#include "plugin/processor/engine/SndPartial.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvo::plg {

class ParameterInst;
class SndRandom;

class SndVoice
{
public:
    static constexpr int numPartials = 8;

    // Gain of the start velocity 0..127: (v/127)^2.
    static const std::array<double, 128>& m_velocityCurve;
    // Pan-law gains over 0..100: cos (left) and sin (right) of i pi/200.
    static const std::array<double, 101>& m_velocityCos;
    static const std::array<double, 101>& m_velocitySin;

    SndVoice();
    SndVoice(const SndVoice&) = delete;
    SndVoice& operator=(const SndVoice&) = delete;
    ~SndVoice();

    // A deleted voice's storage is kept for the next voice: no heap call and no fresh page.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Makes v, a voice that has ended, a freshly built voice again, keeping the room its
    // partials hold on the heap for the copies of the next start.
    static void Renew(SndVoice* v);

    // Builds the voice of instrument `inst` from the live instrument and starts it. The
    // caller holds the model lock (shared) and the engine's start lock.
    // `fitted` (eight entries, one per partial, or null) keeps the partials' transfer tables
    // between notes of the instrument.
    void Start(int inst, ParameterInst* live, int velocity, bool flag, double rate, int blockLength,
               korvo::dsp::XorShiftNoise* noise, SndRandom* random,
               SndWaveShaping::Fitted* fitted = nullptr);

    // Asks for the 40 ms fade on every partial; the render thread applies it at the voice's
    // next piece. Asking again restarts the fade at full gain.
    void Truncate() { m_truncateRequest.store(true, std::memory_order_release); }

    // Adds frames samples into left and, when not null, right.
    void Generate(float* left, float* right, int frames, double masterGain);

    // Preparation of a live voice (between render calls).
    void ChangeBuffSize(int n);
    void SetSamplerate(double rate);

    bool IsOff() const { return m_off.load(std::memory_order_relaxed); }
    std::uint32_t BlockCount() const { return m_blocks.load(std::memory_order_relaxed); }
    int InstIndex() const { return m_inst; }
    int VoiceID() const { return m_voiceID; }
    double VelocityGain() const { return m_velocityGain; }
    const SndPartial& Partial(int k) const { return m_partials[k]; }

private:
    void GeneratePiece(float* left, float* right, int frames, double masterGain);
    // The stereo mix once the pans have settled, frames four at a time in AVX2 (only where
    // HasFourLanes() holds): buf the partials' samples, gl and gr their pan-law gains, level
    // each frame's level times the voice gain. Returns the frames done, a multiple of four;
    // the rest are left to the caller.
    static int MixSettledFour(const double* const* buf, const double* gl, const double* gr,
                              int dest, double offset, const double* level, float* left,
                              float* right, int frames);

    bool m_flag = false;
    int m_voiceID = 0;
    int m_inst = 0;
    SndPartial m_partials[numPartials];
    ParameterInst* m_live = nullptr;
    std::atomic<bool> m_off{true};
    std::atomic<std::uint32_t> m_blocks{0};
    std::atomic<bool> m_truncateRequest{false};
    double m_velocityGain = 0.0;
    double m_levelCur = 0.0, m_levelTarget = 0.0;
    float m_levelDb = 0.0f; // the dB value m_levelTarget was computed from
    double m_panCur = 0.5, m_panTarget = 0.5;
    double m_partialPanCur[numPartials] = {};
    double m_partialPanTarget[numPartials] = {};
};

} // namespace korvo::plg
