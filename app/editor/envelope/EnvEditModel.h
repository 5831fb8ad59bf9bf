// The envelope window's plain logic and the state it keeps for the whole program run: the
// four envelope lists of each partial of the edited instrument, the edited list of each graph,
// the range tables and last range and scale choices, the wheel's zoom step and the scroll
// arithmetic. Main thread only.
#pragma once

#include "app/graph/DrawEnv.h"

class VoiceParam;

inline constexpr int kEnvPartials = 8;

// Per partial of the edited instrument: pitch, cutoff, oscillator amplitude and amplifier
// envelope lists (not owned).
extern ControlPointList* gPitchEnv[kEnvPartials];
extern ControlPointList* gVcfEnv[kEnvPartials];
extern ControlPointList* gOscAmpEnv[kEnvPartials];
extern ControlPointList* gVCAEnv[kEnvPartials];
// The list edited in the frequency graph and in the level graph.
extern ControlPointList* gCpListFreq;
extern ControlPointList* gCpListAmp;

// A zoom step: the index of its button and the span it shows.
struct ZoomStep
{
    int button;
    double seconds;
};
extern const ZoomStep zoomRB[14];
// The wheel's own step, 11 (2 s) at start.
extern int gCurZoom;

// The values offered by the range combos.
inline constexpr int kFreqMaxCount = 4;
inline constexpr int kFreqMinCount = 3;
inline constexpr int kAmpMaxCount = 1;
inline constexpr int kAmpMinCount = 6;
extern const float freqMaxData[kFreqMaxCount];
extern const float freqMinData[kFreqMinCount];
extern const float ampMaxData[kAmpMaxCount];
extern const float ampMinData[kAmpMinCount];

// A graph's last range and scale choice.
struct EnvScaleChoice
{
    int maxIndex;
    int minIndex;
    bool linear;
};
extern EnvScaleChoice _freqScale; // {1, 0, false}
extern EnvScaleChoice _ampScale;  // {0, 0, false}

// Colours of the lists (0x00BBGGRR): pitch and oscillator amplitude, cutoff and amplifier.
inline constexpr int kEnvColorPrimary = 250 | (128 << 8) | (114 << 16);
inline constexpr int kEnvColorSecondary = 0 | (191 << 8) | (255 << 16);

namespace korvo::editor {

// Points the four arrays at the envelope lists of each partial of `voice` and tags each list
// with its colour, envelope id and partial (under the kit lock). A null voice unbinds.
void BindEnvelopeLists(VoiceParam* voice);

// Makes the pitch (or cutoff) list of `partial` the frequency graph's edited list with the
// other kind as its secondary curve, and marks only that list active among the pitch and
// cutoff lists. Nothing happens for a partial out of range or unbound lists.
void UpdateFreqEnv(TESSELDRAWENV& graph, int partial, bool pitch);
// The same for the oscillator amplitude (or amplifier) list of the level graph.
void UpdateAmpEnv(TESSELDRAWENV& graph, int partial, bool oscAmp);

// The table entry at `index` widened to double, or `fallback` for an index outside it.
double RangeValue(const float* table, int count, int index, double fallback);

// One wheel event: moves gCurZoom one step towards the delta's sign (int(delta * 10), in
// scrolling units) within 0..13 and sets gRange. False when the step is 0 (nothing changes).
bool WheelZoom(double scrollingDeltaY);

// The scroll buttons: one step is gRange * 2000 samples; never below sample 0.
int ScrollLeftPos(int pos, double range);
int ScrollRightPos(int pos, double range);

// The window title: "<name> [<slot + 1>:<partial + 1>]".
std::string EnvEditTitle(const std::string& name, int slot, int partial);

} // namespace korvo::editor
