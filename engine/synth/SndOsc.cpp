/*
 * A partial's oscillator, driven by its pitch envelope. SetType points three member functions at
 * the waveform's generate, start and service code. Start turns the note into a base frequency,
 * starts the pitch envelope and hands the start frequency and first target to the start function.
 * A block is cut into runs between the envelope's service points: each run renders the wavetable
 * and ramps pitch by a fixed step, and each service point computes a new step and passes the
 * clamped new frequency to the service function. Metallic, noise and muted partials render the
 * block in one piece and only walk the envelope.
 */
#include "engine/synth/SndOsc.h"

#include "engine/model/PartialParam.h"
#include "engine/synth/SndNoiseGenerator.h"

#include "engine/dsp/ControlRuns.h"

#include <algorithm>

SndOsc::SndOsc() = default;

double SndOsc::ClampFreq(double f)
{
    if (f >= kMaxFreq) {
        return kMaxFreq;
    }
    if (f <= kMinFreq) {
        return kMinFreq;
    }
    return f;
}

void SndOsc::SetParam(const PartialParam* p)
{
    m_param = p;
    // The second argument is true when the partial is metallic or has no parameters.
    m_metallic.SetParam(p ? &p->m_metallic : nullptr, p == nullptr || p->m_type == Metallic);
    m_pitchEnv.Bind(p ? &p->m_pitchEnv.m_controlPoints : nullptr); // started by Start
}

void SndOsc::SetType(int type)
{
    waveType = type;
    switch (type) {
    case SIN:
        m_generate = &SndOsc::GenerateSIN;
        m_start = &SndOsc::StartSIN;
        m_service = &SndOsc::ServiceSIN;
        break;
    case SAW:
        m_generate = &SndOsc::GenerateSAW;
        m_start = &SndOsc::StartSAW;
        m_service = &SndOsc::ServiceSAW;
        break;
    case TRIANGLE:
        m_generate = &SndOsc::GenerateTRIANGLE;
        m_start = &SndOsc::StartTRIANGLE;
        m_service = &SndOsc::ServiceTRIANGLE;
        break;
    case SQUARE:
        m_generate = &SndOsc::GenerateSQUARE;
        m_start = &SndOsc::StartSQUARE;
        m_service = &SndOsc::ServiceSQUARE;
        break;
    case Metallic:
        m_generate = &SndOsc::GenerateMetallic;
        m_start = &SndOsc::StartNOP;
        m_service = &SndOsc::ServiceNOP;
        break;
    case NOISE:
    case NOISE2:
        m_generate = &SndOsc::GenerateNOISE;
        m_start = &SndOsc::StartNOP;
        m_service = &SndOsc::ServiceNOP;
        break;
    // Unknown types get the do-nothing functions for all three.
    default:
        m_generate = &SndOsc::GenerateNOP;
        m_start = &SndOsc::StartNOP;
        m_service = &SndOsc::ServiceNOP;
        break;
    }
}

void SndOsc::Start(bool)
{
    // Without parameters the note is 69, the master pitch itself.
    baseHz = NoteToHz(m_param ? m_param->gNoteNo : 69);
    detune = m_param ? m_param->m_detune : 0.0;
    m_pitchEnv.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
    pitch = m_pitchEnv.FirstValue();
    // Step per sample from the first value to the first service value: 1.0 to 1.2 over 16 samples
    // gives 0.0125.
    step = PerServiceSample(m_pitchEnv.GetServiceValue() - pitch);
    startFreq = ClampFreq(pitch * baseHz);
    const double f1 = ClampFreq(m_pitchEnv.GetServiceValue() * baseHz);
    // NOISE2 reads the second shared buffer, and every other type reads the first.
    noiseIndex = waveType == NOISE2 ? 1 : 0;
    (this->*m_start)(startFreq, detune, f1);
}

double SndOsc::GenerateSQUARE(int)
{
    return m_square.Generate(m_param ? m_param->m_duty : 0.5);
}

double SndOsc::GenerateNOISE(int i)
{
    // Out of the buffers, or past this block's length, reads silence.
    if (noiseIndex >= int(gWhiteNoise.size())) {
        return 0.0;
    }
    const std::vector<double>& b = gWhiteNoise[noiseIndex];
    return i < int(b.size()) ? b[i] : 0.0;
}

void SndOsc::Tick()
{
    if (!m_pitchEnv.IncCurSample()) {
        return;
    }
    // The step starts from the pitch actually reached, so any ramp error is absorbed by the next
    // interval.
    step = PerServiceSample(m_pitchEnv.GetServiceValue() - pitch);
    (this->*m_service)(ClampFreq(m_pitchEnv.GetServiceValue() * baseHz));
}

void SndOsc::Render(double* buf, int from, int count, bool mute)
{
    if (count <= 0) {
        return;
    }
    RenderWave(buf, from, count, mute);
    // Rendering does not read pitch; the ramp keeps pitch for the next step and for the level the
    // envelope reads back.
    RampPitch(count);
}

void SndOsc::RampPitch(int count)
{
    double p = pitch;
    // Added one step at a time, as a per-sample walk would, so the sum is the same however the
    // block is split into runs.
    for (int k = 0; k < count; ++k) {
        p += step;
    }
    pitch = p;
    m_pitchEnv.SetCurrentLevel(p);
}

WaveTableOsc* SndOsc::Table(bool mute, double& duty)
{
    duty = 0.5;
    // Muted partials get no table, like metallic, noise and unknown types; duty stays 0.5 except
    // for squares.
    switch (mute ? NOP : waveType) {
    case SIN:
        return &m_sin;
    case SAW:
        return &m_saw;
    case TRIANGLE:
        return &m_tri;
    case SQUARE:
        duty = m_param ? m_param->m_duty : 0.5;
        return &m_square;
    default:
        return nullptr;
    }
}

void SndOsc::GenerateTwo(SndOsc* const* osc, double* const* bufs, int n)
{
    // Both oscillators must have a table; GenerateGroup only pairs those.
    SndOsc& a = *osc[0];
    SndOsc& b = *osc[1];
    double dutyA;
    double dutyB;
    WaveTableOsc* ta = a.Table(false, dutyA);
    WaveTableOsc* tb = b.Table(false, dutyB);
    korvo::dsp::RunBetweenTicks(
        n, [&](int m) { return std::min(a.QuietRun(m), b.QuietRun(m)); },
        [&](int i, int count) {
            korvo::dsp::TableOsc::GenerateTwo(*ta, bufs[0] + i, dutyA, *tb, bufs[1] + i, dutyB,
                                              count);
            a.RampPitch(count);
            b.RampPitch(count);
        },
        [&](int q) {
            a.Skip(q);
            b.Skip(q);
        },
        [&] {
            a.Tick();
            b.Tick();
        });
}

void SndOsc::GenerateGroup(SndOsc* const* osc, double* const* bufs, const bool* mute, int count,
                           int n, int width)
{
    // Four lanes are used only when asked for and HasFourLanes is true; any other width becomes
    // two.
    const bool four = width == 4 && HasFourLanes();
    width = four ? 4 : 2;
    SndOsc* tables[4] = {};
    double* tableBufs[4] = {};
    int size = 0;
    const auto flush = [&] {
        if (size == 0) {
            return;
        }
        if (size == 1) {
            tables[0]->Generate(tableBufs[0], n, false);
        } else if (four) {
            // Unused lanes are passed as null, so three left over run as four with one empty lane.
            for (int k = size; k < 4; ++k) {
                tables[k] = nullptr;
                tableBufs[k] = nullptr;
            }
            GenerateFour(tables, tableBufs, n);
        } else if (size == 2) {
            GenerateTwo(tables, tableBufs, n);
        }
        size = 0;
    };
    // The metallic clusters' DC cuts four side by side, after their sums.
    korvo::dsp::MetallicSquares* metallic[4];
    double* metallicBufs[4];
    int metallics = 0;
    // The squares first, among themselves: the other waveforms read their table once per
    // sample, the square twice.
    for (const bool squares : {true, false}) {
        // The passes share the pending group, so a square left over from the first pass may share
        // a group with the first other table waveform.
        for (int k = 0; k < count; ++k) {
            double duty;
            if (osc[k]->Table(mute[k], duty) == nullptr) {
                // Partials without a table are handled once, in the second pass.
                if (squares) {
                    continue;
                }
                if (osc[k]->waveType == Metallic && !mute[k]) {
                    // Metallic sums are rendered now but their DC cut waits for four clusters; the
                    // remainder, possibly none, is cut after the loop.
                    osc[k]->m_metallic.GenerateSums(bufs[k], n);
                    osc[k]->Walk(n);
                    metallic[metallics] = &osc[k]->m_metallic.m_squares;
                    metallicBufs[metallics] = bufs[k];
                    if (++metallics == 4) {
                        korvo::dsp::MetallicSquares::CutDC(metallic, metallicBufs, 4, n);
                        metallics = 0;
                    }
                } else {
                    osc[k]->Generate(bufs[k], n, mute[k]);
                }
                continue;
            }
            if ((osc[k]->waveType == SQUARE) != squares) {
                continue;
            }
            tables[size] = osc[k];
            tableBufs[size] = bufs[k];
            if (++size == width) {
                flush();
            }
        }
    }
    flush();
    korvo::dsp::MetallicSquares::CutDC(metallic, metallicBufs, metallics, n);
}

void SndOsc::RenderWave(double* buf, int from, int count, bool mute)
{
    if (count <= 0) {
        return;
    }
    double* b = buf + from;
    // The waveform is chosen once per run instead of through a call per sample; the choice
    // matches SetType's.
    switch (mute ? NOP : waveType) {
    case SIN:
        m_sin.Generate(b, count, 0.5);
        break;
    case SAW:
        m_saw.Generate(b, count, 0.5);
        break;
    case TRIANGLE:
        m_tri.Generate(b, count, 0.5);
        break;
    case SQUARE:
        m_square.Generate(b, count, m_param ? m_param->m_duty : 0.5);
        break;
    case Metallic:
        m_metallic.Generate(b, count);
        break;
    case NOISE:
    case NOISE2: {
        // The noise streams are read at the frame's index within the block.
        const double* noise = nullptr;
        int size = 0;
        if (noiseIndex >= 0 && noiseIndex < int(gWhiteNoise.size())) {
            noise = gWhiteNoise[noiseIndex].data();
            size = int(gWhiteNoise[noiseIndex].size());
        }
        // Past the stream's end: silence.
        const int end = from + count;
        // For example, from 100, count 50 and a 120-sample stream copy frames 100 to 119 and zero
        // 120 to 149; an empty stream zeroes the whole run.
        const int inside = std::clamp(size, from, end);
        if (inside > from) {
            std::copy(noise + from, noise + inside, b);
        }
        // Indices here are into buf, not b, since inside already includes from.
        std::fill(buf + inside, buf + end, 0.0);
        break;
    }
    default:
        std::fill_n(b, count, 0.0);
        break;
    }
}

void SndOsc::Generate(double* buf, int n, bool mute)
{
    double duty;
    if (Table(mute, duty) == nullptr) {
        // The other waveforms do not follow the pitch: the whole block at once.
        if (n > 0) {
            RenderWave(buf, 0, n, mute);
        }
        Walk(n);
        return;
    }
    korvo::dsp::RunBetweenTicks(
        n, [&](int m) { return QuietRun(m); },
        [&](int i, int count) { Render(buf, i, count, mute); }, [&](int q) { Skip(q); },
        [&] { Tick(); });
}

void SndOsc::Walk(int n)
{
    // Where the pitch is never heard (metallic, noise, silence), its envelope is still walked,
    // for its sustain point, but its ramp is not followed.
    double duty;
    // pitched is decided as if unmuted, so a muted table partial still ramps its pitch and keeps
    // its level current.
    const bool pitched = Table(false, duty) != nullptr;
    korvo::dsp::RunBetweenTicks(
        n, [&](int m) { return QuietRun(m); },
        [&](int, int count) {
            if (pitched) {
                RampPitch(count);
            }
        },
        [&](int q) { Skip(q); }, [&] { Tick(); });
}
