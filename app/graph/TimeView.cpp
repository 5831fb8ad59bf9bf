#include "app/graph/TimeView.h"

int gScrollPos = 0;
double gRange = 2.0;
double gGridIntervalTime = 0.5;

// Weak: the instrument editor's shared state defines the one in use; this default lets the
// graph library and its tests link without the editor.
__attribute__((weak)) int gCurEditPartialId = 0;
