// The note grid's display lists, the cursor marks and follow step, the ruler and the track
// list as drawn through the recorder, and the mouse actions of the grid, ruler and list.
#include "PlayTestSupport.h"

#include "app/graph/DrawRecorder.h"
#include "app/graph/Palette.h"
#include "app/sequencer/SeqPaneLists.h"

#include <gtest/gtest.h>

#include <climits>

namespace korvo::test {
namespace {

using korvo::graph::DrawOp;
using korvo::graph::DrawRecorder;
using seq::PaneRect;
using seq::PaneSegment;

// A scroll view of 1000 pixels showing the song from its start.
class WideScrollView : public FakeScrollView
{
public:
    // With origin 0 and a 1000-pixel width, grid x equals the document x from the song's start.
    WideScrollView() { originX = 0.0; }
    double viewWidth() const override { return 1000.0; }
};

class PaneTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        m_view.setScrollView(&m_wide);
        // At 240 pixels per measure and 480 clocks per measure, one clock is half a pixel: measure
        // 1 clock 240 lies at x 240 + 120 = 360.
        m_view.iDotsPerMeas = 240;
        m_view.HEIGHT_PER_TRACK = 45;
    }

    // The visible document area scrolled to grid x (the track list and ruler included).
    static seq::VisibleArea area(double x, double y = 0.0, double width = 1200.0)
    {
        // The width includes the 200-pixel track list. So a width of 1200 shows 1000 pixels of
        // grid (2000 clocks), and a width of 720 shows 520.
        return {x, y, width, 600.0};
    }

    WideScrollView m_wide;
};

// --- Display lists -----------------------------------------------------------------------

TEST_F(PaneTest, NoteListsPlaceDotsGateBarsAndVelocityMarks)
{
    struct Case
    {
        const char* what;
        int row, meas, clock, velocity, duration;
        bool selected, drawVelocity;
        std::vector<PaneRect> bars, selectedBars, dots, selectedDots;
        std::vector<PaneSegment> marks;
    };
    const std::vector<Case> cases = {
        {"dot at 1:240 in row 0, velocity mark 17 either side",
         0,
         1,
         240,
         100,
         0,
         false,
         true,
         {},
         {},
         {{355, 17, 10, 10}},
         {},
         {{360, 5, 360, 39}, {358, 5, 362, 5}, {358, 39, 362, 39}}},
        {"120 clocks are a 60-pixel gate bar",
         0,
         0,
         0,
         100,
         120,
         false,
         false,
         {{0, 17, 60, 10}},
         {},
         {{-5, 17, 10, 10}},
         {},
         {}},
        {"the selected note goes to the inverse lists",
         2,
         0,
         480,
         100,
         20,
         true,
         false,
         {},
         {{240, 107, 10, 10}},
         {},
         {{235, 107, 10, 10}},
         {}},
        {"velocity 0 marks a point",
         1,
         0,
         0,
         0,
         0,
         false,
         true,
         {},
         {},
         {{-5, 62, 10, 10}},
         {},
         {{0, 67, 0, 67}, {-2, 67, 2, 67}, {-2, 67, 2, 67}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the tracks up to its row, so the note's track sits at the row under
        // test.
        song().tracks.clear();
        for (int t = 0; t <= c.row; ++t)
            addTrack(35 + t);
        addNote(*song().tracks[static_cast<std::size_t>(c.row)], c.meas, c.clock, c.velocity,
                c.duration);
        // The selection is a track index and a note index. Index 0 is the case's only note.
        m_view.iSelectedTrack = c.selected ? c.row : -1;
        m_view.iSelectedId = c.selected ? 0 : -1;
        m_view.set1.setDrawVelocity(c.drawVelocity);
        seq::ScoreLists lists;
        lists.prepareScoreDraw(m_view);
        EXPECT_EQ(lists.mBrNote2Array, c.bars);
        EXPECT_EQ(lists.mBrInvArray, c.selectedBars);
        EXPECT_EQ(lists.mBrNote1Ellipse, c.dots);
        EXPECT_EQ(lists.mBrInvEllipse, c.selectedDots);
        EXPECT_EQ(lists.mPenNoteArray, c.marks);
    }
}

// A null track is skipped but still takes its row, so the third track's dot lies at row 2 (y 107).
TEST_F(PaneTest, NoteListsFollowTheTrackOrderAndSkipMissingTracks)
{
    addTrack(35);
    song().tracks.push_back(nullptr);
    Track& third = addTrack(37);
    addNote(third, 0, 0);
    m_view.set1.setDrawVelocity(false);
    seq::ScoreLists lists;
    lists.prepareScoreDraw(m_view);
    EXPECT_EQ(lists.mBrNote1Ellipse, (std::vector<PaneRect>{{-5, 107, 10, 10}}));
}

TEST_F(PaneTest, HugeFileValuesSaturateInsteadOfOverflowing)
{
    Track& track = addTrack(35);
    // Measure, velocity and duration sit at the int limits, so the pixel arithmetic has to
    // saturate. With 600 pixels per measure and 60-pixel rows, dots lie at y 30 - 5 = 25.
    addNote(track, INT_MAX - 1, 479, INT_MAX, INT_MAX);
    addNote(track, INT_MIN, 0, INT_MIN, 1);
    m_view.iDotsPerMeas = 600;
    m_view.HEIGHT_PER_TRACK = 60;
    m_view.set1.setDrawVelocity(true);
    seq::ScoreLists lists;
    lists.prepareScoreDraw(m_view);
    ASSERT_EQ(lists.mBrNote1Ellipse.size(), 2u);
    EXPECT_EQ(lists.mBrNote1Ellipse[0], (PaneRect{INT_MIN, 25, 10, 10}));
    EXPECT_EQ(lists.mBrNote1Ellipse[1], (PaneRect{INT_MAX, 25, 10, 10}));
    ASSERT_EQ(lists.mBrNote2Array.size(), 2u);
    EXPECT_EQ(lists.mBrNote2Array[1], (PaneRect{INT_MAX, 25, INT_MAX, 10}));
    EXPECT_EQ(lists.mPenNoteArray[3],
              (PaneSegment{INT_MAX, 30 - 503316479, INT_MAX, 30 + 503316479}));

    // The cursor, its follow step and a gate drag at such places stay defined.
    m_view.iCurMeas = INT_MAX;
    m_view.iPlayMode = 1;
    // At measure INT_MAX the cursor marks stay defined, with at most one mark.
    EXPECT_TRUE(seq::cursorMarks(m_view, area(0.0)).marks.size() <= 1);
    double originX = 0.0;
    // Following while playing moves the origin to the cursor's measure, about INT_MAX × 600 ≈
    // 1.29e12 pixels. That is above 1e11 and only fits because the origin is a double.
    EXPECT_TRUE(seq::followCursor(m_view, area(0.0), originX));
    EXPECT_GT(originX, 1e11);

    // A gate drag of the note at x INT_MIN: the pointer lies 2^31 pixels right of its dot.
    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 0;
    // Move mode 2 is the gate drag that a press on a gate-mode note's bar starts in the mouse
    // tests below.
    m_view.iMouseMoveMode = 2;
    EXPECT_TRUE(seq::scoreMouseDragged(m_view, 100, 25, 120000, 0));
    EXPECT_GT(track.seq[0]->iDuration, 1'700'000'000);
}

TEST_F(PaneTest, NoteColoursAreClampedToTheByteRange)
{
    struct Case
    {
        int r, g, b;
        seq::Rgb base, light, inverse;
    };
    // light is each input plus 20, clamped to 0..255, and inverse is 255 minus light. Example:
    // 128, 96, 32 gives light 148, 116, 52 and inverse 107, 139, 203. INT_MIN + 20 stays below 0,
    // so the light green is 0, not 20.
    const Case cases[] = {
        {128, 96, 32, {128, 96, 32}, {148, 116, 52}, {107, 139, 203}},
        {250, 0, -40, {250, 0, 0}, {255, 20, 0}, {0, 235, 255}},
        {INT_MAX, INT_MIN, 300, {255, 0, 255}, {255, 0, 255}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        m_view.set1.setColNoteR(c.r);
        m_view.set1.setColNoteG(c.g);
        m_view.set1.setColNoteB(c.b);
        const seq::NoteColours colours = seq::noteColours(m_view.set1);
        EXPECT_EQ(colours.base, c.base) << c.r;
        EXPECT_EQ(colours.light, c.light) << c.r;
        EXPECT_EQ(colours.inverse, c.inverse) << c.r;
    }
}

// The x of the upright segments of a list.
std::vector<int> uprightXs(const std::vector<PaneSegment>& segments, std::size_t limit = 8)
{
    // Keeps only vertical segments, up to limit, so that row lines do not mix in with measure,
    // beat or grid x positions.
    std::vector<int> xs;
    for (const PaneSegment& s : segments)
        if (s.x0 == s.x1 && xs.size() < limit)
            xs.push_back(s.x0);
    return xs;
}

TEST_F(PaneTest, GridListsDrawRowsBeatsMeasuresAndTheQuantizeGridFromTwentyPixels)
{
    addTrack(35);
    addTrack(36);
    m_view.set1.setQuantizedID(3); // 1/8
    m_view.set1.setTimeSignature(34);
    const PaneRect bounds{0, 0, 960, 721};
    seq::GridLists grid;
    // Two rows give edges at 0, 45 and 90. In 3/4 at 240 pixels, beats fall every 80 pixels and
    // are left out where a measure line lies (240). The 1/8 grid of 60 clocks is 30 pixels, which
    // gives 32 lines over 960 pixels.
    grid.prepareScoreDraw(m_view, bounds);
    // Row edges, then measure lines; row centres, then beat lines.
    EXPECT_EQ(std::vector<PaneSegment>(grid.mPenWArray.begin(), grid.mPenWArray.begin() + 4),
              (std::vector<PaneSegment>{
                  {0, 0, 960, 0}, {0, 45, 960, 45}, {0, 90, 960, 90}, {0, 0, 0, 90}}));
    EXPECT_EQ(uprightXs(grid.mPenWArray), (std::vector<int>{0, 240, 480, 720}));
    EXPECT_EQ(grid.mPenLGArray[0], (PaneSegment{0, 22, 960, 22}));
    EXPECT_EQ(uprightXs(grid.mPenLGArray, 4), (std::vector<int>{80, 160, 320, 400}));
    EXPECT_EQ(uprightXs(grid.mPenDGArray, 4), (std::vector<int>{0, 30, 60, 90}));
    EXPECT_EQ(grid.mPenDGArray.size(), 32u);

    // At 60 pixels per measure, the 1/8 grid would be 7.5 pixels, under the 20-pixel minimum.
    // Beats still draw every 20 pixels, skipping the measure line at 60.
    m_view.iDotsPerMeas = 60; // a 7.5-pixel quantize grid is not drawn
    grid.prepareScoreDraw(m_view, bounds);
    EXPECT_TRUE(grid.mPenDGArray.empty());
    EXPECT_EQ(uprightXs(grid.mPenLGArray, 3), (std::vector<int>{20, 40, 80}));
}

// --- Cursor ------------------------------------------------------------------------------

TEST_F(PaneTest, CursorMarksInViewRunFromBelowTheRulerToTheLastRow)
{
    addTrack(35);
    addTrack(36);
    m_view.iCurMeas = 2;
    m_view.iCurClock = 120;
    m_view.iStartMeas = 1;
    m_view.iStopMeas = 3;
    using Kind = seq::CursorMarks::Kind;
    // Visible grid clocks 480 .. 2480 (x 240 .. 1240).
    seq::CursorMarks marks = seq::cursorMarks(m_view, area(240.0, 30.0));
    ASSERT_EQ(marks.marks.size(), 2u);
    EXPECT_TRUE(marks.cursorInView);
    EXPECT_EQ(marks.marks[0].kind, Kind::cursor);
    EXPECT_EQ(marks.marks[0].segment, (PaneSegment{540, 30, 540, 90}));
    EXPECT_EQ(marks.marks[1].kind, Kind::start);
    EXPECT_EQ(marks.marks[1].segment.x0, 240);

    m_view.bRepeatMode = true;
    // In a view of 200 grid pixels, neither the cursor at 540, the start at 240 nor the repeat end
    // at 720 falls inside.
    marks = seq::cursorMarks(m_view, area(0.0, 0.0, 400.0)); // clocks 0 .. 400
    ASSERT_EQ(marks.marks.size(), 0u);
    marks = seq::cursorMarks(m_view, area(480.0));
    EXPECT_EQ(marks.marks.back().kind, Kind::repeatEnd);
}

TEST_F(PaneTest, FollowStepShowsThePositionOrMovesTheViewWhilePlaying)
{
    addTrack(35);
    m_view.iCurMeas = 5;
    m_view.iCurClock = 7;
    m_view.iTopMeas = 1;
    double originX = 0.0;
    // The cursor at 5:7 (x 1203.5) lies in the view from 1200, so the view does not move, but the
    // status shows the position.
    EXPECT_FALSE(seq::followCursor(m_view, area(1200.0), originX));
    EXPECT_EQ(m_view.controls().mStatusLabel1, "5, 7");
    EXPECT_FALSE(seq::followCursor(m_view, area(0.0), originX)); // stopped: stays
    EXPECT_EQ(m_view.iTopMeas, 1);

    // The cursor's measure becomes the first shown, whatever iTopMeas said (here the view
    // was left at 0 while iTopMeas says 1).
    m_view.iPlayMode = 1;
    EXPECT_TRUE(seq::followCursor(m_view, area(0.0), originX));
    // The origin jumps to measure 5 × 240 = 1200, and the top position becomes 5:0.
    EXPECT_EQ(originX, 5 * 240.0);
    EXPECT_EQ(m_view.iTopMeas, 5);
    EXPECT_EQ(m_view.iTopClock, 0);
}

// --- Ruler and track list ------------------------------------------------------------------

struct RulerLines
{
    // thick holds the 2-pixel measure lines and thin the 1-pixel beat ticks. thinHeight is a
    // tick's bottom y, and numbers pairs each label with its x.
    std::vector<double> thick, thin;
    double thinHeight = 0.0;
    std::vector<std::pair<std::string, double>> numbers;
};

RulerLines drawnRuler(const SequencerView& view, const seq::VisibleArea& v)
{
    DrawRecorder recorder;
    {
        // The scope routes drawing into the recorder and closes before the ops are read.
        korvo::graph::ContextScope scope(recorder);
        seq::drawRuler(&view, v, 48000.0, 24.0);
    }
    RulerLines lines;
    for (const DrawOp& op : recorder.ops(DrawOp::Kind::StrokePath)) {
        EXPECT_EQ(op.colour, korvo::graph::palette::grayColor);
        const auto& e = op.path.elements();
        // The elements pair up as segment ends. A pair with differing x is the horizontal top
        // edge, not a line.
        for (std::size_t i = 0; i + 1 < e.size(); i += 2) {
            if (e[i].x != e[i + 1].x)
                continue; // the top edge
            (op.lineWidth == 2.0 ? lines.thick : lines.thin).push_back(e[i].x);
            if (op.lineWidth == 1.0)
                lines.thinHeight = e[i + 1].y;
        }
    }
    for (const DrawOp& op : recorder.ops(DrawOp::Kind::DrawText))
        lines.numbers.emplace_back(op.text, op.rect.x);
    return lines;
}

TEST_F(PaneTest, RulerDrawsMeasureLinesNumbersAndBeatTicks)
{
    // 4/4 at 240 pixels, 520 pixels of grid in view.
    RulerLines r = drawnRuler(m_view, area(0.0, 0.0, 720.0));
    // Measure numbers count from 1 and sit 5 pixels right of their line.
    EXPECT_EQ(r.thick, (std::vector<double>{0, 240, 480}));
    EXPECT_EQ(r.thin, (std::vector<double>{60, 120, 180, 300, 360, 420}));
    EXPECT_EQ(r.thinHeight, 8.0);
    EXPECT_EQ(r.numbers, (std::vector<std::pair<std::string, double>>{
                             {"1", 5.0}, {"2", 245.0}, {"3", 485.0}}));

    m_view.set1.setTimeSignature(34);
    r = drawnRuler(m_view, area(330.0, 0.0, 640.0)); // from measure 2, beat 2
    EXPECT_EQ(r.thick, (std::vector<double>{480, 720}));
    EXPECT_EQ(r.thin, (std::vector<double>{320, 400, 560, 640}));
    // The measure starting at 240 begins left of the view, so the first number drawn is measure 3,
    // at 480.
    EXPECT_EQ(r.numbers.front().first, "3");

    // 7/4: the ruler steps by whole pixels (34), so its lines drift from the grid's 240.
    m_view.set1.setTimeSignature(74);
    // 240 / 7 ≈ 34.3 is cut to 34, so measures land at 7 × 34 = 238 and 476 instead of 240 and
    // 480.
    r = drawnRuler(m_view, area(0.0, 0.0, 720.0));
    EXPECT_EQ(r.thick, (std::vector<double>{0, 238, 476}));
    EXPECT_EQ(r.thin.front(), 34.0);
}

TEST_F(PaneTest, RulerWithMoreBeatsThanPixelsDrawsMeasuresOnlyAndEnds)
{
    m_view.iDotsPerMeas = 60;
    m_view.set1.setTimeSignature(644);
    // 64 beats in 60 pixels leave no room for ticks. The grid from 130 to 330 shows measure lines
    // from 120, and the last one, at 300, is numbered 6.
    const RulerLines r = drawnRuler(m_view, area(130.0, 0.0, 400.0));
    EXPECT_EQ(r.thick, (std::vector<double>{120, 180, 240, 300}));
    EXPECT_TRUE(r.thin.empty());
    EXPECT_EQ(r.numbers.back().first, "6");
}

TEST_F(PaneTest, TrackListDrawsNumberedNamesAndTheSelectedRowInCyan)
{
    Track& kick = addTrack(35);
    kick.sName = "Kick";
    addTrack(38).sName = "Snare";
    m_view.iSelectedTrack = 1;
    m_view.set1.setVerticalRange(1);
    DrawRecorder recorder;
    {
        korvo::graph::ContextScope scope(recorder);
        // A top of -76 is the list's usual top of 24 moved up by 100.
        seq::drawTrackList(&m_view, -76.0, 200.0, 600.0); // scrolled down by 100
    }
    const auto texts = recorder.ops(DrawOp::Kind::DrawText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, " 1.Kick");
    EXPECT_EQ(texts[0].rect.y, -76.0 + 13);
    EXPECT_EQ(texts[0].colour, korvo::graph::palette::whiteColor);
    EXPECT_EQ(texts[0].fontSize, 18.0);
    EXPECT_EQ(texts[1].text, " 2.Snare");
    EXPECT_EQ(texts[1].colour, korvo::graph::palette::blackColor);
    const auto fills = recorder.ops(DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // The first fill is the background. The selected row 1 is filled cyan at y -76 + 45, and its
    // text is black while the other row's is white.
    EXPECT_EQ(fills[1].rect, (korvo::graph::Rect{0, -31, 200, 45}));
    EXPECT_EQ(fills[1].colour, korvo::graph::palette::cyanColor);
    const auto strokes = recorder.ops(DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].path.elements().size(), 6u); // three row edges
    EXPECT_EQ(strokes[0].path.elements()[4].y, -76.0 + 90);

    recorder.clear();
    {
        korvo::graph::ContextScope scope(recorder);
        // Without a view, only the background is filled and no text is drawn.
        seq::drawTrackList(nullptr, 24.0, 200.0, 600.0);
    }
    EXPECT_EQ(recorder.ops(DrawOp::Kind::FillRect).size(), 1u);
    EXPECT_TRUE(recorder.texts().empty());
}

TEST_F(PaneTest, TrackLabelsAreDrawnWholeAndOnlyAnOverlongOneIsCutAtTheListsEdge)
{
    // A measure that grows with the font: half the size per character.
    const auto measure = [](const std::string& s, double size) {
        // With this measure, an 18-point label is 9 pixels per character. " 4.Closed hihat" is 135
        // pixels and fits in the 190 pixels from x 10 to 200, while the 32-character overlong
        // label needs 288.
        return korvo::graph::Size{0.5 * size * static_cast<double>(s.size()), 1.2 * size};
    };
    const char* const names[] = {"Bass Drum",    "Snare Drum",   "Cymbal",
                                 "Closed hihat", "Crash Cymbal", "Claves"};
    for (const char* name : names)
        addTrack(35).sName = name;
    const std::string overlong = "Crash Cymbal with a long tail";
    addTrack(49).sName = overlong;
    m_view.iSelectedTrack = 1;
    DrawRecorder recorder(measure);
    {
        korvo::graph::ContextScope scope(recorder);
        seq::drawTrackList(&m_view, 24.0, 200.0, 600.0);
    }
    const auto texts = recorder.ops(DrawOp::Kind::DrawText);
    ASSERT_EQ(texts.size(), 7u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DrawOp& t = texts[i];
        SCOPED_TRACE(t.text);
        EXPECT_EQ(t.rect.x, 10.0);
        EXPECT_EQ(t.fontSize, 18.0);
        const double whole = measure(t.text, 18.0).width;
        if (i < 6) {
            EXPECT_EQ(t.text, " " + std::to_string(i + 1) + "." + names[i]);
            EXPECT_GE(t.rect.width, whole);
            EXPECT_GE(t.rect.height, measure(t.text, 18.0).height);
        } else {
            // Wider than the list: cut at its right edge (with an ellipsis).
            EXPECT_EQ(t.text, " 7." + overlong);
            EXPECT_EQ(t.rect.right(), 200.0);
            EXPECT_LT(t.rect.width, whole);
        }
    }
}

// --- Mouse -----------------------------------------------------------------------------

class PaneMouseTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        m_plain = &addTrack(35);
        // The second argument gives row 1 off instrument 0, which puts it in gate mode. Row 0 has
        // none.
        m_off = &addTrack(38, 0);
    }
    std::vector<std::pair<int, int>> positions(const Track& track) const
    {
        std::vector<std::pair<int, int>> p;
        for (const auto& n : track.seq)
            p.emplace_back(n->iMeasure, n->iClock);
        return p;
    }
    Track* m_plain = nullptr; // row 0, no off instrument
    Track* m_off = nullptr;   // row 1, off instrument 0
};

TEST_F(PaneMouseTest, PencilAddsSnappedNotesWithTheTracksGateAndSoundsThem)
{
    m_view.iEditMode = 1;
    m_view.set1.setQuantize(true);
    m_view.set1.setQuantizedID(3); // 1/8: 60 clocks
    struct Case
    {
        double x;
        int row;
        std::pair<int, int> at;
        int duration;
    };
    // x / 0.5 is the clock.
    const Case cases[] = {{14.5, 0, {0, 0}, 0}, {15.0, 0, {0, 60}, 0}, {225.0, 1, {1, 0}, 20}};
    for (const Case& c : cases) {
        const int scores = m_wide.scoreRedraws;
        // A y of row × 45 + 30 lies in the lower half of the row. Each added note is sounded,
        // snapshotted and redrawn once.
        EXPECT_FALSE(seq::scoreMouseDown(m_view, c.x, c.row * 45 + 30, true));
        const Track& track = c.row == 0 ? *m_plain : *m_off;
        bool found = false;
        for (const auto& n : track.seq)
            if (std::make_pair(n->iMeasure, n->iClock) == c.at) {
                found = true;
                EXPECT_EQ(n->iDuration, c.duration);
                EXPECT_EQ(n->iVelocity, 100);
            }
        EXPECT_TRUE(found) << c.x;
        EXPECT_EQ(m_wide.scoreRedraws, scores + 1);
    }
    EXPECT_EQ(m_sink.calls().size(), 3u);
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 3u);

    // Again at the first place: the snapped position holds a note; nothing at all happens.
    const int redraws = m_wide.scoreRedraws;
    seq::scoreMouseDown(m_view, 14.5, 30, true);
    EXPECT_EQ(m_plain->seq.size(), 2u);
    EXPECT_EQ(m_wide.scoreRedraws, redraws);
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 3u);

    // Below the last row: no note anywhere, status and redraw as usual.
    seq::scoreMouseDown(m_view, 100, 2 * 45 + 30, true);
    EXPECT_EQ(m_plain->seq.size() + m_off->seq.size(), 3u);
    EXPECT_EQ(m_wide.scoreRedraws, redraws + 1);
    // The status shows x 100 as 0:200, not snapped to the grid.
    EXPECT_EQ(m_view.controls().mStatusLabel1, "(0,200)");
}

TEST_F(PaneMouseTest, PressOnANoteSelectsSoundsAndStartsAMoveOrAGateDrag)
{
    // The note 0:200 has its dot centred at x 100. Its 120 clocks make a bar from 100 to 160.
    addNote(*m_plain, 0, 200, 90, 120); // head at x 100, bar to 160
    addNote(*m_off, 0, 200, 90, 120);
    struct Case
    {
        double x;
        int row, hit, mode;
    };
    // Hit 1 is the dot and hit 2 the gate bar. A bar hit starts a gate drag (mode 2) only on the
    // gate-mode row; on row 0 it starts a move (mode 1).
    const Case cases[] = {{95, 0, 1, 1}, {106, 0, 2, 1}, {160, 1, 2, 2}, {105, 1, 1, 1}};
    for (const Case& c : cases) {
        m_view.Disselect();
        EXPECT_FALSE(seq::scoreMouseDown(m_view, c.x, c.row * 45 + 22, true));
        EXPECT_EQ(m_view.iMouseMoveMode, c.mode) << c.x;
        EXPECT_EQ(m_view.iSelectedTrack, c.row);
        EXPECT_EQ(m_view.iSelectedId, 0);
        EXPECT_EQ(m_view.controls().mStatusLabel2,
                  std::to_string(c.hit) + " (" + std::to_string(c.row) + ",0)");
    }
    EXPECT_EQ(m_sink.calls().size(), 4u);
    // The upper half of a dot misses; the right button asks for the note dialog.
    seq::scoreMouseDown(m_view, 100, 21, true);
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    // The right button selects the note, starts no drag and returns true, asking for the note
    // dialog.
    EXPECT_TRUE(seq::scoreMouseDown(m_view, 100, 22, false));
    EXPECT_EQ(m_view.iSelectedTrack, 0);
    EXPECT_EQ(m_view.iMouseMoveMode, 0);
}

TEST_F(PaneMouseTest, EraserRemovesTheNoteUnderItAndAnEmptyClickClearsTheSelection)
{
    addNote(*m_off, 0, 0, 90, 120);
    addNote(*m_off, 1, 0);
    m_view.iEditMode = 2;
    // x 40 lies within the 0..60 bar of the 120-clock note at 0:0. Erasing it takes one snapshot.
    seq::scoreMouseDown(m_view, 40, 45 + 25, true); // the first note's gate bar
    EXPECT_EQ(positions(*m_off), (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 1u);

    m_view.iSelectedTrack = 1;
    m_view.iSelectedId = 0;
    seq::scoreMouseDown(m_view, 400, 45 + 25, true);
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    EXPECT_EQ(m_view.iSelectedId, -1);
    EXPECT_EQ(m_view.controls().mStatusLabel2, "");
    EXPECT_EQ(m_off->seq.size(), 1u);
}

TEST_F(PaneMouseTest, RightPressOnEmptySpaceSwapsPencilAndEraserOnly)
{
    const struct
    {
        int tool, after;
    } cases[] = {{1, 2}, {2, 1}, {0, 0}};
    for (const auto& c : cases) {
        m_view.iEditMode = c.tool;
        // A right press on empty space swaps pencil (1) and eraser (2), leaves tool 0 as it is,
        // and adds no note.
        EXPECT_FALSE(seq::scoreMouseDown(m_view, 300, 25, false));
        EXPECT_EQ(m_view.iEditMode, c.after) << c.tool;
    }
    EXPECT_TRUE(m_plain->seq.empty());
}

TEST_F(PaneMouseTest, DragsMoveInTimeOrderOrStretchTheGateAndEndAtTheLimits)
{
    addNote(*m_off, 0, 0, 90, 40);
    addNote(*m_off, 0, 240);
    addNote(*m_off, 1, 0);
    seq::scoreMouseDown(m_view, 0, 45 + 22, true);
    ASSERT_EQ(m_view.iMouseMoveMode, 1);
    // Past both neighbours: taken out and put back in time order, the selection following.
    EXPECT_TRUE(seq::scoreMouseDragged(m_view, 300, 45 + 10, 48000, 0));
    EXPECT_EQ(positions(*m_off), (std::vector<std::pair<int, int>>{{0, 240}, {1, 0}, {1, 120}}));
    EXPECT_EQ(m_view.iSelectedId, 2);
    m_view.onQuantizeSw(1); // 1/8 grid: 130 clocks snap to 120
    EXPECT_TRUE(seq::scoreMouseDragged(m_view, 65, 45 + 10, 48000, 0));
    EXPECT_EQ(positions(*m_off), (std::vector<std::pair<int, int>>{{0, 120}, {0, 240}, {1, 0}}));
    EXPECT_EQ(m_view.iSelectedId, 0);
    // The drags take no snapshot.
    EXPECT_TRUE(m_view.backup.getSeqArray().empty());

    // The gate bar of the note at 0:120 (x 60 .. 80): stretched to the pointer, at least
    // 10 clocks.
    seq::scoreMouseDown(m_view, 75, 45 + 22, true);
    ASSERT_EQ(m_view.iMouseMoveMode, 2);
    // The pointer at x 110 is clock 220, giving a gate of 220 - 120 = 100. At x 20 the gate would
    // be negative, so it is raised to 10.
    EXPECT_TRUE(seq::scoreMouseDragged(m_view, 110, 45 + 22, 48000, 0));
    EXPECT_EQ(m_off->seq[0]->iDuration, 100);
    EXPECT_TRUE(seq::scoreMouseDragged(m_view, 20, 45 + 22, 48000, 0));
    EXPECT_EQ(m_off->seq[0]->iDuration, 10);

    // Leaving the row, the left edge or the right limit ends the drag.
    const struct
    {
        double x, y;
    } ends[] = {{100, 10}, {5, 60}, {48000 - 25, 60}};
    // y 10 is above row 1 (45..90), x 5 is near the left edge, and 48000 - 25 is near the right
    // limit passed in as 48000.
    for (const auto& e : ends) {
        m_view.iMouseMoveMode = 2;
        EXPECT_FALSE(seq::scoreMouseDragged(m_view, e.x, e.y, 48000, 0));
        EXPECT_EQ(m_view.iMouseMoveMode, 0) << e.x;
    }
    EXPECT_EQ(m_off->seq[0]->iDuration, 10);
}

TEST_F(PaneMouseTest, RulerSetsCurrentStartAndRepeatEndAndWarnsOfAnEndBeforeTheStart)
{
    // x 300 is clock 600, that is 1:120. A left press moves both the cursor and the start there.
    seq::rulerMouseDown(m_view, 300, true);
    EXPECT_EQ(std::make_pair(int(m_view.iCurMeas), int(m_view.iCurClock)), std::make_pair(1, 120));
    EXPECT_EQ(std::make_pair(m_view.iStartMeas, m_view.iStartClock), std::make_pair(1, 120));
    seq::rulerMouseDown(m_view, 600, false); // repeat off: nothing
    EXPECT_EQ(m_view.iStopMeas, 0);

    m_view.bRepeatMode = true;
    // This left press at 2:0 already triggers the first warning, because the end at 0:0 now lies
    // before the new start.
    seq::rulerMouseDown(m_view, 480, true); // start 2:0, the end still at 0:0
    for (double x : {240.0, 480.0}) {
        m_view.iStartMeas = 0; // the right button too moves the start to the current position
        seq::rulerMouseDown(m_view, x, false);
        // Ends at 1:0 and 2:0 do not lie after the start 2:0, so each brings the warning, giving
        // three in all.
        EXPECT_EQ(m_view.iStopMeas, static_cast<int>(x) / 240);
        EXPECT_EQ(m_view.iStopClock, 0);
        EXPECT_EQ(m_view.iStartMeas, 2);
    }
    EXPECT_EQ(alertTexts(), std::vector<std::string>(3, "Repeat position exceeds start position"));
    // 720 is 3:0, after the start, so no further warning comes.
    seq::rulerMouseDown(m_view, 720, false);
    EXPECT_EQ(alertTexts().size(), 3u);
    EXPECT_EQ(m_view.iTopMeas, 0);
}

TEST_F(PaneMouseTest, TrackListSelectsAndSoundsARowOrAsksForTheDialog)
{
    // y 89 is the last pixel of row 1 (45..90). The press selects it and sounds its note 38 once.
    EXPECT_FALSE(seq::trackListMouseDown(m_view, 45 + 44, true));
    EXPECT_EQ(m_view.iSelectedTrack, 1);
    EXPECT_EQ(m_sink.calls(), (std::vector<Call>{{0, true, 38, 112}}));
    // A right press selects row 0 and returns true to ask for the dialog, without sounding.
    EXPECT_TRUE(seq::trackListMouseDown(m_view, 3, false));
    EXPECT_EQ(m_view.iSelectedTrack, 0);
    // y 90 lies below the last row, so the selection and the sound count stay unchanged.
    EXPECT_FALSE(seq::trackListMouseDown(m_view, 90, true)); // below the last row
    EXPECT_EQ(m_view.iSelectedTrack, 0);
    EXPECT_EQ(m_sink.calls().size(), 1u);
}

} // namespace
} // namespace korvo::test
