// Table oscillators side by side, one per lane of a vector register (Lanes.h): each lane runs
// TableOsc::Generate's operations in its order, so it gives that oscillator's samples bit for
// bit. A lane without an oscillator reads silence. The rare cases (a new table when the
// increment leaves the picked table's range, a phase pushed out of the cycle by an increment
// beyond 1) are taken lane by lane as the scalar oscillator takes them.
//
// Internal linkage, like the lanes: compiled in the translation unit of its instruction set.
// Needs V::Mask, V::Neg, V::Tables, V::MakeTables and V::Read (Lanes4). Keep an object in the
// caller's locals for the block and Render runs of samples between control ticks.
#pragma once

#include "engine/dsp/Lanes.h"
#include "engine/dsp/TableOsc.h"

#include <cmath>

namespace korvo::dsp {
namespace {

template <class V> class TableOscLanes
{
public:
    using T = typename V::T;
    static constexpr int N = V::N;

    // osc[k] and the duty Generate would be given for it; a null osc[k] is a silent lane.
    // Takes each oscillator's block set-up and state.
    KORVO_LANES_INLINE TableOscLanes(TableOsc* const* osc, const double* duty)
    {
        for (int k = 0; k < N; ++k) {
            m_osc[k] = osc[k];
            if (osc[k] == nullptr) {
                m_square[k] = false;
                m_read[k] = {&kSilence, 1.0, 0.0, -HUGE_VAL, HUGE_VAL};
                continue;
            }
            m_square[k] = osc[k]->BeginBlock(duty[k]);
            m_read[k] = osc[k]->Picked();
        }
        LoadTables();
        m_ph = V::Build([&](int k) { return osc[k] ? osc[k]->phase : 0.0; });
        m_in = V::Build([&](int k) { return osc[k] ? osc[k]->inc : 0.0; });
        m_offset = V::Build([&](int k) { return osc[k] ? osc[k]->phaseOffset : 0.5; });
        LoadSteps();
    }

    // The oscillators' frequency steps, after a control tick may have set them.
    KORVO_LANES_INLINE void LoadSteps()
    {
        m_step = V::Build([&](int k) { return m_osc[k] ? m_osc[k]->incStep : 0.0; });
    }
    bool AnySquare() const
    {
        for (int k = 0; k < N; ++k)
            if (m_square[k])
                return true;
        return false;
    }
    // The increments now and their steps, for a caller that retargets the steps itself at a
    // control tick (as TableOsc::Service would).
    T Increments() const { return m_in; }
    T Steps() const { return m_step; }
    void SetSteps(T step) { m_step = step; }
    // Phase and increment back into the oscillators (a control tick reads the increment).
    KORVO_LANES_INLINE void Store() const
    {
        V::Each(m_ph, [&](int k, double v) {
            if (m_osc[k])
                m_osc[k]->phase = v;
        });
        V::Each(m_in, [&](int k, double v) {
            if (m_osc[k])
                m_osc[k]->inc = v;
        });
    }

    // n samples of every lane, store(i, lanes) taking sample i. The state stays in locals
    // (registers) over the run.
    // Render<false> when no lane is a square (AnySquare() is false): the second read, which
    // would read silence in every lane, is left out.
    template <bool kSquare = true, class Store> KORVO_LANES_INLINE void Render(int n, Store store)
    {
        const T zero = V::Zero();
        const T one = V::Set1(1.0);
        Tables tables = m_tables;
        T ph = m_ph;
        T in = m_in;
        const T step = m_step;
        const T offset = m_offset;
        for (int i = 0; i < n; ++i) {
            // A table serves while the increment stays in its range (NaN never does).
            const int served = V::Mask(V::And(V::Ge(in, tables.low), V::Lt(in, tables.high)));
            if (served != kAllLanes)
                tables = Repick(served, in);
            // The square subtracts a second read a duty ahead; the other lanes subtract a
            // read of silence, 0, which leaves the first read as it is.
            const T a = Read(tables.first, tables.length, tables.last, ph);
            if constexpr (kSquare) {
                const T b =
                    Read(tables.second, tables.length2, tables.last2, WrapOnce(V::Add(ph, offset)));
                store(i, V::Neg(V::Sub(a, b)));
            } else {
                store(i, V::Neg(a));
            }
            in = V::Add(in, step);
            ph = WrapOnce(V::Add(ph, in));
            if (V::Mask(V::Or(V::Ge(ph, one), V::Lt(ph, zero))) != 0)
                ph = IntoCycle(ph);
        }
        m_ph = ph;
        m_in = in;
    }

private:
    static constexpr int kAllLanes = (1 << N) - 1;
    static constexpr float kSilence = 0.0f;

    static KORVO_LANES_INLINE T WrapOnce(T x)
    {
        const T one = V::Set1(1.0);
        return V::Sub(x, V::And(V::Ge(x, one), one));
    }
    // TableOsc's read: position within [0, last] (NaN reads entry 0), truncated.
    static KORVO_LANES_INLINE T Read(typename V::Tables t, T length, T last, T ph)
    {
        return V::Read(t, V::Min(V::Max(V::Mul(ph, length), V::Zero()), last));
    }

    // Each lane's table (first read) and second read, and the range of increments they serve.
    struct Tables
    {
        typename V::Tables first, second;
        T length, last, length2, last2, low, high;
    };

    KORVO_LANES_INLINE void LoadTables()
    {
        const float* first[N];
        const float* second[N];
        for (int k = 0; k < N; ++k) {
            first[k] = m_read[k].samples;
            second[k] = m_square[k] ? m_read[k].samples : &kSilence;
        }
        Tables& t = m_tables;
        t.first = V::MakeTables(first);
        t.second = V::MakeTables(second);
        t.length = V::Build([&](int k) { return m_read[k].lengthD; });
        t.last = V::Build([&](int k) { return m_read[k].lastD; });
        t.length2 = V::Build([&](int k) { return m_square[k] ? m_read[k].lengthD : 1.0; });
        t.last2 = V::Build([&](int k) { return m_square[k] ? m_read[k].lastD : 0.0; });
        t.low = V::Build([&](int k) { return m_read[k].low; });
        t.high = V::Build([&](int k) { return m_read[k].high; });
    }

    // New tables for the lanes whose increment left its range.
    __attribute__((noinline)) Tables Repick(int served, T inLanes)
    {
        double in[N];
        V::Each(inLanes, [&](int k, double v) { in[k] = v; });
        for (int k = 0; k < N; ++k)
            if ((served & (1 << k)) == 0)
                m_read[k] = m_osc[k]->Repicked(in[k]);
        LoadTables();
        return m_tables;
    }

    // A phase outside [0, 1) back into the cycle by its whole part.
    static __attribute__((noinline)) T IntoCycle(T phLanes)
    {
        double ph[N];
        V::Each(phLanes, [&](int k, double v) { ph[k] = v; });
        for (int k = 0; k < N; ++k)
            if (ph[k] >= 1.0 || ph[k] < 0.0)
                ph[k] -= std::floor(ph[k]);
        return V::Build([&](int k) { return ph[k]; });
    }

    TableOsc* m_osc[N];
    bool m_square[N];
    TableOsc::Reader m_read[N];
    Tables m_tables;
    T m_ph, m_in, m_offset, m_step;
};

} // namespace
} // namespace korvo::dsp
