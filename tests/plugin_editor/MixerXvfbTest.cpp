// The editor window end to end on a private X server: the processor's own editor in a top
// level window, driven by real X input through xdotool. Pads, a level drag with its host
// gesture, the instrument window opened, retargeted, closed and reopened, the FILE menu's
// import chooser from the keyboard, and the editor's end taking its windows with it.
#include "plugin/editor/PluginEditor.h"
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/processor/ParamFileUtil.h"
#include "plugin/processor/ParamImport.h"
#include "plugin/processor/ParameterDocument.h"
#include "plugin/processor/engine/SndDrum.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/ProcessorEditorFixture.h"
#include "tests/plugin_editor/XdotoolInput.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

// What a host does with an editor: a window of its own around it.
struct HostWindow : juce::DocumentWindow
{
    explicit HostWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow("Korvo-PLG editor", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0);
        setContentNonOwned(editor, true);
        setTopLeftPosition(0, 0);
        setVisible(true);
    }
};

juce::FileChooserDialogBox* openChooser()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
            return box;
    return nullptr;
}

juce::FileBrowserComponent* browserOf(juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::FileBrowserComponent*>(&c))
        return b;
    for (auto* child : c.getChildren())
        if (auto* b = browserOf(*child))
            return b;
    return nullptr;
}

class MixerXvfb : public ProcessorEditorTest
{
protected:
    void SetUp() override
    {
        ProcessorEditorTest::SetUp();
        ASSERT_TRUE(x.ok());
        window = std::make_unique<HostWindow>(editor.get());
        ASSERT_TRUE(mixerShown());
    }
    void TearDown() override
    {
        window.reset();
        ProcessorEditorTest::TearDown();
    }

    // Waits until the host window shows the mixer drawn (its dark panel at the lower right).
    bool mixerShown()
    {
        return eventually([&] {
            const unsigned long w = x.find("Korvo-PLG editor");
            return w != 0 &&
                   countPixels(x.grab(w), {1026, 270, 36, 60}, juce::Colour(0xff313131u)) > 1500;
        });
    }

    // The chooser once it is open; null when none opened.
    juce::FileChooserDialogBox* waitForChooser()
    {
        eventually([] { return openChooser() != nullptr; });
        return openChooser();
    }

    // A click into the chooser, on the screen by then, that gives it the keyboard focus (no
    // window manager hands it over): the keys typed next go to it.
    bool clickIntoChooser(juce::FileChooserDialogBox& box, juce::Point<int> at)
    {
        unsigned long w = 0;
        return eventually([&] { return (w = x.find(box.getName().toStdString())) != 0; }) &&
               ups.handle([&] { return clickAt(at, 1); }) &&
               eventually([&] { return x.focus() == w; });
    }
    juce::Point<int> titleBarOf(juce::FileChooserDialogBox& box)
    {
        return screenOf(box, {float(box.getWidth() / 2), 12.0f});
    }

    XWindows x;
    std::unique_ptr<HostWindow> window;
    MouseUps ups;
};

TEST_F(MixerXvfb, PadsLevelDragAndTheLook)
{
    ASSERT_NE(x.find("Korvo-PLG editor"), 0u);
    ASSERT_EQ(xdotool(moveTo({1050, 330})), 0);
    juce::Image image;
    saveArtifact(x, "Korvo-PLG editor", "plg-editor-mixer.png", &image);
    ASSERT_TRUE(image.isValid());
    EXPECT_GT(countPixels(image, {1026, 270, 36, 60}, juce::Colour(0xff313131u)), 1500);
    for (int pad : {1, 5, 9, 13}) {
        const auto area = mixer->auditionPads[size_t(pad - 1)]->getBounds().reduced(6);
        EXPECT_GT(countNear(image, area,
                            juce::Colour(mixer->auditionPads[size_t(pad - 1)]->findColour(
                                juce::TextButton::buttonColourId)),
                            24),
                  area.getWidth() * area.getHeight() / 2)
            << pad;
    }
    const auto button = mixer->instButtons[2]->getBounds().reduced(4);
    EXPECT_GT(countNear(image, button, juce::Colour(0xff4a5f6au), 16), 200);

    // Pad 1 sounds when pressed.
    EXPECT_EQ(processor->mDrum->GetVoiceCount(), 0);
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*mixer->auditionPads[0]), 1); }));
    EXPECT_EQ(processor->mDrum->GetVoiceCount(), 1);

    // A level drag reaches the host inside a gesture.
    auto& knob = *strip(2).levelSlider;
    HostRecorder recorder(host("Lvl03"));
    const auto c = knob.getLocalBounds().getCentre().toFloat();
    ASSERT_TRUE(ups.handle([&] {
        return dragFromTo(screenOf(knob, c.translated(0, -20)),
                          screenOf(knob, c.translated(-20, 0)));
    }));
    ASSERT_GE(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events.front(), HostRecorder::Event("begin"));
    EXPECT_EQ(recorder.events.back(), HostRecorder::Event("end"));
    EXPECT_LT(knob.getValue(), 50.0);
    EXPECT_EQ(float(model->mInst[2]->mLevel), KorvoParameter::prmKnobToDb[int(knob.getValue())]);
    EXPECT_FLOAT_EQ(host("Lvl03").getValue(), float(knob.getValue() / 100.0));
}

TEST_F(MixerXvfb, NoteFieldCommitsOnReturnAndDropsAnEditLeftByAClick)
{
    auto& field = *strip(1).noteLabel;
    const auto edited = [&] { return field.isBeingEdited(); };
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(field), 1); }));
    EXPECT_TRUE(edited()); // the strip's repaint leaves the editor open
    ASSERT_EQ(xdotool({"key", "ctrl+a"}), 0);
    ASSERT_EQ(xdotool({"type", "60"}), 0);
    ASSERT_TRUE(ups.handle([&] { return clickAt(screenOf(*mixer, {1040.0f, 300.0f}), 1); }));
    EXPECT_TRUE(eventually([&] { return !edited(); }));
    EXPECT_EQ(int(model->mInst[1]->mNoteNum), 35);
    EXPECT_EQ(field.getText(), "35");

    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(field), 1); }));
    ASSERT_TRUE(edited());
    ASSERT_EQ(xdotool({"key", "ctrl+a"}), 0);
    ASSERT_EQ(xdotool({"type", "60"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_TRUE(eventually([&] { return !edited(); }));
    EXPECT_EQ(int(model->mInst[1]->mNoteNum), 60);
    EXPECT_EQ(field.getText(), "60");
}

TEST_F(MixerXvfb, InstrumentWindowOpensRetargetsClosesAndGoesWithTheEditor)
{
    auto& desktop = juce::Desktop::getInstance();
    const int before = desktop.getNumComponents();

    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*mixer->instButtons[2]), 1); }));
    ASSERT_NE(mixer->instWindow, nullptr);
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [3]") != 0; }));
    auto* inst = dynamic_cast<InstComponent*>(mixer->instWindow->getContentComponent());
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->instIndex, 2);
    EXPECT_EQ(inst->getWidth(), 980);
    EXPECT_EQ(inst->getHeight(), 696);
    EXPECT_EQ(mixer->instWindow->getContentComponentBorder().getTop(),
              mixer->instWindow->getTitleBarHeight() +
                  mixer->instWindow->getBorderThickness().getTop());
    EXPECT_EQ(desktop.getNumComponents(), before + 1);

    // Button 7: the same window, retitled, on instrument index 6.
    auto* first = mixer->instWindow;
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*mixer->instButtons[6]), 1); }));
    EXPECT_EQ(mixer->instWindow, first);
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [7]") != 0; }));
    EXPECT_EQ(x.find("Instrument [3]"), 0u);
    EXPECT_EQ(inst->instIndex, 6);
    EXPECT_EQ(desktop.getNumComponents(), before + 1);
    const auto drawn = [](const juce::Image& image) {
        return countNear(image, {20, 640, 200, 40}, juce::Colour(0xff323e44u), 2);
    };
    EXPECT_GT(drawn(grabOnceShown(x, "Instrument [7]", "plg-editor-inst-window.png",
                                  [&](const juce::Image& i) { return drawn(i) > 1000; })),
              1000);

    // Closed with its close button (which goes with the window, so its mouse-up is not heard
    // of), then a fresh window on the next press, centred again.
    ASSERT_EQ(clickAt(centreOf(*mixer->instWindow->getCloseButton()), 1), 0);
    EXPECT_TRUE(eventually([&] { return mixer->instWindow == nullptr; }));
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [7]") == 0; }));
    EXPECT_EQ(desktop.getNumComponents(), before);
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*mixer->instButtons[0]), 1); }));
    ASSERT_NE(mixer->instWindow, nullptr);
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [1]") != 0; }));
    const auto centre = desktop.getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_LE(mixer->instWindow->getBounds().getCentre().getDistanceFrom(centre), 2);

    // The editor's end takes the window with it; a second editor opens as the first did.
    window.reset();
    editor.reset();
    EXPECT_EQ(desktop.getNumComponents(), before - 1);
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [1]") == 0; }));
    editor.reset(dynamic_cast<KorvoplgAudioProcessorEditor*>(processor->createEditor()));
    mixer = editor->mixer;
    window = std::make_unique<HostWindow>(editor.get());
    ASSERT_TRUE(mixerShown());
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*mixer->instButtons[3]), 1); }));
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [4]") != 0; }));
}

TEST_F(MixerXvfb, CtrlIOpensTheImportChooserInTheLastKitFolder)
{
    // A kit list in a folder of its own, imported once: the next chooser starts there.
    const auto kit = tempHome.getChildFile("kit");
    ASSERT_TRUE(kit.createDirectory());
    const auto list = kit.getChildFile("My.allprm");
    ASSERT_TRUE(list.replaceWithText("3,Missing.prm,40,127,64\r\n"));
    ASSERT_TRUE(ParamImport::importKit(list.getFullPathName(), *model, [](auto&, auto&) {}));

    ASSERT_TRUE(ups.handle([&] { return clickAt(screenOf(*mixer, {1040.0f, 300.0f}), 1); }));
    ASSERT_EQ(xdotool({"key", "ctrl+i"}), 0);
    auto* box = waitForChooser();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Choose a file to import...");
    auto* browser = browserOf(*box);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getRoot(), kit);

    // Escape closes it (once the dialog has the focus: no window manager hands it over);
    // nothing is imported.
    ASSERT_TRUE(clickIntoChooser(*box, titleBarOf(*box)));
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_TRUE(eventually([] { return openChooser() == nullptr; }));
    EXPECT_EQ(int(model->mInst[2]->mNoteNum), 35);
}

TEST_F(MixerXvfb, CtrlOAndCtrlSOpenTheParameterFileChoosers)
{
    const std::pair<const char*, const char*> cases[] = {{"ctrl+o", "Open a parameter"},
                                                         {"ctrl+s", "Save current parameter"}};
    for (const auto& [key, title] : cases) {
        SCOPED_TRACE(key);
        // The last chooser had the X focus; without a window manager nothing hands it back.
        ASSERT_EQ(xdotool({"windowfocus", std::to_string(x.find("Korvo-PLG editor"))}), 0);
        ASSERT_TRUE(ups.handle([&] { return clickAt(screenOf(*mixer, {1040.0f, 300.0f}), 1); }));
        ASSERT_EQ(xdotool({"key", key}), 0);
        auto* box = waitForChooser();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getName(), title);
        ASSERT_TRUE(clickIntoChooser(*box, titleBarOf(*box)));
        ASSERT_EQ(xdotool({"key", "Escape"}), 0);
        EXPECT_TRUE(eventually([] { return openChooser() == nullptr; }));
    }
}

// Save through JUCE's own chooser: the name typed without its type; the file written is
// that name with ".xml", and the user is asked before an existing one is replaced.
TEST_F(MixerXvfb, SaveAddsTheTypeAndAsksBeforeReplacing)
{
    ParamFileUtil& util = *model->mFileUtil;
    const juce::File kit = tempHome.getChildFile("kit.xml");
    ASSERT_TRUE(kit.replaceWithText("old"));
    util.setLastFile(tempHome.getChildFile("start.xml"));
    juce::MemoryBlock document;
    ParameterDocument::writeBlock(*model, document);

    // ctrl+s, the name typed into the chooser's file-name box, Return.
    const auto saveAs = [&](const char* name) {
        ASSERT_EQ(xdotool({"windowfocus", std::to_string(x.find("Korvo-PLG editor"))}), 0);
        ASSERT_TRUE(ups.handle([&] { return clickAt(screenOf(*mixer, {1040.0f, 300.0f}), 1); }));
        ASSERT_EQ(xdotool({"key", "ctrl+s"}), 0);
        auto* box = waitForChooser();
        ASSERT_NE(box, nullptr);
        auto* browser = browserOf(*box);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->getRoot(), tempHome);
        juce::TextEditor* nameBox = nullptr;
        for (auto* child : browser->getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
                nameBox = editor;
        ASSERT_NE(nameBox, nullptr);
        ASSERT_TRUE(clickIntoChooser(*box, centreOf(*nameBox)));
        ASSERT_EQ(xdotool({"key", "ctrl+a"}), 0);
        ASSERT_EQ(xdotool({"type", name}), 0);
        ASSERT_EQ(xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(eventually([] { return openChooser() == nullptr; }));
    };
    // Clicks the question's button with that text, once the question is on the screen.
    const auto answer = [&](const char* button) {
        ASSERT_TRUE(eventually([&] { return util.question() != nullptr; }));
        EXPECT_TRUE(eventually([&] { return x.find("Replace file?") != 0; }));
        juce::Button* b = nullptr;
        for (auto* child : util.question()->getChildren())
            if (auto* tb = dynamic_cast<juce::TextButton*>(child);
                tb && tb->getButtonText() == button)
                b = tb;
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(clickAt(centreOf(*b), 1), 0);
        ASSERT_TRUE(eventually([&] { return util.question() == nullptr; }));
    };
    const auto holds = [](const juce::File& file, const juce::MemoryBlock& data) {
        juce::MemoryBlock onDisk;
        return file.loadFileAsData(onDisk) && onDisk == data;
    };

    // "kit" names the existing kit.xml: Cancel leaves it, and the last file, as they were.
    saveAs("kit");
    answer("Cancel");
    EXPECT_EQ(kit.loadFileAsString(), "old");
    EXPECT_EQ(util.getLastFile(), tempHome.getChildFile("start.xml"));
    EXPECT_FALSE(tempHome.getChildFile("kit").exists());

    // Typed with its type the same file is asked about once (the chooser itself does not
    // ask); Replace writes it.
    saveAs("kit.xml");
    answer("Replace");
    eventually([&] { return holds(kit, document); });
    juce::MemoryBlock onDisk;
    ASSERT_TRUE(kit.loadFileAsData(onDisk));
    EXPECT_EQ(onDisk, document);
    EXPECT_EQ(util.getLastFile(), kit);

    // A new name is written at once, with its type added after the dot it has.
    saveAs("v1.5");
    eventually([&] { return holds(tempHome.getChildFile("v1.5.xml"), document); });
    EXPECT_EQ(util.question(), nullptr);
    juce::MemoryBlock newFile;
    ASSERT_TRUE(tempHome.getChildFile("v1.5.xml").loadFileAsData(newFile));
    EXPECT_EQ(newFile, document);
    EXPECT_FALSE(tempHome.getChildFile("v1.xml").exists());
}

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_MIXER_XVFB", "2600x1700x24");
}
