/*
 * Holds the kit's shared state: the voice records, the noise record, per-instrument note, level,
 * pan and code tables, the sample rate and the edit selection. The vector, code strings and title
 * live in unions that are constant-initialised, and KitGlobalsInit constructs their contents on
 * first use. This lets the references that expose them bind before any dynamic initialiser runs.
 * InitKitModel resets everything and allocates fresh default records, and ResetKitModel frees the
 * records and restores the scalar defaults.
 */
#include "engine/model/KitGlobals.h"

#include "engine/model/DefaultVoiceParam.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/VoiceParam.h"

#include <new>

namespace {

// Storage whose own initialisation is a constant one (it runs before any dynamic
// initialisation); the value inside is constructed explicitly by constructKitGlobals().
template <class T> union LateInit {
    // The constexpr constructor only activates none, so the storage is initialised at compile time
    // and never holds an unconstructed value during dynamic initialisation.
    constexpr LateInit() : none() {}
    // The empty destructor means the constructed value is never destroyed at exit.
    ~LateInit() {}
    char none;
    T value;
};

LateInit<std::vector<VoiceParam*>> sVoiceParam;
LateInit<std::wstring[16]> sInstCodes;
LateInit<std::wstring> sWindowTitle;

const wchar_t* const kInstCodes[16] = {L"BD", L"SD", L"LT", L"MT", L"HT", L"RS", L"CP", L"CB",
                                       L"CY", L"OH", L"CH", L"LC", L"MC", L"HC", L"CL", L"MA"};
const wchar_t* const kNoTitle = L"NO TITLE";

bool constructKitGlobals()
{
    new (&sVoiceParam.value) std::vector<VoiceParam*>();
    for (int i = 0; i < 16; ++i)
        new (&sInstCodes.value[i]) std::wstring(kInstCodes[i]);
    new (&sWindowTitle.value) std::wstring(kNoTitle);
    return true;
}

} // namespace

korvo::detail::KitGlobalsInit::KitGlobalsInit()
{
    // A function-local static runs constructKitGlobals only once, however many KitGlobalsInit
    // objects exist, and C++ makes that first run thread-safe.
    static const bool constructed = constructKitGlobals();
    (void)constructed;
}

int gNumOfVoice = 16;
// The reference binds to the storage's address, which is fixed, so it is valid even before
// construction; it may only be used after KitGlobalsInit has run.
std::vector<VoiceParam*>& gVoiceParam = sVoiceParam.value;
NoiseGeneratorParam* gNoiseParam = nullptr;
int gNoteNo[16] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52};
double gInstLevel[16] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                         1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
double gInstPan[16] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,
                       0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
VoiceParam* gpCurEditVoice = nullptr;
int g_curEditInst = -1;
bool gbManualOffsetNote = false;
std::wstring (&g_ptszInst)[16] = sInstCodes.value;
std::wstring& g_WindowTitile = sWindowTitle.value;
int gSamplerate = 44100;
double gNearZero = 1e-05;

void ResetKitModel()
{
    // The records are owned through raw pointers, so each is deleted before the vector is cleared.
    for (VoiceParam* v : gVoiceParam)
        delete v;
    gVoiceParam.clear();
    delete gNoiseParam;
    gNoiseParam = nullptr;
    gNumOfVoice = 16;
    SetDefaultNoteNo();
    for (int i = 0; i < 16; ++i) {
        gInstLevel[i] = 1.0;
        gInstPan[i] = 0.5;
        g_ptszInst[i] = kInstCodes[i];
    }
    gpCurEditVoice = nullptr;
    g_curEditInst = -1;
    g_WindowTitile = kNoTitle;
    gSamplerate = 44100;
    gNearZero = 1e-05;
}

void InitKitModel()
{
    ResetKitModel();
    SetDefaultNoteNo();
    // Records are allocated before SetDefaultVoiceParam, which dereferences gVoiceParam[i] for
    // each slot up to gNumOfVoice.
    for (int i = 0; i < gNumOfVoice; ++i)
        gVoiceParam.push_back(new VoiceParam());
    gNoiseParam = new NoiseGeneratorParam();
    SetDefaultVoiceParam();
}
