// The wave monitor's drawing: the captured output on the editor's time axis, with its level
// grid and labels, and the pointer read-out, over the monitor's drawing record.
#pragma once

#include "app/graph/DrawTypes.h"
#include "app/graph/TextOutlet.h"

struct TESSELDRAWWAVE
{
    int lClientX = 0;
    int lClientY = 0;
    char bCapture = 0;
    int lX = 0;
    int lY = 0;
    korvo::graph::Size m_size;
    double m_samplesPerPixel = 0.0;
    int m_waveMagXLimit = 0;
    double m_waveMagY = 1.0;
    double m_GridIntervalTime = 0.0; // kept; drawing uses gGridIntervalTime
    korvo::graph::Rect m_rectGraph;
    int m_GraphFontSize = 0;
    korvo::graph::Rect m_rectYscale;
};

// Whether the record has a plot at least 1 point wide and high and a positive finite scale.
bool WaveIsUsable(const TESSELDRAWWAVE* p);

// The monitor's layout for a view of the given size: plot {50, 10, width - 100, height - 20}
// (kept when that is under 1 point), then the scale for `seconds`.
void LayoutWave(TESSELDRAWWAVE* p, int width, int height, double seconds);

void SetXRangeWave(TESSELDRAWWAVE* p, double seconds);
void GridIntervalX(TESSELDRAWWAVE* p);
void DrawGrid(TESSELDRAWWAVE* p);
void DrawLevelGridValue(TESSELDRAWWAVE* p, korvo::graph::Rect rect);
int DrawWave_OnDraw(TESSELDRAWWAVE* p, korvo::graph::Rect rect);
int DrawWave_OnMouseMove(TESSELDRAWWAVE* p, short x, short y, korvo::graph::TextOutlet* info);
int DrawWave_OnLButtonDown(TESSELDRAWWAVE* p, short x, short y);
int DrawWave_OnLButtonUp(TESSELDRAWWAVE* p, short x, short y);

// Set-up, magnification and coordinates the monitor itself does not use.
void Init(TESSELDRAWWAVE* p, korvo::graph::Rect frame);
double MagY(TESSELDRAWWAVE* p);
void MagY(TESSELDRAWWAVE* p, double mag);
void waveZoomInY(TESSELDRAWWAVE* p);
void waveZoomOutY(TESSELDRAWWAVE* p);
int getTimeXpixel(TESSELDRAWWAVE* p, double seconds);
double nx(TESSELDRAWWAVE* p, double a);
double ny(TESSELDRAWWAVE* p, double a);
double lerp(double x0, double y0, double x1, double y1, double x);
