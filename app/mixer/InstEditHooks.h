// What the main window reads of the instrument editor before opening it.
#pragma once

// The instrument edit window is open. Set and cleared by that window; while it is set, a
// name button only moves the open window to the new slot.
extern bool bInstiEditShow;
