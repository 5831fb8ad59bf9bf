// Root of the plug-in's parameter model: the change notifier, the 16 instruments, the
// master level, the model lock and the links to the engine and the settings.
#pragma once

#include "plugin/processor/ModelLock.h"
#include "plugin/processor/ParamFileUtil.h"
#include "plugin/processor/ParameterInst.h"
#include "plugin/processor/ParamterNotify.h"

#include <juce_data_structures/juce_data_structures.h>

namespace korvo::plg {

class SndDrum;

class KorvoParameter
{
public:
    static constexpr int numInsts = 16;

    // Level-knob position 0..100 to dB: -100 (shown "-Inf"), then -90 .. -60 in 10 dB
    // steps, 1 dB steps to -24, 0.5 dB steps to -6, 0.25 dB steps to 0.
    static const float prmKnobToDb[101];

    KorvoParameter();
    KorvoParameter(const KorvoParameter&) = delete;
    KorvoParameter& operator=(const KorvoParameter&) = delete;
    ~KorvoParameter();

    // Compare first; post chg_kit when stored.
    bool setLevel(float v);
    bool setCurrentPartial(int v);

    // The lowest instrument index playing `note`, or -1. Lock-free (note path).
    int GetInstNumFromNoteNum(int note) const;

    ParamterNotify* mNotify;            // owned; outlives the instruments
    float mLevel = 1.0f;                // master level: saved and restored only
    ParameterInst* mInst[numInsts];     // owned
    SndDrum* mDrum = nullptr;           // not owned; set by the processor
    ParamFileUtil* mFileUtil = nullptr; // owned; set by the processor
    int mCurrentPartial = 0;
    juce::ApplicationProperties mProperties; // options set by the processor

    // Guards the point lists and records against the copies the engine takes when a note
    // starts. Writers (editors, state read, import) lock it exclusively; the audio thread
    // only try-locks it shared. Instrument level and pan, partial pans, note numbers, the
    // note-off switches and the notifier's code are atomics and need no lock.
    mutable ModelLock mLock;
};

} // namespace korvo::plg
