// File > "Save Instrument..." through JUCE's own save panel and the question about replacing
// a file, on a private X server. While the menu action runs the panel's modal loop, a second
// thread plays the user with real X input (xdotool): it types a name and answers the question.
#include "app/shell/AppDelegate.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "platform/juce/JuceDialogs.h"
#include "platform/juce/XQueuedEventWake.h"
#include "tests/app/JuceFilePanel.h"
#include "tests/support/XvfbMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

const std::string kPanel = "Inst Parameter File(*.prm)";

// Runs `f` on the message thread (turning in the panel's or the question's modal loop) and
// returns its result; nothing when no loop took it in time.
template <typename T> std::optional<T> onMessageThread(std::function<T()> f)
{
    auto result = std::make_shared<std::promise<T>>();
    auto future = result->get_future();
    juce::MessageManager::callAsync([result, f] { result->set_value(f()); });
    if (future.wait_for(10s) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

template <typename C> C* findShown(juce::Component& parent)
{
    for (juce::Component* child : parent.getChildren()) {
        if (auto* found = dynamic_cast<C*>(child); found && found->isShowing())
            return found;
        if (C* found = findShown<C>(*child))
            return found;
    }
    return nullptr;
}

// What `read` answers of the shown save panel's file browser, read on the message thread.
template <typename Read> std::string readPanel(Read read)
{
    return onMessageThread<std::string>([read] {
               auto& desktop = juce::Desktop::getInstance();
               for (int i = 0; i < desktop.getNumComponents(); ++i)
                   if (auto* browser =
                           findShown<juce::FileBrowserComponent>(*desktop.getComponent(i)))
                       return read(*browser);
               return std::string("<no panel>");
           })
        .value_or("<no answer>");
}

// The name the save panel's file-name box holds.
std::string panelFileName()
{
    return readPanel([](juce::FileBrowserComponent& browser) {
        return browser.getSelectedFile(0).getFileName().toStdString();
    });
}

// The text in the shown save panel's file-name box.
std::string panelBoxText()
{
    return readPanel([](juce::FileBrowserComponent& browser) {
        for (juce::Component* child : browser.getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*>(child))
                return box->getText().toStdString();
        return std::string("<no panel>");
    });
}

// The path typed into the save panel as a user does. The first Return opens the path's folder
// and leaves the bare name in the box; once the box shows it, the second saves. True when the
// panel went (a key more, sent while a slow panel is still closing, could answer the question
// that follows).
bool typeIntoPanel(XWindows& x, const std::string& path)
{
    unsigned long panel = 0;
    if (!waitJucePanelDrawn(x, kPanel, panel))
        return false;
    const std::string name = fs::path(path).filename().string();
    return xdotool({"mousemove", "--window", std::to_string(panel), "300", "437", "click", "1"}) &&
           xdotool({"key", "ctrl+a"}) && xdotool({"type", "--delay", "20", path}) &&
           xdotool({"key", "Return"}) && waitFor([&] { return panelBoxText() == name; }, 20s) &&
           xdotool({"key", "Return"}) && waitFor([&] { return x.find(kPanel) == 0; }, 20s);
}

// The screen centre of the shown alert's button `text`.
std::optional<juce::Point<int>> alertButton(const juce::String& text)
{
    return onMessageThread<std::optional<juce::Point<int>>>(
               [text]() -> std::optional<juce::Point<int>> {
                   auto& desktop = juce::Desktop::getInstance();
                   for (int i = 0; i < desktop.getNumComponents(); ++i)
                       if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
                           for (juce::Component* child : alert->getChildren())
                               if (auto* b = dynamic_cast<juce::Button*>(child);
                                   b && b->isShowing() && b->getButtonText() == text)
                                   return b->getScreenBounds().getCentre();
                   return std::nullopt;
               })
        .value_or(std::nullopt);
}

// What the user did and saw during one save.
struct Outcome
{
    bool typed = false;
    std::string proposed; // the name the panel offered
    int questions = 0;    // how often a question about replacing came up
    bool answered = false;
};

class SavePanelXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok()) << "no X display";
        std::string pattern = (fs::temp_directory_path() / "korvo-save-xvfb-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        InitKitModel();
        g_curEditInst = 0;
        korvo::setDialogs(&panels);
    }
    void TearDown() override
    {
        korvo::setDialogs(nullptr);
        g_curEditInst = -1;
        ResetKitModel();
        fs::remove_all(folder);
    }

    // Saves slot 1 from the menu: `typed` goes into the panel; when the question about
    // replacing `question` comes, `button` answers it.
    Outcome save(const std::string& typed, const std::string& question = {},
                 const juce::String& button = {})
    {
        Outcome out;
        std::atomic<bool> done{false};
        std::atomic<int> questions{0};
        const std::string ours = "\"" + (question.empty() ? std::string("?") : question) +
                                 "\" already exists. Do you want to replace it?";
        // Every question that shows before the save ends is counted: ours, and JUCE's own
        // (which would be one too many). Each title apart, so one that follows the other at
        // once still counts.
        std::thread watcher([&] {
            XWindows w;
            bool shown[2] = {false, false};
            while (!done.load()) {
                const bool now[2] = {w.find(ours) != 0, w.find("File already exists") != 0};
                for (int i = 0; i < 2; ++i) {
                    questions += now[i] && !shown[i];
                    shown[i] = now[i];
                }
                std::this_thread::sleep_for(20ms);
            }
        });
        std::thread user([&] {
            waitFor([&] { return x.find(kPanel) != 0; }, 20s);
            out.proposed = panelFileName();
            out.typed = typeIntoPanel(x, typed);
            if (button.isNotEmpty() &&
                waitFor([&] { return done.load() || x.find(ours) != 0; }, 20s) && !done.load()) {
                std::this_thread::sleep_for(700ms); // a new window ignores a click at once
                if (const auto at = alertButton(button)) {
                    xdotool(
                        {"mousemove", std::to_string(at->x), std::to_string(at->y), "click", "1"});
                    out.answered = true;
                }
            }
            // A user who could not finish leaves the test stuck in a modal loop: end it.
            if (!waitFor([&] { return done.load(); }, 20s))
                juce::MessageManager::callAsync(
                    [] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
        });
        menus.onSaveInstParam();
        done = true;
        user.join();
        watcher.join();
        out.questions = questions.load();
        return out;
    }

    std::string text(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    XWindows x;
    // As the application's main brings it: the wake for X events left in Xlib's queue, which
    // JUCE would leave unread until more come.
    korvo::XQueuedEventWake wake;
    korvo::JuceDialogs panels;
    AppDelegate menus;
    fs::path folder;
};

TEST_F(SavePanelXvfb, ABareNameOfAnExistingFileIsAskedAboutOnceAndCancelKeepsIt)
{
    std::ofstream(folder / "Kick.prm") << "old";

    Outcome out = save((folder / "Kick").string(), "Kick.prm", "Cancel");
    ASSERT_TRUE(out.typed) << "the panel stayed open";
    EXPECT_EQ(out.proposed, "NO NAME.prm");
    EXPECT_EQ(out.questions, 1);
    EXPECT_TRUE(out.answered);
    EXPECT_TRUE(text("Kick.prm") == "old") << "Kick.prm was replaced";
    EXPECT_EQ(gVoiceParam[0]->m_name, L"NO NAME");

    out = save((folder / "Kick").string(), "Kick.prm", "Replace");
    EXPECT_EQ(out.questions, 1);
    EXPECT_TRUE(out.answered);
    EXPECT_NE(text("Kick.prm"), "old");
    EXPECT_GT(text("Kick.prm").size(), 100u);
    EXPECT_EQ(gVoiceParam[0]->m_name, L"Kick");

    // Typed in full, the name of a file that exists: the panel does not ask as well.
    std::ofstream(folder / "Kick.prm", std::ios::trunc) << "old";
    out = save((folder / "Kick.prm").string(), "Kick.prm", "Replace");
    EXPECT_EQ(out.proposed, "Kick.prm");
    EXPECT_EQ(out.questions, 1);
    EXPECT_NE(text("Kick.prm"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SavePanelXvfb, ADottedNameKeepsItsDotInTheFileAndTheSlot)
{
    const Outcome out = save((folder / "Snare 1.5").string());
    ASSERT_TRUE(out.typed) << "the panel stayed open";
    EXPECT_EQ(out.questions, 0);
    EXPECT_GT(text("Snare 1.5.prm").size(), 100u);
    EXPECT_FALSE(fs::exists(folder / "Snare 1.prm"));
    EXPECT_EQ(gVoiceParam[0]->m_name, L"Snare 1.5");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_SAVE_PANEL_XVFB", "1280x800x24");
}
