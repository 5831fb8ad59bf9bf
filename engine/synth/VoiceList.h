// The engine's list of sounding voices, in start order. The list owns its voices; every
// operation holds the voice-list lock `cObj`.
#pragma once

#include <vector>

class SndVoice;

class VoiceList
{
public:
    VoiceList();
    ~VoiceList();
    VoiceList(const VoiceList&) = delete;
    VoiceList& operator=(const VoiceList&) = delete;

    void Add(SndVoice* voice);
    int Count();
    // Null when i is outside 0..Count()-1.
    SndVoice* GetVoice(int i);

    // Removes every finished voice, keeping the order of the others. Called by the render
    // pass: the removed voices are parked, not freed, so the render thread does not free
    // memory; they are deleted by the next DeleteRetired() on another thread (or here when
    // the parking space is full).
    void RemoveOffVoice();
    // Deletes the voices parked by RemoveOffVoice. Call from a non-render thread, never
    // while holding `cObj` from a render pass.
    void DeleteRetired();

    SndVoice* GetVoiceByID(unsigned id);
    // Truncates the voice with this identifier; false when there is none.
    bool TruncateVoiceID(unsigned id);
    // Truncates the first voice of the slot; false when there is none.
    bool TruncateInstID(int slot);
    // Removes and deletes the first voice with this identifier.
    void Remove(unsigned id);
    void Remove(SndVoice* voice);
    // Removes and deletes every voice, parked ones included.
    void RemoveAll();

private:
    std::vector<SndVoice*> m_voices;
    std::vector<SndVoice*> m_retired; // capacity reserved up front
};
