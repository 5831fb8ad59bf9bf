/*
 * Defines the shared time view, starting at sample zero.
 */
#include "app/graph/TimeView.h"

int gScrollPos = 0;
double gRange = 2.0;
double gGridIntervalTime = 0.5;
