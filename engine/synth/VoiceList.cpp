/*
 * Keeps the engine's voices as owned pointers guarded by `cObj`, and sets finished voices aside so
 * the render thread need not free them. RemoveOffVoice moves off voices into `m_retired`, whose
 * capacity the constructor reserves so the render pass never grows it. DeleteRetired later copies
 * that list out under the lock and deletes the voices after releasing it. Lookups by index,
 * identifier or slot walk `m_voices` under the same lock, and RemoveAll and the destructor delete
 * both lists.
 */
#include "engine/synth/VoiceList.h"

#include "engine/synth/CriticalLock.h"
#include "engine/synth/SndVoice.h"

#include <algorithm>

namespace {
// Room for the voices that can finish between two clean-ups without the render thread
// ever growing a vector.
constexpr size_t kRetiredCapacity = 4096;
// Reserved in the constructor and again after RemoveAll swaps the vector away.
constexpr size_t kInitialVoices = 256;
} // namespace

VoiceList::VoiceList()
{
    m_voices.reserve(kInitialVoices);
    m_retired.reserve(kRetiredCapacity);
}

VoiceList::~VoiceList()
{
    CriticalLockGuard guard(cObj);
    for (SndVoice* v : m_voices)
        delete v;
    m_voices.clear();
    for (SndVoice* v : m_retired)
        delete v;
    m_retired.clear();
}

void VoiceList::Add(SndVoice* voice)
{
    CriticalLockGuard guard(cObj);
    m_voices.push_back(voice);
}

int VoiceList::Count()
{
    CriticalLockGuard guard(cObj);
    return static_cast<int>(m_voices.size());
}

SndVoice* VoiceList::GetVoice(int i)
{
    CriticalLockGuard guard(cObj);
    if (i < 0 || i >= static_cast<int>(m_voices.size()))
        return nullptr;
    return m_voices[static_cast<size_t>(i)];
}

void VoiceList::RemoveOffVoice()
{
    CriticalLockGuard guard(cObj);
    // Walks from the back, so erasing at i leaves the indices still to visit (below i) unchanged,
    // while the surviving voices keep their start order.
    for (size_t i = m_voices.size(); i-- > 0;) {
        SndVoice* v = m_voices[i];
        if (!v->IsOff())
            continue;
        m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
        // Pushes only while spare capacity remains, so the vector never reallocates here; once
        // 4096 voices are parked, a further finished voice is deleted on the spot.
        if (m_retired.size() < m_retired.capacity())
            m_retired.push_back(v);
        else
            delete v;
    }
}

void VoiceList::DeleteRetired()
{
    std::vector<SndVoice*> doomed;
    {
        CriticalLockGuard guard(cObj);
        if (m_retired.empty())
            return;
        // Copies the pointers out and deletes them after the guard ends, so a render pass waiting
        // on `cObj` is not held up by the voices' destructors.
        doomed.assign(m_retired.begin(), m_retired.end());
        m_retired.clear(); // keeps its capacity
    }
    for (SndVoice* v : doomed)
        delete v;
}

SndVoice* VoiceList::GetVoiceByID(unsigned id)
{
    CriticalLockGuard guard(cObj);
    for (SndVoice* v : m_voices)
        if (v->GetID() == id)
            return v;
    return nullptr;
}

bool VoiceList::TruncateVoiceID(unsigned id)
{
    CriticalLockGuard guard(cObj);
    if (SndVoice* v = GetVoiceByID(id)) {
        v->Truncate();
        return true;
    }
    return false;
}

bool VoiceList::TruncateInstID(int slot)
{
    CriticalLockGuard guard(cObj);
    // Stops at the first voice of the slot in start order; later voices of the same slot keep
    // sounding.
    for (SndVoice* v : m_voices) {
        if (v->GetSlot() == slot) {
            v->Truncate();
            return true;
        }
    }
    return false;
}

void VoiceList::Remove(unsigned id)
{
    CriticalLockGuard guard(cObj);
    auto it = std::find_if(m_voices.begin(), m_voices.end(),
                           [id](SndVoice* v) { return v->GetID() == id; });
    if (it == m_voices.end())
        return;
    SndVoice* v = *it;
    m_voices.erase(it);
    // Unlike RemoveOffVoice, this deletes at once, while still holding the lock.
    delete v;
}

void VoiceList::Remove(SndVoice* voice)
{
    CriticalLockGuard guard(cObj);
    auto it = std::find(m_voices.begin(), m_voices.end(), voice);
    if (it == m_voices.end())
        return;
    m_voices.erase(it);
    delete voice;
}

void VoiceList::RemoveAll()
{
    std::vector<SndVoice*> doomed;
    {
        CriticalLockGuard guard(cObj);
        // The swap leaves `m_voices` with no capacity, so the reserve restores room before the
        // next Add.
        doomed.swap(m_voices);
        m_voices.reserve(kInitialVoices);
        doomed.insert(doomed.end(), m_retired.begin(), m_retired.end());
        m_retired.clear();
    }
    for (SndVoice* v : doomed)
        delete v;
}
