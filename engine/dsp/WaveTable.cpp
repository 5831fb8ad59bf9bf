/*
 * Builds band-limited single-cycle tables. Each waveform's harmonic amplitudes are written into a
 * spectrum, transformed with a radix-2 FFT, and the imaginary part is kept as samples. The sine
 * gets one table. Sawtooth and triangle go through buildBandLimitedSet, which halves the harmonic
 * count and doubles topFreq from one table to the next, and every table after the first reuses the
 * first table's normalising scale. One 44100 Hz instance lives in a function-local static, built
 * during static initialisation and counted in gBuilds.
 */
#include "engine/dsp/WaveTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

std::atomic<int> gBuilds{0};

// The process's tables, counted once built.
struct ProcessTables
{
    MakeWaveTable tables{44100.0};
    // The release increment pairs with the acquire load in gWaveTableBuilds.
    ProcessTables() { gBuilds.fetch_add(1, std::memory_order_release); }
};
} // namespace

MakeWaveTable::MakeWaveTable(double sampleRate) : m_sampleRate(sampleRate)
{
    setSinOsc();
    setSawtoothOsc();
    setTriangleOsc();
}

MakeWaveTable::MakeWaveTable(TYPE type, double sampleRate) : m_sampleRate(sampleRate)
{
    switch (type) {
    case SIN:
        setSinOsc();
        break;
    case SAW:
    // SQUARE builds the sawtooth set, which SetFor also returns for it.
    case SQUARE:
        setSawtoothOsc();
        break;
    case TRIANGLE:
        setTriangleOsc();
        break;
    }
}

const WaveTableSet& MakeWaveTable::SetFor(int type) const
{
    switch (type) {
    case SIN:
        return m_sin;
    case TRIANGLE:
        return m_tri;
    // Covers SAW, SQUARE and any unknown type.
    default:
        return m_saw;
    }
}

int MakeWaveTable::maxHarmonics() const
{
    // At 44100 Hz this gives int(44100 / 60 + 0.5) = 735 harmonics, so a 20 Hz tone reaches 14700
    // Hz, a third of the rate.
    return int(m_sampleRate / (3.0 * m_baseFreq) + 0.5);
}

int MakeWaveTable::tableLength(int maxHarms) const
{
    // This is the smallest power of two not below maxHarms, times 4: 735 gives 1024 and a length
    // of 4096, so fft always gets a power of two.
    int pow2 = 1;
    while (pow2 < maxHarms) {
        pow2 <<= 1;
    }
    return 4 * pow2;
}

void MakeWaveTable::fft(int len, double* re, double* im)
{
    // Bit-reversal reordering.
    for (int i = 0, j = 0; i < len; ++i) {
        // j holds the bit reversal of i; swapping only when i < j exchanges each pair once.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int bit = len >> 1;
        while (bit >= 1 && (j & bit)) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
    // Butterflies; the twiddle of a stage of half-size L is cos(pi/L) - i sin(pi/L).
    for (int half = 1; half < len; half <<= 1) {
        const double wr = std::cos(kPi / half);
        const double wi = -std::sin(kPi / half);
        double ur = 1.0;
        double ui = 0.0;
        for (int k = 0; k < half; ++k) {
            for (int i = k; i < len; i += 2 * half) {
                const int ip = i + half;
                const double tr = re[ip] * ur - im[ip] * ui;
                const double ti = re[ip] * ui + im[ip] * ur;
                re[ip] = re[i] - tr;
                im[ip] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
            // Advances u by the stage twiddle, so butterfly group k uses exp(-i pi k / half).
            const double nr = ur * wr - ui * wi;
            ui = ur * wi + ui * wr;
            ur = nr;
        }
    }
}

double MakeWaveTable::makeWaveTable(WaveTableSet& set, int len, double* re, double* im,
                                    double scale, double topFreq)
{
    fft(len, re, im);
    if (scale == 0.0) {
        double peak = 0.0;
        for (int i = 0; i < len; ++i) {
            peak = std::max(peak, std::fabs(im[i]));
        }
        scale = peak > 0.0 ? 0.999 / peak : 0.0;
    }
    // Past kMaxTables nothing is stored, but the scale is still returned.
    if (set.count < WaveTableSet::kMaxTables) {
        WaveTableSlot& slot = set.tables[set.count++];
        slot.topFreq = topFreq;
        slot.length = len;
        slot.samples.resize(len);
        for (int i = 0; i < len; ++i) {
            slot.samples[i] = float(im[i] * scale);
        }
    }
    return scale;
}

void MakeWaveTable::setSinOsc()
{
    int maxHarms = maxHarmonics();
    const int len = tableLength(maxHarms);
    // The single sine table serves the full range. topFreq doubles once per halving of maxHarms,
    // and 735 reaches 1 after nine halvings, so 40/44100 becomes 20480/44100.
    double topFreq = 2.0 * m_baseFreq / m_sampleRate;
    while (maxHarms > 1) {
        maxHarms /= 2;
        topFreq *= 2.0;
    }
    std::vector<double> re(len, 0.0), im(len, 0.0);
    // Harmonic 1 and its mirror with opposite sign make the transform purely imaginary: im[n] = -2
    // sin(2 pi n / len).
    re[1] = 1.0;
    re[len - 1] = -1.0;
    makeWaveTable(m_sin, len, re.data(), im.data(), 0.0, topFreq);
}

// One table per octave: each holds the harmonics that stay below the Nyquist limit at its
// top frequency, all scaled by the first (richest) table's factor.
void MakeWaveTable::buildBandLimitedSet(WaveTableSet& set, FillHarmonics fill)
{
    int maxHarms = maxHarmonics();
    int len = tableLength(maxHarms);
    double topFreq = 2.0 * m_baseFreq / m_sampleRate;
    double scale = 0.0;
    std::vector<double> re, im;
    while (maxHarms > 0) {
        re.assign(len, 0.0);
        im.assign(len, 0.0);
        // The cap at len/2 keeps harmonic j and its mirror len - j from overlapping.
        fill(re.data(), len, std::min(maxHarms, len / 2));
        // The first call normalises with scale 0; later tables reuse that factor, so thinner
        // tables keep the same gain per harmonic.
        scale = makeWaveTable(set, len, re.data(), im.data(), scale, topFreq);
        // At 44100 Hz the length is 4096, so it never halves here.
        if (len > 99999) {
            len /= 2;
        }
        maxHarms /= 2;
        topFreq *= 2.0;
    }
}

void MakeWaveTable::setSawtoothOsc()
{
    buildBandLimitedSet(m_saw, [](double* re, int len, int h) {
        for (int j = 1; j <= h; ++j) {
            // Harmonic j has amplitude 1/j and is mirrored with opposite sign, as in the sine.
            re[j] = 1.0 / j;
            re[len - j] = -1.0 / j;
        }
    });
}

void MakeWaveTable::setTriangleOsc()
{
    buildBandLimitedSet(m_tri, [](double* re, int len, int h) {
        double sign = 1.0;
        // Only odd harmonics are filled, at 1/j^2 with alternating signs.
        for (int j = 1; j <= h; j += 2) {
            re[j] = sign / (double(j) * j);
            re[len - j] = -sign / (double(j) * j);
            sign = -sign;
        }
    });
}

const MakeWaveTable& gWaveTable()
{
    // A function-local static is built once, under the language's thread-safe initialisation, on
    // the first call.
    static const ProcessTables process;
    return process.tables;
}

int gWaveTableBuilds()
{
    return gBuilds.load(std::memory_order_acquire);
}

namespace {
// Every program that plays the tables links this unit (the oscillators call gWaveTable), so
// its initialiser runs at load in the application and in the plug-in's library alike: the
// first note never waits for the build.
[[maybe_unused]] const MakeWaveTable& gBuiltAtLoad = gWaveTable();
} // namespace
