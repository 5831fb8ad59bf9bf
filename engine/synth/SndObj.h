// Base of every engine unit: the engine-wide constants, the current block length and the
// conversions between milliseconds, seconds, samples, MIDI notes and Hz.
#pragma once

#include <atomic>

extern int gServiceInterval; // control-rate period in samples (16)
extern int gBPGrid;          // breakpoint time grid of the editor in samples (16)
extern int gSusBPInterval;   // length of the sustain decay line in samples (44032)
extern double gSustainRate;  // level factor at the end of the sustain decay line (0.5)
extern double gMaxFreq;      // full scale of the normalised-frequency conversions (20000)
extern double gMasterPitch;  // frequency of MIDI note 69 (440)
extern int gBuffferSamples;  // current block length in frames; 0 until the first render

// d / gServiceInterval: the per-sample step of a ramp over one control period. For the
// usual power-of-two interval the product with its reciprocal is the same number, without
// a division on every service point.
inline double PerServiceSample(double d)
{
    return gServiceInterval == 16 ? d * 0.0625 : d / gServiceInterval;
}

// Largest block the engine renders; buffers are allocated for it once, and callers split
// longer device buffers.
constexpr int gMaxBuffferSamples = 8192;

class SndObj
{
public:
    // Stores a new block length (limited to 0..gMaxBuffferSamples) and sets the length in use
    // of the shared noise buffers; nothing when it is unchanged.
    static void changeBuffSize(int n);

    static int GetSamplerate();
    // 1, 2, 3 ... for the life of the process; safe from any thread.
    static unsigned int GetVoiceID();

    static double TimeToSample(double s);
    static double MsToSample(double ms);
    static double SampleToMSec(int n);
    static double SampleToSec(int n);
    static double ValueToFreq(double v);
    static double FreqToValue(double f);
    static double NoteToHz(int n);

    // Last voice identifier handed out. Voices start on several threads.
    static std::atomic<unsigned int> m_voiceID;
};
