/*
 * Builds the wave-shape window. A fixed-size canvas binds the selected partial's curve through
 * create, passes mouse events to the waveShapingDraw functions that edit mParam, and draws through
 * WaveShaping_OnDraw. A label shows the last pointer position; initParam hands that label to the
 * canvas, which shows no coordinates until then. The view controller relays the title and rebinds
 * on "ShowInst", "ChangePartialNum" and "PartUpdate". It closes on "LoadPrm" and "ChangeInst".
 */
#include "app/editor/WaveShapeEditVC.h"

#include "app/editor/EditorWindow.h"
#include "app/editor/InstEditorSegues.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/graph/DrawBiquad.h"
#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"
#include "app/shell/Storyboard.h"
#include "engine/model/KitGlobals.h"
#include "platform/api/NotificationCenter.h"

#include <algorithm>

WaveShapeDrawView::WaveShapeDrawView()
{
    setComponentID("mDrawView");
    // Sized before any binding: the binding writes this size into the canvas globals.
    setSize(kSize, kSize);
}

void WaveShapeDrawView::update()
{
    // Each rebind resets the coordinate text to the origin.
    if (mAxisView != nullptr)
        mAxisView->setText("X:0 Y:0", juce::dontSendNotification);
    const auto f = getBounds();
    // The bounds are in the parent's coordinates. Once the edit view has placed the canvas, they
    // are (14, 14, 265, 265).
    create(&mParam, korvo::graph::Rect{double(f.getX()), double(f.getY()), double(f.getWidth()),
                                       double(f.getHeight())});
    repaint();
}

int WaveShapeDrawView::onEvent(int (*fn)(TESSELWAVESHAPING*, short, short), short x, short y)
{
    if (mAxisView != nullptr)
        mAxisView->setText("X:" + juce::String(x) + " Y:" + juce::String(y),
                           juce::dontSendNotification);
    // The edit function's result is dropped; the canvas repaints itself whatever the function did.
    fn(&mParam, x, y);
    repaint();
    return 0;
}

int WaveShapeDrawView::onLButtonDown(short x, short y, unsigned)
{
    return onEvent(waveShapingDraw_OnLButtonDown, x, y);
}

int WaveShapeDrawView::onRButtonDown(short x, short y)
{
    return onEvent(waveShapingDraw_OnRButtonDown, x, y);
}

int WaveShapeDrawView::onMouseMove(short x, short y)
{
    return onEvent(waveShapingDraw_OnMouseMove, x, y);
}

int WaveShapeDrawView::onLButtonUp(short x, short y)
{
    return onEvent(waveShapingDraw_OnLButtonUp, x, y);
}

void WaveShapeDrawView::onDraw(korvo::graph::Rect dirty)
{
    WaveShaping_OnDraw(&mParam, dirty);
}

WaveShapeEditView::WaveShapeEditView()
{
    setLookAndFeel(&m_lookAndFeel);
    // The canvas gets a 14-pixel margin on each side, giving 293 wide, and 50 extra pixels in
    // height (315 in all) leave room for the coordinate label.
    setSize(WaveShapeDrawView::kSize + 28, WaveShapeDrawView::kSize + 50);
    m_drawView = std::make_unique<WaveShapeDrawView>();
    m_drawView->setTopLeftPosition(14, 14);
    addAndMakeVisible(m_drawView.get());
    m_axisView = std::make_unique<juce::Label>("mAxisView", "");
    m_axisView->setComponentID("mAxisView");
    // The label sits 6 pixels below the canvas bottom: 265 + 20 = 285.
    m_axisView->setBounds(14, WaveShapeDrawView::kSize + 20, 160, 22);
    addAndMakeVisible(m_axisView.get());
}

WaveShapeEditView::~WaveShapeEditView()
{
    // Detaches the member look-and-feel before the members are destroyed, so the component no
    // longer refers to it.
    setLookAndFeel(nullptr);
}

void WaveShapeEditView::paint(juce::Graphics& g)
{
    g.fillAll(korvo::graph::toJuceColour(korvo::graph::palette::windowBackgroundColor));
}

void WaveShapeEditView::update()
{
    m_drawView->update();
    // With no title handler set, only the canvas rebinds. The partial id is clamped to 0..7 before
    // it indexes gPartialName.
    if (setTitle)
        setTitle("WaveShapeEdit (" +
                 std::string(gPartialName[std::clamp(gCurEditPartialId, 0, 7)]) + ")");
}

WaveShapeEditVC::WaveShapeEditVC()
{
    mView = std::make_unique<WaveShapeEditView>();
    // The handler is set before the first update, so the partial's name reaches the window title.
    mView->setTitle = [this](const std::string& t) { setWindowTitle(t); };
    setWindowTitle("WaveShapeEdit");
    // This only connects the coordinate label; the first binding comes with viewDidAppear.
    mView->initParam();

    auto& center = korvo::NotificationCenter::defaultCenter();
    // "PartUpdate": an instrument loaded into the edited slot is bound afresh, whether or not
    // the instrument window is open to pass the change on.
    for (const char* name : {"ShowInst", "ChangePartialNum", "PartUpdate"})
        center.addObserver(this, name, nullptr,
                           [this](const korvo::Notification&) { changeInst(); });
    // A kit load or an instrument switch closes the window instead of rebinding it.
    for (const char* name : {"LoadPrm", "ChangeInst"})
        center.addObserver(this, name, nullptr,
                           [this](const korvo::Notification&) { viewClose(); });
}

WaveShapeEditVC::~WaveShapeEditVC() = default;

namespace korvo::app {

void registerWaveShapeEditorSegue(bool onDesktop)
{
    registerSegue(kSegueShowWaveShape, [onDesktop] {
        // No window opens while no voice is being edited; onDesktop is passed on unchanged.
        if (gpCurEditVoice != nullptr)
            openEditorWindow(std::make_unique<WaveShapeEditVC>(), onDesktop);
    });
}

} // namespace korvo::app
