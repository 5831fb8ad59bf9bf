/*
 * Holds the envelope editor's shared state: per-partial pointers to a voice's four control-point
 * lists, the zoom steps and current step, the frequency and amplitude range tables, and the chosen
 * scales. BindEnvelopeLists fills the pointer arrays from a voice. UpdateFreqEnv and UpdateAmpEnv
 * then point a graph at one edited list and at the other kind's array. The remaining helpers turn
 * wheel, scroll and index input into the values the graph uses. Rebinding and activity changes
 * happen under KitLockGuard.
 */
#include "app/editor/envelope/EnvEditModel.h"

#include "app/graph/Saturate.h"
#include "app/graph/TimeView.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"

#include <cmath>

ControlPointList* gPitchEnv[kEnvPartials] = {};
ControlPointList* gVcfEnv[kEnvPartials] = {};
ControlPointList* gOscAmpEnv[kEnvPartials] = {};
ControlPointList* gVCAEnv[kEnvPartials] = {};
ControlPointList* gCpListFreq = nullptr;
ControlPointList* gCpListAmp = nullptr;

// Each entry's first member equals its position, so gCurZoom indexes the table directly. The start
// step 11 has the value 2.
const ZoomStep zoomRB[14] = {{0, 0.0005}, {1, 0.001}, {2, 0.002}, {3, 0.005}, {4, 0.01},
                             {5, 0.02},   {6, 0.05},  {7, 0.1},   {8, 0.2},   {9, 0.5},
                             {10, 1},     {11, 2},    {12, 5},    {13, 10}};
int gCurZoom = 11;

const float freqMaxData[kFreqMaxCount] = {10.0f, 100.0f, 1000.0f, 10000.0f};
const float freqMinData[kFreqMinCount] = {0.01f, 0.1f, 1.0f};
const float ampMaxData[kAmpMaxCount] = {1.0f};
const float ampMinData[kAmpMinCount] = {1e-5f, 1e-4f, 1e-3f, 0.01f, 0.1f, 0.5f};

EnvScaleChoice _freqScale = {1, 0, false};
EnvScaleChoice _ampScale = {0, 0, false};

namespace korvo::editor {

namespace {

// Marks a list with its colour, its envelope kind and its partial index.
void tag(ControlPointList* list, int color, ENV_ID id, int partial)
{
    list->ActiveColor(color);
    list->m_envID = id;
    list->m_partial = static_cast<PARTIAL_ID>(partial);
}

// Shared by both graphs: `edited` of `partial` from the first pair of arrays becomes the
// graph's list, the other array its secondary curve, and only the edited list is active.
void updateEnv(TESSELDRAWENV& graph, int partial, bool first, ControlPointList** firstKind,
               ControlPointList** secondKind, int firstColor, int secondColor)
{
    // An out-of-range partial or an unbound list leaves the graph exactly as it was.
    if (partial < 0 || partial >= kEnvPartials)
        return;
    ControlPointList** edited = first ? firstKind : secondKind;
    ControlPointList* list = edited[partial];
    if (list == nullptr)
        return;
    KitLockGuard guard;
    graph.m_cpList = list;
    list->ActiveColor(first ? firstColor : secondColor);
    // The secondary array is always the other kind: editing pitch shows the VCF lists behind it,
    // and the reverse.
    graph.m_cpArray = first ? secondKind : firstKind;
    // Every list of both kinds is switched off before the edited one is switched on, so exactly
    // one of the sixteen is active afterwards.
    for (int i = 0; i < kEnvPartials; ++i) {
        if (firstKind[i] != nullptr)
            firstKind[i]->Active(false);
        if (secondKind[i] != nullptr)
            secondKind[i]->Active(false);
    }
    list->Active(true);
}

} // namespace

void BindEnvelopeLists(VoiceParam* voice)
{
    KitLockGuard guard;
    for (int i = 0; i < kEnvPartials; ++i) {
        // A null voice clears every pointer, so later graph updates return early instead of
        // touching a released record.
        if (voice == nullptr) {
            gPitchEnv[i] = gVcfEnv[i] = gOscAmpEnv[i] = gVCAEnv[i] = nullptr;
            continue;
        }
        PartialParam& p = voice->m_partialParam[i];
        gPitchEnv[i] = &p.m_pitchEnv.m_controlPoints;
        gVcfEnv[i] = &p.m_vcfParam.m_VCFFcEnv.m_controlPoints;
        gOscAmpEnv[i] = &p.m_oscVcaParam.m_controlPoints;
        gVCAEnv[i] = &p.m_vcaParam.m_envParam.m_controlPoints;
        // Pitch and oscillator-amp lists get the primary colour, VCF and VCA lists the secondary
        // one, matching the colours updateEnv gives the edited list.
        tag(gPitchEnv[i], kEnvColorPrimary, ENV_PITCH, i);
        tag(gVcfEnv[i], kEnvColorSecondary, ENV_VCF, i);
        tag(gOscAmpEnv[i], kEnvColorPrimary, ENV_OSC_VCA, i);
        tag(gVCAEnv[i], kEnvColorSecondary, ENV_VCA, i);
    }
}

void UpdateFreqEnv(TESSELDRAWENV& graph, int partial, bool pitch)
{
    updateEnv(graph, partial, pitch, gPitchEnv, gVcfEnv, kEnvColorPrimary, kEnvColorSecondary);
}

void UpdateAmpEnv(TESSELDRAWENV& graph, int partial, bool oscAmp)
{
    updateEnv(graph, partial, oscAmp, gOscAmpEnv, gVCAEnv, kEnvColorPrimary, kEnvColorSecondary);
}

// An out-of-range index falls back: RangeValue(freqMaxData, kFreqMaxCount, 4, x) returns x, while
// index 2 returns 1000.
double RangeValue(const float* table, int count, int index, double fallback)
{
    if (index < 0 || index >= count)
        return fallback;
    return static_cast<double>(table[index]);
}

bool WheelZoom(double scrollingDeltaY)
{
    // Only the sign of the scaled delta matters, and each event moves one step, clamped to 0..13.
    // For example, delta 0.5 gives 5, which moves step 11 to 12 and sets gRange to 5.
    const int n = korvo::graph::toIntSaturated(scrollingDeltaY * 10.0);
    if (n == 0)
        return false;
    if (n > 0)
        gCurZoom = std::min(gCurZoom + 1, 13);
    else
        gCurZoom = std::max(gCurZoom - 1, 0);
    gRange = zoomRB[gCurZoom].seconds;
    return true;
}

int ScrollLeftPos(int pos, double range)
{
    // Scrolling shifts by range × 2000 and stops at 0. Position 1000 with range 2 would go to
    // -3000, so it becomes 0.
    return std::max(0, korvo::graph::toIntSaturated(pos - range * 2000.0));
}

int ScrollRightPos(int pos, double range)
{
    // The result is clamped at 0 here as well; saturation bounds very large results.
    return std::max(0, korvo::graph::toIntSaturated(pos + range * 2000.0));
}

std::string EnvEditTitle(const std::string& name, int slot, int partial)
{
    // Slot and partial are shown one-based: slot 0, partial 2 gives "name [1:3]".
    return name + " [" + std::to_string(slot + 1) + ":" + std::to_string(partial + 1) + "]";
}

} // namespace korvo::editor
