// The biquad and wave-shape windows offscreen: refreshes, switches and sliders, following
// the other windows and a load, the canvas's mouse events and both windows' drawing.
#include "app/editor/BiQuadEditVC.h"
#include "app/editor/EditorWindow.h"
#include "app/editor/EnvEditVC.h"
#include "app/editor/InstEditorSegues.h"
#include "app/editor/InstMetallicEditVC.h"
#include "app/editor/Inst_NoteNoVC.h"
#include "app/editor/WaveShapeEditVC.h"
#include "app/editor/model/BiquadScales.h"
#include "app/editor/model/InstEditParams.h"
#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/Storyboard.h"
#include "engine/dsp/CubicSpline.h"
#include "engine/file/InstParamFile.h"
#include "engine/file/KitList.h"
#include "engine/synth/SndBiquad.h"
#include "engine/synth/SndWaveShaping.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/editor/EditorWindowFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

class ShapingWindowsTest : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        korvo::app::registerBiquadEditorSegue(false);
        korvo::app::registerWaveShapeEditorSegue(false);
        korvo::app::registerEnvelopeEditorSegue(false);
    }
    void TearDown() override
    {
        korvo::app::destroyEditorWindows();
        gWaveShapingWidth = 265;
        gWaveShapingHeight = 265;
        EditorWindowFixture::TearDown();
    }

    BiquadParam& bq(int slot, int partial, int b)
    {
        auto& pp = gVoiceParam[std::size_t(slot)]->m_partialParam[partial];
        return b == 0 ? pp.m_biquad1 : pp.m_biquad2;
    }

    // The edit window on slot 0, then the window of `segue`.
    template <typename VC> VC& openWindow(const char* segue)
    {
        open(0);
        korvo::app::performSegue(segue);
        auto windows = korvo::app::editorWindows();
        auto* vc = dynamic_cast<VC*>(&windows.back()->controller());
        EXPECT_NE(vc, nullptr);
        return *vc;
    }

    static void clickBox(juce::ToggleButton& b)
    {
        b.setToggleState(!b.getToggleState(), juce::dontSendNotification);
        b.onClick();
    }
    static juce::String text(juce::Label* l) { return l->getText(); }

    // The first lines in which two texts differ, with their line numbers ("" when equal).
    static std::string firstDifferences(const std::string& before, const std::string& after)
    {
        std::istringstream a(before), b(after);
        std::string la, lb, out;
        int shown = 0;
        for (int n = 1; shown < 8 && (std::getline(a, la) ? 1 : 0) + (std::getline(b, lb) ? 1 : 0);
             ++n) {
            if (la != lb) {
                out += std::to_string(n) + ": " + la + " -> " + lb + "\n";
                ++shown;
            }
            la.clear();
            lb.clear();
        }
        return out;
    }
};

// A refresh shows the biquad and stores nothing: each slider stands at its nearest position,
// and the biquad keeps its values until the user moves a slider.
TEST_F(ShapingWindowsTest, BiquadRefreshShowsTheNearestPositionsAndStoresNothing)
{
    bq(0, 0, 0).m_freq = 1000.0;
    bq(0, 0, 0).m_q = 0.7071;
    bq(0, 0, 0).m_gain = 1.0;
    auto& vc = openWindow<BiQuadEditVC>("ShowBiquad");
    auto& v = *vc.mView;
    EXPECT_EQ(vc.windowTitle(), "Biquad Dialog (P1 1)");
    EXPECT_EQ(bq(0, 0, 0).m_freq, 1000.0);
    EXPECT_EQ(bq(0, 0, 0).m_q, 0.7071);
    EXPECT_EQ(bq(0, 0, 0).m_gain, 1.0);
    EXPECT_EQ(v.mFreqSlider()->getValue(), 226);
    EXPECT_EQ(v.mQualitySlider()->getValue(), 61);
    EXPECT_EQ(v.mGainSlider()->getValue(), 50);
    EXPECT_EQ(text(v.mFreqText()), "990.900");
    EXPECT_EQ(text(v.mQualityText()), "0.707");
    EXPECT_EQ(text(v.mGainText()), "0.000");
    EXPECT_TRUE(v.typeBox(BQF_LPF)->getToggleState());

    // Every refresh path: "ChangePartialNum", "ShowInst", "PartUpdate" and update itself.
    auto& center = korvo::NotificationCenter::defaultCenter();
    for (const char* name : {"ChangePartialNum", "ShowInst", "PartUpdate"}) {
        center.postNotification(name, nullptr);
        EXPECT_EQ(bq(0, 0, 0).m_freq, 1000.0) << name;
        EXPECT_EQ(text(v.mFreqText()), "990.900") << name;
    }

    // Values from files that are not positive and finite: position 0, the value kept.
    bq(0, 0, 0).m_freq = std::nan("");
    bq(0, 0, 0).m_q = -1.0;
    bq(0, 0, 0).m_gain = 0.0;
    v.update();
    EXPECT_TRUE(std::isnan(bq(0, 0, 0).m_freq));
    EXPECT_EQ(bq(0, 0, 0).m_q, -1.0);
    EXPECT_EQ(bq(0, 0, 0).m_gain, 0.0);
    EXPECT_EQ(v.mFreqSlider()->getValue(), 0);
    EXPECT_EQ(v.mQualitySlider()->getValue(), 0);
    EXPECT_EQ(v.mGainSlider()->getValue(), 0);
    // Beyond the slider: shown at its end, the stored value kept.
    bq(0, 0, 0).m_freq = 40000.0;
    v.update();
    EXPECT_EQ(v.mFreqSlider()->getValue(), 400);
    EXPECT_EQ(bq(0, 0, 0).m_freq, 40000.0);
}

// The drawing state that the instrument file carries beside the sound: the curve windows tag
// the lists they draw (colour, envelope kind, partial, active) and place the point markers.
std::string withoutDrawingState(const std::string& text)
{
    static const std::regex drawn("<(m_color|m_bActive|m_partial|m_envID|X|Y)>[^<]*</"
                                  "(m_color|m_bActive|m_partial|m_envID|X|Y)>");
    return std::regex_replace(text, drawn, "<$1>drawn</$1>");
}

// Every editor window opened over an instrument whose values lie between the controls' steps,
// every partial looked at in each, then closed: the kit and the saved file are as they were
// (apart from the curve windows' drawing state).
TEST_F(ShapingWindowsTest, LookingThroughEveryEditorWindowStoresNothing)
{
    VoiceParam& voice = *gVoiceParam[0];
    for (int p = 0; p < 8; ++p) {
        for (const ValueBoxSpec& box : valueBoxTable())
            setValueBoxField(voice, p, box.id, valueBoxField(voice, p, box.id) * 1.0037 + 0.0013);
        bq(0, p, 0).m_freq = 1000.0;
        bq(0, p, 0).m_q = 0.7;
        bq(0, p, 0).m_gain = 1.1;
        bq(0, p, 1).m_type = BQF_PEAKING;
        bq(0, p, 1).m_freq = 2000.5;
        bq(0, p, 1).m_q = 3.3;
        bq(0, p, 1).m_gain = 0.9;
        voice.m_partialParam[p].m_metallic.m_freqencyH = 2500.7;
        voice.m_partialParam[p].m_metallic.m_duty = 0.33;
    }
    const auto folder = scratchFolder("lookwin");
    const auto savedFile = [&](const char* subfolder) {
        // The same file name each time: a save names the slot after its file.
        const auto path = folder / subfolder / "Look.prm";
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(SaveInstParam(path.string(), 0));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string fileBefore = savedFile("before");
    const std::string kitBefore = kitText();

    const auto lookThrough = [&](bool curveWindows) {
        open(0);
        std::vector<juce::Component*> views{&panel()};
        korvo::app::performSegue(kSegueShowBiquad);
        auto& biquad =
            dynamic_cast<BiQuadEditVC&>(korvo::app::editorWindows().back()->controller());
        views.push_back(&biquad.view());
        if (curveWindows)
            for (const char* segue : {kSegueShowEnvelope, kSegueShowWaveShape}) {
                korvo::app::performSegue(segue);
                views.push_back(&korvo::app::editorWindows().back()->controller().view());
            }
        InstMetallicEditVC metallic;
        metallic.viewDidAppear();
        Inst_NoteNoVC notes;
        notes.viewDidAppear();
        views.push_back(&metallic.view());
        views.push_back(&notes.view());
        const auto look = [&] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            for (juce::Component* c : views)
                c->createComponentSnapshot(c->getLocalBounds());
        };
        for (int p = 0; p < 8; ++p) {
            panel().setPartialSelectSw(p);
            look();
            for (int b = 0; b < 2; ++b) {
                clickBox(*biquad.mView->mPeriodic12Sw());
                look();
            }
            biquad.mView->mPartialCombo()->setSelectedItemIndex(7 - p, juce::sendNotificationSync);
            look();
        }
        edit->viewClose();
        korvo::app::destroyEditorWindows();
        edit.reset();
    };

    lookThrough(false);
    EXPECT_EQ(firstDifferences(kitBefore, kitText()), "");
    EXPECT_EQ(firstDifferences(fileBefore, savedFile("instrument-biquad-dialogs")), "");

    lookThrough(true);
    EXPECT_EQ(firstDifferences(withoutDrawingState(kitBefore), withoutDrawingState(kitText())), "");
    EXPECT_EQ(firstDifferences(withoutDrawingState(fileBefore),
                               withoutDrawingState(savedFile("every-window"))),
              "");
    std::filesystem::remove_all(folder);
}

TEST_F(ShapingWindowsTest, BiquadSwitchTypesAndSliders)
{
    bq(0, 0, 1).m_type = BQF_HIGHSHELF;
    auto& vc = openWindow<BiQuadEditVC>("ShowBiquad");
    auto& v = *vc.mView;
    clickBox(*v.mPeriodic12Sw());
    EXPECT_EQ(gCurEditBiquadID, 1);
    EXPECT_FALSE(v.mPeriodic11Sw()->getToggleState());
    EXPECT_EQ(v.mParam.m_param, &bq(0, 0, 1));
    EXPECT_EQ(v.mParam.m_param, filterArray[1]);
    EXPECT_EQ(vc.windowTitle(), "Biquad Dialog (P1 2)");
    EXPECT_TRUE(v.typeBox(BQF_HIGHSHELF)->getToggleState());
    EXPECT_EQ(v.typeBox(BQF_HIGHSHELF)->getComponentID(), "mFilterLowShelvingSw");
    // Turning the active one off selects the other.
    clickBox(*v.mPeriodic12Sw());
    EXPECT_EQ(gCurEditBiquadID, 0);
    EXPECT_TRUE(v.mPeriodic11Sw()->getToggleState());
    EXPECT_EQ(v.mParam.m_param, &bq(0, 0, 0));

    // The active type box stays on; another one selects its type.
    clickBox(*v.typeBox(BQF_LPF));
    EXPECT_TRUE(v.typeBox(BQF_LPF)->getToggleState());
    clickBox(*v.typeBox(BQF_LOWSHELF));
    EXPECT_EQ(bq(0, 0, 0).m_type, BQF_LOWSHELF);
    for (int t = 0; t < 7; ++t)
        EXPECT_EQ(v.typeBox(t)->getToggleState(), t == BQF_LOWSHELF) << t;

    // Stored 1000 Hz stands at position 226: a move stores the new position's value.
    v.mFreqSlider()->setValue(227, juce::sendNotificationSync);
    EXPECT_EQ(bq(0, 0, 0).m_freq, korvo::editor::freqAtPosition(227));
    EXPECT_EQ(text(v.mFreqText()), juce::String(korvo::editor::valueText(bq(0, 0, 0).m_freq)));
    v.mFreqSlider()->setValue(226, juce::sendNotificationSync);
    EXPECT_NEAR(bq(0, 0, 0).m_freq, 990.9003915, 1e-6);
    v.mQualitySlider()->setValue(89, juce::sendNotificationSync);
    EXPECT_NEAR(bq(0, 0, 0).m_q, std::pow(10.0, 89 * 0.03 - 2), 1e-12);
    v.mGainSlider()->setValue(65, juce::sendNotificationSync);
    EXPECT_NEAR(bq(0, 0, 0).m_gain, 1.9953, 5e-5);
    EXPECT_EQ(text(v.mGainText()), "6.000");
    EXPECT_EQ(v.mParam.m_posGain, 65);
}

TEST_F(ShapingWindowsTest, BiquadFollowsOtherWindowsAndALoadIntoTheEditedSlot)
{
    bq(0, 2, 1).m_type = BQF_PEAKING;
    bq(0, 2, 1).m_q = 5.0;
    auto& vc = openWindow<BiQuadEditVC>("ShowBiquad");
    auto& v = *vc.mView;
    gCurEditPartialId = 2;
    gCurEditBiquadID = 1;
    korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", nullptr);
    EXPECT_EQ(v.mPartialCombo()->getSelectedItemIndex(), 2);
    EXPECT_TRUE(v.mPeriodic12Sw()->getToggleState());
    EXPECT_EQ(v.mQualitySlider()->getValue(), 89);
    EXPECT_TRUE(v.typeBox(BQF_PEAKING)->getToggleState());
    EXPECT_EQ(vc.windowTitle(), "Biquad Dialog (P3 2)");

    // An instrument loaded into the edited slot: the edit window posts "ChangePartialNum".
    const auto folder = scratchFolder("bqwin");
    const std::string path = (folder / "Other.prm").string();
    bq(3, 2, 1).m_type = BQF_NOTCH;
    bq(3, 2, 1).m_q = 0.1;
    ASSERT_TRUE(SaveInstParam(path, 3));
    LoadInstParam(path, 0);
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    EXPECT_TRUE(v.typeBox(BQF_NOTCH)->getToggleState());
    EXPECT_EQ(v.mQualitySlider()->getValue(), korvo::editor::qPosition(0.1));
    std::filesystem::remove_all(folder);

    // The partial combo chooses this window's partial only.
    v.mPartialCombo()->setSelectedItemIndex(5, juce::sendNotificationSync);
    EXPECT_EQ(vc.windowTitle(), "Biquad Dialog (P6 2)");
    EXPECT_EQ(gCurEditPartialId, 2);
}

// File > Load Instrument... into the edited slot, with and without the instrument window: every
// window left open shows the file's instrument. A kit load closes them all.
TEST_F(ShapingWindowsTest, OpenWindowsShowAnInstrumentLoadedFromTheMenu)
{
    AppDelegate menus;
    menus.applicationDidFinishLaunching();
    const auto folder = scratchFolder("loadwin");
    const std::string path = (folder / "Other.prm").string();

    // Slot 3 saved as the file: partial 1's first biquad differs from slot 0's in every value,
    // and its curve has a point whose marker is not where its value puts it.
    BiquadParam& file = bq(3, 0, 0);
    file.m_type = BQF_HPF;
    file.m_freq = korvo::editor::freqAtPosition(300);
    file.m_q = korvo::editor::qAtPosition(89);
    file.m_gain = korvo::editor::gainAtPosition(70);
    ControlPointList& curve = gVoiceParam[3]->m_partialParam[0].m_waveShaping.m_controlPoints;
    curve.AddPoint(0.2, 0.5, false, false)->point({1, 1});
    ASSERT_TRUE(SaveInstParam(path, 3));
    const int filePoints = curve.Count();

    for (const bool instWindowOpen : {true, false}) {
        SCOPED_TRACE(instWindowOpen ? "instrument window open" : "instrument window closed");
        bq(0, 0, 0) = BiquadParam();
        bq(0, 0, 0).m_type = BQF_LPF;
        bq(0, 0, 0).m_freq = 1000.0;
        gVoiceParam[0]->m_name = L"Old";
        auto& biquad = openWindow<BiQuadEditVC>(kSegueShowBiquad);
        korvo::app::performSegue(kSegueShowWaveShape);
        auto& shape =
            dynamic_cast<WaveShapeEditVC&>(korvo::app::editorWindows().back()->controller());
        korvo::app::performSegue(kSegueShowEnvelope);
        auto& envelope = dynamic_cast<EnvEditVC&>(korvo::app::editorWindows().back()->controller());
        if (!instWindowOpen)
            edit->viewClose();
        ASSERT_EQ(bInstiEditShow, instWindowOpen);
        ASSERT_EQ(biquad.mView->mFreqSlider()->getValue(), 226);

        dialogs.scriptOpenPanel(path);
        menus.onLoadInstParam();
        ASSERT_EQ(bq(0, 0, 0).m_type, BQF_HPF);

        auto& v = *biquad.mView;
        EXPECT_TRUE(v.typeBox(BQF_HPF)->getToggleState());
        EXPECT_FALSE(v.typeBox(BQF_LPF)->getToggleState());
        EXPECT_EQ(v.mFreqSlider()->getValue(), 300);
        EXPECT_EQ(v.mQualitySlider()->getValue(), 89);
        EXPECT_EQ(v.mGainSlider()->getValue(), 70);
        EXPECT_EQ(text(v.mFreqText()), juce::String(korvo::editor::valueText(file.m_freq)));
        EXPECT_EQ(text(v.mQualityText()), juce::String(korvo::editor::valueText(file.m_q)));
        EXPECT_EQ(text(v.mGainText()),
                  juce::String(korvo::editor::valueText(korvo::editor::gainDbAtPosition(70))));
        EXPECT_EQ(bq(0, 0, 0).m_freq, file.m_freq); // shown, not changed

        // The canvas is bound afresh: every marker sits where its value puts it.
        const TESSELWAVESHAPING& canvas = shape.mView->mDrawView()->mParam;
        ASSERT_EQ(canvas.m_cpList->Count(), filePoints);
        for (const auto& cp : canvas.m_cpList->list) {
            EXPECT_EQ(cp->pointX(),
                      WaveShapeValueToPixelX(cp->valueXWS(), canvas.m_rectGraph.width));
            EXPECT_EQ(cp->pointY(),
                      WaveShapeValueToPixelY(cp->valueY(), canvas.m_rectGraph.height));
        }
        EXPECT_EQ(envelope.windowTitle(), "Other [1:1]");

        for (EditorViewController* c :
             std::initializer_list<EditorViewController*>{&biquad, &shape, &envelope})
            EXPECT_FALSE(c->isClosed());
        korvo::app::destroyEditorWindows();
        edit.reset();
        bInstiEditShow = false;
    }

    // A kit load closes the editor windows, whether or not the instrument window is open.
    {
        std::ofstream list(folder / "Kit.allprm", std::ios::binary);
        list << korvo::file::makeKitListLine(1, "Other.prm", 36, 1.0, 0.5);
    }
    for (const bool instWindowOpen : {true, false}) {
        SCOPED_TRACE(instWindowOpen ? "instrument window open" : "instrument window closed");
        openWindow<BiQuadEditVC>(kSegueShowBiquad);
        korvo::app::performSegue(kSegueShowWaveShape);
        korvo::app::performSegue(kSegueShowEnvelope);
        if (!instWindowOpen)
            edit->viewClose();
        dialogs.scriptOpenPanel((folder / "Kit.allprm").string());
        menus.onLoadAllParam();
        for (EditorWindow* w : korvo::app::editorWindows())
            EXPECT_TRUE(w->controller().isClosed()) << w->controller().windowTitle();
        korvo::app::destroyEditorWindows();
        edit.reset();
        bInstiEditShow = false;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ShapingWindowsTest, AClosedWindowNoLongerFollows)
{
    auto& vc = openWindow<BiQuadEditVC>("ShowBiquad");
    vc.window()->close();
    bq(0, 0, 0).m_freq = 1000.0;
    korvo::NotificationCenter::defaultCenter().postNotification("ShowInst", nullptr);
    EXPECT_EQ(bq(0, 0, 0).m_freq, 1000.0);

    // "ChangeInst" closes an open one after its refresh.
    auto& ws = openWindow<WaveShapeEditVC>("ShowWaveShape");
    korvo::NotificationCenter::defaultCenter().postNotification("ChangeInst", nullptr);
    EXPECT_TRUE(ws.isClosed());
}

TEST_F(ShapingWindowsTest, WaveShapeCanvasEventsAndTitle)
{
    gWaveShapingWidth = 100;
    auto& vc = openWindow<WaveShapeEditVC>("ShowWaveShape");
    auto& canvas = *vc.mView->mDrawView();
    auto* field = vc.mView->mAxisView();
    EXPECT_EQ(vc.windowTitle(), "WaveShapeEdit (P1)");
    EXPECT_EQ(field->getText(), "X:0 Y:0");
    EXPECT_EQ(canvas.getWidth(), 265);
    EXPECT_EQ(gWaveShapingWidth, 265);
    EXPECT_EQ(gWaveShapingHeight, 265);
    auto& list = gVoiceParam[0]->m_partialParam[0].m_waveShaping.m_controlPoints;
    ASSERT_EQ(list.Count(), 2);

    using korvo::test::mouseEventAt;
    canvas.mouseDown(mouseEventAt(canvas, {132.7f, 132.2f}));
    EXPECT_EQ(field->getText(), "X:132 Y:132");
    EXPECT_EQ(list.Count(), 3);
    // A right press while the left button is held is refused by the canvas.
    canvas.mouseDown(mouseEventAt(canvas, {132, 132},
                                  juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(list.Count(), 3);
    canvas.mouseDrag(mouseEventAt(canvas, {150, 40}));
    EXPECT_EQ(field->getText(), "X:150 Y:40");
    canvas.mouseUp(mouseEventAt(canvas, {150, 40}));
    EXPECT_EQ(list.list[1]->pointX(), 150);
    EXPECT_EQ(list.list[1]->pointY(), 40);
    korvo::test::rightClick(canvas, {151, 41});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(field->getText(), "X:151 Y:41");

    gCurEditPartialId = 4;
    korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", nullptr);
    EXPECT_EQ(vc.windowTitle(), "WaveShapeEdit (P5)");
    EXPECT_EQ(field->getText(), "X:0 Y:0");
    EXPECT_EQ(vc.mView->mDrawView()->mParam.m_cpList,
              &gVoiceParam[0]->m_partialParam[4].m_waveShaping.m_controlPoints);
}

// Channel distance of a pixel from a colour over white.
int distance(juce::Colour px, const korvo::graph::Colour& c)
{
    const auto want = korvo::graph::toJuceColour(c);
    const auto over = juce::Colours::white.overlaidWith(want);
    return std::max({std::abs(px.getRed() - over.getRed()),
                     std::abs(px.getGreen() - over.getGreen()),
                     std::abs(px.getBlue() - over.getBlue())});
}

// Whether some pixel within `r` of (x, y) is within `tol` of the colour.
bool near(const juce::Image& img, int x, int y, int r, const korvo::graph::Colour& c, int tol)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (distance(img.getPixelAt(x + dx, y + dy), c) <= tol)
                return true;
    return false;
}

TEST_F(ShapingWindowsTest, BiquadPlotImage)
{
    bq(0, 0, 0).m_freq = 1000.0;
    bq(0, 0, 1).m_type = BQF_HPF;
    bq(0, 0, 1).m_freq = 3000.0;
    auto& vc = openWindow<BiQuadEditVC>("ShowBiquad");
    auto& plot = *vc.mView->mDrawView();
    juce::Image img(juce::Image::RGB, plot.getWidth(), plot.getHeight(), true);
    {
        juce::Graphics g(img);
        g.fillAll(juce::Colours::white);
        plot.paintEntireComponent(g, false);
    }
    const double w = plot.getWidth() - 26.5, h = plot.getHeight() - 27.0;
    for (int i = 0; i < 2; ++i) {
        const BiquadParam& b = bq(0, 0, i);
        SndBiquad f;
        f.SetParam(b.m_type, b.m_freq, b.m_q, b.m_gain);
        int checked = 0;
        for (int m = 20; m < w - 20; m += 37) {
            const double fr = std::pow(10.0, 3.0 * m / w + 1.3010299956639813);
            const double y = (100 - (20 * std::log10(f.FreqResponse(fr)) + 80)) * h / 100;
            if (!(y < h - 2))
                continue;
            EXPECT_TRUE(near(img, int(m + 26.5), int(y + 13.5), 1, gBQLineColor[i], 40))
                << i << " at " << m;
            ++checked;
        }
        EXPECT_GT(checked, 5);
    }
    // The 1 kHz grid line fills its pixel column, half a pixel being its centre.
    const float wf = float(w);
    const int x1k = int((std::log10(1000.0f) - 1.30103f) / 3.0f * wf + 26.5f);
    const int grey = img.getPixelAt(x1k, 20).getRed();
    EXPECT_NEAR(grey, 255 * (1 - 0.26), 12);
    EXPECT_EQ(img.getPixelAt(x1k + 1, 20).getRed(), 255);
}

TEST_F(ShapingWindowsTest, WaveShapeCanvasImage)
{
    auto& vc = openWindow<WaveShapeEditVC>("ShowWaveShape");
    auto& canvas = *vc.mView->mDrawView();
    canvas.mouseDown(korvo::test::mouseEventAt(canvas, {80, 100}));
    canvas.mouseUp(korvo::test::mouseEventAt(canvas, {80, 100}));
    const juce::Image img = korvo::test::snapshot(canvas);
    using namespace korvo::graph;
    // The spline in red along the fitted samples.
    const float kx[3] = {0, 80, 265}, ky[3] = {265, 100, 0};
    std::vector<float> xs, ys;
    CubicSpline::FitParametric(kx, ky, 3, 100, xs, ys);
    for (int j = 5; j < 100; j += 10) {
        const int x = std::clamp(int(xs[std::size_t(j)]), 0, 264);
        const int y = std::clamp(int(ys[std::size_t(j)]), 0, 264);
        EXPECT_TRUE(near(img, x, y, 1, palette::redColor, 60)) << j;
    }
    // Markers: green fixed ends (their visible parts), yellow for the added point.
    EXPECT_TRUE(near(img, 1, 263, 1, palette::greenColor, 40));
    EXPECT_TRUE(near(img, 263, 1, 1, palette::greenColor, 40));
    EXPECT_TRUE(near(img, 80, 100, 2, palette::yellowColor, 40));
}

} // namespace
