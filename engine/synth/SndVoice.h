// One sounding note of one instrument slot: the instrument as it was when the note started
// (shared with the slot's other voices of that moment, never changed), its eight partials,
// and the mix, gain, clip and pan into the stereo mix buffers.
#pragma once

#include "engine/model/VoiceParam.h"
#include "engine/synth/PlayedInstrument.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndPartial.h"

#include <array>
#include <cstddef>
#include <memory>

class SndVoice : public SndObj
{
public:
    // Copies the slot's level and pan, keeps `instrument` (PlayedInstrumentOf the slot) and
    // binds the partials to it. The caller holds the kit lock (the level, pan and the
    // velocity-to-cutoff rows must not race with an edit of the slot).
    SndVoice(unsigned id, int slot, std::shared_ptr<const PlayedInstrument> instrument);
    ~SndVoice();
    SndVoice(const SndVoice&) = delete;
    SndVoice& operator=(const SndVoice&) = delete;

    // A voice's storage goes back to a pool when the voice is deleted and serves the next
    // note start: after the first notes a voice start takes no memory from the heap for the
    // voice and touches no fresh page.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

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
    // Generate for voices[0..count) (count <= kBatch), in that order: their partials render
    // side by side where their chains run alike, then each voice adds its mix.
    static constexpr int kBatch = 4;
    static void GenerateBatch(SndVoice* const* voices, int count, double* left, double* right,
                              double masterGain);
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
    // The mix of the partials' buffers (buf[k] for partial k) into left and right.
    void Mix(const double* const* buf, double* left, double* right, double masterGain);

    unsigned m_id;
    int m_slot;
    double level; // slot level at construction
    double pan;   // slot pan at construction
    std::shared_ptr<const PlayedInstrument> m_instrument;
    const VoiceParam& m_param; // m_instrument's record
    // The partials with a waveform, in partial order, built out of line in one block sized
    // to their number: a partial without waveform stays silent for the whole note (the
    // instrument copy never changes), so it is neither built nor started. m_partial[k] is
    // null for such a partial.
    SndPartial* m_partial[VoiceParam::NumOfPartial] = {};
    SndPartial* m_sounding = nullptr;
    int m_numSounding = 0;
    // Destroys the built partials and gives their block back to its pool.
    void FreeSounding(int blockCount);
    bool isOff = true;
    unsigned blocks = 0;
    double velocityGain = 0.0;
    bool m_startFlag = false; // passed through StartVoice; nothing reads it
};
