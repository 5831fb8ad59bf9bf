// The kit of the application: 16 instrument records and per-slot note, level and pan, the
// slot being edited, the engine's sample rate and near-zero value. Main thread writes.
//
// Globals of class type are set up by the first translation unit including this header, so
// static objects of other files (the engine object) may use them from their constructors.
// The plain ones are constant-initialised. None is ever destroyed.
#pragma once

#include <string>
#include <vector>

class VoiceParam;
class NoiseGeneratorParam;

extern int gNumOfVoice;                       // 16 instrument slots
extern std::vector<VoiceParam*>& gVoiceParam; // owns its records, index = slot
extern NoiseGeneratorParam* gNoiseParam;      // legacy noise record
extern int gNoteNo[16];                       // MIDI note of each slot
extern double gInstLevel[16];                 // level of each slot, 0..1
extern double gInstPan[16];                   // pan of each slot, 0..1, 0.5 centre
extern VoiceParam* gpCurEditVoice;            // gVoiceParam[g_curEditInst] or null
extern int g_curEditInst;                     // slot being edited, -1 for none
extern bool gbManualOffsetNote;               // set true by the engine object's construction
extern std::wstring (&g_ptszInst)[16];        // slot codes "BD", "SD", ... written as `type`
extern std::wstring& g_WindowTitile;          // name of the current kit, "NO TITLE"
extern int gSamplerate;                       // 44100, fixed
extern double gNearZero;                      // 1e-05

// The kit part of start-up: default note table, 16 fresh records and gNoiseParam, then the
// built-in instrument in every slot. Drops any kit built before (see ResetKitModel).
void InitKitModel();

// Deletes the records and gNoiseParam and returns every kit global above to its initial
// value (for tests and tools). gbManualOffsetNote is left alone: the engine object owns it.
void ResetKitModel();

namespace korvo::detail {
struct KitGlobalsInit
{
    KitGlobalsInit();
};
// One per translation unit, like std::ios_base::Init: constructs the class-type globals
// before anything defined later in the including file is initialised.
static KitGlobalsInit kitGlobalsInit;
} // namespace korvo::detail
