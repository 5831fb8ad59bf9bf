// The instrument edit window offscreen: what it shows of the kit, what its controls write,
// what it posts, its audition, its text fields, and its closing.
#include "app/controls/ControlImages.h"
#include "app/editor/EditorWindow.h"
#include "app/editor/model/InstEditParams.h"
#include "app/shell/AppDelegate.h"
#include "engine/file/InstParamFile.h"
#include "engine/file/TextConversion.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/editor/EditorWindowFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using Posts = std::vector<std::pair<std::string, void*>>;

// Runs the JUCE message loop for up to 20 ms so that anything posted asynchronously, such as the
// work queued by a Return key press, is delivered before the next assertion reads the state.
void dispatchMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// The field loses the keyboard focus (as when another window is clicked).
void loseFocus(CommitTextField& field)
{
    // Calls focusLost through a juce::Component reference, so virtual dispatch reaches whatever
    // override the field has, with focusChangedDirectly as the cause, and no real window focus is
    // needed.
    static_cast<juce::Component&>(field).focusLost(juce::Component::focusChangedDirectly);
}

// Types into a field as a user does and presses Return.
void typeAndReturn(CommitTextField& field, const juce::String& text)
{
    // The text is set before the key press so the Return handler sees the new value. The dispatch
    // afterwards lets anything the Return posted take effect before the caller checks.
    field.setText(text, false);
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    dispatchMessages();
}

// Passes an int when the format contains a 'd', because handing a double to %d is undefined in
// printf. For example, with "%d" the value 3.7 prints "3". Any other format gets the double, so
// "%.2f" with 0.5 prints "0.50". The search matches a 'd' anywhere in the format string.
std::string formatted(const char* format, double shown)
{
    char text[64];
    if (std::string(format).find('d') != std::string::npos)
        std::snprintf(text, sizeof text, format, static_cast<int>(shown));
    else
        std::snprintf(text, sizeof text, format, shown);
    return text;
}

// Returns at the first pixel whose green exceeds both red and blue by more than 80. For example,
// (40, 200, 60) counts as green, but (120, 180, 120) does not, because 180 is not above 200.
bool hasGreenText(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const auto p = image.getPixelAt(x, y);
            if (p.getGreen() > p.getRed() + 80 && p.getGreen() > p.getBlue() + 80)
                return true;
        }
    return false;
}

// Covers three things: each value box shows partial 1's field, the bar heights in a rendered
// snapshot, and how the selection, solo and mute switches are drawn.
TEST_F(EditorWindowFixture, BoxesShowSlotOneAndSwitchesTheirState)
{
    open(0);
    const VoiceParam& voice = *gVoiceParam[0];
    for (const ValueBoxSpec& spec : valueBoxTable()) {
        // The field is converted back to the box's raw scale by dividing by the spec's
        // coefficient, after narrowing it to float. For example, a field of 0.5 with a coefficient
        // of 0.01 gives a raw value of 50. Values more than 1e-3 outside [min, max] are skipped.
        const double field = valueBoxField(voice, 0, spec.id);
        const double raw = static_cast<float>(field) / spec.coef;
        if (raw < spec.min - 1e-3 || raw > spec.max + 1e-3)
            continue; // a value outside the box's range is not shown
        CParamTextBox1* box = control<CParamTextBox1>(spec.outlet);
        ASSERT_NE(box, nullptr) << spec.outlet;
        EXPECT_NEAR(box->getValue(), field, 1e-4) << spec.outlet;
        // For every box except ids 20, 10 and 8, the shown text must equal the spec's printf
        // format applied to the model's raw value times the coefficient.
        if (spec.id != 20 && spec.id != 10 && spec.id != 8) {
            EXPECT_EQ(box->textField()->getText().toStdString(),
                      formatted(spec.format, box->model().raw() * spec.coef))
                << spec.outlet;
        }
    }

    // The bars of the plain boxes: their top edges in the snapshot where the values put them.
    const juce::Image shot = korvo::test::snapshot(panel());
    // Counts the boxes whose bar top was actually located. Requiring at least three keeps the
    // check from passing when every bar is skipped.
    int probed = 0;
    for (int id : {1, 3, 6, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}) {
        auto* box =
            control<CParamTextBox1>(valueBoxTable()[static_cast<std::size_t>(id - 1)].outlet);
        const auto bar =
            korvo::controls::ParamTextBoxModel(box->model()).bar(box->getWidth(), box->getHeight());
        const auto frame = box->getBounds();
        const auto low = shot.getPixelAt(frame.getX() + 3, frame.getBottom() - 3);
        // Samples the pixel 3 px in from the bottom-left corner. An empty bar must leave that
        // pixel no more than 10 greener than red. A drawn bar must make it more than 40 greener.
        if (bar.h < 1.0) { // empty: no bar at the bottom
            EXPECT_LT(low.getGreen() - low.getRed(), 10) << box->getComponentID();
            continue;
        }
        EXPECT_GT(low.getGreen() - low.getRed(), 40) << box->getComponentID();
        // A bar within 3 px of either edge is skipped, because probing 2 px above and below its
        // top would then leave the bar or the frame.
        if (bar.h < 3.0 || bar.h > frame.getHeight() - 3.0)
            continue; // too close to an edge to see where it ends
        // For example, with a frame bottom of 100 and a bar of y 0 and h 20, the top is at 80. Row
        // 82 must then be green and row 78 must not.
        const int top = frame.getBottom() - static_cast<int>(bar.y + bar.h);
        const auto inside = shot.getPixelAt(frame.getX() + 3, top + 2);
        const auto above = shot.getPixelAt(frame.getX() + 3, top - 2);
        EXPECT_GT(inside.getGreen() - inside.getRed(), 40) << box->getComponentID();
        EXPECT_LT(above.getGreen() - above.getRed(), 10) << box->getComponentID();
        ++probed;
    }
    EXPECT_GE(probed, 3);

    // Select switch 1 on (its image at the centre), the others only their border.
    const auto centreOf = [&](const char* id) {
        // Reads the snapshot pixel at the centre of the control's bounds in the panel.
        const auto b = control(id)->getBounds();
        return shot.getPixelAt(b.getCentreX(), b.getCentreY());
    };
    const auto blue = korvo::controls::imageNamed("BlueBack");
    // The switch that is on must show the centre pixel of its background image. A switch that is
    // off shows opaque 0xfffafafa at its centre.
    EXPECT_EQ(centreOf("mP1SelSw"), blue.getPixelAt(blue.getWidth() / 2, blue.getHeight() / 2));
    EXPECT_EQ(centreOf("mP2SelSw"), juce::Colour(0xfffafafa));
    EXPECT_EQ(centreOf("mS1Sw"), juce::Colour(0xfffafafa));

    // Solo 2 on: its red face; the mutes of the others orange.
    control<CBgButton1>("mS2Sw")->mouseDown(korvo::test::mouseEventAt(panel(), {}));
    const juce::Image solo = korvo::test::snapshot(panel());
    const auto pixel = [&](const juce::Image& img, const char* id) {
        // Works like centreOf, but reads from whichever snapshot is passed in.
        const auto b = control(id)->getBounds();
        return img.getPixelAt(b.getCentreX(), b.getCentreY());
    };
    const auto red = korvo::controls::imageNamed("SwRedBack");
    const auto orange = korvo::controls::imageNamed("SwOrangeBack");
    EXPECT_EQ(pixel(solo, "mS2Sw"), red.getPixelAt(red.getWidth() / 2, red.getHeight() / 2));
    EXPECT_EQ(pixel(solo, "mM1Sw"),
              orange.getPixelAt(orange.getWidth() / 2, orange.getHeight() / 2));
    // Mute 2 stays plain while solo 2 is on, but mute 1 turns orange.
    EXPECT_EQ(pixel(solo, "mM2Sw"), juce::Colour(0xfffafafa));
}

TEST_F(EditorWindowFixture, OpeningAndRefreshingChangeNothingAndPostOnlyThePartialChange)
{
    // Partials muted before are cleared by the opening, which is all it may change.
    for (auto& p : gVoiceParam[0]->m_partialParam)
        p.m_bMute = 1;
    const std::string before = kitText();
    NotificationLog log({"ChangePartialNum", "PrmUpdate", "PartUpdate", "ShowInst", "ChangeInst",
                         "LoadPrm", "AudioStop"});
    // The log is cleared after the name button so that only the posts made by constructing the
    // controller are compared.
    view().nameButton(0)->onClick();
    log.posts.clear();
    auto t = std::make_unique<ManualAuditionTimer>();
    edit = std::make_unique<InstEditVC>(std::move(t), &engine);
    // Construction alone posts exactly one ChangePartialNum, with the panel as its sender.
    EXPECT_EQ(log.posts, (Posts{{"ChangePartialNum", &panel()}}));
    EXPECT_TRUE(bInstiEditShow);
    edit->viewDidAppear();
    // A PrmUpdate after viewDidAppear adds nothing to the log beyond the test's own post.
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_EQ(log.posts, (Posts{{"ChangePartialNum", &panel()}, {"PrmUpdate", nullptr}}));
    EXPECT_EQ(kitText(), before);
    for (const auto& p : gVoiceParam[0]->m_partialParam)
        EXPECT_EQ(p.m_bMute, 0);
    EXPECT_EQ(edit->windowTitle(), "NO NAME [1]");
    // An empty engine log shows that opening the window sounded nothing.
    EXPECT_TRUE(engine.log.empty());
}

TEST_F(EditorWindowFixture, ChangePartialNumFollowsSelectionSwitchAndReload)
{
    open(0);
    NotificationLog log({"ChangePartialNum"});
    auto press = [&](const char* id) {
        control<CBgButton1>(id)->mouseDown(korvo::test::mouseEventAt(panel(), {}));
    };
    press("mP4SelSw");
    // The selection switches are 1-based, while gCurEditPartialId counts from 0, so mP4SelSw
    // selects index 3.
    EXPECT_EQ(gCurEditPartialId, 3);
    EXPECT_EQ(panel().mParam(), &gVoiceParam[0]->m_partialParam[3]);
    EXPECT_EQ(log.posts, (Posts{{"ChangePartialNum", &panel()}}));
    EXPECT_EQ(control<CBgButton1>("mP4SelSw")->getValue(), 1);
    EXPECT_EQ(control<CBgButton1>("mP1SelSw")->getValue(), 0);
    press("mP4SelSw"); // the same partial again: shown on, nothing posted
    EXPECT_EQ(control<CBgButton1>("mP4SelSw")->getValue(), 1);
    EXPECT_EQ(log.posts.size(), 1u);

    // An instrument switch: the window follows onto the new slot's partial 4.
    view().nameButton(5)->onClick();
    EXPECT_EQ(panel().mParam(), &gVoiceParam[5]->m_partialParam[3]);
    EXPECT_EQ(log.posts.size(), 2u);
    EXPECT_EQ(edit->windowTitle(), "NO NAME [6]");

    // An instrument loaded into the edited slot replaces its record in place: still a new
    // partial for the other windows. A load elsewhere is not.
    const auto folder = scratchFolder("instwin");
    const std::string path = (folder / "Snare.prm").string();
    // The file is saved from slot 1 and loaded into slot 2, which is not the one being edited, so
    // the following PrmUpdate posts nothing.
    ASSERT_TRUE(SaveInstParam(path, 1));
    LoadInstParam(path, 2);
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_EQ(log.posts.size(), 2u);
    // Loading into the edited slot 6 (index 5) makes the next PrmUpdate post ChangePartialNum once
    // and retitle the window. A later PrmUpdate with no new load posts nothing more.
    LoadInstParam(path, 5);
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_EQ(log.posts.size(), 3u);
    EXPECT_EQ(edit->windowTitle(), "Snare [6]");
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_EQ(log.posts.size(), 3u);
    // Cleanup only happens when the earlier ASSERT passed.
    std::filesystem::remove_all(folder);
}

TEST_F(EditorWindowFixture, ControlsWriteTheirFields)
{
    open(0);
    VoiceParam& voice = *gVoiceParam[0];
    // Selecting partial 5 (index 4) shows that the level, offset and X controls ignore the
    // selection, while duty and waveform follow it.
    control<CBgButton1>("mP5SelSw")->mouseDown(korvo::test::mouseEventAt(panel(), {}));
    ASSERT_EQ(gCurEditPartialId, 4);

    // Levels 1..8 and the offset go to their fixed partials whatever is selected.
    const double p3 = voice.m_partialParam[2].m_partialLevel;
    auto* level3 = control<CParamTextBox1>("mP3Level");
    // The level 3 box writes partial index 2, and the stored double equals the box's value
    // exactly.
    korvo::test::drag(*level3, {10, 10}, {{10, 0}});
    EXPECT_NE(voice.m_partialParam[2].m_partialLevel, p3);
    EXPECT_EQ(voice.m_partialParam[2].m_partialLevel, static_cast<double>(level3->getValue()));
    korvo::test::drag(*control<CParamTextBox1>("mDcOffset"), {10, 10}, {{10, 0}});
    EXPECT_GT(voice.m_partialParam[0].m_amdModDCOffset, 0.0);
    EXPECT_EQ(voice.m_partialParam[4].m_amdModDCOffset, 0.0);
    auto* xCombo = control<juce::ComboBox>("mXCombo");
    // sendNotificationSync makes the combo's handler run before the next check. Item 3 maps to
    // AMP_MOD_PARTIAL3 on partial 1 only.
    xCombo->setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(voice.m_partialParam[0].m_ampModSource, AMP_MOD_PARTIAL3);
    EXPECT_EQ(voice.m_partialParam[4].m_ampModSource, AMP_MOD_NONE);
    // The selected partial's own boxes.
    auto* duty = control<CParamTextBox1>("mDutyView");
    korvo::test::drag(*duty, {10, 10}, {{10, 5}});
    EXPECT_EQ(voice.m_partialParam[4].m_duty, static_cast<double>(duty->getValue()));

    // The waveform; the metal button only for Metallic.
    auto* osc = control<juce::ComboBox>("mOscCombo");
    auto* metal = control<juce::Button>("mMetalButtom");
    // Item 5 is Metallic and item 1 is SIN. The metal button is enabled only while the type is
    // Metallic.
    osc->setSelectedItemIndex(5, juce::sendNotificationSync);
    EXPECT_EQ(voice.m_partialParam[4].m_type, Metallic);
    EXPECT_TRUE(metal->isEnabled());
    osc->setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(voice.m_partialParam[4].m_type, SIN);
    EXPECT_FALSE(metal->isEnabled());

    // Bypass boxes; the routing pair always keeps one on.
    auto* vcfThru = control<juce::ToggleButton>("mVcfThruSw");
    vcfThru->setToggleState(!vcfThru->getToggleState(), juce::sendNotificationSync);
    EXPECT_EQ(voice.m_partialParam[4].m_vcfParam.m_bThru, vcfThru->getToggleState());
    auto* parallel = control<juce::ToggleButton>("mBiQuadParallelSw");
    auto* serial = control<juce::ToggleButton>("mBiQuadSeriseSw");
    ASSERT_EQ(voice.m_partialParam[4].m_filterConnection, FC_SERIAL);
    EXPECT_TRUE(serial->getToggleState());
    // Turning off the serial switch while it is on is refused, so it stays on. Turning on parallel
    // switches serial off and stores FC_PARALLEL.
    serial->setToggleState(false, juce::sendNotificationSync); // a click on the one on
    EXPECT_TRUE(serial->getToggleState());
    EXPECT_FALSE(parallel->getToggleState());
    parallel->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(voice.m_partialParam[4].m_filterConnection, FC_PARALLEL);
    EXPECT_FALSE(serial->getToggleState());
    // Another partial shows its own routing; the edits stay where they were made.
    control<CBgButton1>("mP1SelSw")->mouseDown(korvo::test::mouseEventAt(panel(), {}));
    EXPECT_EQ(osc->getSelectedItemIndex(), static_cast<int>(voice.m_partialParam[0].m_type));
    EXPECT_EQ(voice.m_partialParam[4].m_type, SIN);
}

TEST_F(EditorWindowFixture, MutesFollowTheWindowAcrossInstruments)
{
    open(0);
    auto press = [&](const char* id) {
        control<CBgButton1>(id)->mouseDown(korvo::test::mouseEventAt(panel(), {}));
    };
    press("mM3Sw");
    EXPECT_EQ(gVoiceParam[0]->m_partialParam[2].m_bMute, 1);
    press("mS1Sw");
    // While solo 1 is on, the mute switches show the solo state: mute 1 is off and mutes 2 and 3
    // are on. Pressing mute 3 then changes neither the switch nor the field.
    press("mM3Sw"); // during a solo: nothing changes, not even the switch
    EXPECT_EQ(control<CBgButton1>("mM3Sw")->getValue(), 1);
    EXPECT_EQ(control<CBgButton1>("mM1Sw")->getValue(), 0);
    EXPECT_EQ(control<CBgButton1>("mM2Sw")->getValue(), 1);
    // The state goes over to the next instrument; the previous keeps what was written.
    view().nameButton(4)->onClick();
    EXPECT_EQ(gVoiceParam[4]->m_partialParam[0].m_bMute, 0);
    EXPECT_EQ(gVoiceParam[4]->m_partialParam[1].m_bMute, 1);
    EXPECT_EQ(gVoiceParam[0]->m_partialParam[1].m_bMute, 1);
    // When the last solo goes off, the mutes from before the solo are restored onto slot 5:
    // partial 2 unmuted and partial 3 muted.
    press("mS1Sw"); // last solo off: the mutes from before it
    EXPECT_EQ(gVoiceParam[4]->m_partialParam[1].m_bMute, 0);
    EXPECT_EQ(gVoiceParam[4]->m_partialParam[2].m_bMute, 1);
    EXPECT_EQ(gVoiceParam[0]->m_partialParam[1].m_bMute, 1);
    // Closing leaves the mutes.
    edit->viewClose();
    EXPECT_EQ(gVoiceParam[4]->m_partialParam[2].m_bMute, 1);
}

TEST_F(EditorWindowFixture, AuditionFromTheButtonsWithTitles)
{
    open(0);
    auto* play = control<juce::TextButton>("mPlayButton");
    const auto titleGreen = [&] { return hasGreenText(korvo::test::snapshot(*play)); };
    EXPECT_FALSE(titleGreen());
    // After the click, dispatching lets the play start before the checks. The timer period matches
    // the 1200 ms duration shown in the time field.
    play->triggerClick();
    dispatchMessages();
    EXPECT_TRUE(panel().audition().mPlay());
    EXPECT_TRUE(titleGreen());
    EXPECT_EQ(play->getButtonText(), "PLAY");
    EXPECT_EQ(timer->period, 1200);
    // With repeat off, one timer period ends the playback. The log shows recording, one note start
    // and its stop.
    timer->fire(); // repeat off: one period
    EXPECT_FALSE(titleGreen());
    EXPECT_EQ(engine.log, (std::vector<std::string>{"rec", "start 0 127", "stop 0"}));

    // The held button: green while held, no action sent.
    engine.log.clear();
    auto* held = control<PlayDurationButton>("mPlayDurationButton");
    // The held button starts a note on mouse down and stops it on mouse up, with no "rec" entry.
    held->mouseDown(korvo::test::mouseEventAt(*held, {5, 5}));
    EXPECT_TRUE(hasGreenText(korvo::test::snapshot(*held)));
    held->mouseUp(korvo::test::mouseEventAt(*held, {5, 5}));
    EXPECT_FALSE(hasGreenText(korvo::test::snapshot(*held)));
    EXPECT_EQ(engine.log, (std::vector<std::string>{"start 0 127", "stop 0"}));

    // "AudioStop" ends PLAY and the latch.
    engine.log.clear();
    // The repeat switch writes gbRepeatPlay. Play and the duration latch are both started before
    // AudioStop arrives.
    control<juce::ToggleButton>("mRepeatSw")->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(gbRepeatPlay, 1);
    play->triggerClick();
    control<juce::Button>("mDurationButton")->triggerClick();
    dispatchMessages();
    korvo::NotificationCenter::defaultCenter().postNotification("AudioStop", nullptr);
    EXPECT_FALSE(panel().audition().mPlay());
    EXPECT_FALSE(panel().audition().mDuration());
    EXPECT_FALSE(timer->running);
    // AudioStop clears both flags, stops the timer, and sends a single "stopall" as the last
    // engine entry.
    EXPECT_EQ(engine.log.back(), "stopall");
}

TEST_F(EditorWindowFixture, FieldsActOnReturnAndOnAChangedFocusLossOnly)
{
    open(0);
    gbRepeatPlay = 1;
    panel().onPlayButton();
    engine.log.clear();
    auto* time = control<CommitTextField>("mTimeText");
    EXPECT_EQ(time->getText(), "1200");
    // A focus loss with unchanged text must neither restart the note nor start the timer again.
    // The one start counted comes from onPlayButton.
    loseFocus(*time); // as after a click in the main window: the text is unchanged
    EXPECT_TRUE(engine.log.empty());
    EXPECT_EQ(timer->starts, 1);

    time->setText("600", false);
    loseFocus(*time);
    // A changed text committed on focus loss sets gDuration and restarts the repeating note: stop
    // first, then start. A second loss with the same text adds nothing.
    EXPECT_EQ(gDuration, 600);
    EXPECT_EQ(engine.log, (std::vector<std::string>{"stop 0", "start 0 127"}));
    loseFocus(*time);
    EXPECT_EQ(engine.log.size(), 2u);

    typeAndReturn(*time, "499");
    // The duration is clamped to 500..20000. Text that is not a number also ends up as 500.
    EXPECT_EQ(time->getText(), "500");
    typeAndReturn(*time, "30000");
    EXPECT_EQ(time->getText(), "20000");
    typeAndReturn(*time, "abc");
    EXPECT_EQ(time->getText(), "500");
    auto* velocity = control<CommitTextField>("mVelocityText");
    // Velocity is clamped to 1..127, and the clamped value is stored in gVelocity.
    typeAndReturn(*velocity, "0");
    EXPECT_EQ(velocity->getText(), "1");
    typeAndReturn(*velocity, "200");
    EXPECT_EQ(velocity->getText(), "127");
    EXPECT_EQ(gVelocity, 127);

    NotificationLog log({"PrmUpdate"});
    // An unchanged name losing focus posts no PrmUpdate.
    loseFocus(*control<CommitTextField>("mInstName"));
    EXPECT_TRUE(log.posts.empty());
}

TEST_F(EditorWindowFixture, NameIsStoredAsTypedAndTitlesFollow)
{
    open(0);
    NotificationLog log({"PrmUpdate", "PartUpdate"});
    auto* name = control<CommitTextField>("mInstName");
    EXPECT_EQ(name->getText(), "NO NAME");
    typeAndReturn(*name, "Kick");
    // The typed name is stored as a wide string. The window title, the main window's name button,
    // and one PrmUpdate followed by one PartUpdate (both from the panel) follow it.
    EXPECT_EQ(gVoiceParam[0]->m_name, L"Kick");
    EXPECT_EQ(edit->windowTitle(), "Kick [1]");
    EXPECT_EQ(view().nameButton(0)->getButtonText(), "Kick");
    EXPECT_EQ(log.posts, (Posts{{"PrmUpdate", &panel()}, {"PartUpdate", &panel()}}));

    // UTF-8 input is stored as the matching wide characters.
    typeAndReturn(*name, juce::String::fromUTF8("B\xc3\xa4ss, 2/3"));
    EXPECT_EQ(gVoiceParam[0]->m_name, L"B\u00e4ss, 2/3");
    // An empty name is stored as empty. The title then starts with a space, while the name button
    // falls back to "NO NAME".
    typeAndReturn(*name, "");
    EXPECT_EQ(gVoiceParam[0]->m_name, L"");
    EXPECT_EQ(edit->windowTitle(), " [1]");
    EXPECT_EQ(view().nameButton(0)->getButtonText(), "NO NAME");

    // A lone high surrogate is not valid text. After a PrmUpdate, both the field and the title
    // show it as "?".
    gVoiceParam[0]->m_name = std::wstring(1, static_cast<wchar_t>(0xD800));
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_EQ(name->getText(), "?");
    EXPECT_EQ(edit->windowTitle(), "? [1]");
}

TEST_F(EditorWindowFixture, ClosingEndsTheAuditionAndStopsListening)
{
    open(0);
    gbRepeatPlay = 1;
    panel().onPlayButton();
    panel().onDurationButton();
    // Both notes were started on slot 1 (index 0), so the two stops after switching to slot 3
    // still go to slot 1.
    view().nameButton(2)->onClick(); // the notes started on slot 1
    engine.log.clear();
    // A kit load closes the window.
    korvo::NotificationCenter::defaultCenter().postNotification("LoadPrm", nullptr);
    // A LoadPrm post closes the window, clears bInstiEditShow, stops the timer, and stops each of
    // the two running notes.
    EXPECT_TRUE(edit->isClosed());
    EXPECT_FALSE(bInstiEditShow);
    EXPECT_FALSE(timer->running);
    EXPECT_EQ(engine.log, (std::vector<std::string>{"stop 0", "stop 0"}));

    // A closed window no longer follows the main window.
    for (auto& p : gVoiceParam[7]->m_partialParam)
        p.m_bMute = 1;
    NotificationLog log({"ChangePartialNum"});
    view().nameButton(7)->onClick();
    korvo::NotificationCenter::defaultCenter().postNotification("AudioStop", nullptr);
    EXPECT_EQ(gVoiceParam[7]->m_partialParam[0].m_bMute, 1);
    EXPECT_TRUE(log.posts.empty());
    EXPECT_EQ(engine.log.size(), 2u);
}

TEST_F(EditorWindowFixture, AWindowClosedInsideAPostIsDeletedLater)
{
    view().nameButton(0)->onClick();
    // The window is opened through the app's window list, not the fixture's controller, so this
    // test can watch the list itself.
    korvo::app::openEditorWindow(std::make_unique<InstEditVC>(), false);
    ASSERT_EQ(korvo::app::editorWindows().size(), 1u);
    EditorWindow* window = korvo::app::editorWindows().front();
    EXPECT_EQ(window->getName(), "NO NAME [1]");
    korvo::NotificationCenter::defaultCenter().postNotification("LoadPrm", nullptr);
    // LoadPrm hides the window and clears the flag during the post, but the window stays in the
    // list until the queue is drained. Its object therefore outlives the notification delivery
    // that closed it.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(bInstiEditShow);
    EXPECT_EQ(korvo::app::editorWindows().size(), 1u); // still there after the post
    queue.drain();
    EXPECT_TRUE(korvo::app::editorWindows().empty());
    // The next name button opens a new window.
    bool opened = false;
    // Once the window is gone, the name button asks for the "SegueShowInst" segue instead of
    // retargeting a window.
    vc->performSegue = [&](const std::string& id) { opened = id == "SegueShowInst"; };
    view().nameButton(1)->onClick();
    EXPECT_TRUE(opened);
}

TEST_F(EditorWindowFixture, TheEditedSlotSavedFromTheMenuHoldsTheEdits)
{
    AppDelegate menus;
    // The menus must be launched before the window opens, so that the save command is available to
    // the test.
    menus.applicationDidFinishLaunching();
    open(0);
    control<juce::ComboBox>("mOscCombo")->setSelectedItemIndex(1, juce::sendNotificationSync);
    korvo::test::drag(*control<CParamTextBox1>("mP2Level"), {10, 10}, {{10, 0}});
    // The level is read back after the drag, because the saved file must hold exactly the dragged
    // value.
    const double level2 = gVoiceParam[0]->m_partialParam[1].m_partialLevel;
    typeAndReturn(*control<CommitTextField>("mInstName"), "Kick");

    const auto folder = scratchFolder("instsave");
    const std::string path = (folder / "Kick.prm").string();
    // The save panel is scripted to return the path. The proposed file name is built from the
    // typed name plus ".prm".
    dialogs.scriptSavePanel(path);
    menus.onSaveInstParam();
    ASSERT_EQ(dialogs.savePanels().size(), 1u);
    EXPECT_EQ(dialogs.savePanels()[0].proposedName, "Kick.prm");

    // The saved file is read in binary and parsed. It must hold one voice carrying the SIN
    // waveform, partial 2's level and the typed name.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto contents = korvo::file::readInstArchive(text);
    ASSERT_TRUE(contents.readOk);
    ASSERT_EQ(contents.voices.size(), 1u);
    EXPECT_EQ(contents.voices[0]->m_partialParam[0].m_type, SIN);
    EXPECT_EQ(contents.voices[0]->m_partialParam[1].m_partialLevel, level2);
    EXPECT_EQ(contents.voices[0]->m_name, L"Kick");
    // The folder is only removed when none of the earlier ASSERTs failed.
    std::filesystem::remove_all(folder);
}

} // namespace
