// State shared by the instrument-editor windows and the main window: which window is open,
// the partial and biquad they work on, and the audition settings. Main thread only.
#pragma once

// The instrument edit window is open; while it is set, a name button only moves the open
// window to the new slot.
extern bool bInstiEditShow;
// The partial 0..7 every instrument-editor window shows.
extern int gCurEditPartialId;
// The biquad 0 or 1 of that partial the biquad window shows.
extern int gCurEditBiquadID;
// Audition period in milliseconds (500..20000), velocity (1..127) and repeat switch.
extern int gDuration;
extern int gVelocity;
extern int gbRepeatPlay;
