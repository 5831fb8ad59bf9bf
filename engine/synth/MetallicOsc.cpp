/*
 * Builds and runs a partial's metallic square cluster. SetParam binds a record and then either
 * builds the squares through Init or, for a set that will not sound, only consumes the rand()
 * draws that building it would take. This keeps the shared rand() sequence where later sets expect
 * it. Init resets the sample rate from gSamplerate on each build. Generation reads the bound
 * record's duty on each call, and uses 0.5 when no record is bound.
 */
#include "engine/synth/MetallicOsc.h"

#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"

#include <cstdlib>

using korvo::dsp::MetallicSquares;

MetallicOsc::MetallicOsc() : m_squares(double(gSamplerate)) {}

void MetallicOsc::SetParam(const MetallicParam* p, bool sounds)
{
    m_param = p;
    if (sounds) {
        Init();
        return;
    }
    m_squares.Clear();
    count = 0;
    // PhaseDraws gives exactly the draws Init makes for the same record, and 0 for the fixed set
    // or a single square.
    for (int k = PhaseDraws(p); k > 0; --k) {
        std::rand();
    }
}

int MetallicOsc::PhaseDraws(const MetallicParam* p)
{
    // Only a log-spaced set of two or more oscillators draws phases, one per oscillator.
    const int n = p && !p->m_bKorvoSet ? MetallicSquares::BoundedCount(p->m_num) : 0;
    return n >= 2 ? n : 0;
}

void MetallicOsc::InitKorvoSet()
{
    m_squares.Clear();
    m_squares.Reserve(MetallicSquares::kKorvoSetCount);
    for (int k = 0; k < MetallicSquares::kKorvoSetCount; ++k) {
        m_squares.Add(MetallicSquares::kKorvoSet[k], 0.0);
    }
    count = m_squares.Count();
}

void MetallicOsc::Init()
{
    m_squares.SetSamplerate(double(gSamplerate));
    m_squares.Clear();
    count = 0;
    if (!m_param) {
        return;
    }
    if (m_param->m_bKorvoSet) {
        InitKorvoSet();
    } else {
        const int n = MetallicSquares::BoundedCount(m_param->m_num);
        const double low = m_param->m_freqencyL;
        const double high = m_param->m_freqencyH;
        m_squares.Reserve(n);
        // A one-square set sits at the low frequency with phase 0; two or more squares go through
        // the draw loop below.
        if (n == 1) {
            m_squares.Add(low, 0.0);
        }
        for (int k = 0, draws = PhaseDraws(m_param); k < draws; ++k) {
            const double phase = std::rand() / 4294967295.0;
            m_squares.Add(MetallicSquares::LogSpacedFrequency(low, high, k, n), phase);
        }
    }
    count = m_squares.Count();
}

double MetallicOsc::GenerateSample()
{
    return m_squares.Step(m_param ? m_param->m_duty : 0.5);
}

void MetallicOsc::Generate(double* out, int n)
{
    m_squares.Step(out, n, m_param ? m_param->m_duty : 0.5);
}

void MetallicOsc::GenerateSums(double* out, int n)
{
    m_squares.Sums(out, n, m_param ? m_param->m_duty : 0.5);
}
