// The plug-in's engine: the list of sounding voices, note starts from MIDI and from the
// audition controls, truncation, and rendering of every voice into float outputs.
#pragma once

#include "engine/dsp/XorShiftNoise.h"
#include "plugin/processor/engine/SndRandom.h"
#include "plugin/processor/engine/SndVoice.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace korvo::plg {

class KorvoParameter;

// The voice-list lock, shared by every engine in the process. Taken for each single read of
// a list, for an append and for the whole removal pass; callers off the render thread that
// act on a voice from the list hold it from the search to their last access.
extern juce::CriticalSection cObj;

class SndDrum
{
public:
    // Block length until the first preparation.
    static constexpr int kDefaultBlockLength = 512;
    // MIDI events waiting for the model lock; note-ons are taken while fewer than
    // kDeferredNoteOns are waiting, so the note-offs behind them always find room.
    static constexpr int kDeferredCapacity = 256;
    static constexpr int kDeferredNoteOns = 128;

    // Links the engine and the model both ways; the engine is started.
    explicit SndDrum(KorvoParameter* model);
    SndDrum(const SndDrum&) = delete;
    SndDrum& operator=(const SndDrum&) = delete;
    ~SndDrum();

    // Host preparation: block length and rate for the engine and every live voice.
    void Prepare(double sampleRate, int blockLength);

    // Starts a voice of instrument inst (0..15) at velocity (0..127). Off the render thread
    // only (audition); waits for the model lock, so the caller must not hold it. A note whose
    // allocation fails is dropped and the list stays as it was.
    void StartVoice(int inst, int velocity, bool flag);
    // The voice of inst rendered most often (the later one on a tie), or null.
    SndVoice* GetTrancateCandidate(int inst);
    // Candidate search and truncation request under cObj.
    void TruncateInst(int inst);
    // One three-byte note message, on the render thread at its position in the block.
    void MidiIn(const unsigned char* msg, int len);
    // Adds frames samples of every sounding voice; right null is mono. Returns the number of
    // voices in the list before finished voices were removed (0 when not started).
    int Generate(float* left, float* right, int frames);
    int GetVoiceCount();

    int GetBlockLength() const { return m_blockLength.load(std::memory_order_relaxed); }
    double GetSamplerate() const { return m_sampleRate.load(std::memory_order_relaxed); }
    int DeferredCount() const { return m_deferredCount; }

    // Written by the processor before every Generate call.
    int m_renderLength = 0;

private:
    struct MidiEvent
    {
        bool noteOn;
        int note;
        int velocity;
    };

    // Both need the model lock (shared) and the start lock held by the caller.
    void StartVoiceLocked(int inst, int velocity, bool flag);
    void ApplyLocked(const MidiEvent& e);
    void NoteOff(int note);
    // Queues an event behind the ones waiting; false when it had to be dropped.
    bool Defer(const MidiEvent& e);
    // Starts the waiting events in order once the locks are free.
    void ReplayDeferred();
    int RenderPiece(float* left, float* right, int frames);
    // A spare voice made fresh, else a new one; null when memory ran out.
    SndVoice* NewVoice();
    // Keeps room among the spares for every voice the engine owns plus one; cObj held.
    void ReserveSpareRoomLocked();
    // Makes spare voices, with room for the block length, up to one per instrument.
    void KeepSpareVoices();
    static constexpr int kPreparedVoices = 16;

    std::vector<SndVoice*> m_voices; // owned; guarded by cObj
    // Voices the render pass has removed, kept for the next note starts with the room they
    // hold on the heap, so that neither the render pass nor a start in steady play frees or
    // takes memory. Guarded by cObj; room for every voice the engine owns is reserved, so
    // the render pass never grows it.
    std::vector<SndVoice*> m_spare;
    double m_masterGain = 1.0;
    std::atomic<int> m_blockLength{kDefaultBlockLength};
    std::atomic<double> m_sampleRate{44100.0};
    bool m_started = false;
    KorvoParameter* m_param;

    // Per engine, so instances neither share nor race on them: the noise (render thread
    // only) and the metallic start phases (note starts, under m_startLock).
    korvo::dsp::XorShiftNoise m_noise;
    SndRandom m_random;
    // Serialises note starts of this engine (the render thread only try-locks it).
    std::mutex m_startLock;

    // The transfer tables last fitted, per instrument and partial (under m_startLock).
    std::vector<SndWaveShaping::Fitted> m_fitted;
    std::array<MidiEvent, kDeferredCapacity> m_deferred{};
    int m_deferredCount = 0; // render thread only
};

} // namespace korvo::plg
