// The sound source of a partial: the waveform chosen by the partial (silence, four table
// oscillators, the metallic cluster, two shared noise streams), with its pitch envelope.
#pragma once

#include "engine/model/ParameterTypes.h"
#include "engine/synth/MetallicOsc.h"
#include "engine/synth/SndEnv.h"
#include "engine/synth/WaveTableOsc.h"

class PartialParam;

class SndOsc : public SndObj
{
public:
    static constexpr double kMinFreq = 20.0;
    static constexpr double kMaxFreq = 20000.0;

    SndOsc();

    // Binds the record, the metallic oscillator (which builds its cluster now) and the pitch
    // envelope.
    void SetParam(const PartialParam* p);
    // Selects the generate, start and service operations; values outside 0..7 act as NOP.
    void SetType(int type);
    void Start(bool unused = false);
    // Writes gBuffferSamples samples; a muted oscillator writes zeros and does not advance
    // its phase, while its pitch envelope runs on.
    void Generate(double* buf, bool mute) { Generate(buf, gBuffferSamples, mute); }
    void Generate(double* buf, int n, bool mute);

    // osc[k]->Generate(bufs[k], n, mute[k]) for k < count. The table oscillators (sine, saw,
    // triangle, square, not muted) go side by side: four to a register where the processor
    // has AVX2 (HasFourLanes), else two in one loop; the metallic clusters' DC cuts go four
    // in one loop; the others render alone. `width` 2 takes the two-in-one-loop path on any
    // processor (the default takes the widest the processor has).
    static void GenerateGroup(SndOsc* const* osc, double* const* bufs, const bool* mute, int count,
                              int n, int width = 4);
    // Whether GenerateGroup takes the four-lane path on this processor.
    static bool HasFourLanes();

    // Rendering in runs between service points. Render writes samples [from, from + count)
    // of buf, none of them a service point past the first, and ramps the pitch over them;
    // Tick moves the pitch envelope one sample on and, at a service point, retargets the
    // pitch.
    void Render(double* buf, int from, int count, bool mute);
    void Tick();
    int QuietRun(int n) const { return m_pitchEnv.QuietRun(n); }
    void Skip(int n) { m_pitchEnv.Skip(n); }

    void StartRelease() { m_pitchEnv.StartRelease(); }
    bool IsSustain() const { return m_pitchEnv.IsSustain(); }
    int GetType() const { return waveType; }

    // 20..20000 Hz.
    static double ClampFreq(double f);

    const PartialParam* m_param = nullptr;
    // The pitch envelope's ramp (its value, not yet in Hz) and its step per sample; followed
    // only for the table waveforms, the others never sound it.
    double pitch = 0.0;
    double step = 0.0;
    SndEnv m_pitchEnv;
    WaveTableOsc m_sin{WaveTableOsc::Sine};
    WaveTableOsc m_saw{WaveTableOsc::Saw};
    WaveTableOsc m_tri{WaveTableOsc::Triangle};
    WaveTableOsc m_square{WaveTableOsc::Square};
    MetallicOsc m_metallic;
    double startFreq = 0.0;
    double detune = 0.0;
    double baseHz = 0.0;
    double pulseDuty = 0.5;
    int waveType = NOP;
    int noiseIndex = 0;

private:
    // The table oscillator of the waveform and its duty; none for the other waveforms.
    WaveTableOsc* Table(bool mute, double& duty);
    // The waveform over samples [from, from + count) of buf, the pitch left as it is.
    void RenderWave(double* buf, int from, int count, bool mute);
    // The pitch ramped over count samples (Render's second half).
    void RampPitch(int count);
    // The pitch envelope over n samples for a waveform that does not follow it (the ramp
    // only where a table waveform is muted).
    void Walk(int n);
    // Generate for two table oscillators in one loop, their phase recurrences overlapping.
    static void GenerateTwo(SndOsc* const* osc, double* const* bufs, int n);
    // Generate for up to four table oscillators (a null osc[k] is an empty lane), one per
    // lane of an AVX2 register; only where HasFourLanes() holds.
    static void GenerateFour(SndOsc* const* osc, double* const* bufs, int n);

    using GenerateOp = double (SndOsc::*)(int i);
    using StartOp = void (SndOsc::*)(double f0, double cents, double f1);
    using ServiceOp = void (SndOsc::*)(double f);

    double GenerateNOP(int) { return 0.0; }
    double GenerateSIN(int) { return m_sin.Generate(0.5); }
    double GenerateSAW(int) { return m_saw.Generate(0.5); }
    double GenerateTRIANGLE(int) { return m_tri.Generate(0.5); }
    double GenerateSQUARE(int);
    double GenerateMetallic(int) { return m_metallic.GenerateSample(); }
    double GenerateNOISE(int i);

    void StartNOP(double, double, double) {}
    void StartSIN(double f0, double c, double f1) { m_sin.Start(f0, c, f1); }
    void StartSAW(double f0, double c, double f1) { m_saw.Start(f0, c, f1); }
    void StartTRIANGLE(double f0, double c, double f1) { m_tri.Start(f0, c, f1); }
    void StartSQUARE(double f0, double c, double f1) { m_square.Start(f0, c, f1); }

    void ServiceNOP(double) {}
    void ServiceSIN(double f) { m_sin.Service(f); }
    void ServiceSAW(double f) { m_saw.Service(f); }
    void ServiceTRIANGLE(double f) { m_tri.Service(f); }
    void ServiceSQUARE(double f) { m_square.Service(f); }

    GenerateOp m_generate = &SndOsc::GenerateNOP;
    StartOp m_start = &SndOsc::StartNOP;
    ServiceOp m_service = &SndOsc::ServiceNOP;
};
