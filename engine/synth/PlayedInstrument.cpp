/*
 * Caches, for each slot, the instrument copy its voices play. PlayedInstrumentOf compares the
 * cached copy with the live record and with the wave-shaping canvas size. On any difference, Build
 * copies the record, starts the envelopes of each sounding partial and fits each switched-in
 * transfer curve. Voices hold the result through a shared_ptr, so a rebuild leaves earlier voices
 * on their old copy.
 */
#include "engine/synth/PlayedInstrument.h"

#include "engine/model/KitGlobals.h"

#include <cstring>
#include <vector>

namespace {

// Bit for bit: -0.0 and 0.0 differ (a division may tell them apart), a NaN equals itself.
bool Same(double a, double b)
{
    // Compared as bytes: with ==, -0.0 would match 0.0 and a NaN would never match itself, forcing
    // a rebuild on every note.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameList(const ControlPointList& a, const ControlPointList& b)
{
    // The list-level fields come first, then the length; a length mismatch ends the check before
    // any point is read.
    if (a.m_bActive != b.m_bActive || a.m_envID != b.m_envID || a.list.size() != b.list.size())
        return false;
    for (size_t i = 0; i < a.list.size(); ++i) {
        const ControlPoint* p = a.list[i].get();
        const ControlPoint* q = b.list[i].get();
        // The assignment leaves a missing point out: such a list is never the same.
        if (p == nullptr || q == nullptr)
            return false;
        // Flags, sample positions and segment marks compare with ==; the coordinates go through
        // Same, so an x of 0.0 against -0.0 counts as a change.
        if (p->bFixedX != q->bFixedX || p->bFixedY != q->bFixedY || p->m_sample != q->m_sample ||
            p->m_relSample != q->m_relSample || !Same(p->m_x, q->m_x) || !Same(p->m_y, q->m_y) ||
            p->Sustain != q->Sustain || p->AttackArea != q->AttackArea || p->Release != q->Release)
            return false;
    }
    return true;
}

bool SameEnv(const EnvParam& a, const EnvParam& b)
{
    return Same(a.m_envDepth, b.m_envDepth) && SameList(a.m_controlPoints, b.m_controlPoints);
}

bool SameBiquad(const BiquadParam& a, const BiquadParam& b)
{
    return a.m_type == b.m_type && Same(a.m_fs, b.m_fs) && Same(a.m_freq, b.m_freq) &&
           Same(a.m_gain, b.m_gain) && Same(a.m_q, b.m_q) && a.m_bThru == b.m_bThru;
}

bool SamePartial(const PartialParam& a, const PartialParam& b)
{
    // Of a partial without waveform a voice reads only partial 0's modulation source and
    // offset (every partial's are compared): the rest is not heard while it stays so.
    if (a.m_type == NOP && b.m_type == NOP)
        return Same(a.m_amdModDCOffset, b.m_amdModDCOffset) && a.m_ampModSource == b.m_ampModSource;
    const MetallicParam& ma = a.m_metallic;
    const MetallicParam& mb = b.m_metallic;
    const VCFParam& fa = a.m_vcfParam;
    const VCFParam& fb = b.m_vcfParam;
    // The metallic m_bThru is left out because the assignment does not copy it; m_bMute is
    // included because it is copied.
    return a.gNoteNo == b.gNoteNo && Same(a.m_detune, b.m_detune) && a.m_type == b.m_type &&
           a.m_metallicNo == b.m_metallicNo && Same(a.m_duty, b.m_duty) &&
           Same(a.m_InitPhase, b.m_InitPhase) && Same(ma.m_freqencyH, mb.m_freqencyH) &&
           Same(ma.m_freqencyL, mb.m_freqencyL) && ma.m_num == mb.m_num &&
           Same(ma.m_duty, mb.m_duty) && ma.m_bKorvoSet == mb.m_bKorvoSet &&
           SameEnv(a.m_pitchEnv, b.m_pitchEnv) && SameEnv(a.m_oscVcaParam, b.m_oscVcaParam) &&
           Same(a.m_waveShaping.m_level, b.m_waveShaping.m_level) &&
           a.m_waveShaping.m_bThru == b.m_waveShaping.m_bThru &&
           SameList(a.m_waveShaping.m_controlPoints, b.m_waveShaping.m_controlPoints) &&
           a.m_filterConnection == b.m_filterConnection &&
           Same(a.m_biquadLevel1, b.m_biquadLevel1) && Same(a.m_biquadLevel2, b.m_biquadLevel2) &&
           SameBiquad(a.m_biquad1, b.m_biquad1) && SameBiquad(a.m_biquad2, b.m_biquad2) &&
           Same(fa.m_fc, fb.m_fc) && fa.m_fs == fb.m_fs && Same(fa.m_resonance, fb.m_resonance) &&
           fa.m_bThru == fb.m_bThru && Same(fa.m_offsetFreq, fb.m_offsetFreq) &&
           SameEnv(fa.m_VCFFcEnv, fb.m_VCFFcEnv) && Same(fa.m_velocityDepth, fb.m_velocityDepth) &&
           SameEnv(a.m_vcaParam.m_envParam, b.m_vcaParam.m_envParam) &&
           Same(a.m_partialLevel, b.m_partialLevel) &&
           Same(a.m_amdModDCOffset, b.m_amdModDCOffset) && a.m_ampModSource == b.m_ampModSource &&
           a.m_bMute == b.m_bMute;
}

// What an instrument was built from besides the record.
struct Played
{
    std::shared_ptr<PlayedInstrument> instrument;
    int canvasWidth = 0;
    int canvasHeight = 0;
};

// One entry per slot; read and written under the kit lock only.
std::vector<Played> gPlayed;

// Build works on the copy inside the new instrument, so envelopes and curves bind to lists that
// later edits of the record do not touch.
std::shared_ptr<PlayedInstrument> Build(const VoiceParam& record)
{
    auto played = std::make_shared<PlayedInstrument>();
    played->param = record;
    for (int k = 0; k < VoiceParam::NumOfPartial; ++k) {
        PartialParam& p = played->param.m_partialParam[k];
        if (p.m_type == NOP)
            continue;
        SndPartial::StartEnvelopes(p, played->started[k]);
        if (p.m_waveShaping.m_bThru)
            continue;
        // The fit writes the points' screen positions into this copy, which no voice reads.
        SndWaveShaping& curve = played->curves[k];
        curve.SetParam(&p.m_waveShaping);
        curve.Start();
        curve.SetParam(nullptr);
    }
    return played;
}

} // namespace

bool SameSound(const VoiceParam& a, const VoiceParam& b)
{
    if (a.m_bON != b.m_bON || a.m_name != b.m_name || a.m_voiceNo != b.m_voiceNo ||
        !Same(a.m_voiceLevel, b.m_voiceLevel) || !Same(a.m_voicePan, b.m_voicePan) ||
        a.m_noteOffAction != b.m_noteOffAction)
        return false;
    for (int k = 0; k < VoiceParam::NumOfPartial; ++k)
        if (!SamePartial(a.m_partialParam[k], b.m_partialParam[k]))
            return false;
    return true;
}

std::shared_ptr<const PlayedInstrument> PlayedInstrumentOf(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(gVoiceParam.size()) || !gVoiceParam[slot])
        return nullptr;
    // gPlayed follows the size of the record vector; resize keeps existing entries at their
    // indices and drops the tail when it shrinks.
    if (gPlayed.size() != gVoiceParam.size())
        gPlayed.resize(gVoiceParam.size());
    Played& entry = gPlayed[size_t(slot)];
    const VoiceParam& record = *gVoiceParam[slot];
    // A rebuild happens when nothing is cached, when the canvas size changed since the fit, or
    // when the record differs. Example: edit one partial's cutoff, then play a note, and a new
    // copy is built; a second note reuses it.
    if (!entry.instrument || entry.canvasWidth != gWaveShapingWidth ||
        entry.canvasHeight != gWaveShapingHeight || !SameSound(entry.instrument->param, record)) {
        entry.instrument = Build(record);
        entry.canvasWidth = gWaveShapingWidth;
        entry.canvasHeight = gWaveShapingHeight;
    }
    // Returned as shared: voices started earlier keep their copy alive after entry.instrument is
    // replaced.
    return entry.instrument;
}
