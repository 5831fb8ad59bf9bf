// The metallic-oscillator and note-number dialogs offscreen: what they show and store.
#include "app/editor/InstMetallicEditVC.h"
#include "app/editor/Inst_NoteNoVC.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/Storyboard.h"
#include "engine/file/KitList.h"
#include "platform/api/NotificationCenter.h"
#include "tests/editor/EditorWindowFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

void typeAndReturn(CommitTextField& field, const juce::String& text)
{
    field.setText(text, false);
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// The square cluster of a slot's partial, set to the given values.
MetallicParam& cluster(int slot, int partial, double high, double low, double duty, int count)
{
    MetallicParam& met = gVoiceParam[std::size_t(slot)]->m_partialParam[partial].m_metallic;
    met.m_freqencyH = high;
    met.m_freqencyL = low;
    met.m_duty = duty;
    met.m_num = count;
    return met;
}

TEST_F(EditorWindowFixture, MetallicDialogEditsThePartialItOpenedOn)
{
    open(0);
    gCurEditPartialId = 2;
    MetallicParam& met = cluster(0, 2, 5000.75, 300.0, 0.25, 4);
    InstMetallicEditVC dialog;
    dialog.viewDidAppear();
    EXPECT_EQ(dialog.mMet(), &met);
    EXPECT_EQ(dialog.mFreqH()->getText(), "5000");
    EXPECT_EQ(dialog.mFreqL()->getText(), "300");
    EXPECT_EQ(dialog.mDuty()->getText(), "0.25");
    EXPECT_EQ(dialog.mNum()->getText(), "4");

    NotificationLog log({"PrmUpdate", "ChangePartialNum", "PartUpdate"});
    typeAndReturn(*dialog.mFreqH(), "300"); // not above the lower one
    EXPECT_EQ(dialog.mFreqH()->getText(), "5000");
    EXPECT_EQ(met.m_freqencyH, 5000.75);
    typeAndReturn(*dialog.mFreqH(), "1000.1");
    EXPECT_EQ(met.m_freqencyH, 1000.0999755859375);
    typeAndReturn(*dialog.mDuty(), "1");
    EXPECT_EQ(dialog.mDuty()->getText(), "0.25");
    typeAndReturn(*dialog.mNum(), "2.7");
    EXPECT_EQ(met.m_num, 2);
    typeAndReturn(*dialog.mFreqL(), "abc");
    EXPECT_EQ(dialog.mFreqL()->getText(), "300");
    EXPECT_TRUE(log.posts.empty());

    // A later selection or instrument switch does not move it.
    gCurEditPartialId = 0;
    view().nameButton(3)->onClick();
    typeAndReturn(*dialog.mNum(), "9");
    EXPECT_EQ(met.m_num, 9);
    EXPECT_EQ(gVoiceParam[3]->m_partialParam[0].m_metallic.m_num, 6);
}

// An instrument loaded into the edited slot shows in the dialog at once, so its entries are
// judged against what it shows; a kit load closes it.
TEST_F(EditorWindowFixture, MetallicDialogShowsTheRecordItWrites)
{
    AppDelegate menus;
    menus.applicationDidFinishLaunching();
    const auto folder = scratchFolder("metwin");
    const std::string path = (folder / "Other.prm").string();
    ASSERT_TRUE(SaveInstParam(path, 3)); // the built-in cluster: 1202 / 400 / 0.5 / 6
    {
        std::ofstream list(folder / "Kit.allprm", std::ios::binary);
        list << korvo::file::makeKitListLine(1, "Other.prm", 36, 1.0, 0.5);
    }

    open(0);
    gCurEditPartialId = 1;
    // A duty that is not a number (as a damaged file can leave it) counts as unchanged too.
    MetallicParam& met = cluster(0, 1, 2500, 2000, std::nan(""), 1);
    InstMetallicEditVC dialog;
    dialog.viewDidAppear();
    EXPECT_EQ(dialog.mFreqH()->getText(), "2500");

    // A level moved on the mixer leaves a half-typed entry alone.
    dialog.mNum()->setText("7", false);
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_EQ(dialog.mNum()->getText(), "7");
    dialog.mNum()->setText("1", false);

    dialogs.scriptOpenPanel(path);
    menus.onLoadInstParam();
    ASSERT_EQ(met.m_freqencyH, 1202);
    EXPECT_FALSE(dialog.isClosed());
    EXPECT_EQ(dialog.mFreqH()->getText(), "1202");
    EXPECT_EQ(dialog.mFreqL()->getText(), "400");
    EXPECT_EQ(dialog.mDuty()->getText(), "0.5");
    EXPECT_EQ(dialog.mNum()->getText(), "6");

    // Entries are judged against the loaded record, and the fields keep showing it.
    typeAndReturn(*dialog.mFreqL(), "1500"); // above the loaded upper frequency
    EXPECT_EQ(dialog.mFreqL()->getText(), "400");
    typeAndReturn(*dialog.mFreqL(), "1100");
    EXPECT_EQ(met.m_freqencyL, 1100);
    EXPECT_EQ(met.m_freqencyH, 1202);
    EXPECT_EQ(met.m_duty, 0.5);
    EXPECT_EQ(met.m_num, 6);

    dialogs.scriptOpenPanel((folder / "Kit.allprm").string());
    menus.onLoadAllParam();
    EXPECT_TRUE(dialog.isClosed());
    std::filesystem::remove_all(folder);
}

TEST_F(EditorWindowFixture, MetalButtonOpensTheDialogThroughItsSegue)
{
    open(0);
    std::vector<std::string> performed;
    korvo::app::registerSegue("SegueShowMetallic", [&] { performed.push_back("metal"); });
    control<juce::ComboBox>("mOscCombo")->setSelectedItemIndex(5, juce::sendNotificationSync);
    control<juce::Button>("mMetalButtom")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(performed, std::vector<std::string>{"metal"});
    korvo::app::registerSegue("SegueShowMetallic", nullptr);
}

TEST_F(EditorWindowFixture, NoteNumberDialogStoresNotesOneTo127)
{
    Inst_NoteNoVC dialog;
    dialog.viewDidAppear();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dialog.mInst(i)->getText(), juce::String(gNoteNo[i])) << i;
    EXPECT_EQ(dialog.mInst(0)->getComponentID(), "mInst1");

    NotificationLog log({"PrmUpdate"});
    typeAndReturn(*dialog.mInst(0), "40");
    EXPECT_EQ(gNoteNo[0], 40);
    EXPECT_EQ(view().noteField(0)->getText(), "40"); // the main window follows
    typeAndReturn(*dialog.mInst(15), "0");
    EXPECT_EQ(gNoteNo[15], 52);
    EXPECT_EQ(dialog.mInst(15)->getText(), "52");
    typeAndReturn(*dialog.mInst(15), "128");
    EXPECT_EQ(dialog.mInst(15)->getText(), "52");
    EXPECT_EQ(log.posts.size(), 3u); // posted whether stored or not
    for (const auto& post : log.posts)
        EXPECT_EQ(post.second, nullptr);
}

TEST(AppMenus, NoteNumberEntryIsInTheFileMenu)
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    AppDelegate menus;
    int opened = 0;
    menus.setWindowEntry(AppDelegate::WindowEntry::NoteNumbers, "Note Numbers...",
                         [&] { ++opened; });
    const juce::PopupMenu file = menus.getMenuForIndex(0, "File");
    bool found = false;
    for (juce::PopupMenu::MenuItemIterator it(file); it.next();)
        if (it.getItem().text == "Note Numbers..." && it.getItem().isEnabled) {
            found = true;
            it.getItem().action();
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(opened, 1);
}

} // namespace
