// The graph views as JUCE components: the glue every graph view shares (mouse events to
// the graph functions, paint through the drawing seam), the envelope graph view, the wave
// monitor and an empty placeholder view.
#pragma once

#include "app/graph/BreakpointEdit.h"
#include "app/graph/DrawWave.h"
#include "app/graph/TextOutlet.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::graph {

// A read-out shown in a JUCE label.
class LabelOutlet final : public TextOutlet
{
public:
    explicit LabelOutlet(juce::Label& label) : m_label(label) {}
    void setStringValue(const std::string& text) override;

private:
    juce::Label& m_label;
};

// Shift and Control as the graph functions take them (bits 17 and 18).
unsigned modifierFlagsFromJuce(const juce::ModifierKeys& keys);

// A flipped graph view: positions relative to the view, truncated to int and then to 16
// bits, go to the press, drag and release functions; a left press or drag that returns
// non-zero repaints. Drags reach the drag function only while the left button is held, and
// a right press (only the right button, not Control-click) goes to the right-press function.
class GraphView : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    virtual int onLButtonDown(short x, short y, unsigned modifierFlags) = 0;
    virtual int onRButtonDown(short x, short y) = 0;
    virtual int onMouseMove(short x, short y) = 0;
    virtual int onLButtonUp(short x, short y) = 0;
    // Draws into the current context; `dirty` is the whole view.
    virtual void onDraw(Rect dirty) = 0;
};

// One envelope graph over its drawing record (not owned): laid out at each size change and
// zoom, drawn as axes, secondary curve and the edited list.
class EnvGraphView : public GraphView
{
public:
    EnvGraphView() = default;
    // The record and the read-out for drags (either may be null).
    void setParam(TESSELDRAWENV* env, TextOutlet* info);
    TESSELDRAWENV* param() const { return m_env; }
    // Lays the graph out for the view's size and the current gRange.
    void update();
    void resized() override { update(); }

protected:
    int onLButtonDown(short x, short y, unsigned modifierFlags) override;
    int onRButtonDown(short x, short y) override;
    int onMouseMove(short x, short y) override;
    int onLButtonUp(short x, short y) override;
    void onDraw(Rect dirty) override;

private:
    TESSELDRAWENV* m_env = nullptr;
    TextOutlet* m_info = nullptr;
};

} // namespace korvo::graph

// The wave monitor: the captured output on the editor's time axis, redrawn every 0.5 s
// while the capture is armed, until the view is destroyed.
class WaveMonitorView : public korvo::graph::GraphView, private juce::Timer
{
public:
    WaveMonitorView() = default;
    ~WaveMonitorView() override;
    // Keeps the record (not owned), sets its magnification and starts the timer.
    void initParam(TESSELDRAWWAVE* p);
    TESSELDRAWWAVE* param() const { return mpParam; }
    void setInfoText(korvo::graph::TextOutlet* info) { infoText = info; }
    // Layout for the view's size and the current gRange.
    void update();
    void resized() override { update(); }
    // What the timer does: a repaint while the capture is armed.
    void onTimer();

protected:
    int onLButtonDown(short x, short y, unsigned modifierFlags) override;
    int onRButtonDown(short, short) override { return 0; }
    int onMouseMove(short x, short y) override;
    int onLButtonUp(short x, short y) override;
    void onDraw(korvo::graph::Rect dirty) override;

private:
    void timerCallback() override { onTimer(); }

    TESSELDRAWWAVE* mpParam = nullptr;
    korvo::graph::TextOutlet* infoText = nullptr;
};

// A view that draws nothing of its own, for layouts.
class CDrawGraph : public juce::Component
{
};
