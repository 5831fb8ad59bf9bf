// The wave-shape window: the transfer curve of the selected partial on a 265 x 265 canvas.
// A click on empty canvas adds a point, a drag moves one, a right click removes one; the
// spline the engine plays is drawn through the points. The canvas size is part of the sound
// (the engine places the points on the same pixel grid), so the canvas does not resize.
#pragma once

#include "app/editor/EditorViewController.h"
#include "app/editor/EditorLookAndFeel.h"
#include "app/graph/DrawWaveShaping.h"
#include "app/graph/JuceGraphViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

class WaveShapeDrawView final : public korvo::graph::GraphView
{
public:
    static constexpr int kSize = 265;

    WaveShapeDrawView();
    // The coordinate field.
    void initParam(juce::Label* field) { mAxisView = field; }
    // Binds the selected partial's curve to the canvas.
    void update();

    TESSELWAVESHAPING mParam;

protected:
    int onLButtonDown(short x, short y, unsigned modifierFlags) override;
    int onRButtonDown(short x, short y) override;
    int onMouseMove(short x, short y) override;
    int onLButtonUp(short x, short y) override;
    void onDraw(korvo::graph::Rect dirty) override;

private:
    // Shows the position, runs the record function, then redraws whatever it returns (0
    // keeps the glue from redrawing twice).
    int onEvent(int (*fn)(TESSELWAVESHAPING*, short, short), short x, short y);

    juce::Label* mAxisView = nullptr;
};

class WaveShapeEditView final : public juce::Component
{
public:
    WaveShapeEditView();
    ~WaveShapeEditView() override;
    void paint(juce::Graphics& g) override;

    void initParam() { m_drawView->initParam(m_axisView.get()); }
    void update();

    std::function<void(const std::string&)> setTitle;

    WaveShapeDrawView* mDrawView() const { return m_drawView.get(); }
    juce::Label* mAxisView() const { return m_axisView.get(); }

private:
    EditorLookAndFeel m_lookAndFeel;
    std::unique_ptr<WaveShapeDrawView> m_drawView;
    std::unique_ptr<juce::Label> m_axisView;
};

class WaveShapeEditVC final : public EditorViewController
{
public:
    WaveShapeEditVC();
    ~WaveShapeEditVC() override;

    juce::Component& view() override { return *mView; }
    void viewDidAppear() override { mView->update(); }
    void changeInst() { mView->update(); }

    std::unique_ptr<WaveShapeEditView> mView;
};

namespace korvo::app {

// Registers "ShowWaveShape": each performance opens a new wave-shape window.
void registerWaveShapeEditorSegue(bool onDesktop = true);

} // namespace korvo::app
