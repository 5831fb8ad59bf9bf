// Sound source of a partial: four band-limited table oscillators following the pitch
// envelope, the metallic square set, and white noise from the engine's generator.
#pragma once

#include "engine/dsp/MetallicSquares.h"
#include "engine/dsp/TableOsc.h"
#include "engine/dsp/XorShiftNoise.h"
#include "plugin/processor/engine/SndEnv.h"
#include "plugin/processor/engine/SndObj.h"
#include "plugin/processor/engine/SndParam.h"

namespace korvo::plg {

class SndRandom;

class SndOsc
{
public:
    enum WAVE_TYPE : int
    {
        NOP = 0,
        SIN = 1,
        SAW = 2,
        TRIANGLE = 3,
        SQUARE = 4,
        Metallic = 5,
        NOISE = 6,
        NOISE2 = 7
    };

    // The engine's noise state and metallic phase generator; both outlive the oscillator.
    void SetShared(korvo::dsp::XorShiftNoise* noise, SndRandom* random);
    void SetSamplerate(double rate);
    // Binds the partial's copy (owned by the partial) and the pitch envelope, builds the
    // metallic set.
    void SetParam(const SndPartialParam* p);
    // Note start: base frequency, pitch envelope, the waveform's table oscillator.
    void Start();
    // frames samples into buf, as frames calls of Next() give them.
    void Generate(double* buf, int frames);
    // a.Generate(bufA, frames) and b.Generate(bufB, frames); two table oscillators in one
    // loop.
    static void GenerateTwo(SndOsc& a, double* bufA, SndOsc& b, double* bufB, int frames);
    // Generate(bufs[k], frames) for the table oscillators among osc[0, 4), side by side in
    // AVX2 (only where HasFourLanes() holds, SndPartial.h). A null osc[k] is a lane of
    // silence: its buffer gets -0.0 samples, which the caller renders over.
    static void GenerateTablesFour(SndOsc* const* osc, double* const* bufs, int frames);
    // The waveform reads a band-limited table (sine, saw, triangle, square).
    bool IsTable() const { return m_table != nullptr; }
    // One sample of the bound waveform, the pitch envelope moved on by one sample.
    double Next()
    {
        Tick();
        double v;
        Render(&v, 1);
        return v;
    }

    int GetType() const { return m_type; }

    // The metallic set's room, handed to the oscillator that takes this one's place (a fresh
    // oscillator's set is empty).
    std::vector<korvo::dsp::MetallicSquares::Square> TakeSquareRoom()
    {
        return std::move(m_metallic.squares);
    }
    void AdoptSquareRoom(std::vector<korvo::dsp::MetallicSquares::Square>&& room)
    {
        m_metallic.squares = std::move(room);
        m_metallic.Clear();
    }

    // One sample of each waveform; i and duty as the application's engine passes them.
    double GenerateSIN(int i, double duty) { return m_sin.Generate(0.5); }
    double GenerateSAW(int i, double duty) { return m_saw.Generate(0.5); }
    double GenerateTRIANGLE(int i, double duty) { return m_tri.Generate(0.5); }
    double GenerateSQUARE(int i, double duty) { return m_sqr.Generate(duty); }
    double GenerateMetallic(int i, double duty) { return m_metallic.Step(duty); }
    double GenerateNOISE(int i, double duty) { return m_noise->NextSample(m_noiseScale); }
    double GenerateNOISE2(int i, double duty) { return m_noise->NextSample(m_noiseScale); }

private:
    // The work of a sample before it is rendered: the pitch envelope one sample on and, on a
    // tick, the table oscillator's new target.
    void Tick();
    // n samples of the bound waveform with no control tick among them.
    void Render(double* buf, int n);
    static double ClampFreq(double f)
    {
        if (!(f > 20.0)) // NaN too
            return 20.0;
        return f < 20000.0 ? f : 20000.0;
    }
    // New frequency target of a table oscillator, with the detune.
    void Service(korvo::dsp::TableOsc& osc, double f)
    {
        osc.incStep = (m_detuneFactor * f / m_tableRate - osc.inc) / SndObj::kServiceInterval;
    }

    const SndPartialParam* m_param = nullptr;
    SndEnv m_pitchEnv;
    korvo::dsp::TableOsc m_sin{korvo::dsp::TableOsc::Sine};
    korvo::dsp::TableOsc m_saw{korvo::dsp::TableOsc::Saw};
    korvo::dsp::TableOsc m_tri{korvo::dsp::TableOsc::Triangle};
    korvo::dsp::TableOsc m_sqr{korvo::dsp::TableOsc::Square};
    korvo::dsp::MetallicSquares m_metallic;
    double m_metallicDuty = 0.0; // the set's threshold, taken as stored
    korvo::dsp::XorShiftNoise* m_noise = nullptr;
    SndRandom* m_random = nullptr;
    double m_noiseScale = korvo::dsp::XorShiftNoise::kScale;
    korvo::dsp::TableOsc* m_table = nullptr; // the waveform's table oscillator, if any
    double m_tableDuty = 0.5;
    double m_f0 = 440.0;
    double m_detuneFactor = 1.0;
    double m_duty = 0.5;          // the square's, normalised into [0, 1)
    double m_tableRate = 44100.0; // the unit's rate truncated to whole Hz
    double m_rate = 44100.0;
    int m_type = NOP;
};

} // namespace korvo::plg
