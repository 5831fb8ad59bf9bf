// MIDI recording and the quantize grid.
#include "app/sequencer/SequencerView.h"

#include <climits>
#include <cstdio>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const char* const kQuantizeTexts[14] = {
    "1/1",         "1/2",          "1/4",          "1/8",          "1/16",
    "1/32",        "1/64",         "1/128",        "1/2 Triplet",  "1/4 Triplet",
    "1/8 Triplet", "1/16 Triplet", "1/32 Triplet", "1/64 Triplet",
};

} // namespace

int SequencerView::quantizeIdInUse() const
{
    const int id = set1.getQuantizedID();
    return id >= 0 && id < static_cast<int>(m_iQuantizeTable.size()) ? id : 3;
}

void SequencerView::Quantize(int& meas, int& clock) const
{
    const long long grid = 480 / m_iQuantizeTable[static_cast<std::size_t>(quantizeIdInUse())];
    long long c = clock + grid / 2;
    c -= c % grid;
    if (c >= 480) {
        clock = 0;
        if (meas < INT_MAX)
            ++meas;
    } else {
        clock = static_cast<int>(c);
    }
}

int SequencerView::NoteToTrack(int note) const
{
    Lock lock(m_playLock);
    for (std::size_t t = 0; t < seq->tracks.size(); ++t) {
        if (seq->tracks[t]->iNote == note)
            return static_cast<int>(t);
    }
    return -1;
}

void SequencerView::setMMidiLib(korvo::MidiLib* lib)
{
    mMidiLib = lib;
}

void SequencerView::OnMidi(int status, int data1, int data2)
{
    if ((status & 0xF0) != 0x90 || data2 == 0)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%02X, %02X", static_cast<unsigned>(data1) & 0xFFu,
                  static_cast<unsigned>(data2) & 0xFFu);
    ShowStatus(1, text);
    if (iRecMode <= 0)
        return;
    const int t = NoteToTrack(data1);
    if (t < 0)
        return;
    // A take is one undo step: one snapshot, before its first note, so that one Undo takes
    // the whole take away and keeps what was there before it. A take that records nothing
    // leaves no empty step.
    if (!m_takeSaved) {
        DoBackup();
        m_takeSaved = true;
    }
    {
        Lock lock(m_playLock);
        // The position is read under the lock: measure and clock change together.
        int meas = iCurMeas, clock = iCurClock;
        if (m_controls.mQuantizeSw != 0)
            Quantize(meas, clock);
        const int index = seq->tracks[static_cast<std::size_t>(t)]->Add(
            std::make_shared<DrumNote>(meas, clock, data2, 0, 0));
        // A note inserted at or before the player's next note is not played again.
        if (t < kTrackTableSize) {
            int& next = m_iNextEvent[static_cast<std::size_t>(t)];
            if (next >= 0 && index <= next)
                ++next;
        }
    }
    DispScore();
}

void SequencerView::onQuantizeCombo(int index)
{
    if (index < 0 || index >= static_cast<int>(m_iQuantizeTable.size()))
        return;
    set1.setQuantizedID(index);
    m_controls.mQuantizeComboSelection = index;
    controlsChanged();
}

void SequencerView::onQuantizeSw(int value)
{
    set1.setQuantize(value != 0);
    m_controls.mQuantizeSw = value;
    controlsChanged();
}

void SequencerView::loadQuantizeControls()
{
    m_controls.mQuantizeComboItems.assign(std::begin(kQuantizeTexts), std::end(kQuantizeTexts));
    m_controls.mQuantizeComboSelection = quantizeIdInUse();
    m_controls.mQuantizeSw = set1.getQuantize() ? 1 : 0;
    controlsChanged();
}
