// An instrument as its voices play it: a copy of the slot's record and the transfer curves
// fitted from that copy. Built once and shared by every voice of the slot that starts while
// the record stays the same, so a note start neither copies the record's breakpoint lists
// nor fits a spline; an edit of the record is picked up by the next note start.
#pragma once

#include "engine/model/VoiceParam.h"
#include "engine/synth/SndEnv.h"
#include "engine/synth/SndPartial.h"
#include "engine/synth/SndWaveShaping.h"

#include <memory>

struct PlayedInstrument
{
    PlayedInstrument() = default;
    PlayedInstrument(const PlayedInstrument&) = delete;
    PlayedInstrument& operator=(const PlayedInstrument&) = delete;

    VoiceParam param;
    // Fitted on the canvas size of the moment for every sounding partial whose curve is
    // switched in; the others stay empty.
    SndWaveShaping curves[VoiceParam::NumOfPartial];
    // For every sounding partial its four envelopes (pitch, oscillator amplitude, cutoff,
    // output amplitude) started on this copy's lists: the voices' envelopes start like them
    // (SndEnv::StartLike). Those of the other partials stay unbound.
    SndEnv started[VoiceParam::NumOfPartial][SndPartial::kEnvelopes];
};

// The caller holds the kit lock. The slot's instrument as a voice started now plays it: the
// copy an earlier note of the slot took, while the record and the curve canvas are what they
// were then, else a new copy. Null for a slot without a record.
std::shared_ptr<const PlayedInstrument> PlayedInstrumentOf(int slot);

// Whether a voice plays a copy of `a` as it plays a copy of `b`: every value the record's
// assignment takes is the same, bit for bit, except the points' positions on the editors'
// screens, which the engine never reads, and the values of a partial without waveform in
// both, which no voice hears.
bool SameSound(const VoiceParam& a, const VoiceParam& b);
