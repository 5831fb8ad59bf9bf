/*
 * Voice management and block rendering for the engine object. StartVoice builds each voice from
 * the slot's record under the kit lock and appends it. Stop, StopAll, the lookups and Generate run
 * under cObj, which Generate holds for the whole block. Generate renders live voices in batches
 * into the mix buffers and drops finished ones from the list, and StartVoice or
 * DeleteFinishedVoices frees them later.
 */
#include "engine/synth/SndDrum.h"

#include "engine/dsp/WaveTable.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/CriticalLock.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/PlayedInstrument.h"
#include "engine/synth/SndVoice.h"
#include "engine/synth/WaveCapture.h"

#include <algorithm>

// Defined together, in this order, so both locks outlive the engine object at exit.
CriticalLock cObj;
CriticalLock gKitLock;
SndDrum gDrum;

SndDrum::SndDrum() : m_dcCut{SndDCCut(20.0), SndDCCut(20.0)}
{
    gbManualOffsetNote = true;
    // The oscillators' tables exist before audio or MIDI can start a voice.
    gWaveTable();
}

void SndDrum::Start()
{
    started = true;
    m_noise.Start();
    m_dcCut[0].Start();
    m_dcCut[1].Start();
}

void SndDrum::StartVoice(int slot, int velocity, bool flag)
{
    velocity = std::clamp(velocity, 0, 127);
    SndVoice* voice = nullptr;
    {
        // The record's copy, the slot's level and pan, and the velocity-to-cutoff rows the
        // voice rebuilds and reads.
        KitLockGuard kit;
        auto instrument = PlayedInstrumentOf(slot);
        // A slot with no playable instrument starts nothing: no voice, no capture rewind and no
        // cleanup.
        if (!instrument)
            return;
        voice = new SndVoice(GetVoiceID(), slot, std::move(instrument));
        // The voice is started before Add, so the render thread never meets it unstarted; until
        // Add it is held only through this pointer.
        voice->Start(velocity, flag);
    }
    m_voiceList.Add(voice);
    gWaveDrawWriteIndex.store(0, std::memory_order_relaxed);
    // Voices the render pass has finished with are freed here, on the thread that starts voices.
    m_voiceList.DeleteRetired();
}

SndVoice* SndDrum::GetTrancateCandidate(int slot)
{
    // Stop calls this while already holding cObj, so the lock is taken again on the same thread.
    CriticalLockGuard guard(cObj);
    SndVoice* best = nullptr;
    const int count = m_voiceList.Count();
    for (int i = 0; i < count; ++i) {
        SndVoice* v = m_voiceList.GetVoice(i);
        if (v->GetSlot() != slot)
            continue;
        // With >= a tie goes to the later voice in list order: blocks 10, 25, 25 pick the third.
        if (best == nullptr || v->GetBlocks() >= best->GetBlocks())
            best = v;
    }
    return best;
}

void SndDrum::Stop(int slot)
{
    CriticalLockGuard guard(cObj);
    if (SndVoice* v = GetTrancateCandidate(slot))
        v->Stop();
}

void SndDrum::StopAll()
{
    CriticalLockGuard guard(cObj);
    const int count = m_voiceList.Count();
    for (int i = 0; i < count; ++i)
        m_voiceList.GetVoice(i)->Truncate();
}

void SndDrum::RemoveAllVoices()
{
    m_voiceList.RemoveAll();
}

int SndDrum::Generate(double* left, double* right)
{
    if (!started.load(std::memory_order_acquire))
        return 0;
    CriticalLockGuard guard(cObj);
    const int n = gBuffferSamples;
    // A negative length or one above the buffers' size renders nothing and reports 0 voices.
    if (n < 0 || n > gMaxBuffferSamples)
        return 0; // longer blocks are split by the caller
    // Voices learn of a new block length before the first block of that length is rendered;
    // ChangeBuffSize takes cObj again on this thread.
    if (n != m_lastBlockSamples) {
        ChangeBuffSize();
        m_lastBlockSamples = n;
    }
    // The shared noise is refilled once, before any voice reads it.
    m_noise.GenerateBuffer();
    const double g = m_masterGain.load(std::memory_order_relaxed);
    const int count = m_voiceList.Count();
    // Voices in batches, whose partials render side by side across voices too.
    SndVoice* batch[SndVoice::kBatch];
    int inBatch = 0;
    for (int i = 0; i < count; ++i) {
        SndVoice* v = m_voiceList.GetVoice(i);
        // Off voices are skipped but still counted in the returned number.
        if (v->IsOff())
            continue;
        batch[inBatch++] = v;
        if (inBatch == SndVoice::kBatch) {
            SndVoice::GenerateBatch(batch, inBatch, left, right, g);
            inBatch = 0;
        }
    }
    if (inBatch > 0)
        SndVoice::GenerateBatch(batch, inBatch, left, right, g);
    m_voiceList.RemoveOffVoice();
    return count;
}

void SndDrum::ChangeBuffSize()
{
    CriticalLockGuard guard(cObj);
    const int count = m_voiceList.Count();
    for (int i = 0; i < count; ++i)
        m_voiceList.GetVoice(i)->ChangeBuffSize();
}

// Returns the first voice of the slot in list order, whether off or not; null if the slot has
// none.
SndVoice* SndDrum::GetVoice(int slot)
{
    CriticalLockGuard guard(cObj);
    const int count = m_voiceList.Count();
    for (int i = 0; i < count; ++i) {
        SndVoice* v = m_voiceList.GetVoice(i);
        if (v->GetSlot() == slot)
            return v;
    }
    return nullptr;
}

// Returns voice only while it is still in the list, so a held pointer can be checked before use; a
// null argument returns null.
SndVoice* SndDrum::GetMySelf(SndVoice* voice)
{
    if (voice == nullptr)
        return nullptr;
    CriticalLockGuard guard(cObj);
    const int count = m_voiceList.Count();
    for (int i = 0; i < count; ++i) {
        SndVoice* v = m_voiceList.GetVoice(i);
        if (v == voice)
            return v;
    }
    return nullptr;
}

void SndDrum::TruncateInstID(int slot)
{
    m_voiceList.TruncateInstID(slot);
}

int SndDrum::GetVoiceCount()
{
    return m_voiceList.Count();
}

void SndDrum::DeleteFinishedVoices()
{
    m_voiceList.DeleteRetired();
}
