// The scroll view and its panes as components, offscreen, on a headless hub: layout while
// scrolling, the mouse through the components, the colours drawn, following the cursor and
// the hand-over of a seek from another thread.
#include "PlayTestSupport.h"

#include "app/graph/JuceGraphicsContext.h"
#include "app/seqdialogs/SeqPanelView.h"
#include "app/sequencer/SeqPanel.h"
#include "app/sequencer/SeqScrollView.h"
#include "platform/api/NotificationCenter.h"
#include "tests/controls/SyntheticEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace korvo::test {
namespace {

constexpr int kDots = 240;
constexpr int kRow = 45;
constexpr int kDocWidth = kDots * 200;
constexpr int kDocHeight = kRow * 16 + 25;

class PaneViewTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        m_view.iDotsPerMeas = kDots;
        m_view.HEIGHT_PER_TRACK = kRow;
        m_view.set1.setDrawVelocity(false);
        m_kick = &addTrack(35);
        m_hat = &addTrack(42, 46);
        m_scrollView = std::make_unique<SeqScrollView>();
        m_scrollView->setSize(1000, 600);
        m_scrollView->setDocumentSize(kDocWidth, kDocHeight);
        m_scrollView->initParam();
        m_scrollView->setTopView(&m_view);
        m_view.setScrollView(m_scrollView.get());
        // The dialogs a right press presents are noted and closed at once.
        SeqPanel::setModalRun([this](SeqPanelVC& vc) {
            m_presented.push_back(vc.getName().toStdString());
            vc.closeButtonPressed();
        });
    }

    void TearDown() override
    {
        SeqPanel::setModalRun(nullptr);
        m_view.setScrollView(nullptr);
        m_scrollView.reset();
        PlayEngineTest::TearDown();
    }

    SeqScrollView& scroll() { return *m_scrollView; }
    pictureBoxRightSeqScoreView& score() { return scroll().pictureBoxRightSeqScore; }

    // The document's pixel at grid (x, y), from a snapshot of a small clip around it.
    juce::Colour gridPixel(int x, int y)
    {
        const juce::Rectangle<int> clip(x + 200 - 2, y + 24 - 2, 5, 5);
        const juce::Image image = scroll().document().createComponentSnapshot(clip, true, 1.0f);
        return image.getPixelAt(2, 2);
    }

    static juce::ModifierKeys button(int flag) { return juce::ModifierKeys(flag); }

    void press(juce::Component& c, juce::Point<float> at, int flag)
    {
        c.mouseDown(mouseEventAt(c, at, button(flag)));
        c.mouseUp(mouseEventAt(c, at, button(flag)));
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    Track* m_kick = nullptr;
    Track* m_hat = nullptr;
    std::unique_ptr<SeqScrollView> m_scrollView;
    std::vector<std::string> m_presented;
};

TEST_F(PaneViewTest, ListCornerAndRulerStayAtTheVisibleEdgesAndRowsStayLevel)
{
    scroll().setViewPosition(500, 100);
    const juce::Rectangle<int> view = scroll().getViewArea();
    EXPECT_EQ(scroll().pictureBoxLeftTop.getBounds(), juce::Rectangle<int>(500, 100, 200, 24));
    EXPECT_EQ(scroll().pictureBoxLeftInst.getPosition(), juce::Point<int>(500, 100));
    EXPECT_EQ(scroll().pictureBoxLeftInst.getHeight(), view.getHeight());
    EXPECT_EQ(scroll().pictureBoxRightTop.getBounds(),
              juce::Rectangle<int>(200, 100, kDocWidth, 24));
    EXPECT_EQ(score().getBounds(), juce::Rectangle<int>(200, 24, kDocWidth, kDocHeight - 24));
    EXPECT_EQ(scroll().pictureBoxRightSeqBack.getBounds(), score().getBounds());

    // A click in the list beside the grid's row 1 (grid y 45 .. 89) selects track 1.
    auto& list = scroll().pictureBoxLeftInst;
    const float listY = 24.0f + kRow + 40.0f - 100.0f;
    press(list, {50.0f, listY}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(m_view.iSelectedTrack, 1);
    EXPECT_EQ(m_sink.calls().back().key, 42);
    // The selected row ends where the grid's row 1 ends (grid y 90, list y 14).
    const juce::Image listImage = list.createComponentSnapshot({0, 10, 200, 8}, true, 1.0f);
    EXPECT_EQ(listImage.getPixelAt(190, 2).toString(), juce::Colours::cyan.toString());
    EXPECT_EQ(listImage.getPixelAt(190, 7).toString(), juce::Colour(64, 64, 64).toString());
}

TEST_F(PaneViewTest, LeftPressEditsRightPressSelectsMiddlePressDoesNothing)
{
    addNote(*m_kick, 1, 0); // x 240
    scroll().DispScore();
    m_view.iEditMode = 1;
    // A pencil click where the pointer is, on the row under it.
    press(score(), {130.0f, kRow + 25.0f}, juce::ModifierKeys::middleButtonModifier);
    EXPECT_TRUE(m_hat->seq.empty());
    press(score(), {130.0f, kRow + 25.0f}, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ(m_hat->seq.size(), 1u);
    EXPECT_EQ(m_hat->seq[0]->iClock, 260);
    EXPECT_EQ(m_hat->seq[0]->iDuration, 20);
    // Below the last row: nothing is added.
    press(score(), {130.0f, 2 * kRow + 25.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(m_kick->seq.size() + m_hat->seq.size(), 2u);

    // A right press on a note selects and sounds it and opens the note dialog.
    m_view.iEditMode = 0;
    const auto sounds = m_sink.calls().size();
    press(score(), {240.0f, 25.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(m_view.iSelectedTrack, 0);
    EXPECT_EQ(m_view.iSelectedId, 0);
    EXPECT_EQ(m_sink.calls().size(), sounds + 1);
    EXPECT_EQ(m_view.iMouseMoveMode, 0);
    // A right press on the list selects the row's track and opens the track dialog.
    press(scroll().pictureBoxLeftInst, {50.0f, 24.0f + kRow + 5.0f},
          juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(m_view.iSelectedTrack, 1);
    EXPECT_EQ(m_sink.calls().size(), sounds + 1);
    EXPECT_EQ(m_presented, (std::vector<std::string>{"Note Info", "Track Info"}));
}

TEST_F(PaneViewTest, OnlyLeftButtonDragsMoveANote)
{
    addNote(*m_kick, 0, 0);
    addNote(*m_kick, 0, 240); // x 120
    scroll().DispScore();
    for (int flag :
         {juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier}) {
        score().mouseDown(mouseEventAt(score(), {0.0f, 25.0f}));
        score().mouseDrag(mouseEventAt(score(), {200.0f, 25.0f}, button(flag)));
        EXPECT_EQ(m_kick->seq[0]->iClock, 0);
    }
    drag(score(), {0.0f, 25.0f}, {{100.0f, 25.0f}, {180.0f, 24.0f}});
    EXPECT_EQ(m_kick->seq[0]->iClock, 240);
    EXPECT_EQ(m_kick->seq[1]->iClock, 360);
    EXPECT_EQ(m_view.iSelectedId, 1);
    // The lists follow each step.
    EXPECT_EQ(score().lists().mBrInvEllipse.front().x, 175);
}

TEST_F(PaneViewTest, PanesDrawTheirColours)
{
    m_view.set1.setColNoteR(250);
    m_view.set1.setColNoteG(20);
    m_view.set1.setColNoteB(100);
    addNote(*m_kick, 0, 200, 100, 120); // dot at x 100, gate bar to 160
    addNote(*m_hat, 1, 0, 100, 120);    // selected: dot at x 240
    m_view.iSelectedTrack = 1;
    m_view.iSelectedId = 0;
    m_view.iCurMeas = 2;   // x 480
    m_view.iStartMeas = 3; // x 720
    m_view.bRepeatMode = true;
    m_view.iStopMeas = 0;
    m_view.iStopClock = 600 - 480; // x 60
    scroll().renewBackGround();

    struct Probe
    {
        const char* what;
        int x, y;
        juce::Colour colour;
    };
    const Probe probes[] = {
        {"background", 45, 10, juce::Colour(192, 192, 192)},
        {"beat line", 180, 10, juce::Colour(170, 170, 170)},
        {"measure line", 240, 80, juce::Colours::white},
        {"note dot", 100, 22, juce::Colour(250, 20, 100)},
        {"gate bar", 140, 22, juce::Colour(255, 40, 120)},
        {"selected dot", 240, kRow + 22, juce::Colour(0, 215, 135)},
        {"selected gate bar", 280, kRow + 22, juce::Colour(0, 215, 135)},
        {"play cursor", 480, 10, juce::Colour(0, 255, 0)},
        {"start", 720, 10, juce::Colour(0, 255, 255)},
        {"repeat end", 60, 10, juce::Colour(255, 0, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(gridPixel(p.x, p.y).toString(), p.colour.toString()) << p.what;
}

TEST_F(PaneViewTest, TrackLabelsShowTheWholeNameInTheListFont)
{
    m_kick->sName = "Closed hihat";
    m_hat->sName = "Crash Cymbal";
    m_view.iSelectedTrack = -1;
    auto& list = scroll().pictureBoxLeftInst;
    const juce::Image image = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    for (int row = 0; row < 2; ++row) {
        const std::string label = row == 0 ? " 1.Closed hihat" : " 2.Crash Cymbal";
        SCOPED_TRACE(label);
        // The right end of the white label in the row, far right of the grey background.
        int right = -1;
        const int top = 24 + row * kRow;
        for (int y = top + 2; y < top + kRow - 1; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                    right = std::max(right, x);
        const float whole =
            korvo::graph::systemFontOfSize(18.0).getStringWidthFloat(juce::String(label));
        EXPECT_GT(right, 10 + 0.9f * whole);
        EXPECT_LT(right, 10 + whole + 2);
    }
}

TEST_F(PaneViewTest, RulerClickMovesTheCursorAndStartMarks)
{
    scroll().setViewPosition(480, 0);
    auto& ruler = scroll().pictureBoxRightTop;
    press(ruler, {780.0f, 10.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(m_view.iCurMeas, 3);
    EXPECT_EQ(m_view.iCurClock, 120);
    EXPECT_EQ(m_view.iStartClock, 120);
    // The start mark, drawn after the cursor, covers it.
    EXPECT_EQ(gridPixel(780, 10).toString(), juce::Colour(0, 255, 255).toString());
    press(ruler, {780.0f, 10.0f}, juce::ModifierKeys::middleButtonModifier);
    EXPECT_EQ(m_view.iCurMeas, 3);
}

TEST_F(PaneViewTest, PlayingPastTheRightEdgeScrollsTheCursorsMeasureToTheLeftEdge)
{
    m_view.iPlayMode = 1;
    m_view.iCurMeas = 7; // x 1680: beyond the 800 visible pixels
    m_view.renewCursor();
    EXPECT_EQ(scroll().getViewPositionX(), 7 * kDots);
    EXPECT_EQ(m_view.iTopMeas, 7);
    EXPECT_EQ(scroll().pictureBoxLeftInst.getX(), 7 * kDots); // laid out again
    m_view.renewCursor();
    EXPECT_EQ(m_view.controls().mStatusLabel1, "7, 0");
}

// A zoom or a scroll by hand while playing changes what is shown but not the first measure
// last followed to: the next step still brings the cursor's measure to the left edge.
TEST_F(PaneViewTest, AfterZoomOrScrollByHandTheViewFollowsTheCursorAgain)
{
    // The cursor is shown when its x lies in the 800 visible grid pixels.
    const auto cursorShown = [this] {
        const int x = m_view.iCurMeas * m_view.iDotsPerMeas;
        const int left = scroll().getViewPositionX();
        return left <= x && x < left + 800;
    };
    const auto nextMeasure = [this] {
        m_view.iCurMeas = m_view.iCurMeas + 1;
        m_view.renewCursor();
    };
    m_view.iPlayMode = 1;
    m_view.iCurMeas = 4;
    m_view.renewCursor();
    ASSERT_EQ(scroll().getViewPositionX(), 4 * kDots);

    m_view.onZoomIn(); // 120 pixels a measure: the view's x 960 would be measure 8
    ASSERT_EQ(m_view.iDotsPerMeas, 120);
    EXPECT_TRUE(cursorShown()) << scroll().getViewPositionX();
    nextMeasure();
    EXPECT_TRUE(cursorShown()) << scroll().getViewPositionX();
    EXPECT_EQ(scroll().getViewPositionX(), 4 * 120);

    m_view.onZoomOut();
    m_view.onZoomOut(); // 360 pixels a measure
    ASSERT_EQ(m_view.iDotsPerMeas, 360);
    nextMeasure();
    EXPECT_TRUE(cursorShown()) << scroll().getViewPositionX();

    for (const int byHand : {20000, 0}) {
        scroll().setViewPosition(byHand, 0);
        nextMeasure();
        EXPECT_TRUE(cursorShown()) << "after a scroll to " << byHand;
        EXPECT_EQ(scroll().getViewPositionX(), m_view.iCurMeas * 360);
        EXPECT_EQ(m_view.iTopMeas, m_view.iCurMeas);
    }
}

TEST_F(PaneViewTest, SeekFromAnotherThreadIsHandedOverAndDroppedOnceTheViewIsGone)
{
    m_view.iCurMeas = 10;
    std::thread([this] { scroll().seekMeas(10); }).join();
    EXPECT_EQ(scroll().getViewPositionX(), 0);
    EXPECT_EQ(m_queue.drain(), 1u);
    EXPECT_EQ(scroll().getViewPositionX(), 10 * kDots);

    std::thread([this] { scroll().seekMeas(0); }).join();
    m_view.setScrollView(nullptr);
    m_scrollView.reset();
    EXPECT_EQ(m_queue.drain(), 1u); // runs, finds no view, does nothing
}

TEST_F(PaneViewTest, NotificationsRedrawAndStopWithTheScrollView)
{
    addNote(*m_kick, 0, 0);
    NotificationCenter::defaultCenter().postNotification("CHANGE_DRUMNOTE", this);
    EXPECT_EQ(score().lists().mBrNote1Ellipse.size(), 1u);
    NotificationCenter::defaultCenter().postNotification("CHANGE_INST");
    m_view.setScrollView(nullptr);
    m_scrollView.reset();
    NotificationCenter::defaultCenter().postNotification("CHANGE_DRUMNOTE");
}

TEST_F(PaneViewTest, HugeValuesBuildAndDraw)
{
    addNote(*m_kick, INT_MAX, 479, INT_MAX, INT_MAX);
    addNote(*m_kick, 2, 0, INT_MIN, INT_MAX);
    m_view.set1.setDrawVelocity(true);
    m_view.iCurMeas = INT_MAX;
    scroll().renewBackGround();
    EXPECT_EQ(gridPixel(480, 22).toString(), juce::Colour(128, 96, 32).toString());
    // Seeking the current measure, far past the document's end, scrolls to that end.
    scroll().seekMeas(0);
    EXPECT_EQ(scroll().getViewPositionX(), kDocWidth - scroll().getViewWidth());
    const juce::Image image =
        scroll().document().createComponentSnapshot(scroll().getViewArea(), true, 1.0f);
    EXPECT_TRUE(image.isValid());
}

} // namespace
} // namespace korvo::test
