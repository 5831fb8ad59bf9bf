// Band-limited single-cycle tables for the table oscillators: one sine table and two sets of
// progressively thinner sawtooth and triangle tables (the sawtooth set also makes the square).
#pragma once

#include <vector>

struct WaveTableSlot
{
    double topFreq = 0.0; // normalised frequency (Hz / sample rate) below which the table serves
    int length = 0;
    std::vector<float> samples;
};

// Tables in build order: most harmonics (lowest topFreq) first.
struct WaveTableSet
{
    static constexpr int kMaxTables = 32;
    WaveTableSlot tables[kMaxTables];
    int count = 0;

    // The first table whose topFreq lies above `inc`, or the last one when none does.
    const WaveTableSlot& Pick(double inc) const
    {
        for (int i = 0; i < count - 1; ++i) {
            if (tables[i].topFreq > inc) {
                return tables[i];
            }
        }
        return tables[count > 0 ? count - 1 : 0];
    }
};

class MakeWaveTable
{
public:
    enum TYPE : int
    {
        SIN = 0,
        SAW = 1,
        SQUARE = 2, // served by the sawtooth set
        TRIANGLE = 3,
    };

    // Lowest frequency the first table serves without aliasing.
    static constexpr double m_baseFreq = 20.0;
    static constexpr double m_gainMult = 0.5;

    // Builds every set (sine, sawtooth, triangle) for the given rate.
    explicit MakeWaveTable(double sampleRate = 44100.0);
    // Builds one set.
    MakeWaveTable(TYPE type, double sampleRate);

    MakeWaveTable(const MakeWaveTable&) = delete;
    MakeWaveTable& operator=(const MakeWaveTable&) = delete;

    const WaveTableSet& SinTables() const { return m_sin; }
    const WaveTableSet& SawTables() const { return m_saw; }
    const WaveTableSet& TriTables() const { return m_tri; }
    // The set that serves a table-oscillator type (square reads the sawtooth set).
    const WaveTableSet& SetFor(int type) const;

    double Samplerate() const { return m_sampleRate; }

    // In-place radix-2 complex FFT with the forward kernel exp(-2 pi i k n / len), unscaled.
    static void fft(int len, double* re, double* im);

    // Transforms the spectrum and appends im * scale as a table; a scale of 0 becomes
    // 0.999 / (largest |im|). Returns the scale used, so later tables share it.
    static double makeWaveTable(WaveTableSet& set, int len, double* re, double* im, double scale,
                                double topFreq);

private:
    void setSinOsc();
    void setSawtoothOsc();
    void setTriangleOsc();
    // Writes the spectrum of a table with h harmonics into re (length len).
    using FillHarmonics = void (*)(double* re, int len, int h);
    void buildBandLimitedSet(WaveTableSet& set, FillHarmonics fill);
    int maxHarmonics() const;
    int tableLength(int maxHarms) const;

    double m_sampleRate;
    WaveTableSet m_sin;
    WaveTableSet m_saw;
    WaveTableSet m_tri;
};

// The process's tables at 44100 Hz. A static initialiser of this unit builds them while the
// program or plug-in loads, before any audio thread can run; a use from another unit's static
// initialiser builds them then (thread-safe), so later calls only read.
const MakeWaveTable& gWaveTable();
// How many times the process's tables have been built (0 or 1); reading it builds nothing.
int gWaveTableBuilds();
