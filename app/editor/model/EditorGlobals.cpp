/*
 * Starting values of the shared editor state: partial 0, biquad 0, 1200 ms period, velocity 127,
 * repeat off, edit window closed.
 */
#include "app/editor/model/EditorGlobals.h"

bool bInstiEditShow = false;
int gCurEditPartialId = 0;
int gCurEditBiquadID = 0;
int gDuration = 1200;
int gVelocity = 127;
int gbRepeatPlay = 0;
