// The sequencer's edit commands: undo snapshots, copying and inserting measures, erasing a
// note and fitting gates to the quantize grid. Measures and clocks come from files, so the
// arithmetic runs in 64 bits and saturates when stored.
#include "app/sequencer/SequencerView.h"

#include "engine/file/KitList.h"
#include "platform/api/Dialogs.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

constexpr int kClocksPerMeas = 480;
constexpr std::int64_t kShortestGate = 20;

int saturate(std::int64_t v)
{
    return korvo::file::truncToInt(static_cast<double>(v));
}

korvo::AlertRequest plainAlert(korvo::AlertStyle style, const std::string& headline,
                               const std::string& text)
{
    korvo::AlertRequest alert;
    alert.style = style;
    alert.messageText = headline;
    alert.informativeText = text;
    return alert;
}

} // namespace

void SequencerView::ERR_MESSAGE(const std::string& text) const
{
    korvo::dialogs().runAlert(plainAlert(korvo::AlertStyle::critical, "KorvoEdit", text));
}

void SequencerView::MESSAGE(const std::string& text) const
{
    korvo::dialogs().runAlert(plainAlert(korvo::AlertStyle::informational, text, ""));
}

bool SequencerView::MESSAGE_YESNO(const std::string& text) const
{
    auto alert = plainAlert(korvo::AlertStyle::informational, text, "");
    // Dismissing the alert answers the last button: no.
    alert.buttons = {"Yes", "No"};
    return korvo::dialogs().runAlert(alert) == 0;
}

void SequencerView::DoBackup()
{
    m_takeSaved = false; // notes recorded after this edit are a step of their own
    m_controls.mUndoItemEnabled = true;
    controlsChanged();
    std::lock_guard<std::recursive_mutex> lock(m_playLock);
    backup.Save(*seq);
}

void SequencerView::undo()
{
    // The transport and the play tables stay: a running transport goes on in the new song.
    backup.Restore();
    m_takeSaved = false; // the take's snapshot may be the one just restored
    if (backup.getSeqArray().empty()) {
        m_controls.mUndoItemEnabled = false;
        controlsChanged();
    }
    m_scrollView->load();
    DispScore();
}

void SequencerView::CopyEvents(int trk, int src, int dst, int len)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        if (trk < 0 || static_cast<std::size_t>(trk) >= seq->tracks.size() ||
            !seq->tracks[static_cast<std::size_t>(trk)])
            return;
        auto& notes = seq->tracks[static_cast<std::size_t>(trk)]->seq;
        const std::int64_t count = len;
        auto within = [count](int meas, int first) {
            const std::int64_t k = static_cast<std::int64_t>(meas) - first;
            return k >= 0 && k < count;
        };
        // The destination's notes go wherever they stand in the list.
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                                   [&](const auto& note) { return within(note->iMeasure, dst); }),
                    notes.end());
        // Copies are collected first, so none of them is copied again.
        std::vector<std::shared_ptr<DrumNote>> copies;
        for (const auto& note : notes) {
            if (!within(note->iMeasure, src))
                continue;
            auto copy = note->Copy();
            copy->iMeasure = saturate(static_cast<std::int64_t>(dst) + note->iMeasure -
                                      static_cast<std::int64_t>(src));
            copies.push_back(std::move(copy));
        }
        for (auto& copy : copies)
            seq->tracks[static_cast<std::size_t>(trk)]->Add(std::move(copy));
    }
    DispScore();
}

void SequencerView::DoInsertMeas(int count)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        const int from = iCurMeas;
        for (const auto& track : seq->tracks) {
            if (!track)
                continue;
            // Saturation never reorders: it keeps the measures' order.
            for (const auto& note : track->seq)
                if (note->iMeasure >= from)
                    note->iMeasure = saturate(static_cast<std::int64_t>(note->iMeasure) + count);
        }
    }
    DispScore();
}

void SequencerView::DoEraseNote(int trk, int myid)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        if (trk < 0 || static_cast<std::size_t>(trk) >= seq->tracks.size() ||
            !seq->tracks[static_cast<std::size_t>(trk)])
            return;
    }
    DoBackup();
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        if (static_cast<std::size_t>(trk) < seq->tracks.size() &&
            seq->tracks[static_cast<std::size_t>(trk)])
            seq->tracks[static_cast<std::size_t>(trk)]->Delete(myid);
    }
    iSelectedTrack = -1;
    DispScore();
}

void SequencerView::MenuItemQuantizeGate_Click()
{
    int offInstrument = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        if (iSelectedTrack >= 0 && static_cast<std::size_t>(iSelectedTrack) < seq->tracks.size() &&
            seq->tracks[static_cast<std::size_t>(iSelectedTrack)])
            offInstrument = seq->tracks[static_cast<std::size_t>(iSelectedTrack)]->iOffInstrument;
        else
            offInstrument = -2;
    }
    // The alerts wait for the user with no lock held.
    if (offInstrument == -2) {
        WARN_MESSAGE("No track is selected");
        return;
    }
    if (offInstrument < 0) {
        WARN_MESSAGE("This track isn't set to Gate mode?");
        return;
    }
    if (!MESSAGE_YESNO("Quantize all notes in the selected track ?"))
        return;
    DoBackup();
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        if (iSelectedTrack < 0 || static_cast<std::size_t>(iSelectedTrack) >= seq->tracks.size() ||
            !seq->tracks[static_cast<std::size_t>(iSelectedTrack)])
            return;
        auto& notes = seq->tracks[static_cast<std::size_t>(iSelectedTrack)]->seq;
        const std::int64_t grid =
            kClocksPerMeas / m_iQuantizeTable[static_cast<std::size_t>(quantizeIdInUse())];
        auto position = [](const DrumNote& note) {
            return static_cast<std::int64_t>(note.iMeasure) * kClocksPerMeas + note.iClock;
        };
        const std::size_t count = notes.size();
        for (std::size_t i = 0; i < count; ++i) {
            DrumNote& note = *notes[i];
            const std::int64_t end =
                static_cast<std::int64_t>(note.iClock) + note.iDuration + grid / 2;
            std::int64_t duration = std::max(end - end % grid - note.iClock, kShortestGate);
            if (i + 1 < count && position(*notes[i + 1]) <= position(note) + duration)
                duration = std::max(duration - grid, kShortestGate);
            note.iDuration = saturate(duration);
        }
    }
    DispScore();
}
