// The dialogs drawn offscreen with a six-channel device and two loopback ports: each picture
// is kept as an artifact, and its controls are found by their component IDs.
#include "app/dialogs/CDeviceSettings.h"
#include "app/dialogs/CopyParameterVC.h"
#include "app/dialogs/PreferenceVC.h"
#include "app/dialogs/SaveAllParametersVC.h"
#include "tests/dialogs/DialogsFixture.h"
#include "tests/support/SharedFolder.h"

namespace {

// Uses the same fixture as the device settings tests and adds a picture writer and a typed lookup
// of controls by component ID.
class DialogSnapshotTest : public DialogsFixture
{
protected:
    // Draws the scene, keeps the picture, and checks it is not blank.
    void snapshot(juce::Component& scene, const char* name)
    {
        // The snapshot covers the whole component, children included, at scale 1.
        const juce::Image image = scene.createComponentSnapshot(scene.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(image.isValid());
        ASSERT_TRUE(korvo::test::makeSharedFolder(KORVO_ARTIFACT_DIR)) << KORVO_ARTIFACT_DIR;
        const juce::File dir(KORVO_ARTIFACT_DIR);
        juce::FileOutputStream out(dir.getChildFile(juce::String(name) + ".png"));
        // FileOutputStream opens an existing file at its end; rewinding and truncating make a
        // rerun replace the old picture.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(image, out);
        // Every third pixel in each direction is sampled; more than four distinct ARGB values
        // means more than a flat fill was drawn.
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                colours.insert(image.getPixelAt(x, y).getARGB());
        EXPECT_GT(colours.size(), 4u) << name;
    }

    template <class T> static T& child(juce::Component& scene, const juce::String& id)
    {
        // Finds the control among the scene's children by its component ID and casts it to the
        // expected control type.
        auto* c = dynamic_cast<T*>(scene.findChildWithID(id));
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }
};

TEST_F(DialogSnapshotTest, DeviceSettingsShowPairsSizesChannelsAndPorts)
{
    addOutput(8, "Six Channels", 6);
    hub.addSource("Keys In");
    hub.addDestination("Synth Out");
    logged.setString("DEV_OUT_NAME", "Six Channels");
    relaunch();
    CDeviceSettings dialog;
    dialog.appear();
    snapshot(dialog, "device_settings");

    EXPECT_EQ(items(child<juce::ComboBox>(dialog, "OUT_Ch")),
              (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(child<juce::ComboBox>(dialog, "AUDIO_Device").getText(), "Six Channels");
    EXPECT_EQ(items(child<juce::ComboBox>(dialog, "BUF_SIZE")),
              (std::vector<std::string>{"64", "128", "256", "512", "1024", "2048", "4096"}));
    EXPECT_EQ(child<juce::ComboBox>(dialog, "MIDI_CH").getNumItems(), 16);
    // "10" is index 9, the starting MIDI channel.
    EXPECT_EQ(child<juce::ComboBox>(dialog, "MIDI_CH").getText(), "10");
    EXPECT_EQ(items(child<juce::ComboBox>(dialog, "MIDI_IN")),
              (std::vector<std::string>{"Keys In"}));
    EXPECT_EQ(items(child<juce::ComboBox>(dialog, "MIDI_OUT")),
              (std::vector<std::string>{"Synth Out"}));
    EXPECT_TRUE(child<juce::ToggleButton>(dialog, "mOmniSw").getToggleState());

    PreferenceVC prefs;
    prefs.appear();
    snapshot(prefs, "preferences");
    EXPECT_FALSE(child<juce::ToggleButton>(prefs, "mEnableNoteOff").getToggleState());
}

TEST_F(DialogSnapshotTest, SaveAllShowsEveryRowAndCopyItsPreselection)
{
    SaveAllParametersVC saveAll;
    snapshot(saveAll, "save_all");
    // Default note numbers of the sixteen slots in slot order; each slot's name is "NO NAME"
    // followed by its number.
    const int notes[] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52};
    for (int n = 1; n <= 16; ++n) {
        const juce::String i(n);
        EXPECT_EQ(child<juce::TextEditor>(saveAll, "mName" + i).getText(), "NO NAME" + i);
        EXPECT_EQ(child<juce::TextEditor>(saveAll, "mNoteNo" + i).getText(),
                  juce::String(notes[n - 1]));
        EXPECT_TRUE(child<juce::ToggleButton>(saveAll, "mEnable" + i).getToggleState());
    }
    EXPECT_FALSE(child<juce::Button>(saveAll, "mOkButton").isEnabled());

    // g_curEditInst 4 counts from 0 and is shown as slot "5"; g_lDstCopyParam 0 is shown as "1".
    g_curEditInst = 4;
    g_lDstCopyParam = 0;
    CopyParameterVC copy;
    copy.appear();
    snapshot(copy, "copy_instrument");
    EXPECT_EQ(child<juce::ComboBox>(copy, "mSrcCombo").getText(), "5: NO NAME");
    EXPECT_EQ(child<juce::ComboBox>(copy, "mDestCombo").getText(), "1: NO NAME");
}

} // namespace
