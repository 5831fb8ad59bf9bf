// The envelope window offscreen: what a first opening shows, the switches, ranges, zoom,
// scrolling, partial choice, undo and redo, closing, what outlives a window, and its drawing.
#include "app/editor/EditorWindow.h"
#include "app/editor/EnvEditVC.h"
#include "app/editor/InstEditorSegues.h"
#include "app/editor/envelope/EnvEditModel.h"
#include "app/graph/TimeView.h"
#include "app/shell/Storyboard.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/editor/EditorWindowFixture.h"

#include <cmath>

namespace {

using Posts = std::vector<std::pair<std::string, void*>>;

class EnvEditWindowTest : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        _freqScale = {1, 0, false};
        _ampScale = {0, 0, false};
        gCurZoom = 11;
        gScrollPos = 0;
        gRange = 2.0;
        korvo::app::registerEnvelopeEditorSegue(false);
    }

    void TearDown() override
    {
        env.reset();
        korvo::app::destroyEditorWindows();
        gScrollPos = 0;
        gCurZoom = 11;
        EditorWindowFixture::TearDown();
    }

    // The instrument window on `slot`, then an envelope window opened and shown.
    EnvEditVC& openEnv(int slot = 0)
    {
        open(slot);
        env = std::make_unique<EnvEditVC>();
        env->viewDidAppear();
        return *env;
    }

    EnvEditView& ev() { return *env->mView; }

    template <typename T = juce::Component> T* ctl(const juce::String& id)
    {
        return dynamic_cast<T*>(find(ev(), id));
    }

    // A click as JUCE delivers it: the state flips first for a self-toggling switch.
    void click(const juce::String& id)
    {
        auto* b = ctl<juce::Button>(id);
        ASSERT_NE(b, nullptr) << id;
        b->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    void choose(const juce::String& id, int index)
    {
        ctl<juce::ComboBox>(id)->setSelectedItemIndex(index, juce::sendNotificationSync);
    }

    bool on(const juce::String& id) { return ctl<juce::Button>(id)->getToggleState(); }
    bool enabled(const juce::String& id) { return ctl<juce::Button>(id)->isEnabled(); }

    // The zoom step whose button is on (-1 for none, -2 for more than one).
    int zoomButtonOn()
    {
        int found = -1;
        for (int i = 0; i < 14; ++i)
            if (ev().mScaleBtnTbl[i]->getToggleState())
                found = found == -1 ? i : -2;
        return found;
    }

    PartialParam& partial(int slot, int i) { return gVoiceParam[slot]->m_partialParam[i]; }

    std::unique_ptr<EnvEditVC> env;
};

TEST_F(EnvEditWindowTest, FirstOpeningShowsTheDefaultsAndPostsNothing)
{
    open(0);
    NotificationLog log({"ChangePartialNum"});
    env = std::make_unique<EnvEditVC>();
    env->viewDidAppear();
    EXPECT_TRUE(log.posts.empty());

    const TESSELDRAWENV& f = ev().mFreqParam;
    EXPECT_EQ(f.m_minValueY, static_cast<double>(0.01f));
    EXPECT_EQ(f.m_maxValueY, 100.0);
    EXPECT_EQ(f.m_bYLog, 1);
    EXPECT_EQ(f.m_cpList, &partial(0, 0).m_pitchEnv.m_controlPoints);
    EXPECT_EQ(f.m_cpArray, gVcfEnv);
    const TESSELDRAWENV& a = ev().mAmpParam;
    EXPECT_EQ(a.m_minValueY, static_cast<double>(1e-5f));
    EXPECT_EQ(a.m_maxValueY, 1.0);
    EXPECT_EQ(a.m_bYLog, 1);
    EXPECT_EQ(a.m_cpList, &partial(0, 0).m_vcaParam.m_envParam.m_controlPoints);
    EXPECT_EQ(a.m_cpArray, gOscAmpEnv);

    EXPECT_TRUE(on("mFreqLogSw"));
    EXPECT_FALSE(on("mFreqLinSw"));
    EXPECT_TRUE(on("mAmpLogSw"));
    EXPECT_FALSE(on("mAmpLinSw"));
    EXPECT_TRUE(on("mPitchSw"));
    EXPECT_FALSE(on("mVcfCutoffSw"));
    EXPECT_FALSE(on("mOscAmpSw"));
    EXPECT_TRUE(on("mVcaSw"));
    EXPECT_EQ(gRange, 2.0);
    EXPECT_EQ(zoomButtonOn(), 11);
    EXPECT_TRUE(on("mWaveScale2sSw"));
    for (const char* id : {"mFreqInfo", "mAmpInfo", "mWaveInfo"})
        EXPECT_EQ(ctl<juce::Label>(id)->getText(), "?") << id;
    for (const char* id : {"mPitchUndoSw", "mPitchRedoSw", "mAmpUndoSw", "mAmpRedoSw"})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(ctl<juce::ComboBox>("mDisplayPartialCombo")->getNumItems(), 8);
    EXPECT_EQ(ctl<juce::ComboBox>("mFreqMaxCombo")->getNumItems(), 4);
    EXPECT_EQ(ctl<juce::ComboBox>("mFreqMinCombo")->getNumItems(), 3);
    EXPECT_EQ(ctl<juce::ComboBox>("mAmpMaxCombo")->getNumItems(), 1);
    EXPECT_EQ(ctl<juce::ComboBox>("mAmpMinCombo")->getNumItems(), 6);
    EXPECT_EQ(env->windowTitle(), "NO NAME [1:1]");

    // Refreshes select the combos from code: still nothing posted.
    korvo::NotificationCenter::defaultCenter().postNotification("PartUpdate", nullptr);
    env->viewWillAppear();
    EXPECT_TRUE(log.posts.empty());
}

TEST_F(EnvEditWindowTest, SwitchPairsChooseTheEditedList)
{
    openEnv();
    click("mPitchSw"); // off: the cutoff is edited, the pitch the secondary curve
    EXPECT_FALSE(on("mPitchSw"));
    EXPECT_TRUE(on("mVcfCutoffSw"));
    EXPECT_EQ(ev().mFreqParam.m_cpList, &partial(0, 0).m_vcfParam.m_VCFFcEnv.m_controlPoints);
    EXPECT_EQ(ev().mFreqParam.m_cpArray, gPitchEnv);
    EXPECT_TRUE(partial(0, 0).m_vcfParam.m_VCFFcEnv.m_controlPoints.Active());
    EXPECT_FALSE(partial(0, 0).m_pitchEnv.m_controlPoints.Active());
    click("mPitchSw"); // on again
    EXPECT_FALSE(on("mVcfCutoffSw"));
    EXPECT_EQ(ev().mFreqParam.m_cpList, &partial(0, 0).m_pitchEnv.m_controlPoints);
    EXPECT_EQ(ev().mFreqParam.m_cpArray, gVcfEnv);

    click("mOscAmpSw"); // on: the oscillator amplitude edited
    EXPECT_FALSE(on("mVcaSw"));
    EXPECT_EQ(ev().mAmpParam.m_cpList, &partial(0, 0).m_oscVcaParam.m_controlPoints);
    EXPECT_EQ(ev().mAmpParam.m_cpArray, gVCAEnv);
    click("mVcaSw");
    EXPECT_FALSE(on("mOscAmpSw"));
    EXPECT_EQ(ev().mAmpParam.m_cpList, &partial(0, 0).m_vcaParam.m_envParam.m_controlPoints);
}

TEST_F(EnvEditWindowTest, RangesComeFromTheWidenedTables)
{
    openEnv();
    auto& f = ev().mFreqParam;
    korvo::test::snapshot(*ev().mFreqView); // a draw refreshes the log bounds
    // log10(0.01f) lies just below -2: 1.0 sits a hair under the middle and truncates a
    // pixel lower than with 0.01 itself.
    const double h = f.m_rectGraph.height;
    EXPECT_EQ(LogValueToY(&f, 1.0), static_cast<int>(30 + h - h / 2) - 1);

    choose("mFreqMaxCombo", 3);
    choose("mFreqMinCombo", 2);
    EXPECT_EQ(f.m_maxValueY, 10000.0);
    EXPECT_EQ(f.m_minValueY, 1.0);
    EXPECT_EQ(_freqScale.maxIndex, 3);
    EXPECT_EQ(_freqScale.minIndex, 2);

    choose("mAmpMinCombo", 5);
    auto& a = ev().mAmpParam;
    EXPECT_EQ(a.m_minValueY, 0.5);
    EXPECT_EQ(_ampScale.minIndex, 5);
    korvo::test::snapshot(*ev().mAmpView);
    EXPECT_EQ(a.m_yMin, std::log10(0.5));
    EXPECT_EQ(LogValueToY(&a, 0.5), static_cast<int>(30 + a.m_rectGraph.height));
    EXPECT_EQ(LogValueToY(&a, 1.0), 30);

    // No selection: nothing indexed, nothing changed.
    ctl<juce::ComboBox>("mAmpMinCombo")->setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(a.m_minValueY, 0.5);
    EXPECT_EQ(_ampScale.minIndex, 5);
    ctl<juce::ComboBox>("mDisplayPartialCombo")->setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(gCurEditPartialId, 0);

    click("mAmpLinSw");
    EXPECT_EQ(a.m_bYLog, 0);
    EXPECT_TRUE(_ampScale.linear);
    EXPECT_FALSE(on("mAmpLogSw"));
    click("mAmpLogSw");
    EXPECT_EQ(a.m_bYLog, 1);
    EXPECT_FALSE(on("mAmpLinSw"));
}

TEST_F(EnvEditWindowTest, ZoomButtonsAndTheWheelKeepTheirOwnSteps)
{
    openEnv();
    const float notch = 50.0f / 256.0f;
    click("mWaveScale10msSw");
    EXPECT_EQ(gRange, 0.01);
    EXPECT_EQ(zoomButtonOn(), 4);
    EXPECT_EQ(gCurZoom, 11); // the buttons leave the wheel's step alone
    const double sppAt10ms = ev().mFreqParam.m_samplesPerPixel;
    EXPECT_NEAR(sppAt10ms, 441.0 / ev().mFreqParam.m_rectGraph.width, 1e-9);

    // A wheel over a graph reaches the window: one step up from the wheel's own step.
    korvo::test::wheel(*ev().mFreqView, notch);
    EXPECT_EQ(gRange, 5.0);
    EXPECT_EQ(zoomButtonOn(), 12);
    EXPECT_NEAR(ev().mAmpParam.m_samplesPerPixel, 5 * 44100.0 / ev().mAmpParam.m_rectGraph.width,
                1e-9);
    EXPECT_NEAR(ev().mWaveParam.m_samplesPerPixel, 5 * 44100.0 / ev().mWaveParam.m_rectGraph.width,
                1e-9);
    korvo::test::wheel(*ev().mWaveMonitor, 40 * notch); // one step whatever its size
    EXPECT_EQ(gRange, 10.0);
    korvo::test::wheel(ev(), notch);
    EXPECT_EQ(gRange, 10.0);
    EXPECT_EQ(zoomButtonOn(), 13);
    korvo::test::wheel(ev(), 0.001f); // int(delta * 10) is 0
    EXPECT_EQ(gRange, 10.0);
    for (int i = 0; i < 15; ++i)
        korvo::test::wheel(*ev().mAmpView, -notch);
    EXPECT_EQ(gRange, 0.0005);
    EXPECT_EQ(zoomButtonOn(), 0);
}

TEST_F(EnvEditWindowTest, ScrollingStepsByTheSpanAndStopsAtZero)
{
    openEnv();
    click("mScrollRightSw");
    EXPECT_EQ(gScrollPos, 4000);
    click("mScrollRightSw");
    EXPECT_EQ(gScrollPos, 8000);
    click("mScrollLeftSw");
    click("mScrollLeftSw");
    click("mScrollLeftSw");
    EXPECT_EQ(gScrollPos, 0);
    auto* scroll = ctl<juce::Slider>("mScroll");
    EXPECT_EQ(scroll->getMaximum(), 882000.0);
    scroll->setValue(123456, juce::sendNotificationSync);
    EXPECT_EQ(gScrollPos, 123456);
}

TEST_F(EnvEditWindowTest, PartialChoiceRetitlesAndTheOtherWindowsFollow)
{
    openEnv();
    NotificationLog log({"ChangePartialNum"});
    choose("mDisplayPartialCombo", 3);
    EXPECT_EQ(gCurEditPartialId, 3);
    EXPECT_EQ(log.posts, (Posts{{"ChangePartialNum", &ev()}}));
    EXPECT_EQ(env->windowTitle(), "NO NAME [1:4]");
    EXPECT_EQ(ev().mFreqParam.m_cpList, &partial(0, 3).m_pitchEnv.m_controlPoints);
    EXPECT_EQ(ev().mAmpParam.m_cpList, &partial(0, 3).m_vcaParam.m_envParam.m_controlPoints);
    EXPECT_EQ(panel().mParam(), &partial(0, 3)); // the edit window followed

    // The edit window's partial buttons move this window too.
    control<CBgButton1>("mP6SelSw")->mouseDown(korvo::test::mouseEventAt(panel(), {}));
    EXPECT_EQ(ctl<juce::ComboBox>("mDisplayPartialCombo")->getSelectedItemIndex(), 5);
    EXPECT_EQ(env->windowTitle(), "NO NAME [1:6]");
    EXPECT_EQ(ev().mFreqParam.m_cpList, &partial(0, 5).m_pitchEnv.m_controlPoints);

    // A renamed instrument retitles the window.
    control<CommitTextField>("mInstName")->setText("Kick", false);
    control<CommitTextField>("mInstName")->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(env->windowTitle(), "Kick [1:6]");

    // A cleared name shows as empty here as in the edit window; only a name that is not
    // text shows as "NO NAME".
    control<CommitTextField>("mInstName")->setText("", false);
    control<CommitTextField>("mInstName")->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(gVoiceParam[0]->m_name.empty());
    EXPECT_EQ(env->windowTitle(), " [1:6]");
    EXPECT_EQ(edit->windowTitle(), " [1]");
    gVoiceParam[0]->m_name = std::wstring(1, static_cast<wchar_t>(0xD800));
    korvo::NotificationCenter::defaultCenter().postNotification("PartUpdate", nullptr);
    EXPECT_EQ(env->windowTitle(), "NO NAME [1:6]");
}

TEST_F(EnvEditWindowTest, UndoAndRedoFollowOnlyThePointNotifications)
{
    openEnv();
    auto& view = *ev().mAmpView;
    ControlPointList& list = partial(0, 0).m_vcaParam.m_envParam.m_controlPoints;
    const int before = list.Count();
    // A press on the level graph inside the plot, between points, adds one.
    const auto& r = ev().mAmpParam.m_rectGraph;
    const juce::Point<float> at{static_cast<float>(r.x + r.width * 0.25),
                                static_cast<float>(r.y + r.height * 0.5)};
    view.mouseDown(korvo::test::mouseEventAt(view, at));
    view.mouseUp(korvo::test::mouseEventAt(view, at));
    ASSERT_EQ(list.Count(), before + 1);
    EXPECT_TRUE(enabled("mAmpUndoSw"));
    EXPECT_FALSE(enabled("mAmpRedoSw"));
    EXPECT_FALSE(enabled("mPitchUndoSw"));

    click("mAmpUndoSw");
    EXPECT_EQ(list.Count(), before);
    EXPECT_EQ(enabled("mAmpUndoSw"), !list.IsUndoEmpty());
    EXPECT_TRUE(enabled("mAmpRedoSw"));
    click("mAmpRedoSw");
    EXPECT_EQ(list.Count(), before + 1);
    EXPECT_TRUE(enabled("mAmpUndoSw"));
    EXPECT_FALSE(enabled("mAmpRedoSw"));

    // Switching the edited list does not refresh them; showing the window disables them.
    click("mOscAmpSw");
    EXPECT_TRUE(enabled("mAmpUndoSw"));
    env->viewWillAppear();
    EXPECT_FALSE(enabled("mAmpUndoSw"));
}

TEST_F(EnvEditWindowTest, RefreshesThenClosesOnASlotSwitchAndClosesOnALoad)
{
    open(0);
    // The edit window's four envelope buttons show and each opens a window.
    for (const char* id : {"mPitchEnvSw", "mOscAmpEnvSw", "mVcfEnvSw", "mVcaEnvSw"}) {
        auto* button = control<juce::Button>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        button->onClick();
    }
    ASSERT_EQ(korvo::app::editorWindows().size(), 4u);
    korvo::app::destroyEditorWindows();
    korvo::app::performSegue(kSegueShowEnvelope);
    ASSERT_EQ(korvo::app::editorWindows().size(), 1u);
    EditorWindow* window = korvo::app::editorWindows().back();
    auto& controller = dynamic_cast<EnvEditVC&>(window->controller());
    EXPECT_EQ(window->getName(), "NO NAME [1:1]");
    NotificationLog log({"PartUpdate"});
    view().nameButton(4)->onClick();
    EXPECT_EQ(controller.windowTitle(), "NO NAME [5:1]"); // refreshed on PartUpdate first
    EXPECT_EQ(controller.mView->mFreqParam.m_cpList, &partial(4, 0).m_pitchEnv.m_controlPoints);
    EXPECT_TRUE(controller.isClosed());
    EXPECT_FALSE(window->isVisible());
    queue.drain();
    EXPECT_TRUE(korvo::app::editorWindows().empty());

    korvo::app::performSegue(kSegueShowEnvelope);
    korvo::app::performSegue(kSegueShowEnvelope); // every press opens a new window
    ASSERT_EQ(korvo::app::editorWindows().size(), 2u);
    korvo::NotificationCenter::defaultCenter().postNotification("LoadPrm", nullptr);
    queue.drain();
    EXPECT_TRUE(korvo::app::editorWindows().empty());
}

TEST_F(EnvEditWindowTest, ScalesScrollAndWheelOutliveTheWindowTheZoomDoesNot)
{
    openEnv();
    click("mFreqLinSw");
    choose("mAmpMinCombo", 2);
    click("mScrollRightSw");
    korvo::test::wheel(ev(), -50.0f / 256.0f);
    EXPECT_EQ(gRange, 1.0);
    env.reset();

    env = std::make_unique<EnvEditVC>();
    env->viewDidAppear();
    EXPECT_EQ(gRange, 2.0);
    EXPECT_EQ(zoomButtonOn(), 11);
    EXPECT_EQ(ev().mFreqParam.m_bYLog, 0);
    EXPECT_FALSE(on("mFreqLogSw"));
    EXPECT_TRUE(on("mFreqLinSw"));
    EXPECT_TRUE(on("mAmpLogSw"));
    EXPECT_EQ(ev().mAmpParam.m_minValueY, static_cast<double>(1e-3f));
    EXPECT_EQ(ctl<juce::ComboBox>("mAmpMinCombo")->getSelectedItemIndex(), 2);
    EXPECT_EQ(gScrollPos, 4000);
    EXPECT_EQ(ctl<juce::Slider>("mScroll")->getValue(), 4000.0);
    korvo::test::wheel(ev(), 50.0f / 256.0f); // from the wheel's step 10, not from 2 s
    EXPECT_EQ(gRange, 2.0);
}

} // namespace

namespace {

juce::Image renderView(juce::Component& c)
{
    juce::Image image(juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

// A pixel of the window's image at a position of one of its child views.
juce::Colour at(const juce::Image& image, juce::Component& child, double x, double y)
{
    return image.getPixelAt(child.getX() + static_cast<int>(x), child.getY() + static_cast<int>(y));
}

bool isAmplifierBlue(juce::Colour c)
{
    return c.getRed() < 40 && std::abs(c.getGreen() - 191) < 30 && c.getBlue() > 230;
}

TEST_F(EnvEditWindowTest, SnapshotOfTheBuiltInInstrument)
{
    openEnv();
    EnvEditView& w = ev();
    juce::Image image = renderView(w);
    TESSELDRAWENV& f = w.mFreqParam;
    TESSELDRAWENV& a = w.mAmpParam;
    const juce::Colour background = image.getPixelAt(5, 5);
    // The amplifier curve, the level graph's edited list, falls straight on the log axis from
    // 1 to 1e-5 over 2 s in its own colour, 2 pixels wide: the coverage summed down a column
    // is 2 / cos of its slope.
    const double slope = (LogValueToY(&a, 1e-5) - LogValueToY(&a, 1.0)) / a.m_rectGraph.width;
    for (double t : {0.3, 0.9, 1.6}) {
        const int x = LinSampleToX(&a, static_cast<int>(t * 44100)) + 1;
        const int y = LogValueToY(&a, std::pow(10.0, -2.5 * t));
        double coverage = 0;
        juce::Colour strongest = background;
        for (int dy = -4; dy <= 4; ++dy) {
            const juce::Colour c = at(image, *w.mAmpView, x, y + dy);
            if (c.getBlue() > c.getRed() + 10) // tinted by the curve, not a grey grid line
                coverage += (background.getRed() - c.getRed()) / double(background.getRed());
            if (c.getRed() < strongest.getRed())
                strongest = c;
        }
        EXPECT_NEAR(coverage, 2.0 * std::sqrt(1 + slope * slope), 0.25) << t;
        EXPECT_TRUE(isAmplifierBlue(strongest)) << t << " " << strongest.toDisplayString(false);
    }

    // Green markers on the fixed points: the pitch point and the amplifier's first and last.
    const struct
    {
        juce::Component* view;
        int x;
        int y;
    } fixed[] = {
        {w.mFreqView.get(), LinSampleToX(&f, 0) + 1, LogValueToY(&f, 1.0)},
        {w.mAmpView.get(), LinSampleToX(&a, 0) + 1, LogValueToY(&a, 1.0)},
        {w.mAmpView.get(), LinSampleToX(&a, 88200) - 1, LogValueToY(&a, 1e-5)},
    };
    for (const auto& p : fixed) {
        const juce::Colour c = at(image, *p.view, p.x, p.y);
        EXPECT_EQ(c.getGreen(), 255) << p.x << "," << p.y;
        EXPECT_LT(c.getRed(), 100) << p.x << "," << p.y;
    }

    // The cutoff list as the secondary curve: at 0.3 s it passes 100 * 10^-0.6, straight on the log
    // axis; two passes at alpha 0.25 of (0, 191, 255) over the plot where it covers.
    {
        const int x = LinSampleToX(&f, 13230) + 1;
        const double y = LogValueToY(&f, 100 * std::pow(10.0, -0.6));
        double reddest = 255;
        for (int dy = -2; dy <= 2; ++dy)
            reddest = std::min<double>(reddest, at(image, *w.mFreqView, x, y + dy).getRed());
        // The line lies across two rows, about half of it in each.
        EXPECT_NEAR(reddest, background.getRed() * std::pow(1 - 0.25 * 0.5, 2), 14);
        EXPECT_GE(at(image, *w.mFreqView, x, y).getBlue(), background.getBlue());
    }

    // Grid columns every 0.5 s on both graphs and the monitor, darker than their neighbours.
    for (int k = 1; k <= 3; ++k) {
        const int x = LinSampleToX(&a, 22050 * k);
        const int y = static_cast<int>(a.m_rectGraph.y + a.m_rectGraph.height) - 5;
        EXPECT_LT(at(image, *w.mAmpView, x, y).getRed(),
                  at(image, *w.mAmpView, x + 2, y).getRed() - 30)
            << k;
    }
    const TESSELDRAWWAVE& m = w.mWaveParam;
    const double monitorMid = static_cast<int>(m.m_rectGraph.height * 0.5 + m.m_rectGraph.y);
    for (int k = 1; k <= 3; ++k) {
        const int x = static_cast<int>(22050 * k / m.m_samplesPerPixel + m.m_rectGraph.x);
        EXPECT_LT(at(image, *w.mWaveMonitor, x, monitorMid - 7).getRed(),
                  at(image, *w.mWaveMonitor, x + 2, monitorMid - 7).getRed() - 30)
            << k;
    }
    // The monitor's frame and level grid: the left edge and the zero line.
    EXPECT_LT(at(image, *w.mWaveMonitor, m.m_rectGraph.x, monitorMid + 20).getRed(),
              background.getRed() - 30);
    EXPECT_LT(at(image, *w.mWaveMonitor, m.m_rectGraph.x + 33, monitorMid).getRed(),
              background.getRed() - 30);

    // A capture: the waveform's columns span their samples' extents.
    FreeWaveBuffer();
    const juce::Image noBuffer = renderView(w);
    AllocWaveBuffer();
    for (int j = 0; j < gWaveLength; ++j)
        gWave[j].store(0.8 * std::sin(2 * M_PI * 3 * j / 44100.0));
    const juce::Image withWave = renderView(w);
    const double spp = m.m_samplesPerPixel;
    const double half = m.m_rectGraph.height / 2;
    for (int i : {7, 40, 111, 260}) {
        double mn = 2, mx = -2;
        for (int j = static_cast<int>(i * spp); j < (i + 2) * spp; ++j) {
            mn = std::min(mn, gWave[j].load());
            mx = std::max(mx, gWave[j].load());
        }
        int first = -1, last = -1;
        for (int y = static_cast<int>(m.m_rectGraph.y) + 2;
             y < m.m_rectGraph.y + m.m_rectGraph.height - 2; ++y) {
            const auto p = at(withWave, *w.mWaveMonitor, m.m_rectGraph.x + i, y);
            const auto q = at(noBuffer, *w.mWaveMonitor, m.m_rectGraph.x + i, y);
            if (std::abs(p.getRed() - q.getRed()) > 30) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        ASSERT_GE(first, 0) << i;
        EXPECT_NEAR(first, (1 - mx) * half + m.m_rectGraph.y, 2.0) << i;
        EXPECT_NEAR(last, (1 - mn) * half + m.m_rectGraph.y, 2.0) << i;
    }
    FreeWaveBuffer();
}

} // namespace
