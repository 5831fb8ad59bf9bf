/*
 * Helpers for the engine tests that drive the global gDrum engine one block at a time. Each call
 * sets the block length with SndObj::changeBuffSize before gDrum.Generate. Reset and drain helpers
 * return the engine to an idle state between tests, and the kit helpers rewrite a slot's partial
 * parameters in place.
 */
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/WaveCapture.h"
#include "tools/korvo-render/OfflineRender.h"

#include <algorithm>
#include <cmath>

void DrainVoices()
{
    gDrum.StopAll();
    std::vector<double> l(512), r(512);
    // Renders until no voice is left. The 1000-block cap (512000 frames) ends the loop even if a
    // voice never finishes.
    for (int i = 0; i < 1000 && gDrum.GetVoiceCount() > 0; ++i) {
        std::fill(l.begin(), l.end(), 0.0);
        std::fill(r.begin(), r.end(), 0.0);
        // Set again on every pass, because earlier rendering may have left a different block
        // length.
        SndObj::changeBuffSize(512);
        gDrum.Generate(l.data(), r.data());
    }
    gDrum.DeleteFinishedVoices();
}

void ResetEngine()
{
    // Drains first, so no voice from the previous test remains when the offline engine is set up
    // again.
    DrainVoices();
    SetUpOfflineEngine();
    gDrum.m_masterGain = 1.0;
    gbRcvNoteNoteOff = false;
    gbWaveMonitor = false;
    gWaveRec = false;
    gWaveDrawWriteIndex = 0;
}

StereoMix RenderMix(int frames, int block, bool stopWhenSilent)
{
    StereoMix m;
    m.L.assign(static_cast<size_t>(frames), 0.0);
    m.R.assign(static_cast<size_t>(frames), 0.0);
    int pos = 0;
    while (pos < frames) {
        // The last block is shortened to fit: frames 1000 with block 512 renders 512, then 488.
        const int n = std::min(block, frames - pos);
        SndObj::changeBuffSize(n);
        gDrum.Generate(m.L.data() + pos, m.R.data() + pos);
        pos += n;
        if (stopWhenSilent && gDrum.GetVoiceCount() == 0)
            break;
    }
    // Trims the trailing zeros left when an early stop ends rendering before `frames`.
    m.L.resize(static_cast<size_t>(pos));
    m.R.resize(static_cast<size_t>(pos));
    return m;
}

StereoMix RenderMixBlocks(int frames, const std::vector<int>& blocks)
{
    StereoMix m;
    m.L.assign(static_cast<size_t>(frames), 0.0);
    m.R.assign(static_cast<size_t>(frames), 0.0);
    int pos = 0;
    // Cycles through the block lengths: {64, 100} with 200 frames renders 64, 100, then 36.
    for (size_t b = 0; pos < frames; b = (b + 1) % blocks.size()) {
        const int n = std::min(blocks[b], frames - pos);
        SndObj::changeBuffSize(n);
        gDrum.Generate(m.L.data() + pos, m.R.data() + pos);
        pos += n;
    }
    return m;
}

StereoMix PlayOnce(int slot, int velocity, int frames)
{
    gDrum.StartVoice(slot, velocity, false);
    StereoMix m = RenderMix(frames);
    DrainVoices();
    return m;
}

void SetSinglePoint(ControlPointList& list, double value)
{
    list.RemoveAll();
    list.AddPoint(1e-05, value, true, false);
}

void SetPoints(ControlPointList& list, const std::vector<std::pair<double, double>>& points,
               int sustain)
{
    list.RemoveAll();
    for (size_t i = 0; i < points.size(); ++i) {
        auto p = list.AddPoint(points[i].first, points[i].second, false, false);
        // A sustain index of -1 matches no point, so no point is marked.
        if (static_cast<int>(i) == sustain)
            p->Sustain = 1;
    }
    // Called once, after every point has been added.
    list.SetRelease();
}

void MakeSteadyPartial(VoiceParam& v, int k, WAVE_TYPE type, int note)
{
    PartialParam& p = v.m_partialParam[k];
    p.m_type = type;
    p.gNoteNo = note;
    p.m_partialLevel = 1.0;
    SetSinglePoint(p.m_pitchEnv.m_controlPoints, 1.0);
    SetSinglePoint(p.m_oscVcaParam.m_controlPoints, 1.0);
    SetSinglePoint(p.m_vcaParam.m_envParam.m_controlPoints, 1.0);
    p.m_vcfParam.m_bThru = true;
    p.m_waveShaping.m_bThru = true;
    p.m_biquad1.m_bThru = true;
    p.m_biquad2.m_bThru = true;
    p.m_filterConnection = FC_SERIAL;
}

void MakeSteadySlot(int slot)
{
    VoiceParam& v = *gVoiceParam[slot];
    for (int k = 1; k < VoiceParam::NumOfPartial; ++k)
        v.m_partialParam[k].m_type = NOP;
    MakeSteadyPartial(v, 0, SAW, 57);
    v.m_partialParam[0].m_partialLevel = 0.5;
}

double PeakAbs(const std::vector<double>& x, size_t from, size_t to)
{
    double peak = 0.0;
    // The default `to` of SIZE_MAX means the whole vector. If `from` is not below `to`, the result
    // is 0.
    to = std::min(to, x.size());
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}
