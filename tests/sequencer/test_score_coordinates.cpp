// Score coordinates: positions to pixels and back, rows to tracks, the note hit test.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace korvo::test {
namespace {

// A scroll view showing the grid from x 0, 400 pixels of it wide (600 less the track list).
class WideScrollView : public SeqScrollViewLink
{
public:
    double visibleOriginX() const override { return originX; }
    double viewWidth() const override { return width; }
    double originX = 0.0;
    double width = 600.0;
};

class ScoreCoordinatesTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        m_view.setScrollView(&m_wide);
        song().tracks.clear();
    }
    WideScrollView m_wide;
};

TEST_F(ScoreCoordinatesTest, PixelsAndPositionsConvertBothWays)
{
    struct Case
    {
        int dots, topClock, x, meas, clock;
    };
    const Case cases[] = {
        {240, 0, 250, 1, 20},
        {240, 240, 120, 1, 0},
        {60, 0, 0, 0, 0},
        {600, 0, 599, 0, 479},
    };
    for (const auto& c : cases) {
        m_view.iDotsPerMeas = c.dots;
        m_view.iTopClock = c.topClock;
        int meas = 99, clock = 99;
        EXPECT_TRUE(m_view.PointToMeasure(c.x, meas, clock));
        EXPECT_EQ(meas, c.meas) << c.dots << " " << c.x;
        EXPECT_EQ(clock, c.clock) << c.dots << " " << c.x;
    }
    m_view.iTopClock = 0;
    m_view.iDotsPerMeas = 240;
    EXPECT_EQ(m_view.MeasureToPoint(1, 20), 250);
    m_view.iDotsPerMeas = 60;
    EXPECT_EQ(m_view.MeasureToPoint(0, 7), 0);
    // Measures from a file beyond what an int of pixels holds saturate.
    m_view.iDotsPerMeas = 600;
    EXPECT_EQ(m_view.MeasureToPoint(INT_MAX, 479), INT_MAX);
    EXPECT_EQ(m_view.MeasureToPoint(INT_MIN, 0), INT_MIN);
}

TEST_F(ScoreCoordinatesTest, RowsMapToTracksOfTheOrder)
{
    m_view.HEIGHT_PER_TRACK = 45;
    EXPECT_EQ(m_view.PosToTrack(-45), -1);
    EXPECT_EQ(m_view.PosToTrack(64 * 45), -1);
    EXPECT_EQ(m_view.PosToTrack(-10), 0);
    EXPECT_EQ(m_view.PosToTrack(63 * 45), 63); // no track behind it in a 16-track song
    EXPECT_EQ(m_view.PosToTrack(2 * 45 + 44), 2);
}

TEST_F(ScoreCoordinatesTest, HitTestFindsHeadsGatesAndTheBand)
{
    m_view.iDotsPerMeas = 240; // half a pixel per clock
    m_view.HEIGHT_PER_TRACK = 45;
    for (int t = 0; t < 3; ++t)
        addTrack(36 + t);
    // Track 2: head at x 100 with an 80-clock gate (40 pixels), then a note without a gate
    // at x 300, then one beyond the visible grid (x 400 onwards).
    addNote(*song().tracks[2], 0, 200, 100, 80);
    addNote(*song().tracks[2], 1, 120, 100, 0);
    addNote(*song().tracks[2], 1, 320, 100, 0);

    struct Case
    {
        int x, y, answer, trk, myid;
    };
    const Case cases[] = {
        {95, 112, 1, 2, 0},
        {105, 122, 1, 2, 0},
        {106, 117, 2, 2, 0},
        {140, 117, 2, 2, 0},
        {141, 117, 0, 2, -7},
        {100, 111, 0, 2, -7},
        {100, 123, 0, 2, -7},
        {301, 117, 1, 2, 1},
        {306, 117, 0, 2, -7},
        {400, 117, 0, 2, -7},          // at the visible edge: not hit
        {100, 3 * 45 + 22, 0, -7, -7}, // below the song's last track
        {100, -40, 0, 0, -7},          // row 0: the division truncates toward zero
    };
    for (const auto& c : cases) {
        int trk = -7, myid = -7;
        EXPECT_EQ(m_view.IsOnNote(c.x, c.y, trk, myid), c.answer) << c.x << "," << c.y;
        EXPECT_EQ(trk, c.trk) << c.x << "," << c.y;
        EXPECT_EQ(myid, c.myid) << c.x << "," << c.y;
    }
    // Scrolled on, the last note comes into reach.
    m_wide.originX = 100.0;
    int trk = -7, myid = -7;
    EXPECT_EQ(m_view.IsOnNote(400, 117, trk, myid), 1);
    EXPECT_EQ(myid, 2);

    EXPECT_TRUE(m_view.IsEventExists(2, 1, 120));
    EXPECT_FALSE(m_view.IsEventExists(2, 1, 121));
    EXPECT_FALSE(m_view.IsEventExists(9, 1, 120));
    EXPECT_EQ(m_view.EventToPoint(2, 1), 300);
}

TEST_F(ScoreCoordinatesTest, FirstNoteWinsAndHugeValuesStaySafe)
{
    m_view.iDotsPerMeas = 240;
    addTrack(36);
    // An earlier note whose long gate covers a later head: the earlier note decides.
    addNote(*song().tracks[0], 0, 0, 100, 400);
    addNote(*song().tracks[0], 0, 100, 100, 0);
    // Values a file may carry: far measures, a huge gate.
    addNote(*song().tracks[0], INT_MAX, 479, 100, INT_MAX);
    int trk = -1, myid = -1;
    EXPECT_EQ(m_view.IsOnNote(50, 15, trk, myid), 2);
    EXPECT_EQ(myid, 0);
    m_wide.originX = 1e12;
    myid = -1;
    EXPECT_EQ(m_view.IsOnNote(INT_MAX, 15, trk, myid), 1);
    EXPECT_EQ(myid, 2);
    EXPECT_EQ(m_view.EventToPoint(0, 2), INT_MAX);

    m_view.iSelectedTrack = 0;
    m_view.iSelectedId = 1;
    m_view.Disselect();
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    EXPECT_EQ(m_view.iSelectedId, -1);
}

} // namespace
} // namespace korvo::test
