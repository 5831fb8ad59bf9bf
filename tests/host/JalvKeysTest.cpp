// Korvo-PLG's LV2 editor embedded in jalv.gtk3 (a reference LV2 host) on a private X server
// under a window manager: a click on a mixer strip's note field opens its editor and the keys
// typed next reach it, also when the click is the one that brings jalv's window back from
// another window of the plug-in.
#include "tests/host/ChildProgram.h"
#include "tests/host/XProbe.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/WindowManager.h"

#include <string>

using namespace korvo::plg::test;
using korvo::test::runMessageLoopUntil;

namespace {

// The note field of strip k (1..16) in editor coordinates.
juce::Rectangle<int> noteField(int strip)
{
    return {8 + 64 * (strip - 1) + 5, 83 + 159, 50, 20};
}

// Whether a field shows its number as it does when not being edited: grey text on the strip,
// without its editor's light box and blue outline.
bool showsCommitted(const juce::Image& image, juce::Rectangle<int> field)
{
    return near(image, field, juce::Colour(0xffa0a0a0u), 24) > 0 &&
           near(image, field, juce::Colour(0xff8e989bu), 6) < 100 &&
           near(image, field, juce::Colour(0xff42a2c8u), 24) == 0;
}

bool samePixels(const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (image.getPixelAt(a.getX() + x, a.getY() + y) !=
                image.getPixelAt(b.getX() + x, b.getY() + y))
                return false;
    return true;
}

TEST(JalvEditor, TypedKeysReachTheClickedNoteField)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    korvo::test::OpenboxSession wm(x);
    ASSERT_TRUE(wm.running());
    // .../LV2/Korvo-PLG.lv2/libKorvo-PLG.so: the folder that holds the bundle.
    const juce::File lv2Folder =
        juce::File(KORVO_PLG_LV2_BINARY).getParentDirectory().getParentDirectory();
    ChildProgram jalv(
        {KORVO_JALV_SCRIPT, lv2Folder.getFullPathName().toStdString(), KORVO_PLG_LV2_URI});
    ASSERT_GT(jalv.pid, 0);

    // jalv's window once the mixer is painted (the editor sits at its bottom, under jalv's
    // menu bar).
    unsigned long window = 0;
    juce::Point<int> editor;
    const auto grabEditor = [&](juce::Image& image) {
        return grabPaintedMixer(x, window, image, editor);
    };
    juce::Image image;
    // The ceiling covers the start of jalv's private JACK server, which on a loaded machine
    // can take a minute (the mixer is drawn within a second of jalv's window).
    if (!runMessageLoopUntil([&] { return grabEditor(image); }, 120000)) {
        // What was shown instead, kept for the one who reads the failure.
        if (window != 0 && image.isValid())
            writeArtifact(image, "plg-jalv-not-drawn.png");
        FAIL() << "jalv's window " << (window != 0 ? x.bounds(window).toString() : "not shown")
               << " never showed the mixer drawn";
    }
    // At the top left, clear of the instrument window, which is moved below it.
    ASSERT_EQ(xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"}), 0);
    ASSERT_TRUE(eventually([&] { return grabEditor(image); }));
    // Every strip starts with note 35: the fields look alike until one is edited.
    ASSERT_TRUE(samePixels(image, noteField(1) + editor, noteField(4) + editor));

    // Typed into strip 1 and strip 2, strip 2 after the instrument window (a window of its
    // own) took the focus: each field, its editor closed by Return, then shows a number other
    // than the untouched strip 4's.
    const auto typeInto = [&](int strip, const char* text) {
        SCOPED_TRACE(strip);
        const auto differs = [&] {
            return grabEditor(image) &&
                   !samePixels(image, noteField(strip) + editor, noteField(4) + editor);
        };
        // Typed once the field shows its editor open, as a user waits to see it.
        ASSERT_EQ(clickInWindow(window, noteField(strip).getCentre() + editor), 0);
        ASSERT_TRUE(eventually(differs));
        ASSERT_EQ(xdotool({"type", "--delay", "50", text}), 0);
        ASSERT_EQ(xdotool({"key", "Return"}), 0);
        EXPECT_TRUE(eventually(
            [&] { return differs() && showsCommitted(image, noteField(strip) + editor); }));
    };
    typeInto(1, "7");
    ASSERT_EQ(clickInWindow(window, juce::Point<int>(12 + 64 + 25, 219) + editor), 0);
    ASSERT_TRUE(eventually([&] { return x.find("Instrument [2]") != 0; }));
    ASSERT_EQ(
        xdotool({"windowmove", "--sync", std::to_string(x.find("Instrument [2]")), "0", "480"}), 0);
    typeInto(2, "9");
    saveArtifact(x, "Korvo-PLG", "plg-jalv-notes.png", &image);
}

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_JALV_XVFB", "2000x1200x24");
}
