// Breakpoint editing in an envelope graph: presses and drags turned into edits of the
// graph's active list, and the active curve with its point markers. Each mouse function
// returns non-zero when the view must be redrawn.
#pragma once

#include "app/graph/DrawEnv.h"
#include "app/graph/TextOutlet.h"

#include <memory>

// Modifier flags of a press: Shift and Control.
inline constexpr unsigned kShiftKeyMask = 1u << 17;
inline constexpr unsigned kControlKeyMask = 1u << 18;

// The point and list of the last right press, kept until the next one.
extern std::shared_ptr<ControlPoint> gCP;
extern ControlPointList* gCPList;

int DrawEnv_OnLButtonDown(TESSELDRAWENV* env, short x, short y, unsigned modifierFlags);
int DrawEnv_OnRButtonDown(TESSELDRAWENV* env, short x, short y);
int DrawEnv_OnMouseMove(TESSELDRAWENV* env, short x, short y, korvo::graph::TextOutlet* info);
int DrawEnv_OnLButtonUp(TESSELDRAWENV* env, short x, short y);
int DrawEnv_OnDraw(TESSELDRAWENV* env, korvo::graph::Rect dirty);

bool CanPutCP(TESSELDRAWENV* env, int x);
void SetRelease(TESSELDRAWENV* env);
void ConvertPoints(TESSELDRAWENV* env);
tagPOINT GetPoint(TESSELDRAWENV* env, int index);
void DrawBPs(TESSELDRAWENV* env);
void calcYLimit(TESSELDRAWENV* env);

// Time-grid slots (gBPGrid samples each): of a view x, of a point, and the sample of x's.
int GetGridNo(TESSELDRAWENV* env, int x);
int GetGridNo(const std::shared_ptr<ControlPoint>& cp);
int GetGridSample(TESSELDRAWENV* env, int x);
