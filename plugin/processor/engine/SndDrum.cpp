#include "plugin/processor/engine/SndDrum.h"

#include "engine/dsp/WaveTable.h"
#include "plugin/processor/KorvoParameter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace korvo::plg {

juce::CriticalSection cObj;

SndDrum::SndDrum(KorvoParameter* model) : m_param(model)
{
    m_voices.reserve(64);
    m_fitted.resize(size_t(KorvoParameter::numInsts) * SndVoice::numPartials);
    if (m_param != nullptr)
        m_param->mDrum = this;
    // Built at load already; should that ever not hold, the processor's construction builds
    // them, never the first note on the audio thread.
    gWaveTable();
    m_started = true;
}

SndDrum::~SndDrum()
{
    const juce::ScopedLock sl(cObj);
    for (SndVoice* v : m_voices)
        delete v;
    m_voices.clear();
    for (SndVoice* v : m_spare)
        delete v;
    m_spare.clear();
}

namespace {

// Preparation visits the live voices one list index at a time, taking the voice-list lock
// only to read each entry.
template <class Fn> void forEachLiveVoice(const std::vector<SndVoice*>& voices, Fn&& fn)
{
    for (size_t i = 0;; ++i) {
        SndVoice* v;
        {
            const juce::ScopedLock sl(cObj);
            if (i >= voices.size())
                break;
            v = voices[i];
        }
        if (v != nullptr && !v->IsOff())
            fn(*v);
    }
}

} // namespace

void SndDrum::Prepare(double sampleRate, int blockLength)
{
    if (blockLength > 0) {
        m_blockLength.store(blockLength, std::memory_order_relaxed);
        forEachLiveVoice(m_voices, [&](SndVoice& v) { v.ChangeBuffSize(blockLength); });
    }
    if (sampleRate > 0.0 && std::isfinite(sampleRate)) {
        m_sampleRate.store(sampleRate, std::memory_order_relaxed);
        forEachLiveVoice(m_voices, [&](SndVoice& v) { v.SetSamplerate(sampleRate); });
    }
    KeepSpareVoices();
}

void SndDrum::KeepSpareVoices()
{
    // The first notes after loading take voices made here, on the host's preparing thread,
    // so the audio thread neither allocates them nor touches their memory for the first time.
    // Each is started once on its instrument, with a noise and random source of its own, so
    // it holds room for that instrument's copies and the engine's sequences stay untouched.
    const int length = GetBlockLength();
    const double rate = GetSamplerate();
    korvo::dsp::XorShiftNoise noise;
    SndRandom random;
    for (int inst = 0;; inst = (inst + 1) % KorvoParameter::numInsts) {
        {
            const juce::ScopedLock sl(cObj);
            if (m_spare.size() >= size_t(kPreparedVoices))
                return;
        }
        try {
            auto voice = std::make_unique<SndVoice>();
            voice->ChangeBuffSize(length);
            if (m_param != nullptr) {
                const ModelReadLock model(m_param->mLock);
                voice->Start(inst, m_param->mInst[inst], 100, false, rate, length, &noise, &random,
                             nullptr);
            }
            const juce::ScopedLock sl(cObj);
            ReserveSpareRoomLocked();
            m_spare.push_back(voice.release());
        } catch (const std::bad_alloc&) {
            return; // the notes make their own voices then
        }
    }
}

void SndDrum::StartVoice(int inst, int velocity, bool flag)
{
    if (m_param == nullptr)
        return;
    const std::lock_guard<std::mutex> start(m_startLock);
    const ModelReadLock model(m_param->mLock);
    StartVoiceLocked(inst, velocity, flag);
}

void SndDrum::StartVoiceLocked(int inst, int velocity, bool flag)
{
    if (inst < 0 || inst >= KorvoParameter::numInsts)
        return;
    velocity = std::clamp(velocity, 0, 127);
    SndVoice* voice = NewVoice();
    if (voice == nullptr)
        return;
    try {
        voice->Start(inst, m_param->mInst[inst], velocity, flag, GetSamplerate(), GetBlockLength(),
                     &m_noise, &m_random, &m_fitted[size_t(inst) * SndVoice::numPartials]);
        // Complete before it enters the list: the render thread never sees half a voice.
        const juce::ScopedLock sl(cObj);
        m_voices.push_back(voice);
    } catch (const std::bad_alloc&) {
        // The note is dropped; nothing reaches the host.
        delete voice;
    }
}

void SndDrum::ReserveSpareRoomLocked()
{
    // Room among the spares for one more voice, for when it ends.
    const size_t owned = m_voices.size() + m_spare.size() + 1;
    if (m_spare.capacity() < owned)
        m_spare.reserve(std::max(owned, 2 * m_spare.capacity()));
}

SndVoice* SndDrum::NewVoice()
{
    SndVoice* spare = nullptr;
    {
        const juce::ScopedLock sl(cObj);
        if (!m_spare.empty()) {
            spare = m_spare.back();
            m_spare.pop_back();
        }
    }
    if (spare != nullptr) {
        SndVoice::Renew(spare);
        return spare;
    }
    try {
        auto voice = std::make_unique<SndVoice>();
        const juce::ScopedLock sl(cObj);
        ReserveSpareRoomLocked();
        return voice.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

SndVoice* SndDrum::GetTrancateCandidate(int inst)
{
    SndVoice* best = nullptr;
    std::uint32_t bestBlocks = 0;
    for (int i = 0;; ++i) {
        SndVoice* v;
        {
            const juce::ScopedLock sl(cObj);
            if (i >= int(m_voices.size()))
                break;
            v = m_voices[size_t(i)];
        }
        if (v == nullptr || v->InstIndex() != inst)
            continue;
        const std::uint32_t blocks = v->BlockCount();
        if (best == nullptr || blocks >= bestBlocks) {
            best = v;
            bestBlocks = blocks;
        }
    }
    return best;
}

void SndDrum::TruncateInst(int inst)
{
    const juce::ScopedLock sl(cObj);
    if (SndVoice* v = GetTrancateCandidate(inst))
        v->Truncate();
}

int SndDrum::GetVoiceCount()
{
    const juce::ScopedLock sl(cObj);
    return int(m_voices.size());
}

void SndDrum::NoteOff(int note)
{
    const int inst = m_param->GetInstNumFromNoteNum(note);
    if (inst < 0 || m_param->mInst[inst]->mNoteOffDisable)
        return;
    TruncateInst(inst);
}

void SndDrum::ApplyLocked(const MidiEvent& e)
{
    if (!e.noteOn) {
        NoteOff(e.note);
        return;
    }
    const int inst = m_param->GetInstNumFromNoteNum(e.note);
    if (inst >= 0)
        StartVoiceLocked(inst, e.velocity, false);
}

bool SndDrum::Defer(const MidiEvent& e)
{
    if (e.noteOn) {
        int waitingOns = 0;
        for (int i = 0; i < m_deferredCount; ++i)
            waitingOns += m_deferred[size_t(i)].noteOn ? 1 : 0;
        if (waitingOns >= kDeferredNoteOns)
            return false;
    } else {
        // A second note-off of a note with no note-on of it in between would truncate the
        // same voice at the same moment of the replay: it is already represented.
        for (int i = m_deferredCount - 1; i >= 0; --i) {
            const MidiEvent& w = m_deferred[size_t(i)];
            if (w.note != e.note)
                continue;
            if (!w.noteOn)
                return true;
            break;
        }
    }
    if (m_deferredCount >= kDeferredCapacity)
        return false; // cannot happen for note-offs: see kDeferredNoteOns
    m_deferred[size_t(m_deferredCount++)] = e;
    return true;
}

void SndDrum::ReplayDeferred()
{
    if (m_deferredCount == 0)
        return;
    std::unique_lock<std::mutex> start(m_startLock, std::try_to_lock);
    if (!start.owns_lock())
        return;
    ModelReadLock model(m_param->mLock, std::try_to_lock);
    if (!model.owns_lock())
        return;
    for (int i = 0; i < m_deferredCount; ++i)
        ApplyLocked(m_deferred[size_t(i)]);
    m_deferredCount = 0;
}

void SndDrum::MidiIn(const unsigned char* msg, int len)
{
    if (len != 3 || msg == nullptr || m_param == nullptr)
        return;
    if ((msg[1] & 0x80) != 0 || (msg[2] & 0x80) != 0)
        return;
    const int status = msg[0] & 0xF0;
    MidiEvent e{false, msg[1], msg[2]};
    if (status == 0x90 && e.velocity > 0)
        e.noteOn = true;
    else if (status != 0x80 && status != 0x90)
        return;

    // Behind waiting events, in order.
    if (m_deferredCount > 0) {
        Defer(e);
        return;
    }
    if (!e.noteOn) {
        NoteOff(e.note);
        return;
    }
    std::unique_lock<std::mutex> start(m_startLock, std::try_to_lock);
    if (!start.owns_lock()) {
        Defer(e);
        return;
    }
    ModelReadLock model(m_param->mLock, std::try_to_lock);
    if (!model.owns_lock()) {
        Defer(e);
        return;
    }
    ApplyLocked(e);
}

int SndDrum::Generate(float* left, float* right, int frames)
{
    if (!m_started)
        return 0;
    if (m_param != nullptr)
        ReplayDeferred();
    // Pieces no longer than the partials' block buffers.
    const int block = std::max(GetBlockLength(), 1);
    int before = -1;
    int done = 0;
    do {
        const int n = std::clamp(frames - done, 0, block);
        const int count = RenderPiece(left + done, right != nullptr ? right + done : nullptr, n);
        if (before < 0)
            before = count;
        done += n;
    } while (done < frames);
    return before;
}

int SndDrum::RenderPiece(float* left, float* right, int frames)
{
    for (int i = 0;; ++i) {
        SndVoice* v;
        {
            const juce::ScopedLock sl(cObj);
            if (i >= int(m_voices.size()))
                break;
            v = m_voices[size_t(i)];
        }
        if (v == nullptr || v->IsOff())
            continue;
        v->Generate(left, right, frames, m_masterGain);
    }

    const juce::ScopedLock sl(cObj);
    const int before = int(m_voices.size());
    for (int i = before - 1; i >= 0; --i) {
        SndVoice* v = m_voices[size_t(i)];
        if (v == nullptr || v->IsOff()) {
            m_voices.erase(m_voices.begin() + i);
            if (v == nullptr)
                continue;
            if (m_spare.size() < m_spare.capacity())
                m_spare.push_back(v);
            else
                delete v; // not reached: room is reserved for every voice
        }
    }
    return before;
}

} // namespace korvo::plg
