// Stored reference renders of the whole engine: the built-in kit, an instrument with all eight
// partials busy, and a randomised kit with overlapping notes, note-offs and changing block
// lengths. Every 64th frame of both raw mix channels is kept in data/engine-reference.txt;
// a render may differ from it by at most 1e-6 per sample. After an intended change of the
// sound, run the test with KORVO_UPDATE_REFERENCE=1 to write the file again.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndNoiseGenerator.h"
#include "engine/synth/SndObj.h"
#include "tests/support/ReferenceRenders.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Every scenario renders exactly this many frames; Render cuts the last block short so the total
// lands on it.
constexpr int kFrames = 44100;
constexpr int kStride = 64;
// Allowed difference per sample from the stored values; it reaches CheckReferenceRenders through
// ReferenceFormat along with kStride.
constexpr double kTolerance = 1e-6;

// KORVO_SYNTH_TEST_DATA is a path macro defined outside this file; the reference file sits in that
// directory.
const std::string kReferenceFile = std::string(KORVO_SYNTH_TEST_DATA) + "/engine-reference.txt";

// What happens at the start of a block: by block index, in order.
using Events = std::multimap<int, std::function<void()>>;

// Renders kFrames frames block by block, running each block's events first, and keeps
// every kStride-th frame of both channels.
std::vector<double> Render(const Events& events, const std::vector<int>& blocks)
{
    // Both channel buffers hold gMaxBuffferSamples samples, so no entry of blocks may exceed it;
    // kept grows by one pair of values per stored frame.
    std::vector<double> l(gMaxBuffferSamples), r(gMaxBuffferSamples), kept;
    int pos = 0;
    // The loop counts blocks rather than frames and stops once pos reaches kFrames, so an event
    // keyed to a block index past the last block never runs.
    for (int b = 0; pos < kFrames; ++b) {
        auto range = events.equal_range(b);
        for (auto it = range.first; it != range.second; ++it)
            it->second();
        // Block lengths cycle through blocks by index. With {512, 256, 1024, 100} one cycle is
        // 1892 frames, so block 64 starts at frame 16 × 1892 = 30272. The final block is trimmed
        // to the frames that are left.
        const int n = std::min(blocks[size_t(b) % blocks.size()], kFrames - pos);
        // Only the first n samples are cleared, because only they are rendered and stored in this
        // block.
        std::fill_n(l.begin(), n, 0.0);
        std::fill_n(r.begin(), n, 0.0);
        // The block length is set before Generate so the engine fills n samples of l and r.
        SndObj::changeBuffSize(n);
        gDrum.Generate(l.data(), r.data());
        // pos is passed so the stride is counted from the start of the render rather than
        // restarting in each block.
        korvo::test::KeepStrided(kept, l.data(), r.data(), pos, n, kStride);
        pos += n;
    }
    return kept;
}

using korvo::test::Pick;
using korvo::test::Uniform;

// Partial k gets the k-th type from the table, note 48 + 5k (48 to 83) and detune 7k. Every
// filter, the shaper and every envelope is switched on, so each stage runs in every partial.
void MakeFullVoice(VoiceParam& v)
{
    const WAVE_TYPE types[8] = {SIN, SAW, TRIANGLE, SQUARE, Metallic, NOISE, NOISE2, SAW};
    for (int k = 0; k < 8; ++k) {
        PartialParam& p = v.m_partialParam[k];
        p.m_type = types[k];
        p.gNoteNo = 48 + 5 * k;
        p.m_partialLevel = 0.2;
        p.m_duty = 0.3;
        p.m_detune = 7.0 * k;
        p.m_metallic.m_num = 6;
        // Partials 0 to 3 use FC_SERIAL and 4 to 7 use FC_PARALLEL, so both connections are
        // rendered.
        p.m_filterConnection = k < 4 ? FC_SERIAL : FC_PARALLEL;
        p.m_biquad1.m_bThru = false;
        p.m_biquad1.m_type = BQF_LPF;
        p.m_biquad1.m_freq = 3000.0;
        p.m_biquad2.m_bThru = false;
        p.m_biquad2.m_type = BQF_PEAKING;
        p.m_biquad2.m_freq = 800.0;
        p.m_biquad2.m_gain = 2.0;
        p.m_biquadLevel1 = 0.7;
        p.m_biquadLevel2 = 0.5;
        p.m_waveShaping.m_bThru = false;
        SetPoints(p.m_waveShaping.m_controlPoints, {{-1.0, -1.0}, {-0.2, -0.6}, {1.0, 1.0}});
        p.m_vcfParam.m_bThru = false;
        p.m_vcfParam.m_offsetFreq = 900.0;
        p.m_vcfParam.m_resonance = 2.0;
        p.m_vcfParam.m_velocityDepth = 0.8;
        SetPoints(p.m_vcfParam.m_VCFFcEnv.m_controlPoints, {{1e-05, 6.0}, {0.3, 1.0}});
        SetPoints(p.m_pitchEnv.m_controlPoints, {{1e-05, 1.5}, {0.05, 1.0}, {0.6, 0.9}});
        SetPoints(p.m_oscVcaParam.m_controlPoints, {{1e-05, 1.0}, {0.2, 0.5}, {0.9, 0.3}});
        // The last argument makes the third point, (0.5 s, 0.4), the sustain point of the
        // amplitude envelope.
        SetPoints(p.m_vcaParam.m_envParam.m_controlPoints,
                  {{1e-05, 1.0}, {0.1, 0.6}, {0.5, 0.4}, {0.7, 1e-05}}, 2);
    }
    // Set after the loop, so only partial 0 takes amplitude modulation from AMP_MOD_PARTIAL3, with
    // a DC offset of 0.5.
    v.m_partialParam[0].m_ampModSource = AMP_MOD_PARTIAL3;
    v.m_partialParam[0].m_amdModDCOffset = 0.5;
}

// A random envelope of 1..5 points over up to 0.8 s, possibly with a sustain point.
void RandomEnvelope(std::mt19937& rng, ControlPointList& list, double lo, double hi)
{
    const int n = 1 + Pick(rng, 5);
    std::vector<std::pair<double, double>> points;
    double t = 1e-05;
    for (int i = 0; i < n; ++i) {
        points.push_back({t, Uniform(rng, lo, hi)});
        t += Uniform(rng, 0.0, 0.2);
    }
    // When Pick(rng, 3) is 0, a point index below n becomes the sustain point; otherwise -1 leaves
    // the envelope without one.
    SetPoints(list, points, Pick(rng, 3) == 0 ? Pick(rng, n) : -1);
}

// Every field is drawn from rng in a fixed order, so adding, removing or reordering a draw here
// changes the whole random kit and the stored reference with it.
void RandomInstrument(std::mt19937& rng, VoiceParam& v)
{
    v.m_voiceLevel = Uniform(rng, 0.3, 1.0);
    v.m_voicePan = Uniform(rng, 0.0, 1.0);
    for (PartialParam& p : v.m_partialParam) {
        // Pick results are cast straight to the enums, so the ranges 8, 3, 7 and 9 must stay
        // within each enum's values.
        p.m_type = WAVE_TYPE(Pick(rng, 8));
        p.gNoteNo = 30 + Pick(rng, 70);
        p.m_detune = Uniform(rng, -50.0, 50.0);
        p.m_duty = Uniform(rng, 0.05, 0.95);
        p.m_partialLevel = Uniform(rng, 0.0, 0.5);
        p.m_metallic.m_num = Pick(rng, 9);
        p.m_metallic.m_bKorvoSet = Pick(rng, 4) == 0;
        p.m_metallic.m_freqencyL = Uniform(rng, 200.0, 600.0);
        p.m_metallic.m_freqencyH = Uniform(rng, 700.0, 4000.0);
        p.m_filterConnection = FilterConnection(Pick(rng, 3));
        for (BiquadParam* b : {&p.m_biquad1, &p.m_biquad2}) {
            b->m_bThru = Pick(rng, 2) == 0;
            b->m_type = BQF_TYPE(Pick(rng, 7));
            b->m_freq = Uniform(rng, 60.0, 9000.0);
            b->m_gain = Uniform(rng, 0.2, 4.0);
            b->m_q = Uniform(rng, 0.4, 6.0);
        }
        p.m_biquadLevel1 = Uniform(rng, 0.0, 1.0);
        p.m_biquadLevel2 = Uniform(rng, 0.0, 1.0);
        p.m_waveShaping.m_bThru = Pick(rng, 2) == 0;
        SetPoints(p.m_waveShaping.m_controlPoints,
                  {{-1.0, -1.0}, {Uniform(rng, -0.9, 0.9), Uniform(rng, -1.0, 1.0)}, {1.0, 1.0}});
        p.m_vcfParam.m_bThru = Pick(rng, 3) == 0;
        p.m_vcfParam.m_offsetFreq = Uniform(rng, 100.0, 5000.0);
        p.m_vcfParam.m_resonance = Uniform(rng, 0.5, 8.0);
        p.m_vcfParam.m_velocityDepth = Uniform(rng, 0.0, 1.0);
        p.m_vcfParam.m_VCFFcEnv.m_envDepth = Uniform(rng, 0.0, 1.5);
        RandomEnvelope(rng, p.m_vcfParam.m_VCFFcEnv.m_controlPoints, 0.1, 4.0);
        RandomEnvelope(rng, p.m_pitchEnv.m_controlPoints, 0.5, 2.0);
        RandomEnvelope(rng, p.m_oscVcaParam.m_controlPoints, 0.0, 1.0);
        RandomEnvelope(rng, p.m_vcaParam.m_envParam.m_controlPoints, 0.0, 1.0);
        p.m_vcaParam.m_envParam.m_envDepth = Uniform(rng, 0.5, 1.0);
        p.m_ampModSource = AMP_MOD(Pick(rng, 9));
        p.m_amdModDCOffset = Uniform(rng, 0.0, 1.0);
    }
}

// One named render; the name and the function are handed on together to CheckReferenceRenders.
struct Scenario
{
    const char* name;
    std::function<std::vector<double>()> render;
};

std::vector<Scenario> Scenarios()
{
    return {
        {"default-kit",
         [] {
             Events e;
             for (int slot = 0; slot < 16; ++slot)
                 e.emplace(3 * slot, [slot] { gDrum.StartVoice(slot, 60 + 4 * slot, false); });
             // Stop(0) at block 20 (frame 10240) ends slot 0 while later slots are still starting.
             e.emplace(20, [] { gDrum.Stop(0); });
             e.emplace(50, [] { gDrum.StartVoice(1, 127, false); });
             return Render(e, {512});
         }},
        {"full-voice",
         [] {
             MakeFullVoice(*gVoiceParam[0]);
             gInstPan[0] = 0.3;
             Events e;
             e.emplace(0, [] { gDrum.StartVoice(0, 127, false); });
             // A second note on slot 0 at block 7 overlaps the first; in this block pattern that
             // is frame 512 + 256 + 1024 + 100 + 512 + 256 + 1024 = 3684.
             e.emplace(7, [] { gDrum.StartVoice(0, 90, false); });
             e.emplace(40, [] { gDrum.Stop(0); });
             // StopAll at block 60 (frame 15 × 1892 = 28380) silences everything, and block 64
             // then starts slot 0 again.
             e.emplace(60, [] { gDrum.StopAll(); });
             e.emplace(64, [] { gDrum.StartVoice(0, 110, false); });
             return Render(e, {512, 256, 1024, 100});
         }},
        {"random-kit",
         [] {
             // A fixed seed makes the kit and the event list identical on every run, which a
             // stored reference needs.
             std::mt19937 rng(2718);
             for (int slot = 0; slot < 16; ++slot) {
                 RandomInstrument(rng, *gVoiceParam[slot]);
                 gInstLevel[slot] = Uniform(rng, 0.3, 1.0);
                 gInstPan[slot] = Uniform(rng, 0.0, 1.0);
             }
             Events e;
             for (int i = 0; i < 40; ++i) {
                 const int block = Pick(rng, 80);
                 const int slot = Pick(rng, 16);
                 const int velocity = 1 + Pick(rng, 127);
                 // When Pick(rng, 4) is 0 the event is a Stop instead of a note start. The
                 // velocity is drawn in both cases, so the rng sequence does not depend on the
                 // branch.
                 if (Pick(rng, 4) == 0)
                     e.emplace(block, [slot] { gDrum.Stop(slot); });
                 else
                     e.emplace(block,
                               [slot, velocity] { gDrum.StartVoice(slot, velocity, false); });
             }
             // Four uneven block lengths, the largest 2048, so the events fall on irregular frame
             // positions.
             return Render(e, {512, 64, 333, 2048});
         }},
    };
}

using EngineReference = SynthEngine;

TEST_F(EngineReference, RendersMatchTheStoredReferenceWithin1e6)
{
    std::vector<korvo::test::ReferenceScenario> scenarios;
    for (const Scenario& s : Scenarios())
        scenarios.push_back({s.name, [render = s.render] {
                                 // Runs inside each render, so each scenario starts from
                                 // ResetEngine's state rather than from the previous scenario's
                                 // kit edits.
                                 ResetEngine();
                                 // The shared noise stream runs on for the process: start it
                                 // where a fresh one does.
                                 SndWhiteNoise::state = korvo::dsp::XorShiftNoise();
                                 return render();
                             }});
    korvo::test::ReferenceFormat format;
    format.tolerance = kTolerance;
    format.stride = kStride;
    korvo::test::CheckReferenceRenders(kReferenceFile, scenarios, format);
}

} // namespace
