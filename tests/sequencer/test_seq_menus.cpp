// The sequencer's toolbar buttons and menus, offscreen: what a press on a button reports and
// shows, the toolbar images, and what each menu item does to the song, the settings and the
// items' own states.
#include "PlayTestSupport.h"

#include "app/controls/ControlImages.h"
#include "app/seqdialogs/SeqPanelView.h"
#include "app/sequencer/SeqBitmapButton.h"
#include "app/sequencer/SeqMenu.h"
#include "app/sequencer/SeqMenuButton.h"
#include "app/sequencer/SeqPanel.h"
#include "tests/controls/SyntheticEvents.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvo::test {
namespace {

using korvo::controls::imageNamed;

// Records each button that reports a change, in the order reported.
struct PressRecorder : CSeqBitmapButtonDelegate
{
    std::vector<SeqBitmapButton*> senders;
    void changeValue(SeqBitmapButton* sender) override { senders.push_back(sender); }
};

class SeqButtonsTest : public ::testing::Test
{
protected:
    // The GUI initialiser must live for the whole test because buttons, images and snapshots need
    // JUCE's GUI state.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(SeqButtonsTest, AValueShowsItsImageAndNoBorder)
{
    SeqBitmapButton button;
    button.setSize(32, 32);
    button.setImageON("Pencil_W32", "Pencil32");
    struct Case
    {
        int set;
        int value;
        const char* shown;
    };
    // setValue stores any non-zero value as 1 and zero as 0, so 5 and -3 both show the first (on)
    // image.
    const Case cases[] = {
        {5, 1, "Pencil_W32"}, {0, 0, "Pencil32"}, {-3, 1, "Pencil_W32"}, {0, 0, "Pencil32"}};
    for (const Case& c : cases) {
        button.setValue(c.set);
        EXPECT_EQ(button.getValue(), c.value) << c.set;
        // The face is the image, pixel for pixel: nothing drawn around it in either state.
        EXPECT_LE(maxPixelDifference(snapshot(button), imageNamed(c.shown)), 1) << c.set;
    }
}

TEST_F(SeqButtonsTest, OnlyALeftPressOnAButtonThatIsOffSwitchesItOnAndReports)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys middle(juce::ModifierKeys::middleButtonModifier);
    struct Case
    {
        const char* what;
        int before;
        juce::ModifierKeys mods;
        int after;
        size_t reports;
    };
    // Only a left press on a button that is off turns it on and reports once. A left press on an
    // on button leaves it on without reporting, and right or middle presses change nothing.
    const Case cases[] = {
        {"left on an off button", 0, left, 1, 1},
        {"left on an on button", 1, left, 1, 0},
        {"right", 0, right, 0, 0},
        {"middle", 0, middle, 0, 0},
    };
    for (const Case& c : cases) {
        SeqBitmapButton button;
        button.setSize(32, 32);
        button.setImageON("Play_G32", "Play32");
        button.setId(4);
        PressRecorder recorder;
        button.setDelegate(&recorder);
        button.setValue(c.before);
        // Both down and up are sent, and the value is checked after the release.
        button.mouseDown(mouseEventAt(button, {16, 16}, c.mods));
        button.mouseUp(mouseEventAt(button, {16, 16}, c.mods));
        EXPECT_EQ(button.getValue(), c.after) << c.what;
        ASSERT_EQ(recorder.senders.size(), c.reports) << c.what;
        if (c.reports == 1) {
            EXPECT_EQ(recorder.senders[0], &button);
            EXPECT_EQ(recorder.senders[0]->getId(), 4);
        }
    }

    // Without a delegate a press still switches the button on.
    SeqBitmapButton alone;
    // Left unsized and without a delegate, a press at (1, 1) still turns the button on.
    alone.mouseDown(mouseEventAt(alone, {1, 1}));
    EXPECT_EQ(alone.getValue(), 1);
}

TEST_F(SeqButtonsTest, ToolbarImagesAndCursorPicturesAreDrawn)
{
    const char* const tools[][2] = {
        {"Arrow_W32", "Arrow32"}, {"Pencil_W32", "Pencil32"}, {"Eraser_W32", "Eraser32"},
        {"Line_W32", "Line32"},   {"Play_G32", "Play32"},     {"Stop_W32", "Stop32"},
        {"Rec_R32", "Rec32"},     {"GoTop_W32", "GoTop32"},   {"GoEnd_W32", "GoEnd32"},
    };
    std::optional<juce::Image> previousOff;
    for (const auto& [on, off] : tools) {
        const juce::Image onImage = imageNamed(on), offImage = imageNamed(off);
        ASSERT_TRUE(onImage.isValid() && offImage.isValid()) << on;
        EXPECT_EQ(onImage.getBounds(), juce::Rectangle<int>(0, 0, 32, 32)) << on;
        EXPECT_EQ(offImage.getBounds(), onImage.getBounds()) << off;
        // A maximum pixel difference above 100 means the on and off images visibly differ.
        // Comparing each off image with the previous one does the same across tools.
        EXPECT_GT(maxPixelDifference(onImage, offImage), 100) << on;
        // Each tool has its own glyph.
        if (previousOff) {
            EXPECT_GT(maxPixelDifference(*previousOff, offImage), 100) << off;
        }
        previousOff = offImage;
    }

    // The cursors draw at their hot spots: the pencil's tip, the eraser's middle.
    struct Cursor
    {
        const char* name;
        int x, y;
    };
    // Each cursor is 16 by 16, and the pixel at its hot spot must be more than half opaque.
    for (const Cursor& c : {Cursor{"Pencil.png", 0, 15}, Cursor{"Eraser.png", 8, 6}}) {
        const juce::Image picture = imageNamed(c.name);
        ASSERT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 16, 16)) << c.name;
        EXPECT_GT(picture.getPixelAt(c.x, c.y).getAlpha(), 128) << c.name;
    }
}

// A label whose menu is caught instead of popped up.
struct CaughtMenuButton : SeqMenuButton
{
    // Counts the pop-ups and keeps the item count and target of the last one, so a test can see
    // what would have been shown.
    void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options) override
    {
        ++shown;
        items = menu.getNumItems();
        target = options.getTargetComponent();
    }
    int shown = 0;
    int items = 0;
    juce::Component* target = nullptr;
};

TEST_F(SeqButtonsTest, TheMenuLabelPopsUpItsMenuBuiltAtEachLeftClick)
{
    CaughtMenuButton label;
    label.setSize(80, 20);
    EXPECT_FALSE(label.isEditable());
    // With no mMenu builder set, a left press shows nothing.
    label.mouseDown(mouseEventAt(label, {5, 5})); // no menu yet: nothing
    EXPECT_EQ(label.shown, 0);

    int built = 0;
    // The builder adds one more item on each call, so the item count reveals how many times the
    // menu has been built.
    label.mMenu = [&built] {
        juce::PopupMenu menu;
        for (int i = 0; i <= built; ++i)
            menu.addItem(i + 1, "item");
        ++built;
        return menu;
    };
    // Right and middle presses pop nothing up.
    label.mouseDown(
        mouseEventAt(label, {5, 5}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    label.mouseDown(
        mouseEventAt(label, {5, 5}, juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier)));
    EXPECT_EQ(label.shown, 0);
    label.mouseDown(mouseEventAt(label, {5, 5}));
    label.mouseDown(mouseEventAt(label, {5, 5}));
    EXPECT_EQ(label.shown, 2);
    // Two items on the second pop-up prove the menu is rebuilt at every left click rather than
    // cached.
    EXPECT_EQ(label.items, 2); // the second click saw the menu built afresh
    EXPECT_EQ(label.target, &label);
}

// --- Menus -------------------------------------------------------------------------------

class SeqMenusTest : public PlayEngineTest
{
protected:
    // Every menu is attached to the fixture's view and initialised, so its items reflect the
    // current settings.
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        for (SeqMenu* menu : allMenus()) {
            menu->setTopView(&m_view);
            menu->initParam();
        }
    }

    std::vector<SeqMenu*> allMenus() { return {&m_file, &m_edit, &m_settings, &m_instruments}; }

    // The item at the end of a path of titles in the menu as it would pop up now.
    static juce::PopupMenu::Item item(const SeqMenu& menu,
                                      std::initializer_list<const char*> titles)
    {
        // Walks the titles one level at a time. At each level the last item with a matching text
        // wins, and a submenu becomes the next level to search.
        juce::PopupMenu level = menu.getMenu();
        std::optional<juce::PopupMenu::Item> found;
        for (const char* title : titles) {
            found.reset();
            for (juce::PopupMenu::MenuItemIterator it(level); it.next();)
                if (it.getItem().text == title)
                    found = it.getItem();
            if (!found) {
                // A missing title fails the test and returns a placeholder with no action, which
                // choose then rejects.
                ADD_FAILURE() << "no item " << title;
                return juce::PopupMenu::Item("missing");
            }
            if (found->subMenu)
                level = *found->subMenu;
        }
        return *found;
    }

    static void choose(const SeqMenu& menu, std::initializer_list<const char*> titles)
    {
        const auto chosen = item(menu, titles);
        EXPECT_TRUE(chosen.isEnabled);
        // The ASSERT returns from choose only, so the calling test carries on after reporting the
        // failure.
        ASSERT_TRUE(chosen.action) << *(titles.end() - 1);
        chosen.action();
    }

    static std::vector<bool> ticks(const SeqMenu& menu, const char* parent,
                                   std::initializer_list<const char*> choices)
    {
        std::vector<bool> out;
        for (const char* choice : choices)
            out.push_back(item(menu, {parent, choice}).isTicked);
        return out;
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    SeqFileMenu m_file;
    SeqEditMenu m_edit;
    SeqSettingsMenu m_settings;
    SeqInstrumentsMenu m_instruments;
};

TEST_F(SeqMenusTest, TheSettingsChecksFollowTheStoredSettings)
{
    using Marks = std::vector<bool>;
    struct Case
    {
        bool drawVelocity;
        int range;
        Marks velocity; // Show, Hide
        Marks heights;  // Large, Medium, Small
    };
    // Range 2 ticks Large, 1 ticks Medium and 0 ticks Small. Cases run in order, so range 7 and
    // then -1 keep the Small tick left by the range-0 case.
    const Case cases[] = {
        {true, 1, {true, false}, {false, true, false}},
        {false, 2, {false, true}, {true, false, false}},
        {true, 0, {true, false}, {false, false, true}},
        // A range outside 0..2 leaves the height marks as they were.
        {false, 7, {false, true}, {false, false, true}},
        {true, -1, {true, false}, {false, false, true}},
    };
    for (const Case& c : cases) {
        m_view.set1.setDrawVelocity(c.drawVelocity);
        m_view.set1.setVerticalRange(c.range);
        m_settings.initParam();
        EXPECT_EQ(ticks(m_settings, "Velocity", {"Show", "Hide"}), c.velocity) << c.range;
        EXPECT_EQ(ticks(m_settings, "Track Height", {"Large", "Medium", "Small"}), c.heights)
            << c.range;
        EXPECT_TRUE(item(m_settings, {"Velocity"}).isEnabled);
        EXPECT_TRUE(item(m_settings, {"Track Height"}).isEnabled);
    }
}

TEST_F(SeqMenusTest, ChoosingASettingStoresItMarksItAloneAndRedraws)
{
    m_view.set1.setVerticalRange(1);
    m_settings.initParam();
    choose(m_settings, {"Track Height", "Large"});
    EXPECT_EQ(m_view.set1.getVerticalRange(), 2);
    EXPECT_EQ(ticks(m_settings, "Track Height", {"Large", "Medium", "Small"}),
              (std::vector<bool>{true, false, false}));
    // Large stores range 2 and a track height of 60, and Small stores 0 and 30. As the ticks show,
    // only the chosen height is marked.
    EXPECT_EQ(m_view.HEIGHT_PER_TRACK, 60);
    choose(m_settings, {"Track Height", "Small"});
    EXPECT_EQ(m_view.set1.getVerticalRange(), 0);
    EXPECT_EQ(m_view.HEIGHT_PER_TRACK, 30);

    const int redraws = m_scroll.scoreRedraws;
    choose(m_settings, {"Velocity", "Hide"});
    EXPECT_FALSE(m_view.set1.getDrawVelocity());
    EXPECT_EQ(ticks(m_settings, "Velocity", {"Show", "Hide"}), (std::vector<bool>{false, true}));
    // Each velocity choice redraws the score exactly once.
    EXPECT_EQ(m_scroll.scoreRedraws, redraws + 1);
    choose(m_settings, {"Velocity", "Show"});
    EXPECT_TRUE(m_view.set1.getDrawVelocity());
    EXPECT_EQ(m_scroll.scoreRedraws, redraws + 2);
}

TEST_F(SeqMenusTest, EditItemsReachTheirCommands)
{
    // Undo starts disabled and names its key.
    const auto undo = item(m_edit, {"Undo"});
    EXPECT_FALSE(undo.isEnabled);
    EXPECT_EQ(undo.shortcutKeyDescription, "Ctrl+Z");
    for (const char* title : {"Copy Measures...", "Insert Measure", "Fit Gate Times"})
        EXPECT_TRUE(item(m_edit, {title}).isEnabled) << title;

    song().tracks.clear();
    Track& track = addTrack(36);
    addNote(track, 0, 0);
    addNote(track, 3, 0);
    m_view.iCurMeas = 2;
    // The snapshot taken before the insert is what Undo restores.
    m_view.DoBackup();
    choose(m_edit, {"Insert Measure"});
    ASSERT_EQ(song().tracks[0]->seq.size(), 2u);
    // Inserting at measure 2 moves the note from measure 3 to 4 and leaves the note at measure 0
    // in place.
    EXPECT_EQ(song().tracks[0]->seq[1]->iMeasure, 4);

    // Index 1 is the Undo item, which stays disabled until enabled here.
    m_edit.itemAtIndex(1).enabled = true; // as the view does once there is a snapshot
    choose(m_edit, {"Undo"});
    EXPECT_EQ(song().tracks[0]->seq[1]->iMeasure, 3);

    // Without a selected track the gate command only says so.
    m_view.iSelectedTrack = -1;
    choose(m_edit, {"Fit Gate Times"});
    // The fixture's dialogs record the one alert, and no notes are touched.
    EXPECT_EQ(alertTexts().size(), 1u);
}

TEST_F(SeqMenusTest, FileItemsReachTheirCommands)
{
    song().tracks.clear();
    addNote(addTrack(36), 1, 0);
    choose(m_file, {"New"});
    // New leaves the track in place but empties it.
    EXPECT_EQ(song().tracks[0]->seq.size(), 0u);

    // Each panel comes up once and is cancelled.
    choose(m_file, {"Open..."});
    choose(m_file, {"Import Kit List..."});
    // Each open panel is asked for its own single file type.
    ASSERT_EQ(m_dialogs.openPanels().size(), 2u);
    EXPECT_EQ(m_dialogs.openPanels()[0].fileTypes, std::vector<std::string>{"seqkorvo"});
    EXPECT_EQ(m_dialogs.openPanels()[1].fileTypes, std::vector<std::string>{"allprm"});
    choose(m_file, {"Save..."});
    EXPECT_EQ(m_dialogs.savePanels().size(), 1u);

    // Close goes through the window's own close path.
    struct Window : SequencerVCLink
    {
        SequencerViewLink* getSeqView() override { return nullptr; }
        void performClose() override { ++closes; }
        int closes = 0;
    } window;
    m_view.setViewController(&window);
    choose(m_file, {"Close"});
    EXPECT_EQ(window.closes, 1);
    m_view.setViewController(nullptr);
}

TEST_F(SeqMenusTest, DialogItemsPresentTheirDialogs)
{
    std::vector<std::string> presented;
    // Each modal dialog is recorded by name and closed at once, as if cancelled. The hook is
    // cleared before checking, so later code runs dialogs normally.
    SeqPanel::setModalRun([&](SeqPanelVC& vc) {
        presented.push_back(vc.getName().toStdString());
        vc.closeButtonPressed();
    });
    // The copy takes a snapshot before the dialog opens and the dialog one more; Cancel
    // keeps both.
    choose(m_edit, {"Copy Measures..."});
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 2u);
    choose(m_instruments, {"Metronome..."});
    EXPECT_EQ(m_view.backup.getSeqArray().size(), 2u);
    SeqPanel::setModalRun(nullptr);
    EXPECT_EQ(presented, (std::vector<std::string>{"Copy Measures", "Metronome Setting"}));
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

TEST_F(SeqMenusTest, WithoutAControllerViewNoItemDoesAnything)
{
    // Walks every level of a menu and fires each action, submenu items included.
    std::function<void(const juce::PopupMenu&)> chooseAll = [&](const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            const auto& entry = it.getItem();
            if (entry.subMenu)
                chooseAll(*entry.subMenu);
            else if (entry.action)
                entry.action();
        }
    };
    const int range = m_view.set1.getVerticalRange();
    for (SeqMenu* menu : allMenus()) {
        // With no top view, every action must do nothing: the vertical range is unchanged and no
        // panel or alert appears.
        menu->setTopView(nullptr);
        menu->initParam();
        chooseAll(menu->getMenu());
    }
    EXPECT_EQ(m_view.set1.getVerticalRange(), range);
    EXPECT_TRUE(m_dialogs.openPanels().empty());
    EXPECT_TRUE(m_dialogs.savePanels().empty());
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

} // namespace
} // namespace korvo::test
