// The scrolling envelope plot shared by the amplitude, frequency and pitch editors: axis
// scales, tick tables, frame and grid, labels, point marks, curves, the hit test, and the
// mouse editing of points that the editors' nested graphs use.
#pragma once

#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParamEnvelope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvo::plg {

class DrawEnvGraph : public juce::Component
{
public:
    struct Tick
    {
        float pos;   // column or row
        float label; // ms or value; kNoLabel for an unlabelled value tick
    };
    static constexpr float kNoLabel = -10000.0f;
    static constexpr float kTotalTime = 10000.0f;

    DrawEnvGraph() = default;
    ~DrawEnvGraph() override;

    // Copies an editor's scale into the graph (the graph refresh), then update().
    void refresh(float ymax, float ymin, int timeIndex, bool logAxis,
                 const juce::Viewport& viewport);
    void update();
    void drawTics(juce::Graphics& g);
    void drawLabel(juce::Graphics& g, juce::Rectangle<int> area, bool valueAxis);
    // The caller holds the model lock (shared) while these read the points.
    void drawMark(juce::Graphics& g, juce::Colour colour, ParamEnvelope* env);
    void drawLine(juce::Graphics& g, juce::Colour colour, ParamEnvelope* env);
    int getValueIndexFromPos(juce::Point<float> p, ParamEnvelope* env);

    // Geometry (single precision, as the plot computes it).
    juce::Rectangle<int> plotFrame() const;
    float bottom() const;
    float columnOf(float t) const;
    float rowOf(float v) const; // by the current axis
    float linearRowOf(float v) const;
    float logRowOf(float v) const;
    bool isVisibleColumn(float col) const;
    float timeOfColumn(float mx) const;
    float valueOfRow(float my) const;
    // The inverse of valueOfRow: the full-height mapping, bottom at top + h.
    float fullHeightRowOf(float v) const;

    int unitKind = 0; // 0 pitch ratio, 1 frequency, 2 level
    float ymax = 0.0f;
    float ymin = -100.0f;
    float totalTime = kTotalTime;
    float span = 200.0f;
    bool log = false;
    juce::Rectangle<int> graphBounds;
    juce::Rectangle<int> visibleArea;
    juce::Array<Tick> timeTicks;
    juce::Array<Tick> valueTicks;

protected:
    // The mouse editing of Algorithms shared by the nested graphs of the three editors.
    struct Curve
    {
        ParamEnvelope* env = nullptr;
        bool shown = false;
    };
    struct EditRules
    {
        KorvoParameter* model = nullptr;
        std::vector<Curve> pressOrder; // curves hit-tested by a press, in order
        ParamEnvelope* hoverCurve = nullptr;
        ParamEnvelope* addTarget = nullptr;
        bool refuseNearPoint = false; // frequency and pitch: no add within 10 columns
        float addCap = 0.0f;          // an added value is at most this
    };

    void editMouseMove(const juce::MouseEvent& e, const EditRules& rules);
    void editMouseDown(const juce::MouseEvent& e, const EditRules& rules);
    void editMouseDrag(const juce::MouseEvent& e, const EditRules& rules);
    void editMouseUp();

    ParamEnvelope* selectedEnv = nullptr;
    int selectedIndex = -1;

private:
    int tenthOfColumn(int col) const;
    void drawBentSegment(juce::Graphics& g, double x0, double y0, double x1, double y1);
};

} // namespace korvo::plg
