// Phase-accumulator oscillator over the band-limited tables: sine, sawtooth, triangle, and a
// square made from two sawtooth reads a duty apart. The frequency glides linearly over each
// 16-sample control period.
#pragma once

#include "engine/dsp/WaveTable.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        double out;
        Generate(&out, 1, duty);
        return out;
    }

    // n samples into out, as n calls of Generate(duty) give them; the state stays in locals
    // for the block.
    void Generate(double* out, int n, double duty)
    {
        if (n <= 0) {
            return;
        }
        if (Prepare(duty)) {
            Render<true>(out, n);
        } else {
            Render<false>(out, n);
        }
    }

    // a.Generate(outA, n, dutyA) and b.Generate(outB, n, dutyB) in one loop: the two phase
    // recurrences, each bound by its latency, overlap.
    static void GenerateTwo(TableOsc& a, double* outA, double dutyA, TableOsc& b, double* outB,
                            double dutyB, int n)
    {
        if (n <= 0) {
            return;
        }
        const bool squareA = a.Prepare(dutyA);
        const bool squareB = b.Prepare(dutyB);
        if (squareA) {
            if (squareB) {
                RenderTwo<true, true>(a, outA, b, outB, n);
            } else {
                RenderTwo<true, false>(a, outA, b, outB, n);
            }
        } else if (squareB) {
            RenderTwo<false, true>(a, outA, b, outB, n);
        } else {
            RenderTwo<false, false>(a, outA, b, outB, n);
        }
    }

    // For renderers that run several oscillators side by side (TableOscLanes.h), the steps of
    // Generate. BeginBlock is Generate's set-up for a block (true for the square, whose
    // second read lies phaseOffset ahead); a Reader is a picked table with the increments
    // [low, high) it serves; Picked is the last pick (none yet: silence and an empty range,
    // so the first sample picks) and Repicked picks for `in`, as a sample outside the range
    // does.
    struct Reader
    {
        const float* samples;
        double lengthD;
        double lastD;
        double low;
        double high;
    };
    bool BeginBlock(double duty) { return Prepare(duty); }
    Reader Picked() const
    {
        const Table t = m_pick != nullptr ? Table(*m_pick) : Table();
        return {t.samples, t.lengthD, t.lastD, m_pickLow, m_pickHigh};
    }
    Reader Repicked(double in)
    {
        Repick(in);
        return Picked();
    }

    double phase = 0.0;
    double inc = 0.0;
    double phaseOffset = 0.5;
    double incStep = 0.0;
    double freqOffset = 0.0;
    double detune = 0.0;
    int tableType;

private:
    // Before a block: the table set of the type, and for the square the offset of its
    // second read. True for the square.
    bool Prepare(double duty)
    {
        if (tableType != m_setType) {
            m_setType = tableType;
            m_set = &m_tables->SetFor(tableType);
            m_pickLow = 1.0;
            m_pickHigh = 0.0; // empty: the next sample picks again
        }
        if (tableType != Square) {
            return false;
        }
        // Outside [0, 1] the second read would leave the table.
        phaseOffset = duty >= 0.0 ? (duty <= 1.0 ? duty : 1.0) : 0.0;
        return true;
    }

    // A picked table with its length's conversions taken once. An empty slot reads as one
    // sample of silence.
    struct Table
    {
        Table() = default;
        explicit Table(const WaveTableSlot& slot)
        {
            if (slot.length > 0 && !slot.samples.empty()) {
                samples = slot.samples.data();
                lengthD = slot.length;
                lastD = slot.length - 1;
            }
        }
        double Read(double ph) const
        {
            // Index int(pos) within [0, length - 1]; below 0 and NaN read entry 0.
            double pos = ph * lengthD;
#if defined(__SSE2__)
            pos = _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(pos), _mm_setzero_pd())); // no branch
#else
            pos = pos > 0.0 ? pos : 0.0;
#endif
            pos = pos < lastD ? pos : lastD;
            return samples[int(pos)];
        }
        static constexpr float kSilence = 0.0f;
        const float* samples = &kSilence;
        double lengthD = 1.0;
        double lastD = 0.0;
    };

    // x - 1 from 1 up, else x (x - 0.0 is x, NaN included); a mask rather than a branch.
    static double WrapOnce(double x)
    {
#if defined(__SSE2__)
        const __m128d v = _mm_set_sd(x);
        const __m128d one = _mm_set_sd(1.0);
        return _mm_cvtsd_f64(_mm_sub_sd(v, _mm_and_pd(_mm_cmpge_sd(v, one), one)));
#else
        return x >= 1.0 ? x - 1.0 : x;
#endif
    }

    // The state of Generate for one oscillator, in locals over a block.
    template <bool kSquare> struct Lane
    {
        explicit Lane(TableOsc& o)
            : osc(o), offset(o.phaseOffset), ph(o.phase), in(o.inc), step(o.incStep),
              t(o.m_pick != nullptr ? Table(*o.m_pick) : Table()), low(o.m_pickLow),
              high(o.m_pickHigh)
        {
        }
        // Always inlined, so that two lanes' samples interleave in one loop.
        __attribute__((always_inline)) double Next()
        {
            // The table serves while the increment stays in its range (NaN never does).
            if (!(in >= low && in < high)) {
                osc.Repick(in);
                t = Table(*osc.m_pick);
                low = osc.m_pickLow;
                high = osc.m_pickHigh;
            }
            double v;
            if constexpr (kSquare) {
                v = -(t.Read(ph) - t.Read(WrapOnce(ph + offset)));
            } else {
                v = -t.Read(ph);
            }
            in += step;
            // At high pitches the phase wraps every few samples: without a branch there.
            ph = WrapOnce(ph + in);
            // An increment above 1 (or below 0) must not push the phase out of the cycle.
            if (ph >= 1.0 || ph < 0.0) {
                ph -= std::floor(ph);
            }
            return v;
        }
        void End()
        {
            osc.phase = ph;
            osc.inc = in;
        }

        TableOsc& osc;
        const double offset;
        double ph;
        double in;
        const double step;
        Table t;
        double low;
        double high;
    };

    template <bool kSquare> void Render(double* out, int n)
    {
        Lane<kSquare> lane(*this);
        for (int i = 0; i < n; ++i) {
            out[i] = lane.Next();
        }
        lane.End();
    }

    template <bool kSquareA, bool kSquareB>
    static void RenderTwo(TableOsc& a, double* outA, TableOsc& b, double* outB, int n)
    {
        Lane<kSquareA> la(a);
        Lane<kSquareB> lb(b);
        for (int i = 0; i < n; ++i) {
            outA[i] = la.Next();
            outB[i] = lb.Next();
        }
        la.End();
        lb.End();
    }

    // The set's table for increment `in` (WaveTableSet::Pick) and the range of increments
    // for which Pick gives that same table: [largest topFreq before it, its own topFreq).
    void Repick(double in)
    {
        m_pick = &m_set->Pick(in);
        const int count = m_set->count;
        const int k = count > 0 ? int(m_pick - m_set->tables) : 0;
        double low = -HUGE_VAL;
        for (int j = 0; j < k; ++j) {
            if (m_set->tables[j].topFreq > low) {
                low = m_set->tables[j].topFreq;
            }
        }
        const bool last = count <= 0 || k == count - 1;
        m_pickLow = low;
        m_pickHigh = last ? HUGE_VAL : m_set->tables[k].topFreq;
    }

    double sampleRate;
    const MakeWaveTable* m_tables;
    // The table set of m_setType, looked up again only when tableType changes.
    const WaveTableSet* m_set;
    int m_setType;
    // The table last picked and the increments it serves; empty until the first sample.
    const WaveTableSlot* m_pick = nullptr;
    double m_pickLow = 1.0;
    double m_pickHigh = 0.0;
    // 2^(m_factorDetune / 1200); a NaN detune never matches, so it is always recomputed.
    double m_factorDetune = 0.0;
    double m_detuneFactor = 1.0;
};

} // namespace korvo::dsp
