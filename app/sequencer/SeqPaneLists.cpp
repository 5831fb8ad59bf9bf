// Positions come from song files and may be anything: pixel arithmetic runs in 64 bits or in
// doubles and saturates when it becomes an int.
#include "app/sequencer/SeqPaneLists.h"

#include "app/graph/DrawPrimitives.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"
#include "app/sequencer/SequencerView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace korvo::seq {

namespace {

// Clocks per measure; every conversion between clocks and pixels in this file divides by it.
constexpr int kClocksPerMeas = 480;
// Dots are 10 pixels wide with radius 5. Note bars share that height, so both start 5 pixels above
// the row's centre.
constexpr int kDotRadius = 5;
constexpr int kNoteHeight = 10;
// Track labels: left edge and font size in the list.
constexpr int kLabelX = 10;
constexpr int kLabelSize = 18;

// NaN becomes 0. Values at or beyond ±9.2e18, just inside the int64 range of about ±9.22e18, are
// pinned to the ends, so the cast never receives an out-of-range value.
std::int64_t toInt64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return INT64_MAX;
    if (v <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(v);
}

// Saturating sums and products of pixel values (each well inside the int64 range).
std::int64_t add(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    // On overflow, the sign of b gives the direction: adding a positive b can only overflow
    // upward.
    return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
}

std::string format(const char* pattern, int a, int b)
{
    char text[64];
    // snprintf truncates to 63 characters; the two formatted ints fit well within that.
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Pixels per clock, in single precision as the grid places notes.
float pixelsPerClock(int dotsPerMeas)
{
    // Example: 960 dots per measure gives 2.0 pixels per clock, and 100 dots gives about 0.208.
    return static_cast<float>(dotsPerMeas) / kClocksPerMeas;
}

// The grid x of an absolute clock.
std::int64_t clockToX(std::int64_t clocks, float perClock)
{
    // The clock is rounded to float before the product, so very large clocks land on coarse steps.
    // toInt64 then truncates toward zero.
    return toInt64(static_cast<double>(static_cast<float>(clocks) * perClock));
}

std::int64_t absoluteClock(int meas, int clock)
{
    // Measure 2, clock 100 gives 2 * 480 + 100 = 1060. The sum is done in 64 bits, so large
    // measure numbers from a file do not overflow int.
    return static_cast<std::int64_t>(meas) * kClocksPerMeas + clock;
}

int clampChannel(int v)
{
    return std::clamp(v, 0, 255);
}

Rgb clampRgb(std::int64_t r, std::int64_t g, std::int64_t b)
{
    // Each channel is saturated to int and then clamped to 0..255, so 300 becomes 255 and -15
    // becomes 0.
    return {clampChannel(saturateInt(r)), clampChannel(saturateInt(g)),
            clampChannel(saturateInt(b))};
}

PaneRect rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    // Pixel values beyond the int range are pinned to INT_MAX or INT_MIN instead of wrapping.
    return {saturateInt(x), saturateInt(y), saturateInt(w), saturateInt(h)};
}

PaneSegment segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    return {saturateInt(x0), saturateInt(y0), saturateInt(x1), saturateInt(y1)};
}

// The first visible clock and the one after the last.
void visibleClocks(const SequencerView& view, const VisibleArea& v, std::int64_t& c0,
                   std::int64_t& c1)
{
    // c0 is x / perClock, and c1 is c0 plus (width - kTrackListWidth) / perClock, both truncated.
    // With 2 pixels per clock, x = 200 gives c0 = 100. When perClock is 0, toInt64 pins the
    // infinite quotients and turns 0/0 into 0.
    const float perClock = pixelsPerClock(view.iDotsPerMeas);
    c0 = toInt64(v.x / perClock);
    c1 = add(c0, toInt64((v.width - kTrackListWidth) / perClock));
}

const Track* trackAt(const SequencerData& song, int t)
{
    // Indices outside the track list, such as a selection of -1, give nullptr; an empty slot in
    // the list also gives nullptr.
    if (t < 0 || static_cast<std::size_t>(t) >= song.tracks.size())
        return nullptr;
    return song.tracks[static_cast<std::size_t>(t)].get();
}

Track* trackAt(SequencerData& song, int t)
{
    // The const overload does the bounds check; the cast only removes const that the caller's song
    // does not have.
    return const_cast<Track*>(trackAt(static_cast<const SequencerData&>(song), t));
}

} // namespace

int saturateInt(std::int64_t v)
{
    // Example: 3000000000 becomes INT_MAX.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

int saturateInt(double v)
{
    return korvo::graph::toIntSaturated(v);
}

PaneRect visibleGrid(const VisibleArea& v)
{
    // The visible area in grid coordinates: the width loses the track list and the height loses
    // the ruler.
    return {saturateInt(v.x), saturateInt(v.y), saturateInt(v.width - kTrackListWidth),
            saturateInt(v.height - kRulerHeight)};
}

bool touches(const PaneRect& area, const PaneRect& r)
{
    const std::int64_t ax1 = static_cast<std::int64_t>(area.x) + area.width;
    const std::int64_t ay1 = static_cast<std::int64_t>(area.y) + area.height;
    const std::int64_t rx1 = static_cast<std::int64_t>(r.x) + r.width;
    const std::int64_t ry1 = static_cast<std::int64_t>(r.y) + r.height;
    // Half-open overlap test done in 64 bits. Empty rectangles never touch, and rectangles that
    // only share an edge do not touch either.
    return r.width > 0 && r.height > 0 && area.width > 0 && area.height > 0 && r.x < ax1 &&
           area.x < rx1 && r.y < ay1 && area.y < ry1;
}

bool touches(const PaneRect& area, const PaneSegment& s)
{
    const auto inside = [&area](int x, int y) {
        return x >= area.x && y >= area.y && x < static_cast<std::int64_t>(area.x) + area.width &&
               y < static_cast<std::int64_t>(area.y) + area.height;
    };
    // A segment counts when either endpoint lies inside the area; points between the endpoints are
    // not tested.
    return inside(s.x0, s.y0) || inside(s.x1, s.y1);
}

NoteColours noteColours(const SeqDataMgrSettings& settings)
{
    const std::int64_t r = settings.getColNoteR();
    const std::int64_t g = settings.getColNoteG();
    const std::int64_t b = settings.getColNoteB();
    // Returns the base colour, a lighter one 20 higher per channel, and an inverse taken from 235.
    // For note colour (200, 100, 0) that gives (200, 100, 0), (220, 120, 20) and (35, 135, 235).
    return {clampRgb(r, g, b), clampRgb(r + 20, g + 20, b + 20),
            clampRgb(235 - r, 235 - g, 235 - b)};
}

void ScoreLists::prepareScoreDraw(const SequencerView& view)
{
    // All five lists are cleared first, so a view without a song paints no notes.
    mBrInvArray.clear();
    mBrNote2Array.clear();
    mPenNoteArray.clear();
    mBrInvEllipse.clear();
    mBrNote1Ellipse.clear();
    const auto song = view.getSeq();
    if (!song)
        return;

    const std::int64_t dots = view.iDotsPerMeas;
    const std::int64_t height = view.HEIGHT_PER_TRACK;
    const float perClock = pixelsPerClock(view.iDotsPerMeas);
    const bool drawVelocity = view.set1.getDrawVelocity();
    const auto& order = view.getTrackOrder();
    // Rows follow the display order, limited to the shorter of the track list and the order.
    const std::size_t rows = std::min(song->tracks.size(), order.size());

    // The notes are counted first so the dot list, and three strokes per note when velocities are
    // shown, are reserved once for a large song.
    std::size_t notes = 0;
    for (const auto& track : song->tracks)
        notes += track ? track->seq.size() : 0;
    mBrNote1Ellipse.reserve(notes);
    if (drawVelocity)
        mPenNoteArray.reserve(notes * 3);

    for (std::size_t i = 0; i < rows; ++i) {
        const int t = order[i];
        const Track* track = trackAt(*song, t);
        if (track == nullptr)
            continue;
        // Row centre: with 40-pixel rows, row 2's centre is 2 * 40 + 20 = 100, and its dots and
        // bars start at 95.
        const std::int64_t r = static_cast<std::int64_t>(i) * height + height / 2;
        const std::int64_t top = r - kDotRadius;
        for (std::size_t j = 0; j < track->seq.size(); ++j) {
            const DrumNote& note = *track->seq[j];
            // The selection is a track number plus a note index; the matching note goes to the
            // inverse lists.
            const bool selected =
                t == view.iSelectedTrack && static_cast<int>(j) == view.iSelectedId;
            const std::int64_t x = clockToX(absoluteClock(note.iMeasure, note.iClock), perClock);
            // Notes with no duration get only a dot. A bar's width is the duration in pixels: 240
            // clocks at 960 dots per measure gives 240 * 960 / 480 = 480.
            if (note.iDuration > 0) {
                const PaneRect bar =
                    rect(x, top, note.iDuration * dots / kClocksPerMeas, kNoteHeight);
                (selected ? mBrInvArray : mBrNote2Array).push_back(bar);
            }
            if (drawVelocity) {
                // Half-length of the velocity line. With 40-pixel rows, velocity 128 gives 40 *
                // 128 / 256 = 20, so the line spans the whole row. Short 4-pixel caps close both
                // ends.
                const std::int64_t k = height * note.iVelocity / 256;
                mPenNoteArray.push_back(segment(x, r - k, x, r + k));
                mPenNoteArray.push_back(segment(x - 2, r - k, x + 2, r - k));
                mPenNoteArray.push_back(segment(x - 2, r + k, x + 2, r + k));
            }
            // The dot is centred on the note's x and shares the bar's top edge.
            const PaneRect dot = rect(x - kDotRadius, top, kNoteHeight, kNoteHeight);
            (selected ? mBrInvEllipse : mBrNote1Ellipse).push_back(dot);
        }
    }
}

void GridLists::prepareScoreDraw(const SequencerView& view, const PaneRect& bounds)
{
    mPenLGArray.clear();
    mPenDGArray.clear();
    mPenWArray.clear();
    const auto song = view.getSeq();
    // Without a song there are no rows, but the top white border is still added.
    const std::int64_t n = song ? static_cast<std::int64_t>(song->tracks.size()) : 0;
    const std::int64_t height = view.HEIGHT_PER_TRACK;
    const std::int64_t bx = bounds.x, by = bounds.y, bw = bounds.width;
    const std::int64_t bottom = height * n;

    // There are n + 1 white row borders, and one light-grey centre line in each row.
    for (std::int64_t i = 0; i <= n; ++i)
        mPenWArray.push_back(segment(bx, i * height, bx + bw, i * height));
    for (std::int64_t i = 0; i < n; ++i)
        mPenLGArray.push_back(
            segment(bx, i * height + height / 2, bx + bw, i * height + height / 2));

    const auto& table = view.getQuantizeTable();
    const float grid = static_cast<float>(view.iDotsPerMeas) /
                       static_cast<float>(table[static_cast<std::size_t>(view.quantizeIdInUse())]);
    // Quantize steps under 20 pixels are left out as too dense, as are non-finite steps. These
    // lines run from x = 0 up to the pane's width and reach down to the last row.
    if (grid >= 20.0f && std::isfinite(grid) && bounds.width > 0)
        for (float x = 0.0f; x < static_cast<float>(bounds.width); x += grid)
            mPenDGArray.push_back(segment(toInt64(x), by, toInt64(x), bottom));

    // Beats per measure come from the time-signature setting divided by 10, kept within 1..480 so
    // the divisions below never divide by zero.
    const int beats = std::clamp(view.set1.getTimeSignature() / 10, 1, kClocksPerMeas);
    const float step = static_cast<float>(view.iDotsPerMeas) / static_cast<float>(beats);
    if (!(step > 0.0f) || !std::isfinite(step))
        return;
    // The counter starts at the beat of iTopClock, so white lines fall on measure starts. With 4
    // beats each beat is 120 clocks, and iTopClock 240 starts the counter at 2.
    int counter = (view.iTopClock / (kClocksPerMeas / beats)) % beats;
    // % keeps the sign of a negative clock, so the counter is moved back into 0..beats-1.
    if (counter < 0)
        counter += beats;
    // Counter 0 marks a measure line, which goes to the white list; the other beats go to light
    // grey.
    for (float x = 0.0f; bx + bw > toInt64(x); x += step) {
        const PaneSegment line = segment(toInt64(x), by, toInt64(x), bottom);
        (counter == 0 ? mPenWArray : mPenLGArray).push_back(line);
        if (++counter >= beats)
            counter = 0;
    }
}

CursorMarks cursorMarks(const SequencerView& view, const VisibleArea& v)
{
    CursorMarks result;
    const auto song = view.getSeq();
    const std::int64_t n = song ? static_cast<std::int64_t>(song->tracks.size()) : 0;
    const float perClock = pixelsPerClock(view.iDotsPerMeas);
    std::int64_t c0 = 0, c1 = 0;
    visibleClocks(view, v, c0, c1);
    const std::int64_t top = toInt64(v.y);
    const std::int64_t bottom = static_cast<std::int64_t>(view.HEIGHT_PER_TRACK) * n;
    // Adds an upright mark only for a clock in the visible half-open range [c0, c1) and reports
    // whether it did.
    const auto mark = [&](CursorMarks::Kind kind, std::int64_t k) {
        if (c0 <= k && k < c1) {
            const std::int64_t x = clockToX(k, perClock);
            result.marks.push_back({kind, segment(x, top, x, bottom)});
            return true;
        }
        return false;
    };
    // The caller receives only the play cursor's visibility; the start and repeat-end marks are
    // simply drawn when in view.
    result.cursorInView =
        mark(CursorMarks::Kind::cursor, absoluteClock(view.iCurMeas, view.iCurClock));
    mark(CursorMarks::Kind::start, absoluteClock(view.iStartMeas, view.iStartClock));
    if (view.bRepeatMode)
        mark(CursorMarks::Kind::repeatEnd, absoluteClock(view.iStopMeas, view.iStopClock));
    return result;
}

bool followCursor(SequencerView& view, const VisibleArea& v, double& originX)
{
    originX = 0.0;
    std::int64_t c0 = 0, c1 = 0;
    visibleClocks(view, v, c0, c1);
    const int meas = view.iCurMeas, clock = view.iCurClock;
    const std::int64_t k = absoluteClock(meas, clock);
    // A visible cursor only updates the status line with its measure and clock; nothing scrolls.
    if (c0 <= k && k < c1) {
        view.ShowStatus(0, format("%d, %d", meas, clock));
        return false;
    }
    // Outside play and record modes an off-screen cursor is left where it is.
    if (view.iPlayMode <= 0 && view.iRecMode <= 0)
        return false;
    // Placed from the cursor, not moved from the first measure last followed to: a zoom or
    // a scroll by hand changes what is shown without changing iTopMeas.
    view.iTopMeas = meas;
    view.iTopClock = 0;
    // The new origin puts the cursor's measure at the left edge: measure 5 at 960 dots per measure
    // gives x = 4800.
    originX = static_cast<double>(meas) * view.iDotsPerMeas;
    return true;
}

void drawRuler(const SequencerView* view, const VisibleArea& v, double width, double height)
{
    using namespace korvo::graph;
    if (view == nullptr)
        return;
    colorWithRed(72.0 / 255.0, 72.0 / 255.0, 48.0 / 255.0, 1.0).set();
    fillRect({0.0, 0.0, width, height});

    const Colour grey = palette::grayColor;
    Path thick, thin;
    // A thick line runs along the top edge across the visible grid's width.
    DrawLine(thick, grey, v.x, 0.0, v.x + v.width - kTrackListWidth, 0.0);

    const float perClock = pixelsPerClock(view->iDotsPerMeas);
    const int beats = std::clamp(view->set1.getTimeSignature() / 10, 1, kClocksPerMeas);
    // Integer beat spacing in pixels. It is 0 when a measure has fewer pixels than beats, which
    // selects the measure-only loop below.
    const int beatStep = view->iDotsPerMeas / beats;
    const int beatClocks = kClocksPerMeas / beats;
    // Measure ticks are full-height thick lines with the 1-based measure number 5 pixels to their
    // right. Beat ticks are thin and a third of the height.
    const auto tick = [&](std::int64_t x, bool measure, std::int64_t m) {
        const double px = static_cast<double>(x);
        if (measure) {
            DrawLine(thick, grey, px, 0.0, px, height);
            DrawText(std::to_string(m + 1), palette::whiteColor, saturateInt(add(x, 5)), 5, 2);
        } else {
            DrawLine(thin, grey, px, 0.0, px, height / 3);
        }
    };

    // With zero pixels per clock nothing is ticked; only the fill and the top line remain.
    if (perClock > 0.0f) {
        const std::int64_t left = toInt64(v.x);
        // Ticking starts from the measure and beat at the left edge. At 2 pixels per clock, x =
        // 1000 is clock 500, which is measure 1, clock 20, and with 4 beats that is beat 0.
        const std::int64_t s = toInt64(static_cast<double>(left) / perClock);
        std::int64_t m = s / kClocksPerMeas;
        int j = static_cast<int>((s % kClocksPerMeas) / beatClocks);
        const std::int64_t end = toInt64(static_cast<double>(left) + v.width - kTrackListWidth);
        if (beatStep >= 1) {
            // Only the first tick is placed through the float conversion; the following ticks
            // advance by the integer beatStep.
            for (std::int64_t x = clockToX(m * kClocksPerMeas + j * beatClocks, perClock); x < end;
                 x = add(x, beatStep)) {
                tick(x, j == 0, m);
                if (++j >= beats) {
                    j = 0;
                    ++m;
                }
            }
        } else {
            // More beats than pixels in a measure: measure lines only.
            for (;; ++m) {
                const std::int64_t x = clockToX(m * kClocksPerMeas, perClock);
                if (x >= end)
                    break;
                tick(x, true, m);
            }
        }
    }
    // The lines were gathered into two paths and are stroked together: thick at 2 pixels and thin
    // at 1.
    grey.set();
    thick.setLineWidth(2.0);
    thick.stroke();
    thin.setLineWidth(1.0);
    thin.stroke();
}

void drawTrackList(const SequencerView* view, double rowsTop, double width, double height)
{
    using namespace korvo::graph;
    // The list is filled with its background even without a view or a song.
    colorWithRed(64.0 / 255.0, 64.0 / 255.0, 64.0 / 255.0, 1.0).set();
    fillRect({0.0, 0.0, width, height});
    if (view == nullptr)
        return;
    const auto song = view->getSeq();
    if (!song)
        return;

    const double rowHeight = view->HEIGHT_PER_TRACK;
    const int range = view->set1.getVerticalRange();
    // The label's vertical offset within a row for stored ranges 0, 1 and 2; any other range uses
    // 10.
    const int offset = range == 0 ? 5 : range == 1 ? 13 : range == 2 ? 22 : 10;
    const auto& order = view->getTrackOrder();
    const std::size_t rows = std::min(song->tracks.size(), order.size());
    Path path;
    for (std::size_t i = 0; i < rows; ++i) {
        const int t = order[i];
        const double y = rowsTop + static_cast<double>(i) * rowHeight;
        DrawLine(path, palette::whiteColor, 0.0, y, width, y);
        const Track* track = trackAt(*song, t);
        if (track == nullptr)
            continue;
        char number[16];
        // Labels show the 1-based track number padded to two places: track index 4 gives " 5."
        // followed by the track's name.
        std::snprintf(number, sizeof number, "%2d.", t + 1);
        const std::string label = number + track->sName;
        const int textY = saturateInt(add(toInt64(y), offset));
        // The whole label, cut only where it runs past the list's right edge.
        const double room = width - kLabelX;
        // The selected track's row is filled cyan and its label is drawn in black.
        if (t == view->iSelectedTrack) {
            palette::cyanColor.set();
            fillRect({0.0, y, width, rowHeight});
            DrawText(label, palette::blackColor, kLabelSize, kLabelX, textY, 2, room);
        } else {
            DrawText(label, palette::whiteColor, kLabelSize, kLabelX, textY, 2, room);
        }
    }
    // A closing border goes under the last row.
    const double last = rowsTop + static_cast<double>(rows) * rowHeight;
    DrawLine(path, palette::whiteColor, 0.0, last, width, last);
    palette::whiteColor.set();
    path.stroke();
}

bool scoreMouseDown(SequencerView& view, double x, double y, bool left)
{
    // Any press first ends the drag mode; only a left press on a note sets it again below.
    view.iMouseMoveMode = 0;
    const int xi = saturateInt(x), yi = saturateInt(y);
    int meas = 0, clock = 0;
    view.PointToMeasure(xi, meas, clock);
    view.ShowStatus(0, format("(%d,%d)", meas, clock));

    int t = 0, j = 0;
    const int hit = view.IsOnNote(xi, yi, t, j);
    const auto song = view.getSeq();
    if (hit > 0) {
        // A hit sounds and selects the note first, whichever button was pressed.
        view.SoundOn(t, j);
        char status[64];
        std::snprintf(status, sizeof status, "%d (%d,%d)", hit, t, j);
        view.ShowStatus(1, status);
        view.iSelectedTrack = t;
        view.iSelectedId = j;
        // A right press on a note returns true so the caller can open the note dialog.
        if (!left)
            return true;
        // In edit mode 2 an undo snapshot is taken, the note is deleted under the play lock and
        // the selection is cleared. In other modes, hit 2 on a track whose off instrument is 0 or
        // more starts a resize drag (mode 2); any other hit starts a move (mode 1).
        if (view.iEditMode == 2) {
            view.DoBackup();
            std::lock_guard<std::recursive_mutex> lock(view.playLock());
            if (Track* track = trackAt(*song, t))
                track->Delete(j);
            view.iSelectedTrack = -1;
        } else {
            const Track* track = trackAt(*song, t);
            view.iMouseMoveMode =
                hit == 2 && track != nullptr && track->iOffInstrument >= 0 ? 2 : 1;
        }
    } else if (!left) {
        // A right press away from any note toggles the cursor.
        view.ToggleCursor();
    } else if (view.iEditMode == 1) {
        // Only a row of the song takes a note: the hit test names its track.
        const int height = view.HEIGHT_PER_TRACK > 0 ? view.HEIGHT_PER_TRACK : 1;
        const int row = yi / height;
        const bool onRow = row >= 0 && static_cast<std::size_t>(row) < song->tracks.size();
        Track* track = onRow ? trackAt(*song, t) : nullptr;
        if (track != nullptr) {
            // With quantize on, the position snaps to the grid. If a note already sits at the
            // snapped point, the insert is dropped and no redraw follows.
            if (view.set1.getQuantize()) {
                view.Quantize(meas, clock);
                int t2 = t, j2 = 0;
                if (view.IsOnNote(view.MeasureToPoint(meas, clock), yi, t2, j2) > 0)
                    return false;
            }
            view.DoBackup();
            int index = 0;
            {
                std::lock_guard<std::recursive_mutex> lock(view.playLock());
                // New notes have velocity 100, and duration 20 only on tracks with an off
                // instrument of 0 or more.
                const int duration = track->iOffInstrument < 0 ? 0 : 20;
                index = track->Add(std::make_shared<DrumNote>(meas, clock, 100, duration, 0));
            }
            // Add returns the index where the note was placed, and that index is sounded.
            view.SoundOn(t, index);
        }
    } else {
        // A left press on empty space in other edit modes clears the selection and the note
        // status.
        view.Disselect();
        view.ShowStatus(1, "");
    }
    view.DispScore();
    return false;
}

bool scoreMouseDragged(SequencerView& view, double x, double y, double frameWidth, double visibleX)
{
    if (view.iMouseMoveMode == 0)
        return false;
    const int t = view.PosToTrack(saturateInt(y));
    const auto song = view.getSeq();
    Track* track = trackAt(*song, view.iSelectedTrack);
    const int id = view.iSelectedId;
    // The drag ends when the pointer leaves the selected track's row or comes within 5 pixels of
    // the left edge or 25 of the visible right edge. It also ends when the selection no longer
    // names a note.
    if (x <= 5.0 || t != view.iSelectedTrack || x >= frameWidth + visibleX - 25.0 ||
        track == nullptr || id < 0 || static_cast<std::size_t>(id) >= track->seq.size()) {
        view.iMouseMoveMode = 0;
        return false;
    }

    if (view.iMouseMoveMode == 2) {
        const int s = view.EventToPoint(view.iSelectedTrack, id);
        // Resize: the new duration is the pointer's distance from the note's x, in clocks, with a
        // floor of 10. At 2 pixels per clock, 100 pixels gives 50.
        const std::int64_t dx = toInt64(x - static_cast<double>(s));
        const float clocks = static_cast<float>(dx) / pixelsPerClock(view.iDotsPerMeas);
        std::lock_guard<std::recursive_mutex> lock(view.playLock());
        track->seq[static_cast<std::size_t>(id)]->iDuration =
            std::max(10, saturateInt(static_cast<double>(clocks)));
        return true;
    }

    int meas = 0, clock = 0;
    view.PointToMeasure(saturateInt(x), meas, clock);
    // Moving uses the controls' quantize switch, while a press uses the stored quantize setting.
    if (view.controls().mQuantizeSw)
        view.Quantize(meas, clock);
    // The note is taken out and put back in time order; the selection follows it.
    std::lock_guard<std::recursive_mutex> lock(view.playLock());
    const auto note = track->seq[static_cast<std::size_t>(id)];
    track->seq.erase(track->seq.begin() + id);
    note->iMeasure = meas;
    note->iClock = clock;
    view.iSelectedId = track->Add(note);
    return true;
}

void rulerMouseDown(SequencerView& view, double x, bool left)
{
    const float perClock = pixelsPerClock(view.iDotsPerMeas);
    if (!(perClock > 0.0f))
        return;
    // Converts the pointer x to an absolute clock: at 2 pixels per clock, x = 2120 gives clock
    // 1060, which is measure 2, clock 100.
    const std::int64_t k = toInt64(static_cast<double>(toInt64(x)) / perClock);
    const int meas = saturateInt(k / kClocksPerMeas);
    const int clock = static_cast<int>(k % kClocksPerMeas);
    bool warn = false;
    {
        std::lock_guard<std::recursive_mutex> lock(view.playLock());
        // A left press sets the play cursor. A right press sets the repeat end only in repeat mode
        // and otherwise changes nothing.
        if (left) {
            view.iCurMeas = meas;
            view.iCurClock = clock;
        } else if (view.bRepeatMode) {
            view.iStopMeas = meas;
            view.iStopClock = clock;
        } else {
            return;
        }
        // The start follows the cursor after either button, so a right press also resets the start
        // to the current cursor.
        view.iStartMeas = view.iCurMeas;
        view.iStartClock = view.iCurClock;
        // The warning is decided under the lock but shown only after the lock is released and the
        // score redrawn.
        warn = view.bRepeatMode &&
               (view.iStopMeas < view.iCurMeas ||
                (view.iStopMeas == view.iCurMeas && view.iStopClock <= view.iCurClock));
    }
    view.DispScore();
    if (warn)
        view.WARN_MESSAGE("Repeat position exceeds start position");
}

bool trackListMouseDown(SequencerView& view, double y, bool left)
{
    const auto song = view.getSeq();
    if (!song)
        return false;
    const int height = view.HEIGHT_PER_TRACK > 0 ? view.HEIGHT_PER_TRACK : 1;
    const int row = saturateInt(y) / height;
    // Rows beyond the song's tracks or the fixed track table are ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= song->tracks.size() ||
        row >= SequencerView::kTrackTableSize)
        return false;
    // Rows map to tracks through the display order, so the selection holds a track number, not a
    // row.
    const int t = view.getTrackOrder()[static_cast<std::size_t>(row)];
    view.iSelectedTrack = t;
    view.DispInst();
    // Returns true only for a right press on a valid row, after selecting that track.
    if (!left)
        return true;
    if (const Track* track = trackAt(*song, t))
        view.SoundOn(t, track->iNote, 112);
    return false;
}

} // namespace korvo::seq
