// The sequencer window offscreen: opening and closing through the "Sequencer" menu, what the
// toolbar shows and sends, the window's size limit and the keys.
#include "PlayTestSupport.h"

#include "app/controls/ControlImages.h"
#include "app/sequencer/SequencerMenu.h"
#include "app/sequencer/SequencerVC.h"
#include "platform/api/NotificationCenter.h"
#include "tests/controls/SyntheticEvents.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {

using korvo::controls::imageNamed;

// Fixture that builds the sequencer menu offscreen on top of the play-engine fixture. It records
// the object of every "ShowSeq" notification in m_showSeq, so a test can check which window was
// announced and when a null object withdrew it.
class SequencerWindowTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        // The lambda captures this. The token stored here is what TearDown hands back to
        // removeObserver, so that later notifications cannot reach a destroyed fixture.
        m_token = NotificationCenter::defaultCenter().addObserver(
            this, "ShowSeq", nullptr,
            [this](const Notification& n) { m_showSeq.push_back(n.object); });
    }

    void TearDown() override
    {
        // The window goes first, while the observer and the base fixture are still set up. The
        // height test already destroys the window in its loop, so this second call must cope with
        // there being no window.
        m_menu.destroyWindow();
        NotificationCenter::defaultCenter().removeObserver(m_token);
        PlayEngineTest::TearDown();
    }

    SequencerVC& open()
    {
        // Every test relies on window() being non-null right after openPanel, because the pointer
        // is dereferenced without a check.
        m_menu.openPanel();
        return *m_menu.window();
    }

    // Enabled state of a top item of the "Sequencer" menu.
    bool enabled(const char* title)
    {
        // The menu is rebuilt on each query, so the enabled flags reflect the state at that moment
        // rather than when the menu was first made.
        const juce::PopupMenu menu = m_menu.build();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == title)
                return it.getItem().isEnabled;
        // A missing title fails the test instead of quietly answering false, which would otherwise
        // satisfy every EXPECT_FALSE on a misspelt item.
        ADD_FAILURE() << "no item " << title;
        return false;
    }

    // Only a mouseDown at (4, 4), inside the button, is sent. The tests treat that event alone as
    // a press of a toolbar tool.
    static void press(SeqBitmapButton& button) { button.mouseDown(mouseEventAt(button, {4, 4})); }

    static void typeAndReturn(juce::TextEditor& field, const char* text)
    {
        // Passing false sets the text without a change notification, so only the Return key below
        // makes the field act.
        field.setText(text, false);
        field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    // Members are constructed in declaration order and destroyed in reverse. So JUCE's GUI is
    // initialised before the menu is built and is shut down only after the menu is gone.
    SequencerMenu m_menu{false};
    std::vector<void*> m_showSeq;
    NotificationCenter::Token m_token = 0;
};

TEST_F(SequencerWindowTest, OpenPanelOpensTheWindowAndClosingSavesAndRestoresTheMenu)
{
    // The stored song path points at the golden file, which gives the window the title "Korvo Drum
    // Editor Fresh []".
    m_settings.setString("sSeqFilePath", std::string(KORVO_FILE_TEST_DATA) + "/Fresh.seqkorvo");
    // While the panel is closed, only "Open Panel" is enabled, and every item that needs a window
    // is disabled.
    EXPECT_TRUE(enabled("Open Panel"));
    for (const char* item : {"Close Panel", "File", "Edit", "Settings", "Instruments"})
        EXPECT_FALSE(enabled(item)) << item;

    SequencerVC& window = open();
    EXPECT_EQ(window.getName(), "Korvo Drum Editor Fresh []");
    // Opening posts exactly one "ShowSeq", and its object is the window seen through its
    // SequencerVCLink base.
    ASSERT_EQ(m_showSeq.size(), 1u);
    EXPECT_EQ(m_showSeq[0], static_cast<SequencerVCLink*>(&window));
    EXPECT_EQ(static_cast<SequencerVCLink&>(window).getSeqView(), &window.hub());
    EXPECT_FALSE(enabled("Open Panel"));
    for (const char* item : {"Close Panel", "File", "Edit", "Settings", "Instruments"})
        EXPECT_TRUE(enabled(item)) << item;
    EXPECT_EQ(m_menu.mFileMenu.getTopView(), &window.hub());
    // parentViewController answers the window for both the hub and a component deep inside the
    // scroll view, typed as SeqResponder and as juce::Component respectively.
    EXPECT_EQ(SequencerView::parentViewController(&window.hub()),
              static_cast<SeqResponder*>(&window));
    EXPECT_EQ(
        SequencerView::parentViewController(&window.content().mScrollView.pictureBoxRightSeqScore),
        static_cast<juce::Component*>(&window));
    // The Edit menu's item at index 1 is the undo item checked throughout these tests. It stays
    // disabled until a backup exists.
    EXPECT_FALSE(m_menu.mEditMenu.itemAtIndex(1).enabled) << "nothing to undo yet";

    // One step out from the first start's 240 dots a measure gives 360. The typed tempo of 140
    // lives only in the window until the close below.
    typeAndReturn(window.content().mTempoText, "140");
    window.content().mZoomOut.onClick();
    EXPECT_EQ(window.hub().iDotsPerMeas, 360);
    EXPECT_EQ(m_settings.getDouble("fBaseTempo"), 120.0) << "saved only on closing";

    m_menu.closePanel(); // as File -> Close does through the hub
    // Closing posts "ShowSeq" again, this time with a null object.
    EXPECT_EQ(m_showSeq.back(), nullptr);
    EXPECT_EQ(m_settings.getDouble("fBaseTempo"), 140.0);
    // The zoom table runs 60, 120, 240, 360, 480 and 600, so the 360 set above is stored as index
    // 3.
    EXPECT_EQ(m_settings.getInt("iDotsPerMeasId"), 3);
    EXPECT_TRUE(enabled("Open Panel"));
    EXPECT_FALSE(enabled("Close Panel"));
    EXPECT_EQ(m_menu.mEditMenu.getTopView(), nullptr);
    EXPECT_NE(m_menu.window(), nullptr) << "deleted later, not inside its own close";
    // The window's deletion was posted to the queue; draining the queue runs it.
    m_queue.drain();
    EXPECT_EQ(m_menu.window(), nullptr);

    // A stored song that is gone: the demo, without a word, under the stored song's name.
    m_settings.setString("sSeqFilePath", path("Gone.seqkorvo"));
    EXPECT_EQ(open().getName(), "Korvo Drum Editor Gone []");
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

TEST_F(SequencerWindowTest, ToolButtonsShowTheirImagesAndSwitchesHaveWhiteTitles)
{
    SequencerVC& window = open();
    auto& buttons = window.content().mButtons;
    for (auto& b : buttons)
        EXPECT_EQ(b.getValue(), 0) << "no button pressed at first start";
    // buttons[1] is the pencil. Pressing it sets edit mode 1 and draws the white "_W32" image,
    // while the unpressed arrow keeps its plain image.
    press(buttons[1]);
    EXPECT_EQ(window.hub().iEditMode, 1);
    EXPECT_EQ(maxPixelDifference(snapshot(buttons[1]), imageNamed("Pencil_W32")), 0);
    EXPECT_EQ(maxPixelDifference(snapshot(buttons[0]), imageNamed("Arrow32")), 0);
    // The tools are exclusive: pressing the arrow releases the pencil and turns the arrow's image
    // white.
    press(buttons[0]);
    EXPECT_EQ(buttons[1].getValue(), 0);
    EXPECT_EQ(maxPixelDifference(snapshot(buttons[0]), imageNamed("Arrow_W32")), 0);

    for (juce::ToggleButton* sw : {&window.content().mRepeatSw, &window.content().mQuantizeSw})
        EXPECT_EQ(sw->findColour(juce::ToggleButton::textColourId), juce::Colours::white);
    // Status fields are numbered 0 to 2 and map to the three labels. Field 3 matches no label and
    // changes nothing.
    window.hub().ShowStatus(1, "Recording");
    window.hub().ShowStatus(3, "nowhere");
    EXPECT_EQ(window.content().mStatusLabels[0].getText(), "");
    EXPECT_EQ(window.content().mStatusLabels[1].getText(), "Recording");
    EXPECT_EQ(window.content().mStatusLabels[2].getText(), "");
}

TEST_F(SequencerWindowTest, PlusWidensTheMeasuresAndMinusNarrowsThemUpToTheTablesEnds)
{
    SequencerVC& window = open();
    const auto button = [&window](const char* title) -> juce::Button* {
        for (juce::Component* c : window.content().getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(c); b && b->getButtonText() == title)
                return b;
        return nullptr;
    };
    juce::Button* plus = button("+");
    juce::Button* minus = button("-");
    ASSERT_TRUE(plus && minus);
    // The "+" and "-" buttons are found by their text among the content's direct children, and
    // minus must sit to the left of plus.
    EXPECT_LT(minus->getX(), plus->getX());
    // From the first start's 240 pixels a measure.
    const struct
    {
        juce::Button* button;
        int dots;
    } clicks[] = {{plus, 360},  {plus, 480},  {plus, 600},  {plus, 600}, {minus, 480},
                  {minus, 360}, {minus, 240}, {minus, 120}, {minus, 60}, {minus, 60}};
    for (const auto& c : clicks) {
        c.button->triggerClick(); // posted, as JUCE delivers a click
        // Running the dispatch loop for 20 ms delivers the posted click before the check.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(window.hub().iDotsPerMeas, c.dots) << c.button->getButtonText();
    }
}

TEST_F(SequencerWindowTest, TheHeightLimitShowsSixteenRowsWithoutVerticalScrolling)
{
    for (int range : {0, 1, 2}) {
        SCOPED_TRACE(range);
        m_settings.setInt("iVerticalRange", range);
        SequencerVC& window = open();
        // The limit is the row height times 16 rows plus 117 pixels. Ranges 0, 1 and 2 give rows
        // of 30, 45 and 60, and so limits of 597, 837 and 1077.
        const int limit = (30 + 15 * range) * 16 + 117;
        EXPECT_EQ(window.getHeight(), limit);
        // A drag of the corner goes through the constrainer.
        window.setBoundsConstrained(window.getBounds().withHeight(limit + 300));
        EXPECT_EQ(window.getHeight(), limit);
        auto& scroll = window.content().mScrollView;
        EXPECT_FALSE(scroll.getVerticalScrollBar().isVisible());
        EXPECT_TRUE(scroll.getHorizontalScrollBar().isVisible());
        // At 100 pixels under the limit, the sixteen rows no longer fit.
        window.setSize(window.getWidth(), limit - 100);
        EXPECT_TRUE(scroll.getVerticalScrollBar().isVisible()) << "a lower window scrolls";
        // The window is destroyed on each pass, so the next open builds a new one that reads the
        // next stored range.
        m_menu.destroyWindow();
    }
}

TEST_F(SequencerWindowTest, FieldsActOnReturnAndKeysReachTheHub)
{
    SequencerVC& window = open();
    SequencerContent& c = window.content();
    EXPECT_EQ(c.mTimeSigText.getText(), "4/4");
    EXPECT_EQ(c.mTempoText.getText(), "120");
    // The meter is stored as numerator × 10 + denominator, so 4/4 is 44 and 3/4 is 34. "3/16" has
    // a two-digit denominator and is refused with an alert.
    typeAndReturn(c.mTimeSigText, "3/16");
    EXPECT_EQ(window.hub().set1.getTimeSignature(), 44);
    ASSERT_EQ(alertTexts(), std::vector<std::string>{"Illegal expression"});
    EXPECT_EQ(c.mTimeSigText.getText(), "4/4") << "the meter in use shows again";
    typeAndReturn(c.mTimeSigText, "3/4");
    EXPECT_EQ(window.hub().set1.getTimeSignature(), 34);
    // An overflowing tempo is refused without an alert, and the field shows the stored tempo
    // again.
    typeAndReturn(c.mTempoText, "1e39");
    EXPECT_EQ(c.mTempoText.getText(), "120") << "the stored tempo shows again";
    // With a synchronous notification, the stepper both stores the tempo and rewrites the text
    // field before the checks.
    c.mTempoStepper.setValue(150, juce::sendNotificationSync);
    EXPECT_EQ(window.hub().set1.getBaseTempo(), 150.0);
    EXPECT_EQ(c.mTempoText.getText(), "150");

    // One backup enables the undo item, and newSequence then empties every track.
    window.hub().DoBackup();
    EXPECT_TRUE(m_menu.mEditMenu.itemAtIndex(1).enabled);
    window.hub().newSequence();
    const auto notes = [&window] {
        std::size_t n = 0;
        for (const auto& t : window.hub().getSeq()->tracks)
            n += t->seq.size();
        return n;
    };
    // A plain 'z' leaves the song empty. Ctrl with key code 'Z' restores the notes, and using up
    // the single backup disables the undo item again.
    c.keyPressed(juce::KeyPress('z', juce::ModifierKeys(), 'z'));
    EXPECT_EQ(notes(), 0u);
    c.keyPressed(juce::KeyPress('Z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_GT(notes(), 0u);
    EXPECT_FALSE(m_menu.mEditMenu.itemAtIndex(1).enabled);
    c.keyPressed(juce::KeyPress('3', juce::ModifierKeys(), '3'));
    EXPECT_EQ(window.hub().iCurMeas, 5);
}

TEST_F(SequencerWindowTest, TheMainWindowGoingStopsThePlayThread)
{
    SequencerVC& window = open();
    // Tool value 4 starts playing (play mode 1). Stopping through the link interface must return
    // the mode to 0 and release button 4.
    window.hub().changeValue(4);
    EXPECT_EQ(window.hub().iPlayMode, 1);
    static_cast<SequencerVCLink&>(window).stopPlayThread();
    EXPECT_EQ(window.hub().iPlayMode, 0);
    EXPECT_EQ(window.content().mButtons[4].getValue(), 0);
}

} // namespace
} // namespace korvo::test
