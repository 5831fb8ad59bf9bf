// Phase-accumulator oscillator over the band-limited tables: sine, sawtooth, triangle, and a
// square made from two sawtooth reads a duty apart. The frequency glides linearly over each
// 16-sample control period.
#pragma once

#include "engine/dsp/WaveTable.h"

#include <cmath>

namespace korvo::dsp {

constexpr int kServiceInterval = 16;

class TableOsc
{
public:
    enum TableType : int
    {
        Sine = 0,
        Saw = 1,
        Square = 2,
        Triangle = 3,
    };

    explicit TableOsc(int type = Sine, double sampleRate = 44100.0,
                      const MakeWaveTable* tables = nullptr)
        : tableType(type), sampleRate(sampleRate), m_tables(tables ? tables : &gWaveTable()),
          m_set(&m_tables->SetFor(type)), m_setType(type)
    {
    }

    void SetSamplerate(double sr) { sampleRate = sr; }
    double Samplerate() const { return sampleRate; }

    // f0: frequency now, f1: frequency 16 samples ahead (Hz). The detune (cents) waits for the
    // first Service.
    void Start(double f0, double detuneCents, double f1)
    {
        detune = detuneCents;
        phase = (tableType == Sine || tableType == Triangle) ? 0.25 : 0.0;
        inc = f0 / sampleRate;
        phaseOffset = 0.5;
        incStep = (f1 / sampleRate - inc) / kServiceInterval;
    }

    // New frequency target for the coming control period.
    void Service(double f)
    {
        // The detune factor is kept from the last service: one power function per detune
        // value instead of one per control period.
        if (detune != m_factorDetune) {
            m_factorDetune = detune;
            m_detuneFactor = std::pow(2.0, detune / 1200.0);
        }
        const double target = m_detuneFactor * f / sampleRate;
        incStep = (target - inc) / kServiceInterval;
    }

    // One sample at the present phase; the square's duty is its high share of the cycle.
    double Generate(double duty)
    {
        if (tableType != m_setType) {
            m_setType = tableType;
            m_set = &m_tables->SetFor(tableType);
        }
        const WaveTableSlot& table = m_set->Pick(inc);
        double out;
        if (tableType == Square) {
            // Outside [0, 1] the second read would leave the table.
            phaseOffset = duty >= 0.0 ? (duty <= 1.0 ? duty : 1.0) : 0.0;
            double shifted = phase + phaseOffset;
            if (shifted >= 1.0) {
                shifted -= 1.0;
            }
            out = -(read(table, phase) - read(table, shifted));
        } else {
            out = -read(table, phase);
        }
        inc += incStep;
        phase += inc;
        if (phase >= 1.0) {
            phase -= 1.0;
            // An increment above 1 (or below 0) must not push the phase out of the cycle.
            if (phase >= 1.0) {
                phase -= std::floor(phase);
            }
        } else if (phase < 0.0) {
            phase -= std::floor(phase);
        }
        return out;
    }

    double phase = 0.0;
    double inc = 0.0;
    double phaseOffset = 0.5;
    double incStep = 0.0;
    double freqOffset = 0.0;
    double detune = 0.0;
    int tableType;

private:
    static double read(const WaveTableSlot& table, double ph)
    {
        const double pos = ph * table.length;
        int i = 0;
        if (pos > 0.0) { // also catches NaN
            i = pos < double(table.length - 1) ? int(pos) : table.length - 1;
        }
        return table.length > 0 ? table.samples[i] : 0.0;
    }

    double sampleRate;
    const MakeWaveTable* m_tables;
    // The table set of m_setType, looked up again only when tableType changes.
    const WaveTableSet* m_set;
    int m_setType;
    // 2^(m_factorDetune / 1200); a NaN detune never matches, so it is always recomputed.
    double m_factorDetune = 0.0;
    double m_detuneFactor = 1.0;
};

} // namespace korvo::dsp
