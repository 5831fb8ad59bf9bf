// The graph library of the envelope graphs: the drawing record of one graph, the
// conversions between samples, seconds, values and view points, the time and value axes
// with their grids, the translucent secondary curve and the point markers.
#pragma once

#include "app/graph/DrawTypes.h"
#include "app/graph/LinePieces.h"
#include "engine/model/ControlPointList.h"

#include <memory>

// The drawing context of one envelope graph, owned by the view that shows it. It owns none
// of the lists it points to.
struct TESSELDRAWENV
{
    char bMode = 0; // 0 frequency graph ("Frequency"), 1 level graph ("Level")
    int lClientX = 0;
    int lClientY = 0;
    char bCapture = 0;
    int lX = 0;
    int lY = 0;
    int m_envID = 0;
    ControlPointList* m_cpList = nullptr;   // the edited list
    ControlPointList** m_cpArray = nullptr; // the lists of the secondary curve, one a partial
    int m_numOfEnv = 0;
    int m_curCpIndex = 0;
    korvo::graph::Rect m_rectGraph; // the plot area
    double m_samplesPerPixel = 0.0;
    double m_minValueY = 1e-5;
    double m_maxValueY = 1000.0;
    double m_yMin = 0.0; // log10 of the value range, refreshed at every draw
    double m_yMax = 0.0;
    double m_xMin = 0.0; // log10 bounds of a logarithmic x axis
    double m_xMax = 0.0;
    char m_bYLog = 0;
    korvo::graph::Rect m_clipRect;
    char m_bShiftKey = 0;
    char m_bControlKey = 0;
    int m_mouseDownSample = 0;
    int m_displayPartialID = 0;
    char m_bDrawAll = 0;
    std::shared_ptr<ControlPoint> m_curCP;
    std::shared_ptr<ControlPoint> m_smallerCP;
    std::shared_ptr<ControlPoint> m_largerCP;
    int m_smallerBPGrid = 0;
    int m_largerBPGrid = 0;
    char m_bDrag = 0;
    int m_yLimit = 0;
};

// Whether the record has a usable layout: a plot at least 1 point wide and high and a
// positive finite scale. Without one, only the view frame is drawn and the mouse does nothing.
bool GraphIsUsable(const TESSELDRAWENV* env);

// Curve pieces cut to the plot and one point beyond each of its sides.
korvo::graph::LinePieces PlotPieces(const TESSELDRAWENV* env, korvo::graph::Path& path);

// Set-up and axes.
void InitGraph(TESSELDRAWENV* env, korvo::graph::Rect frame);
void SetXRangeEnv(TESSELDRAWENV* env, double seconds);
void InitGraph2(TESSELDRAWENV* env, korvo::graph::Rect dirty);
void DrawGraphLinX(TESSELDRAWENV* env);
void DrawGraphLinY(TESSELDRAWENV* env);
void DrawGraphLogY(TESSELDRAWENV* env);
void DrawCPLine(TESSELDRAWENV* env, ControlPointList* list);
void CoordinateTransformation(TESSELDRAWENV* env, const std::shared_ptr<ControlPoint>& cp);
void DrawBPAll(ControlPointList* list);
void DrawBP(const std::shared_ptr<ControlPoint>& cp);
void DrawImageBP(int type, int x, int y);

// Conversions.
int LinSampleToX(TESSELDRAWENV* env, int sample);
int LinTimeToX(TESSELDRAWENV* env, double seconds);
int LinXToSample(TESSELDRAWENV* env, int x);
double LinXToValue(TESSELDRAWENV* env, int x);
int LinValueToY(TESSELDRAWENV* env, double v);
// LinValueToY as a curve vertex: NaN (not drawn) for a non-finite value.
double LinValueToVertexY(TESSELDRAWENV* env, double v);
int LogValueToY(TESSELDRAWENV* env, double v);
double LinYToValue(TESSELDRAWENV* env, int y);
double LogYToValue(TESSELDRAWENV* env, int y);
double LogXToValue(TESSELDRAWENV* env, int x);
int LogValueToX(TESSELDRAWENV* env, double v);
int SampleToPixel(TESSELDRAWENV* env, int sample);
double TimeToSample(double seconds);
double SampleToTime(double samples);
double SampleToSec(int samples);
double MsToSample(double ms);
double SampleToMs(int samples);
double nx(TESSELDRAWENV* env, double a);
double ny(TESSELDRAWENV* env, double a);

// Accessors.
void SetScrollPos(TESSELDRAWENV* env, int pos);
void YMax(TESSELDRAWENV* env, double v);
void YMin(TESSELDRAWENV* env, double v);
void AxisYLog(TESSELDRAWENV* env, char b);
char AxisYLog(TESSELDRAWENV* env);
void SetAxisYLog(TESSELDRAWENV* env);
void SetAxisYLin(TESSELDRAWENV* env);
int GetMerginTop();
int GetMerginBottom();
int GetMerginLeft();
int GetMerginRight();
int GetGridPixels();
