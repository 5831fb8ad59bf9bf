// The save panel's answer: the chosen name with its type, and the question before an existing
// file is replaced, through the scripted panel.
#include "platform/api/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvo::withFileType;

TEST(SavePanel, TheTypeIsAppendedOnlyToANameWithoutOne)
{
    const std::vector<std::string> prm{"prm"};
    const struct
    {
        const char* chosen;
        std::vector<std::string> types;
        const char* saved;
    } cases[] = {
        {"/k/Kick", prm, "/k/Kick.prm"},                  // bare
        {"/k/Kick.prm", prm, "/k/Kick.prm"},              // typed
        {"/k/Snare 1.5", prm, "/k/Snare 1.5.prm"},        // dotted
        {"/k/808.kick.prm", prm, "/k/808.kick.prm"},      // dotted and typed
        {"/k/Kick.PRM", prm, "/k/Kick.PRM"},              // upper-case type
        {"/k/Kit.allprm", prm, "/k/Kit.allprm.prm"},      // another kind, same letters
        {"/k/Kick.wav", prm, "/k/Kick.wav.prm"},          // another kind
        {"/k/Kickprm", prm, "/k/Kickprm.prm"},            // no dot before the letters
        {"/k/Kick.", prm, "/k/Kick.prm"},                 // trailing dot
        {"/k/.prm", prm, "/k/.prm.prm"},                  // hidden file, not a type
        {"/k/.hats", prm, "/k/.hats.prm"},                // hidden file
        {"/my.kits/Kick", prm, "/my.kits/Kick.prm"},      // a dot in the folder
        {"Beat.SeqKorvo", {"seqkorvo"}, "Beat.SeqKorvo"}, // a name alone
        {"/k/Kit", {"allprm", "prm"}, "/k/Kit.allprm"},   // the first type
        {"/k/Kit.prm", {"allprm", "prm"}, "/k/Kit.prm"},  // any allowed type
        {"/k/Kick", {}, "/k/Kick"},                       // no types
        {"", prm, ""},                                    // no name
        {"/k/", prm, "/k/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withFileType(c.chosen, c.types), c.saved) << c.chosen;
}

class SavePanelAnswer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "korvo-save-panel-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream(folder / "Kick.prm") << "old";
        request.fileTypes = {"prm"};
        request.message = "Inst Parameter File(*.prm)";
        request.proposedName = "Kick";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    korvo::SavePanelRequest request;
};

TEST_F(SavePanelAnswer, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const std::string kick = (folder / "Kick.prm").string();
    const struct
    {
        std::string typed;
        int answer; // 0 "Replace", 1 "Cancel", -1 no question expected
        std::optional<std::string> saved;
    } cases[] = {
        {(folder / "Kick").string(), 1, std::nullopt},
        {(folder / "Kick").string(), 0, kick},
        {kick, 1, std::nullopt}, // typed in full: asked once all the same
        {kick, 0, kick},
        {(folder / "Snare 1.5").string(), -1, (folder / "Snare 1.5.prm").string()},
    };
    for (const auto& c : cases) {
        korvo::ScriptedDialogs dialogs;
        dialogs.scriptSavePanel(c.typed);
        if (c.answer >= 0)
            dialogs.scriptAlert(c.answer);
        EXPECT_EQ(dialogs.runSavePanel(request), c.saved) << c.typed << " " << c.answer;
        ASSERT_EQ(dialogs.savePanels().size(), 1u);
        EXPECT_EQ(dialogs.savePanels()[0].proposedName, "Kick.prm");
        const auto alerts = dialogs.alerts();
        ASSERT_EQ(alerts.size(), c.answer >= 0 ? 1u : 0u) << c.typed;
        if (c.answer >= 0) {
            EXPECT_EQ(alerts[0].messageText,
                      "\"Kick.prm\" already exists. Do you want to replace it?");
            EXPECT_NE(alerts[0].informativeText.find(folder.string()), std::string::npos);
            EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Replace", "Cancel"}));
        }
    }
}

TEST_F(SavePanelAnswer, ACancelledPanelAsksNothingAndAnEmptyProposalStaysEmpty)
{
    korvo::ScriptedDialogs dialogs;
    request.proposedName = "";
    EXPECT_EQ(dialogs.runSavePanel(request), std::nullopt);
    EXPECT_EQ(dialogs.savePanels().at(0).proposedName, "");
    EXPECT_TRUE(dialogs.alerts().empty());
}

} // namespace
