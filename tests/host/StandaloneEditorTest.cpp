// The Korvo-PLG Standalone program on a private X server, with HOME in a temporary folder:
// its window shows the editor (grabbed and probed), instrument button 1 opens the instrument
// window, Ctrl+I after a click into the editor opens the import chooser and Escape closes
// it, and a close request ends the program cleanly.
#include "tests/host/ChildProgram.h"
#include "tests/host/XProbe.h"
#include "tests/plugin/ChangeRecorder.h"

using namespace korvo::plg::test;

namespace {

TEST(StandaloneEditor, ShowsTheMixerOpensWindowsAndQuitsCleanly)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    ChildProgram app({KORVO_PLG_STANDALONE});
    ASSERT_GT(app.pid, 0);

    // The window, once the editor inside it is painted (it sits at the bottom, under the
    // program's own bar).
    unsigned long window = 0;
    juce::Image image;
    juce::Point<int> editor;
    ASSERT_TRUE(
        runMessageLoopUntil([&] { return grabPaintedMixer(x, window, image, editor); }, 30000));
    saveArtifact(x, "Korvo-PLG", "plg-standalone.png", &image);
    const juce::uint32 pads[] = {0xffdf3939, 0xffdf8e39, 0xffdfd639, 0xfff0ffff};
    const int padX[] = {16, 267, 522, 779};
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(near(image, juce::Rectangle<int>(padX[i] + 5, 280, 40, 44) + editor,
                       juce::Colour(pads[i]), 24),
                  1500)
            << "pad " << 1 + 4 * i;
    EXPECT_GT(
        near(image, juce::Rectangle<int>(16, 207, 42, 24) + editor, juce::Colour(0xff4a5f6au), 16),
        300);

    // Instrument button 1.
    ASSERT_EQ(clickInWindow(window, editor + juce::Point<int>(37, 219)), 0);
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [1]") != 0; }));

    // A click into the editor's background, then Ctrl+I: the import chooser; Escape closes it
    // once it has the focus (no window manager hands it over: a click on it gives it).
    // The instrument window took the X focus; a window manager would hand it back on the
    // click, here xdotool does.
    ASSERT_EQ(xdotool({"windowfocus", std::to_string(window)}), 0);
    ASSERT_EQ(clickInWindow(window, editor + juce::Point<int>(1040, 300)), 0);
    ASSERT_EQ(xdotool({"key", "ctrl+i"}), 0);
    unsigned long chooser = 0;
    ASSERT_TRUE(eventually([&] { return (chooser = x.find("Choose a file to import...")) != 0; }));
    ASSERT_EQ(clickInWindow(chooser, {200, 12}), 0);
    ASSERT_TRUE(eventually([&] { return x.focus() == chooser; }));
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_TRUE(eventually([&] { return x.find("Choose a file to import...") == 0; }));

    // A close request ends the program with status 0.
    x.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
}

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_STANDALONE_XVFB", "2600x1700x24");
}
