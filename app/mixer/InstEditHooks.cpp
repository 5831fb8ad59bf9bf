/*
 * Defines the instrument-editor-open flag, false until that window sets it.
 */
#include "app/mixer/InstEditHooks.h"

bool bInstiEditShow = false;
