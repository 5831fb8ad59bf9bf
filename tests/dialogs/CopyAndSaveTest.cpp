// The copy-instrument and save-all dialogs: preselection and copy, and the files a save-all
// writes, byte for byte, with its refusals, questions and failure report.
#include "app/dialogs/CopyParameterVC.h"
#include "app/dialogs/SaveAllParametersVC.h"
#include "app/mixer/MainView2.h"
#include "engine/file/InstParamFile.h"
#include "engine/file/KitList.h"
#include "engine/model/ControlPointList.h"
#include "engine/model/VoiceParam.h"
#include "tests/dialogs/DialogsFixture.h"

#include <fstream>
#include <iterator>

namespace {

// The copy globals outlive each dialog, and the next dialog preselects from them, so each test
// resets them to 0. onDismiss counts how often the dialog closes.
class CopyParameterTest : public DialogsFixture
{
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        g_lSrcCopyParam = g_lDstCopyParam = 0;
        dialog.onDismiss = [this] { ++dismissed; };
    }
    CopyParameterVC dialog;
    int dismissed = 0;
};

// The source combo follows g_curEditInst (4 selects index 4), and the destination follows
// g_lDstCopyParam. Each of the 16 items reads "slot: name", and g_curEditInst -1 leaves the source
// unselected.
TEST_F(CopyParameterTest, PreselectsTheEditedSlotAndTheLastDestination)
{
    g_curEditInst = 4; // slot 5 was edited
    dialog.appear();
    EXPECT_EQ(dialog.mSrcCombo().getSelectedItemIndex(), 4);
    EXPECT_EQ(dialog.mDestCombo().getSelectedItemIndex(), 0);
    EXPECT_EQ(dialog.mSrcCombo().getNumItems(), 16);
    EXPECT_EQ(dialog.mSrcCombo().getItemText(0), "1: NO NAME");
    EXPECT_EQ(dialog.mDestCombo().getItemText(15), "16: NO NAME");

    g_curEditInst = -1;
    CopyParameterVC second;
    second.appear();
    EXPECT_EQ(second.mSrcCombo().getSelectedItemIndex(), -1);
}

// OK copies the name, the level and the partial parameters onto slot 2. It posts one PrmUpdate
// with a null object and updates that slot's name button. It records source 0 and destination 1,
// which the next dialog then preselects along with the new name.
TEST_F(CopyParameterTest, CopiesSlot1WithItsNameOntoSlot2)
{
    gVoiceParam[0]->m_name = L"Kick";
    gVoiceParam[0]->m_voiceLevel = 0.25;
    gVoiceParam[0]->m_partialParam[0].m_detune = 7.0;
    NotificationLog log({"PrmUpdate"});
    g_curEditInst = 0;
    dialog.appear();
    choose(dialog.mDestCombo(), 1);
    dialog.onOKButton();

    EXPECT_EQ(gVoiceParam[1]->m_name, L"Kick");
    EXPECT_EQ(gVoiceParam[1]->m_voiceLevel, 0.25);
    EXPECT_EQ(gVoiceParam[1]->m_partialParam[0].m_detune, 7.0);
    ASSERT_EQ(log.posts.size(), 1u);
    EXPECT_EQ(log.posts[0].second, nullptr);
    EXPECT_EQ(view().nameButton(1)->getButtonText(), "Kick");
    EXPECT_EQ(g_lSrcCopyParam, 0);
    EXPECT_EQ(g_lDstCopyParam, 1);
    EXPECT_EQ(dismissed, 1);

    CopyParameterVC next;
    next.appear();
    EXPECT_EQ(next.mDestCombo().getSelectedItemIndex(), 1);
    EXPECT_EQ(next.mDestCombo().getItemText(1), "2: Kick");
}

// Each render clears all voices and starts the slot's voice alone at velocity 127. It collects 20
// windows of two 256-sample cycles and keeps the RMS of each.
TEST_F(CopyParameterTest, TheCopySoundsLikeItsSource)
{
    LoadInstParam(KORVO_KICK_FILE, 0);
    ASSERT_EQ(gVoiceParam[0]->m_name, L"Kick");
    // The RMS of 10 ms windows of a voice of the slot, alone.
    auto render = [this](int slot) {
        gDrum.RemoveAllVoices();
        gDrum.StartVoice(slot, 127, false);
        std::vector<double> levels;
        for (int window = 0; window < 20; ++window) {
            double sum = 0.0;
            for (int cycle = 0; cycle < 2; ++cycle) {
                EXPECT_TRUE(hardware.runCycle(256));
                for (float s : hardware.lastOutput().at(0).at(0))
                    sum += double(s) * s;
            }
            // Two cycles of 256 samples make 512 samples in each window.
            levels.push_back(std::sqrt(sum / 512.0));
        }
        return levels;
    };
    const std::vector<double> source = render(0);
    g_curEditInst = 0;
    g_lDstCopyParam = 1;
    dialog.appear();
    dialog.onOKButton();
    const std::vector<double> copy = render(1);
    // Requiring a clearly non-silent start keeps the decibel comparison from running on zero
    // levels.
    EXPECT_GT(source[0], 0.1);
    for (std::size_t w = 0; w < source.size(); ++w)
        EXPECT_NEAR(20.0 * std::log10(copy[w] / source[w]), 0.0, 0.5) << "window " << w;
}

// With source or destination -1, OK copies nothing and posts nothing. The globals keep the -1, so
// the next dialog selects no destination, and the dialog still closes each time.
TEST_F(CopyParameterTest, WithoutSourceOrDestinationNothingIsCopied)
{
    const struct
    {
        int src, dst;
    } cases[] = {{-1, 1}, {0, -1}};
    for (const auto& c : cases) {
        gVoiceParam[0]->m_name = L"Kick";
        NotificationLog log({"PrmUpdate"});
        g_curEditInst = c.src;
        g_lDstCopyParam = c.dst;
        CopyParameterVC d;
        d.onDismiss = [this] { ++dismissed; };
        d.appear();
        d.onOKButton();
        EXPECT_EQ(gVoiceParam[1]->m_name, L"NO NAME");
        EXPECT_TRUE(log.posts.empty());
        EXPECT_EQ(g_lSrcCopyParam, c.src);
        EXPECT_EQ(g_lDstCopyParam, c.dst);
    }
    EXPECT_EQ(dismissed, 2);
    CopyParameterVC next;
    next.appear();
    EXPECT_EQ(next.mDestCombo().getSelectedItemIndex(), -1);
}

// Checks that copying a slot onto itself does not empty what it reads: the name and the envelope
// point count survive.
TEST_F(CopyParameterTest, ASlotCopiedOntoItselfKeepsEverything)
{
    VoiceParam& slot = *gVoiceParam[2];
    slot.m_name = L"Tom";
    ControlPointList& env = slot.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    const std::size_t points = env.list.size();
    ASSERT_GT(points, 0u);
    g_curEditInst = 2;
    g_lDstCopyParam = 2;
    dialog.appear();
    dialog.onOKButton();
    EXPECT_EQ(slot.m_name, L"Tom");
    EXPECT_EQ(env.list.size(), points);
}

// Choosing destination 4 and then cancelling copies nothing and leaves g_lDstCopyParam at 0;
// cancel still dismisses.
TEST_F(CopyParameterTest, CancelChangesNothing)
{
    g_curEditInst = 0;
    gVoiceParam[0]->m_name = L"Kick";
    dialog.appear();
    choose(dialog.mDestCombo(), 3);
    dialog.onCancelButton();
    EXPECT_EQ(gVoiceParam[3]->m_name, L"NO NAME");
    EXPECT_EQ(g_lDstCopyParam, 0);
    EXPECT_EQ(dismissed, 1);
}

// ---- save all ----

class SaveAllTest : public DialogsFixture
{
protected:
    // The dialog is created after the fixture's set-up. Its constructor fills the rows from the
    // kit globals, as the next test shows.
    void SetUp() override
    {
        DialogsFixture::SetUp();
        dialog = std::make_unique<SaveAllParametersVC>();
        dialog->onDismiss = [this] { ++dismissed; };
    }

    // Scripts the save panel to return the path, then presses the file button, which sets
    // mFilePath and enables OK.
    void chooseFile(const std::string& name = "Kit.allprm")
    {
        dialogs.scriptSavePanel(folder + "/" + name);
        dialog->onFileButton();
    }

    void setName(int slot, const std::string& text)
    {
        dialog->mNameTbl[static_cast<std::size_t>(slot)]->setText(text);
    }

    std::unique_ptr<SaveAllParametersVC> dialog;
    int dismissed = 0;
};

// Every row starts ticked, with its note taken from gNoteNo. A name still "NO NAME" is shown with
// its one-based slot number; other names are shown as they are. OK stays disabled until a file is
// chosen.
TEST_F(SaveAllTest, OpensWithEveryRowTickedAndTheKitsNamesAndNotes)
{
    gVoiceParam[2]->m_name = L"Tom";
    SaveAllParametersVC fresh;
    for (int i = 0; i < 16; ++i) {
        const auto s = static_cast<std::size_t>(i);
        EXPECT_TRUE(fresh.mEnableTbl[s]->getToggleState());
        EXPECT_EQ(fresh.mNoteTbl[s]->getText(), juce::String(gNoteNo[i]));
    }
    EXPECT_EQ(fresh.mNameTbl[0]->getText(), "NO NAME1");
    EXPECT_EQ(fresh.mNameTbl[2]->getText(), "Tom");
    EXPECT_EQ(fresh.mNameTbl[15]->getText(), "NO NAME16");
    EXPECT_FALSE(fresh.mOkButton.isEnabled());
    EXPECT_FALSE(fresh.mFilePath.has_value());
}

// After OK, the folder holds 16 instrument files plus the kit list, whose lines end in CRLF. Each
// slot takes its saved name, and the dialog posts PrmUpdate then PartUpdate as their sender.
TEST_F(SaveAllTest, DefaultNamesGiveSixteenFilesAndTheKitList)
{
    NotificationLog log({"PrmUpdate", "PartUpdate"});
    chooseFile();
    ASSERT_EQ(dialogs.savePanels().size(), 1u);
    EXPECT_EQ(dialogs.savePanels()[0].message, "Parameters File(*.allprm)");
    EXPECT_EQ(dialogs.savePanels()[0].fileTypes, (std::vector<std::string>{"allprm"}));
    EXPECT_EQ(dialogs.savePanels()[0].proposedName, "NO TITLE.allprm");
    EXPECT_TRUE(dialog->mOkButton.isEnabled());
    EXPECT_EQ(dialog->mPathText.getText(), juce::String(folder + "/Kit.allprm"));

    dialog->onOkButton();

    const std::string list = fileText("Kit.allprm");
    const auto lines = korvo::file::splitKitList(list);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(list.substr(0, list.find("\r\n") + 2), "1,NO NAME1.prm,35,127,64\r\n");
    const std::string last = "16,NO NAME16.prm,52,127,64\r\n";
    EXPECT_EQ(list.substr(list.size() - last.size()), last);
    for (int i = 1; i <= 16; ++i)
        EXPECT_NE(fileText("NO NAME" + std::to_string(i) + ".prm"), "<missing>") << i;
    EXPECT_EQ(folderEntries().size(), 17u);
    EXPECT_EQ(gVoiceParam[0]->m_name, L"NO NAME1");
    EXPECT_EQ(view().nameButton(0)->getButtonText(), "NO NAME1");
    ASSERT_EQ(log.posts.size(), 2u);
    EXPECT_EQ(log.posts[0], std::make_pair(std::string("PrmUpdate"), (void*)dialog.get()));
    EXPECT_EQ(log.posts[1], std::make_pair(std::string("PartUpdate"), (void*)dialog.get()));
    EXPECT_TRUE(dialogs.alerts().empty());
    EXPECT_EQ(dismissed, 1);
}

// An empty name becomes "Inst" with the zero-based slot index, so slot 3 becomes Inst2. An
// unticked slot gets no line and no file, and keeps its name.
TEST_F(SaveAllTest, AnEmptyNameSavesAsInstAndAnUntickedSlotWritesNothing)
{
    chooseFile();
    setName(2, "");
    dialog->mEnableTbl[15]->setToggleState(false, juce::sendNotificationSync);
    dialog->onOkButton();

    const std::string list = fileText("Kit.allprm");
    EXPECT_NE(list.find("\r\n3,Inst2.prm,41,127,64\r\n"), std::string::npos) << list;
    EXPECT_EQ(korvo::file::splitKitList(list).size(), 15u);
    EXPECT_EQ(list.find("16,"), std::string::npos);
    EXPECT_NE(fileText("Inst2.prm"), "<missing>");
    EXPECT_EQ(fileText("NO NAME16.prm"), "<missing>");
    EXPECT_EQ(gVoiceParam[2]->m_name, L"Inst2");
    EXPECT_EQ(gVoiceParam[15]->m_name, L"NO NAME");
}

TEST_F(SaveAllTest, AllOffAndAllOnSwitchEveryRow)
{
    dialog->onAllOffButton();
    for (auto* box : dialog->mEnableTbl)
        EXPECT_FALSE(box->getToggleState());
    dialog->onAllOnButton();
    for (auto* box : dialog->mEnableTbl)
        EXPECT_TRUE(box->getToggleState());
}

// OK reads the note field as typed, without a commit. After a reset and reload, the kit
// round-trips its notes, levels, exact pans and names, and takes the window title from the kit
// file's base name.
TEST_F(SaveAllTest, ASavedKitLoadsBackWithItsNotesLevelsAndPans)
{
    const double pans[] = {0.0, 0.25, 0.5, 1.0};
    for (int i = 0; i < 4; ++i)
        gInstPan[i] = pans[i];
    dialog->mNoteTbl[0]->setText("60");
    chooseFile("Round.allprm");
    dialog->onOkButton();
    EXPECT_EQ(gNoteNo[0], 60); // OK takes the field as it stands

    ResetKitModel();
    InitKitModel();
    EXPECT_TRUE(korvo::file::LoadKitParameter(folder + "/Round.allprm"));
    const int notes[] = {60, 38, 41, 45};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gNoteNo[i], notes[i]);
        EXPECT_EQ(gInstLevel[i], 1.0);
        EXPECT_EQ(gInstPan[i], pans[i]);
        EXPECT_EQ(gVoiceParam[static_cast<std::size_t>(i)]->m_name,
                  L"NO NAME" + std::to_wstring(i + 1));
    }
    EXPECT_EQ(g_WindowTitile, L"Round");
}

// A cancelled panel (nullopt) clears the path and disables OK. OK then writes nothing but still
// dismisses the dialog.
TEST_F(SaveAllTest, ACancelledPanelDisablesOkAndOkThenSavesNothing)
{
    chooseFile();
    EXPECT_TRUE(dialog->mOkButton.isEnabled());
    dialogs.scriptSavePanel(std::nullopt);
    dialog->onFileButton();
    EXPECT_FALSE(dialog->mOkButton.isEnabled());
    EXPECT_FALSE(dialog->mFilePath.has_value());
    EXPECT_TRUE(dialog->mPathText.getText().isEmpty());
    dialog->onOkButton();
    EXPECT_TRUE(folderEntries().empty());
    EXPECT_EQ(dismissed, 1);
}

// A commit outside 1..127, or of no number, puts back the slot's note (35); 1 and 127 stay.
// gNoteNo changes only on OK.
TEST_F(SaveAllTest, ANoteFieldOutsideTheRangeIsSetBackWhenItCommits)
{
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {{"200", "35"}, {"0", "35"}, {"x", "35"}, {"127", "127"}, {"1", "1"}};
    for (const auto& c : cases) {
        CommitTextField& field = *dialog->mNoteTbl[0];
        field.setText(c.typed);
        dialog->onNoteNum(field);
        EXPECT_EQ(field.getText(), c.shown) << c.typed;
        EXPECT_EQ(gNoteNo[0], 35); // only OK changes the note table
    }
}

// Invalid uncommitted entries fall back to each slot's own note, 35, 38, 41, 45 and 48 for slots 1
// to 5, while the valid ones are saved.
TEST_F(SaveAllTest, OkKeepsTheSlotsNoteForAnEntryOutsideTheRangeThatNeverCommitted)
{
    // Typed but never committed (OK reached from the keyboard): OK applies the rule itself.
    const struct
    {
        const char* typed;
        int note;
    } cases[] = {{"0", 35},   {"500", 38},  {"x", 41}, {"-3", 45},
                 {"128", 48}, {"127", 127}, {"1", 1},  {"60", 60}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        dialog->mNoteTbl[i]->setText(cases[i].typed);
    chooseFile();
    dialog->onOkButton();
    const std::string list = fileText("Kit.allprm");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string slot = std::to_string(i + 1);
        const std::string line =
            slot + ",NO NAME" + slot + ".prm," + std::to_string(cases[i].note) + ",127,64\r\n";
        EXPECT_NE(list.find(line), std::string::npos) << cases[i].typed << "\n" << list;
        EXPECT_EQ(gNoteNo[i], cases[i].note) << cases[i].typed;
    }
    EXPECT_EQ(dismissed, 1);
}

// The bare name gets the .allprm type appended before the existing-file question. Cancel keeps no
// path, so OK writes nothing and "old" survives. Replace sets the path, and the full list is
// written.
TEST_F(SaveAllTest, AKitListThatExistsIsReplacedOnlyWhenTheUserSaysSo)
{
    {
        std::ofstream(folder + "/Kit.allprm") << "old";
    }
    dialogs.scriptSavePanel(folder + "/Kit"); // typed bare: the panel adds the type
    dialogs.scriptAlert(1);                   // "Cancel"
    dialog->onFileButton();
    EXPECT_EQ(dialogs.savePanels()[0].proposedName, "NO TITLE.allprm");
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    EXPECT_EQ(dialogs.alerts()[0].messageText,
              "\"Kit.allprm\" already exists. Do you want to replace it?");
    EXPECT_FALSE(dialog->mFilePath.has_value());
    EXPECT_FALSE(dialog->mOkButton.isEnabled());
    dialog->onOkButton();
    EXPECT_EQ(fileText("Kit.allprm"), "old");
    EXPECT_EQ(folderEntries().size(), 1u);

    dialogs.scriptSavePanel(folder + "/Kit");
    dialogs.scriptAlert(0); // "Replace"
    dialog->onFileButton();
    EXPECT_EQ(dialog->mFilePath, folder + "/Kit.allprm");
    dialog->onOkButton();
    EXPECT_EQ(korvo::file::splitKitList(fileText("Kit.allprm")).size(), 16u);
}

// A comma or a double quote in a name is refused in one alert that names the slots one-based; a
// slash passes. Nothing is written, no slot is renamed, and the dialog stays open.
TEST_F(SaveAllTest, NamesThatBreakTheKitListAreRefusedBeforeAnythingIsWritten)
{
    chooseFile();
    setName(1, "Kick,2");
    setName(4, "12\" Tom");
    setName(6, "Hats/Open"); // a folder below: used as typed
    dialog->onOkButton();
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    EXPECT_NE(dialogs.alerts()[0].informativeText.find("Slots 2 and 5"), std::string::npos)
        << dialogs.alerts()[0].informativeText;
    EXPECT_TRUE(folderEntries().empty());
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(gVoiceParam[0]->m_name, L"NO NAME");
}

// "./sub/../Kick" resolves to the same file as "Kick", so a Save/Cancel question comes first, and
// Cancel writes nothing. The sub folder is created before the second try, and both lines keep the
// names as typed.
TEST_F(SaveAllTest, TwoSlotsOnOneFileAskFirst)
{
    chooseFile();
    setName(0, "Kick");
    setName(3, "./sub/../Kick");
    dialogs.scriptAlert(1); // Cancel
    dialog->onOkButton();
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    const korvo::AlertRequest alert = dialogs.alerts()[0];
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Save", "Cancel"}));
    EXPECT_NE(alert.informativeText.find("Slots 1 and 4"), std::string::npos)
        << alert.informativeText;
    EXPECT_NE(alert.informativeText.find(folder + "/Kick.prm"), std::string::npos);
    EXPECT_TRUE(folderEntries().empty());
    EXPECT_EQ(dismissed, 0);

    dialogs.scriptAlert(0); // Save
    std::filesystem::create_directory(folder + "/sub");
    dialog->onOkButton();
    EXPECT_EQ(dismissed, 1);
    const std::string list = fileText("Kit.allprm");
    EXPECT_EQ(list.rfind("1,Kick.prm,35,127,64\r\n", 0), 0u);
    EXPECT_NE(list.find("4,./sub/../Kick.prm,45,127,64\r\n"), std::string::npos);
}

// A folder under an instrument file's name: the first alert is the replace question, answered
// Replace. The second alert lists only the path that failed. The other files and the 16-line list
// are still written, and slot 2 is renamed all the same.
TEST_F(SaveAllTest, FilesThatCannotBeWrittenAreListedAndTheRestIsSaved)
{
    std::filesystem::create_directory(folder + "/NO NAME2.prm"); // cannot be replaced
    NotificationLog log({"PrmUpdate", "PartUpdate"});
    chooseFile();
    dialogs.scriptAlert(0); // "Replace" the folder of that name
    dialog->onOkButton();
    ASSERT_EQ(dialogs.alerts().size(), 2u);
    EXPECT_EQ(dialogs.alerts()[1].informativeText, folder + "/NO NAME2.prm");
    EXPECT_EQ(korvo::file::splitKitList(fileText("Kit.allprm")).size(), 16u);
    EXPECT_NE(fileText("NO NAME3.prm"), "<missing>");
    EXPECT_EQ(gVoiceParam[1]->m_name, L"NO NAME2"); // renamed all the same
    EXPECT_EQ(log.posts.size(), 2u);
    EXPECT_EQ(dismissed, 1);
}

// A new kit list raises no question at the panel, but OK asks about the other kit's Kick.prm.
// Cancel leaves both files, the name and the note untouched, and keeps the dialog open. Replace
// overwrites only Kick.prm and leaves Jazz.allprm as it was.
TEST_F(SaveAllTest, AnotherKitsInstrumentFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const std::string jazzList = "1,Kick.prm,36,127,64\r\n";
    const std::string jazzKick = "Jazz's own kick";
    {
        std::ofstream(folder + "/Jazz.allprm", std::ios::binary) << jazzList;
        std::ofstream(folder + "/Kick.prm", std::ios::binary) << jazzKick;
    }
    setName(0, "Kick");
    dialog->mNoteTbl[0]->setText("60");
    chooseFile("Rock.allprm"); // a new kit list: the panel asks nothing
    ASSERT_TRUE(dialogs.alerts().empty());

    dialogs.scriptAlert(1); // "Cancel"
    dialog->onOkButton();
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    const korvo::AlertRequest question = dialogs.alerts()[0];
    EXPECT_EQ(question.messageText, "\"Kick.prm\" already exists. Do you want to replace it?");
    EXPECT_NE(question.informativeText.find(folder), std::string::npos) << question.informativeText;
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"Jazz.allprm", "Kick.prm"}));
    EXPECT_EQ(fileText("Jazz.allprm"), jazzList);
    EXPECT_EQ(fileText("Kick.prm"), jazzKick);
    EXPECT_EQ(gVoiceParam[0]->m_name, L"NO NAME");
    EXPECT_EQ(gNoteNo[0], 35);
    EXPECT_EQ(dismissed, 0) << "the dialog stays open";

    dialogs.scriptAlert(0); // "Replace"
    dialog->onOkButton();
    EXPECT_EQ(dialogs.alerts().size(), 2u);
    EXPECT_NE(fileText("Kick.prm").find("<m_name>Kick</m_name>"), std::string::npos);
    EXPECT_EQ(fileText("Rock.allprm").rfind("1,Kick.prm,60,127,64\r\n", 0), 0u);
    EXPECT_EQ(fileText("Jazz.allprm"), jazzList);
    EXPECT_EQ(dismissed, 1);
}

// Slot 10 named NO NAME3 shares slot 3's file, so a same-file question comes first, answered Save.
// The second question counts 7 distinct files, lists the first five with "and 2 more", and is
// cancelled. Nothing new is written, not even the kit list.
TEST_F(SaveAllTest, ManyFilesThatExistAreAskedAboutInOneQuestion)
{
    // Seven of the sixteen default names exist; one of them twice in the kit.
    for (int i = 1; i <= 7; ++i)
        std::ofstream(folder + "/NO NAME" + std::to_string(i) + ".prm") << "old";
    setName(9, "NO NAME3");
    chooseFile("My Kit 2.1.allprm");
    dialogs.scriptAlert(0); // "Save" both slots into one file
    dialogs.scriptAlert(1); // "Cancel"
    dialog->onOkButton();
    ASSERT_EQ(dialogs.alerts().size(), 2u);
    const korvo::AlertRequest question = dialogs.alerts()[1];
    EXPECT_EQ(question.messageText, "7 files already exist. Do you want to replace them?");
    EXPECT_EQ(question.informativeText,
              "Files of these names are already in the folder \"" + folder +
                  "\":\nNO NAME1.prm\nNO NAME2.prm\nNO NAME3.prm\nNO NAME4.prm\nNO "
                  "NAME5.prm\nand 2 more\nReplacing them overwrites their contents.");
    EXPECT_EQ(folderEntries().size(), 7u);
    EXPECT_EQ(fileText("NO NAME7.prm"), "old");
    EXPECT_EQ(dismissed, 0);
}

} // namespace
