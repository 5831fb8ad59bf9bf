// The hub's side of the sequencer window: set-up and load from the stored settings, the
// tools and cursor, the time-signature and tempo entries, zoom, row height and window size,
// the undo key and the lookup of the presenting controller.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {

// Drives the hub (m_view) directly, without a window. It checks the recorded control state, the
// redraw counters in m_scroll and the alerts collected by m_dialogs.
class WindowHubTest : public PlayEngineTest
{
protected:
    // Set-up and load as the window runs them, over the settings stored so far.
    void openWindow(int frameHeight = 2000)
    {
        m_view.initParam();
        m_view.load();
        m_view.setFrameHeight(frameHeight);
        m_view.resizeFrameRect();
    }

    const SeqControlState& controls() const { return m_view.controls(); }

    std::array<int, 4> toolButtons() const
    {
        const SeqControlState& c = controls();
        // The order is arrow, pencil, eraser, line, which matches the tool values 0 to 3 that
        // changeValue takes.
        return {c.mBtnArrow, c.mBtnPencil, c.mBtnEraser, c.mBtnLine};
    }

    std::size_t noteCount()
    {
        std::size_t n = 0;
        for (const auto& track : song().tracks)
            n += track->seq.size();
        return n;
    }
};

TEST_F(WindowHubTest, FirstStartShowsTheDemoWithDefaultSettings)
{
    m_view.initParam();
    // Drawing asked for before load is dropped, so none of the redraw counters move.
    m_view.DispScore();
    m_view.DispInst();
    EXPECT_EQ(m_scroll.scoreRedraws + m_scroll.trackListRedraws, 0) << "dropped before load";
    EXPECT_EQ(m_view.HEIGHT_PER_TRACK, 30);
    m_view.load();
    m_view.setFrameHeight(2000);
    m_view.resizeFrameRect();

    EXPECT_EQ(m_view.iDotsPerMeas, 240);
    // After load, the first start's row height is 45. The frame is 45 × 16 + 117 = 837 and the
    // document is 92 pixels shorter. The width is 240 dots × 200 = 48000.
    EXPECT_EQ(m_view.HEIGHT_PER_TRACK, 45);
    EXPECT_EQ(controls().mFrameHeight, 837);
    EXPECT_EQ(controls().mDocumentWidth, 48000);
    EXPECT_EQ(controls().mDocumentHeight, 837 - 92);
    EXPECT_EQ(
        controls()
            .mQuantizeComboItems[static_cast<std::size_t>(controls().mQuantizeComboSelection)],
        "1/8");
    EXPECT_EQ(controls().mTimeSigText, "4/4");
    EXPECT_EQ(controls().mTempoText, "120");
    EXPECT_EQ(controls().mTempoStepper, 120);
    EXPECT_FALSE(controls().mUndoItemEnabled);
    EXPECT_EQ(toolButtons(), (std::array<int, 4>{0, 0, 0, 0})) << "no button pressed";
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    EXPECT_EQ(song().tracks.size(), 16u);
    EXPECT_GT(noteCount(), 0u);
    EXPECT_EQ(m_scroll.loads, 1);
    m_view.DispScore();
    EXPECT_EQ(m_scroll.scoreRedraws, 1);
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

TEST_F(WindowHubTest, LoadReadsTheStoredSongAndADamagedOneKeepsNoPath)
{
    // A Ver1.3 file that ends before the track count: a partial read that still sets the meter to
    // 3/4.
    writeFile(path("Cut.seqkorvo"), "TesselEdit Ver1.3\n34\n90\n");
    struct Case
    {
        std::string file;
        std::string storedPath; // after load
        std::string title;      // "" = untouched
        int timeSignature;
    } cases[] = {
        {path("Missing.seqkorvo"), path("Missing.seqkorvo"), "", 44},
        {std::string(KORVO_FILE_TEST_DATA) + "/Fresh.seqkorvo",
         std::string(KORVO_FILE_TEST_DATA) + "/Fresh.seqkorvo", "Korvo Drum Editor Fresh []", 44},
        {path("Cut.seqkorvo"), "", "Korvo Drum Editor ? [K]", 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_settings.setString("sSeqFilePath", c.file);
        m_settings.setString("allPrmName", "K");
        m_settings.setInt("iTimeSignature", 44);
        const std::size_t alerts = m_dialogs.alerts().size();
        SequencerView view;
        view.initParam();
        view.load();
        // A missing song loads the demo silently and keeps its path. A damaged song clears the
        // stored path and makes the title "?" with the kit name in brackets.
        if (c.title.empty()) {
            EXPECT_EQ(m_dialogs.alerts().size(), alerts)
                << "a missing song loads the demo silently";
        }
        EXPECT_EQ(view.set1.getSeqFilePath(), c.storedPath);
        EXPECT_EQ(view.controls().mTitle, c.title);
        EXPECT_EQ(view.set1.getTimeSignature(), c.timeSignature);
        // The meter text is the stored number split as value / 10 and value % 10, so 34 reads as
        // "3/4".
        EXPECT_EQ(view.controls().mTimeSigText, std::to_string(c.timeSignature / 10) + "/" +
                                                    std::to_string(c.timeSignature % 10));
        EXPECT_EQ(view.getSeq()->tracks.size(), 16u);
    }
}

TEST_F(WindowHubTest, TimeSignatureEntryRefusesWhatThePlayEngineCannotDivideBy)
{
    openWindow();
    const struct
    {
        const char* text;
        int stored; // 0 = refused with "Illegal expression"
    } cases[] = {{"3/4", 34},  {"6/8", 68},  {"480/9", 4809}, {"44", 0},
                 {"4/4/4", 0}, {"0/4", 0},   {"3/0", 0},      {"3/16", 0},
                 {"481/4", 0}, {"abc/4", 0}, {"-3/4", 0},     {"99999999999/4", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from 6/8, so a refused entry can be seen putting "6/8" back.
        m_view.set1.setTimeSignature(68); // the meter in use
        const std::size_t alerts = m_dialogs.alerts().size();
        const int grids = m_scroll.gridRedraws;
        m_view.onTimgSigText(c.text);
        // A refused entry puts the meter in use back into the field.
        EXPECT_EQ(controls().mTimeSigText, c.stored != 0 ? std::string(c.text) : "6/8");
        if (c.stored != 0) {
            EXPECT_EQ(m_view.set1.getTimeSignature(), c.stored);
            // An accepted meter redraws the grid exactly once, with no alert.
            EXPECT_EQ(m_scroll.gridRedraws, grids + 1);
            EXPECT_EQ(m_dialogs.alerts().size(), alerts);
        } else {
            EXPECT_EQ(m_view.set1.getTimeSignature(), 68);
            ASSERT_EQ(m_dialogs.alerts().size(), alerts + 1);
            EXPECT_EQ(m_dialogs.alerts().back().messageText, "KorvoEdit Warning");
            EXPECT_EQ(m_dialogs.alerts().back().informativeText, "Illegal expression");
        }
    }
}

TEST_F(WindowHubTest, TempoEntriesStoreOnlyFiniteTemposAboveZero)
{
    openWindow();
    const struct
    {
        const char* text;
        double stored; // 0 = refused: the stored 120 stays and shows again
        int stepper;
    } cases[] = {{"140", 140, 140}, {"99.5", 99.5, 99}, {" 60", 60, 60}, {"5000", 5000, 999},
                 {"0", 0, 0},       {"abc", 0, 0},      {"inf", 0, 0},   {"1e39", 0, 0},
                 {"-5", 0, 0},      {"nan", 0, 0},      {"1e-50", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The tempo is reset to 120 through the stepper before each entry, so refused entries can
        // be seen restoring "120".
        m_view.onTempoStepper(120);
        m_view.onTempoText(c.text);
        if (c.stored != 0) {
            EXPECT_EQ(m_view.set1.getBaseTempo(), c.stored);
            EXPECT_EQ(controls().mTempoStepper, c.stepper);
            EXPECT_EQ(controls().mTempoText, c.text);
        } else {
            EXPECT_EQ(m_view.set1.getBaseTempo(), 120.0);
            EXPECT_EQ(controls().mTempoText, "120");
            EXPECT_EQ(controls().mTempoStepper, 120);
        }
    }
    // Refused tempo entries raise no alert, unlike refused meters.
    EXPECT_TRUE(m_dialogs.alerts().empty());

    // The stepper clamps to the range 1 to 999: 0 and -7 become 1, and 1000 becomes 999.
    const int steps[][2] = {{150, 150}, {0, 1}, {1000, 999}, {-7, 1}};
    for (const auto& s : steps) {
        m_view.onTempoStepper(s[0]);
        EXPECT_EQ(m_view.set1.getBaseTempo(), s[1]);
        EXPECT_EQ(controls().mTempoText, std::to_string(s[1]));
        EXPECT_EQ(controls().mTempoStepper, s[1]);
    }
}

TEST_F(WindowHubTest, TempoTypedWhilePlayingMovesThePositionAtOnce)
{
    openWindow();
    play();
    run(1000); // half a measure at 120
    EXPECT_EQ(m_view.iCurMeas, 0);
    // At twice the tempo, the time already played counts as a whole measure, so the position
    // reaches measure 1 within two steps.
    m_view.onTempoText("240");
    run(2);
    EXPECT_EQ(m_view.iCurMeas, 1);
}

TEST_F(WindowHubTest, ZoomStepsWithinTheTableAndADamagedIndexCountsAsTwo)
{
    const struct
    {
        int stored;
        bool out;
        int dots; // after the click
        bool moved;
    } cases[] = {{5, true, 600, false}, {0, false, 60, false}, {2, true, 360, true},
                 {2, false, 120, true}, {9, true, 360, true},  {-1, false, 120, true},
                 {4, true, 600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.out ? " out" : " in"));
        m_settings.setInt("iDotsPerMeasId", c.stored);
        openWindow();
        const int resizes = m_scroll.resizes, redraws = m_scroll.scoreRedraws;
        c.out ? m_view.onZoomOut() : m_view.onZoomIn();
        EXPECT_EQ(m_view.iDotsPerMeas, c.dots);
        // The document width is always the dots a measure times 200.
        EXPECT_EQ(controls().mDocumentWidth, c.dots * 200);
        EXPECT_EQ(m_scroll.resizes, resizes + (c.moved ? 1 : 0));
        EXPECT_EQ(m_scroll.scoreRedraws, redraws + (c.moved ? 1 : 0));
        // The stored index is checked only where it was valid and the click moved nothing.
        if (c.stored >= 0 && c.stored <= 5 && !c.moved) {
            EXPECT_EQ(m_view.set1.getDotsPerMeasId(), c.stored);
        }
    }
    m_settings.setInt("iDotsPerMeasId", 77);
    m_view.initParam();
    // An index far outside the table also falls back to 240 dots.
    EXPECT_EQ(m_view.iDotsPerMeas, 240);
}

TEST_F(WindowHubTest, VerticalRangeSetsRowsAndLimitsOnlyTallerWindows)
{
    const struct
    {
        int range;
        int frameBefore;
        int rowHeight;
        int frameAfter;
    } cases[] = {{2, 1200, 60, 1077},
                 {0, 1200, 30, 597},
                 {1, 500, 45, 500},
                 {7, 1200, 30, 597},
                 {-1, 1200, 30, 597}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        m_settings.setInt("iVerticalRange", c.range);
        m_view.initParam();
        m_view.load();
        m_view.setFrameHeight(c.frameBefore);
        m_view.ShowVerticalRange();
        EXPECT_EQ(m_view.HEIGHT_PER_TRACK, c.rowHeight);
        EXPECT_EQ(m_view.maxFrameHeight(), c.rowHeight * 16 + 117);
        EXPECT_EQ(controls().mFrameHeight, c.frameAfter);
        EXPECT_EQ(controls().mDocumentHeight, c.rowHeight * 16 + 117 - 92);
    }
    // Each ShowVerticalRange call redraws the track list once and the grid once, five calls in
    // all.
    EXPECT_EQ(m_scroll.trackListRedraws, 5);
    EXPECT_EQ(m_scroll.gridRedraws, 5);
}

TEST_F(WindowHubTest, ToolsButtonsAndCursor)
{
    openWindow();
    using A = std::array<int, 4>;
    const struct
    {
        const char* step;
        int tool; // a button id, or -1 to toggle
        int mode;
        A buttons;
        SeqCursor cursor; // after the pointer enters the grid
    } steps[] = {
        {"pencil", 1, 1, A{0, 1, 0, 0}, SeqCursor::pencil},
        {"toggle to eraser", -1, 2, A{0, 0, 1, 0}, SeqCursor::eraser},
        {"toggle back", -1, 1, A{0, 1, 0, 0}, SeqCursor::pencil},
        {"line does nothing", 3, 1, A{0, 1, 0, 1}, SeqCursor::pencil},
        {"arrow", 0, 0, A{1, 0, 0, 0}, SeqCursor::arrow},
        {"toggle with the arrow", -1, 0, A{1, 0, 0, 0}, SeqCursor::arrow},
        {"eraser", 2, 2, A{0, 0, 1, 0}, SeqCursor::eraser},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // The pointer leaves first, so that mouseEntered below sets the cursor from the mode just
        // chosen.
        m_view.mouseExited();
        if (s.tool < 0) {
            m_view.ToggleCursor();
            // A toggle in pencil or eraser mode sets the cursor at once. In arrow mode it does
            // not, and the check is skipped.
            if (s.mode != 0) {
                EXPECT_EQ(controls().mCursor, s.cursor) << "set at once";
            }
        } else {
            m_view.changeValue(s.tool);
        }
        EXPECT_EQ(m_view.iEditMode, s.mode);
        EXPECT_EQ(toolButtons(), s.buttons);
        m_view.mouseEntered();
        EXPECT_EQ(controls().mCursor, s.cursor);
    }
    m_view.mouseExited();
    EXPECT_EQ(controls().mCursor, SeqCursor::arrow);
}

TEST_F(WindowHubTest, CtrlZUndoesAndAPlainZDoesNot)
{
    openWindow();
    const std::size_t notes = noteCount();
    m_view.DoBackup();
    m_view.newSequence();
    m_view.keyDown("z");
    // Neither 'z' nor 'Z' undoes without the Ctrl flag.
    m_view.keyDown("Z");
    EXPECT_EQ(noteCount(), 0u);
    m_view.keyDown("z", true);
    EXPECT_EQ(noteCount(), notes);
    EXPECT_FALSE(controls().mUndoItemEnabled);
    // With Ctrl, a digit is not a seek key, so the position stays at measure 0.
    m_view.keyDown("3", true);
    EXPECT_EQ(m_view.iCurMeas, 0) << "a digit with Ctrl doesn't seek";
}

// Gives parentViewController a parent chain to walk without JUCE components.
struct FakeComponent
{
    virtual ~FakeComponent() = default;
    FakeComponent* getParentComponent() const { return parent; }
    FakeComponent* parent = nullptr;
};

struct FakeController : FakeComponent, SequencerVCLink
{
    SequencerViewLink* getSeqView() override { return nullptr; }
    // Counts close requests, so the test can see that FormClosing reaches the controller exactly
    // once.
    void performClose() override { ++closes; }
    int closes = 0;
};

TEST_F(WindowHubTest, ParentViewControllerFindsTheControllerAboveOrAnswersTheView)
{
    FakeController window;
    FakeComponent top, pane, loose;
    top.parent = &window;
    pane.parent = &top;
    // From the pane, the walk passes top and finds the window. A component with no controller
    // above it answers itself.
    EXPECT_EQ(SequencerView::parentViewController(&pane), static_cast<FakeComponent*>(&window));
    EXPECT_EQ(SequencerView::parentViewController(&loose), &loose);

    // Until setViewController is called, the hub answers itself and FormClosing has nothing to
    // close.
    EXPECT_EQ(SequencerView::parentViewController(&m_view), static_cast<SeqResponder*>(&m_view));
    m_view.FormClosing(); // no window: nothing to close
    m_view.setViewController(&window);
    EXPECT_EQ(SequencerView::parentViewController(&m_view), static_cast<SeqResponder*>(&window));
    m_view.FormClosing();
    EXPECT_EQ(window.closes, 1);
}

TEST_F(WindowHubTest, AlertsShowTheirHeadlinesAndTheQuestionIsYesOnlyForItsFirstButton)
{
    m_view.ERR_MESSAGE("e");
    m_view.WARN_MESSAGE("w");
    m_view.MESSAGE("m");
    m_dialogs.scriptAlert(0);
    EXPECT_TRUE(m_view.MESSAGE_YESNO("q?"));
    // Button index 0 is "Yes". Any other answer, including a closed alert, makes the question
    // answer false.
    m_dialogs.scriptAlert(1); // No, or the alert closed
    EXPECT_FALSE(m_view.MESSAGE_YESNO("q?"));
    const struct
    {
        const char* headline;
        const char* text;
    } expected[] = {{"KorvoEdit", "e"}, {"KorvoEdit Warning", "w"}, {"m", ""}, {"q?", ""}};
    const auto alerts = m_dialogs.alerts();
    // There are five alerts in all. The second question is not checked, and only the first
    // question's buttons are compared.
    ASSERT_EQ(alerts.size(), 5u);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(alerts[i].messageText, expected[i].headline) << i;
        EXPECT_EQ(alerts[i].informativeText, expected[i].text) << i;
    }
    EXPECT_EQ(alerts[3].buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(WindowHubTest, StatusFieldsOutsideZeroToTwoChangeNothing)
{
    // Fields -1 and 3 match no label, so only "s0" to "s2" appear.
    for (int field : {-1, 0, 1, 2, 3})
        m_view.ShowStatus(field, "s" + std::to_string(field));
    EXPECT_EQ(controls().mStatusLabel1, "s0");
    EXPECT_EQ(controls().mStatusLabel2, "s1");
    EXPECT_EQ(controls().mStatusLabel3, "s2");
}

} // namespace
} // namespace korvo::test
