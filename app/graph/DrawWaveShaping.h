// The wave-shape editor's canvas: the transfer curve's points placed on a w x h pixel canvas
// (value (-1, -1) bottom-left, (1, 1) top-right, y growing downward), edited with the mouse,
// and the spline the engine plays drawn through them.
#pragma once

#include "app/graph/DrawTypes.h"

#include <memory>

class ControlPoint;
class ControlPointList;
class WaveShapingParam;

struct TESSELWAVESHAPING
{
    int lClientX = 0;
    int lClientY = 0;
    char bCapture = 0;
    int lX = 0;
    int lY = 0;
    korvo::graph::Rect m_rectGraph; // the canvas's frame: its width and height are w and h
    ControlPointList* m_cpList = nullptr;
    std::shared_ptr<ControlPoint> curBP;
    char bDrag = 0;
    int indexBP = 0;
    float* xs = nullptr; // the curve samples while one drawing runs
    float* ys = nullptr;
    float xsValue[100] = {};
    float ysValue[100] = {};
    WaveShapingParam* m_param = nullptr;
    char m_bThru = 1;
};

// Binds the curve of partial gCurEditPartialId of gpCurEditVoice, takes the canvas frame,
// writes the canvas size globals from it, and places the points (Init).
void create(TESSELWAVESHAPING* p, korvo::graph::Rect frame);
// Every point's screen position from its values.
void Init(TESSELWAVESHAPING* p);

// Mouse functions: 1 when the canvas must be redrawn (the right press: whether a point was
// hit), 0 for a null record.
int waveShapingDraw_OnLButtonDown(TESSELWAVESHAPING* p, short x, short y);
int waveShapingDraw_OnRButtonDown(TESSELWAVESHAPING* p, short x, short y);
int waveShapingDraw_OnLButtonUp(TESSELWAVESHAPING* p, short x, short y);
int waveShapingDraw_OnMouseMove(TESSELWAVESHAPING* p, short x, short y);
// Keeps a dragged point between its neighbours; whether it moved the point.
bool MoveBP(TESSELWAVESHAPING* p, const std::shared_ptr<ControlPoint>& cp);

// The spline through the points in red (nothing under two distinct pixels).
void drawSpline(TESSELWAVESHAPING* p);
// Clamps the samples to the canvas; a non-finite sample becomes NaN (not drawn).
void SplineLimit(TESSELWAVESHAPING* p);
// The canvas drawing: the outline of `area`, the point markers and the curve.
void WaveShaping_OnDraw(TESSELWAVESHAPING* p, korvo::graph::Rect area);

// The canvas formulas for a w x h canvas.
double WaveShapePixelToValueX(double px, double w);
double WaveShapePixelToValueY(double py, double h);
int WaveShapeValueToPixelX(double x, double w);
int WaveShapeValueToPixelY(double y, double h);
