// Score coordinates: song positions to grid pixels and back, rows to tracks, and the note
// hit test of the note grid. Positions come from files and may be anything, so the
// arithmetic runs in 64 bits (or double) and saturates when it becomes an int again.
#include "app/sequencer/SequencerView.h"

#include "engine/file/KitList.h"

#include <climits>
#include <cstdint>
#include <mutex>

namespace {

// A measure is 480 clocks, and the track list takes 200 pixels to the left of the grid. A click
// within 5 pixels of a note's head hits the head, and only a 10-pixel band below a row's middle
// can hit at all.
constexpr int kClocksPerMeas = 480;
constexpr int kTrackListWidth = 200;
constexpr int kHeadReach = 5;
constexpr int kHitBand = 10;

std::int64_t absoluteClock(int meas, int clock)
{
    return static_cast<std::int64_t>(meas) * kClocksPerMeas + clock;
}

} // namespace

void SequencerView::resetTrackOrder()
{
    for (int r = 0; r < kTrackTableSize; ++r)
        m_iTrackOrder[static_cast<std::size_t>(r)] = r;
}

bool SequencerView::PointToMeasure(int x, int& meas, int& clock) const
{
    // A zero or negative zoom counts as one pixel per measure, which avoids dividing by zero.
    const int dots = iDotsPerMeas > 0 ? iDotsPerMeas : 1;
    std::int64_t m = x / dots;
    // The remainder is scaled to clocks, then iTopClock is added and any overflow carries into the
    // next measure. At 240 dots per measure, x = 600 is measure 2, clock 240 plus iTopClock.
    std::int64_t c = static_cast<std::int64_t>(x % dots) * kClocksPerMeas / dots + iTopClock.load();
    if (c >= kClocksPerMeas) {
        m += 1;
        c -= kClocksPerMeas;
    }
    meas = korvo::file::truncToInt(static_cast<double>(m));
    clock = korvo::file::truncToInt(static_cast<double>(c));
    return true;
}

int SequencerView::MeasureToPoint(int meas, int clock) const
{
    // Pixels per clock. At 240 dots per measure this is 0.5, so measure 1 clock 100 (580 clocks)
    // lands at x = 290.
    const float scale = static_cast<float>(iDotsPerMeas) / kClocksPerMeas;
    return korvo::file::truncToInt(static_cast<float>(absoluteClock(meas, clock)) * scale);
}

int SequencerView::EventToPoint(int trk, int myid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_playLock);
    const DrumNote& note =
        *seq->tracks.at(static_cast<std::size_t>(trk))->seq.at(static_cast<std::size_t>(myid));
    return MeasureToPoint(note.iMeasure, note.iClock);
}

int SequencerView::PosToTrack(int y) const
{
    const int height = HEIGHT_PER_TRACK > 0 ? HEIGHT_PER_TRACK : 1;
    // A row outside the table maps to -1; any other row goes through m_iTrackOrder, so the rows
    // can be reordered.
    const int row = y / height;
    if (row < 0 || row >= kTrackTableSize)
        return -1;
    return m_iTrackOrder[static_cast<std::size_t>(row)];
}

int SequencerView::IsOnNote(int x, int y, int& trk, int& myid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_playLock);
    const int height = HEIGHT_PER_TRACK > 0 ? HEIGHT_PER_TRACK : 1;
    const int row = y / height;
    if (row < 0 || row >= kTrackTableSize || static_cast<std::size_t>(row) >= seq->tracks.size())
        return 0;
    trk = m_iTrackOrder[static_cast<std::size_t>(row)];
    if (trk < 0 || static_cast<std::size_t>(trk) >= seq->tracks.size() ||
        !seq->tracks[static_cast<std::size_t>(trk)])
        return 0;
    const Track& track = *seq->tracks[static_cast<std::size_t>(trk)];

    const float scale = static_cast<float>(iDotsPerMeas) / kClocksPerMeas;
    // The right edge of the visible grid, in clocks; notes at or past it are skipped.
    const double right =
        (m_scrollView->visibleOriginX() - kTrackListWidth + m_scrollView->viewWidth()) / scale;
    // NaN (no width yet at zero zoom) hits nothing.
    const std::int64_t rightLimit = !(right > -9.2e18) ? INT64_MIN
                                    : right >= 9.2e18  ? INT64_MAX
                                                       : static_cast<std::int64_t>(right);

    const std::int64_t middle = static_cast<std::int64_t>(row) * height + height / 2;
    // With a row height of 20, row 1 hits only for y from 30 to 40.
    if (y < middle || y > middle + kHitBand)
        return 0;

    for (std::size_t i = 0; i < track.seq.size(); ++i) {
        const DrumNote& note = *track.seq[i];
        const std::int64_t p = absoluteClock(note.iMeasure, note.iClock);
        if (p < 0 || p >= rightLimit)
            continue;
        const std::int64_t head = korvo::file::truncToInt(static_cast<float>(p) * scale);
        const std::int64_t width =
            note.iDuration >= 1
                ? korvo::file::truncToInt(static_cast<float>(note.iDuration) * scale)
                : 0;
        // The head is tested before the body, so the first note in order whose head is within 5
        // pixels wins with 1. A note with a duration is hit on its body, past the head's reach,
        // with 2.
        if (head - kHeadReach <= x && x <= head + kHeadReach) {
            myid = static_cast<int>(i);
            return 1;
        }
        if (width > 0 && head + kHeadReach < x && x <= head + width) {
            myid = static_cast<int>(i);
            return 2;
        }
    }
    return 0;
}

bool SequencerView::IsEventExists(int trk, int meas, int clock) const
{
    std::lock_guard<std::recursive_mutex> lock(m_playLock);
    if (trk < 0 || static_cast<std::size_t>(trk) >= seq->tracks.size() ||
        !seq->tracks[static_cast<std::size_t>(trk)])
        return false;
    // Matches only the exact measure and clock, not an overlapping note.
    for (const auto& note : seq->tracks[static_cast<std::size_t>(trk)]->seq)
        if (note->iMeasure == meas && note->iClock == clock)
            return true;
    return false;
}

void SequencerView::Disselect()
{
    iSelectedTrack = -1;
    iSelectedId = -1;
}
