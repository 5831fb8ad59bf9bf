// Where the instrument and kit panels start: in the folder last chosen for that kind of file,
// kept in the settings across launches; in the working folder before any choice, and when
// that folder is gone.
#include "app/dialogs/SaveAllParametersVC.h"
#include "app/shell/AppDelegate.h"
#include "engine/file/KitList.h"
#include "tests/dialogs/DialogsFixture.h"

#include <functional>

namespace {

class PanelFoldersTest : public DialogsFixture
{
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        menus.applicationDidFinishLaunching();
        view().nameButton(0)->onClick(); // the instrument menus need a slot being edited
        for (const char* sub : {"inst", "inst2", "kits"})
            std::filesystem::create_directory(folder + "/" + sub);
    }

    // Runs the panel with `answer` scripted; the folder it was asked to start in.
    struct Panel
    {
        const char* name;
        bool save;
        std::function<void()> run;
    };
    std::string startFolder(const Panel& panel, std::optional<std::string> answer)
    {
        if (panel.save)
            dialogs.scriptSavePanel(answer);
        else
            dialogs.scriptOpenPanel(answer);
        panel.run();
        return panel.save ? dialogs.savePanels().back().directory
                          : dialogs.openPanels().back().directory;
    }

    AppDelegate menus;
    const Panel instOpen{"instrument open", false, [this] { menus.onLoadInstParam(); }};
    const Panel instSave{"instrument save", true, [this] { menus.onSaveInstParam(); }};
    const Panel kitOpen{"kit open", false, [] { LoadKitParameter(); }};
    const Panel kitSave{"save all", true, [] { SaveAllParametersVC().onFileButton(); }};
};

TEST_F(PanelFoldersTest, EachKindStartsWhereItsLastFileWasChosen)
{
    for (const Panel* p : {&instOpen, &instSave, &kitOpen, &kitSave})
        EXPECT_EQ(startFolder(*p, std::nullopt), "") << p->name << ": nothing chosen yet";

    // Open and save of a kind share the folder; a cancelled panel keeps it.
    startFolder(instOpen, folder + "/inst/Kick.prm");
    EXPECT_EQ(startFolder(instSave, folder + "/inst2/Snare.prm"), folder + "/inst");
    EXPECT_EQ(startFolder(instOpen, std::nullopt), folder + "/inst2");
    startFolder(kitSave, folder + "/kits/Rock.allprm");
    EXPECT_EQ(startFolder(kitOpen, std::nullopt), folder + "/kits");
    EXPECT_EQ(startFolder(instSave, std::nullopt), folder + "/inst2") << "kinds apart";

    // Kept in the settings, under keys of their own.
    EXPECT_EQ(logged.lastWrite("INST_FILE_FOLDER"), folder + "/inst2");
    EXPECT_EQ(logged.lastWrite("KIT_FILE_FOLDER"), folder + "/kits");
    relaunch();
    EXPECT_EQ(startFolder(kitSave, std::nullopt), folder + "/kits");

    std::filesystem::remove_all(folder + "/kits");
    EXPECT_EQ(startFolder(kitOpen, std::nullopt), "") << "a folder that is gone";
}

} // namespace
