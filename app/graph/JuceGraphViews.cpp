/*
 * Bridges JUCE components to the graph functions. GraphView turns mouse events into 16-bit view
 * coordinates for virtual handlers, and its paint makes a JUCE-backed context current for one
 * onDraw. EnvGraphView and WaveMonitorView forward those handlers to the envelope and wave
 * functions over records they do not own, laying each record out from the view size and gRange.
 * The wave monitor also polls the capture flag on a timer.
 */
#include "app/graph/JuceGraphViews.h"

#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Saturate.h"
#include "app/graph/TimeView.h"
#include "engine/synth/WaveCapture.h"

namespace korvo::graph {

void LabelOutlet::setStringValue(const std::string& text)
{
    m_label.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
}

unsigned modifierFlagsFromJuce(const juce::ModifierKeys& keys)
{
    unsigned flags = 0;
    if (keys.isShiftDown())
        flags |= kShiftKeyMask;
    if (keys.isCtrlDown())
        flags |= kControlKeyMask;
    return flags;
}

void GraphView::paint(juce::Graphics& g)
{
    // The context and scope live only for this call, so everything onDraw draws reaches g, and the
    // previous current context returns afterwards.
    JuceGraphicsContext context(g);
    ContextScope scope(context);
    setDefaultLineWidth(1.0);
    onDraw(Rect{0, 0, static_cast<double>(getWidth()), static_cast<double>(getHeight())});
}

void GraphView::mouseDown(const juce::MouseEvent& e)
{
    const short x = toViewShort(e.position.x);
    const short y = toViewShort(e.position.y);
    const int result = e.mods.isRightButtonDown()
                           ? onRButtonDown(x, y)
                           : onLButtonDown(x, y, modifierFlagsFromJuce(e.mods));
    // Only a result of exactly 1 repaints, for right presses too.
    if (result == 1)
        repaint();
}

void GraphView::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    if (onMouseMove(toViewShort(e.position.x), toViewShort(e.position.y)) != 0)
        repaint();
}

void GraphView::mouseUp(const juce::MouseEvent& e)
{
    // A release carries the buttons held just before it: a right release is not ours.
    if (e.mods.isRightButtonDown())
        return;
    onLButtonUp(toViewShort(e.position.x), toViewShort(e.position.y));
}

void EnvGraphView::setParam(TESSELDRAWENV* env, TextOutlet* info)
{
    m_env = env;
    m_info = info;
    update();
}

void EnvGraphView::update()
{
    if (m_env == nullptr)
        return;
    // The size goes into the record before InitGraph so the layout uses the view's current pixels.
    m_env->lClientX = getWidth();
    m_env->lClientY = getHeight();
    InitGraph(m_env, {});
    SetXRangeEnv(m_env, gRange);
}

int EnvGraphView::onLButtonDown(short x, short y, unsigned flags)
{
    return DrawEnv_OnLButtonDown(m_env, x, y, flags);
}

int EnvGraphView::onRButtonDown(short x, short y)
{
    return DrawEnv_OnRButtonDown(m_env, x, y);
}

int EnvGraphView::onMouseMove(short x, short y)
{
    return DrawEnv_OnMouseMove(m_env, x, y, m_info);
}

int EnvGraphView::onLButtonUp(short x, short y)
{
    return DrawEnv_OnLButtonUp(m_env, x, y);
}

void EnvGraphView::onDraw(Rect dirty)
{
    if (m_env == nullptr)
        return;
    m_env->lClientX = getWidth();
    m_env->lClientY = getHeight();
    // Each paint repeats the layout with the paint area before the curves are drawn.
    InitGraph(m_env, dirty);
    InitGraph2(m_env, dirty);
    DrawEnv_OnDraw(m_env, dirty);
}

} // namespace korvo::graph

WaveMonitorView::~WaveMonitorView()
{
    // Stops callbacks before the members go, so no timerCallback reaches a view being destroyed.
    stopTimer();
}

void WaveMonitorView::initParam(TESSELDRAWWAVE* p)
{
    mpParam = p;
    if (p != nullptr) {
        p->m_waveMagY = 1.0;
        p->m_waveMagXLimit = 100;
    }
    // The timer runs even with a null record; its repaints then reach onDraw, which returns at
    // once.
    startTimer(500);
    update();
}

void WaveMonitorView::update()
{
    if (mpParam != nullptr)
        LayoutWave(mpParam, getWidth(), getHeight(), gRange);
}

void WaveMonitorView::onTimer()
{
    // Repaints only while capture is armed, so an idle monitor costs one flag read per half
    // second.
    if (gWaveRec.load())
        repaint();
}

int WaveMonitorView::onLButtonDown(short x, short y, unsigned)
{
    return DrawWave_OnLButtonDown(mpParam, x, y);
}

int WaveMonitorView::onMouseMove(short x, short y)
{
    return DrawWave_OnMouseMove(mpParam, x, y, infoText);
}

int WaveMonitorView::onLButtonUp(short x, short y)
{
    return DrawWave_OnLButtonUp(mpParam, x, y);
}

void WaveMonitorView::onDraw(korvo::graph::Rect dirty)
{
    if (mpParam == nullptr)
        return;
    // The layout is refreshed on each paint, so a gRange change made elsewhere shows without a
    // resize.
    update();
    DrawWave_OnDraw(mpParam, dirty);
}
