#include "engine/synth/SndVoice.h"

#include "engine/dsp/BlockPool.h"
#include "engine/model/KitGlobals.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <size_t N, typename F> std::array<double, N> makeTable(F f)
{
    std::array<double, N> t{};
    for (size_t i = 0; i < N; ++i)
        t[i] = f(static_cast<double>(i));
    return t;
}

constexpr double kHalfPi = 1.57079632679489661923;

// The partials' block buffers, shared by all voices: a voice mixes its partials right after
// rendering them, and render passes hold the voice-list lock, so one set serves every voice.
// A note start then allocates no buffers, and the set stays in the cache from voice to voice.
// Rows are padded by a few cache lines so that the eight streams do not share cache sets.
constexpr int kRowPadding = 64;
using PartialRows = double[VoiceParam::NumOfPartial][gMaxBuffferSamples + kRowPadding];
PartialRows gPartialBuffers[SndVoice::kBatch];
// What a NOP partial contributes to the mix.
const double kSilence[gMaxBuffferSamples] = {};

// Storage of deleted voices, kept for the next ones. Never destroyed: voices may be deleted
// while the program's statics go.
korvo::dsp::BlockPool& Pool()
{
    static auto* pool = new korvo::dsp::BlockPool(sizeof(SndVoice), 256);
    return *pool;
}

// Storage of deleted voices' partials, one pool for each number of sounding partials
// (1..8). Never destroyed, as Pool().
static_assert(alignof(SndPartial) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
korvo::dsp::BlockPool& PartialPool(int count)
{
    static korvo::dsp::BlockPool* const* pools = [] {
        static korvo::dsp::BlockPool* made[VoiceParam::NumOfPartial];
        for (int n = 1; n <= VoiceParam::NumOfPartial; ++n)
            made[n - 1] = new korvo::dsp::BlockPool(sizeof(SndPartial) * size_t(n), 256);
        return made;
    }();
    return *pools[count - 1];
}

} // namespace

void* SndVoice::operator new(std::size_t size)
{
    return Pool().Allocate(size);
}

void SndVoice::operator delete(void* p, std::size_t size) noexcept
{
    Pool().Release(p, size);
}

const std::array<double, 128> SndVoice::m_velocityCurve =
    makeTable<128>([](double i) { return (i / 127.0) * (i / 127.0); });
const std::array<double, 101> SndVoice::m_velocityCos =
    makeTable<101>([](double i) { return std::cos(i / 100.0 * kHalfPi); });
const std::array<double, 101> SndVoice::m_velocitySin =
    makeTable<101>([](double i) { return std::sin(i / 100.0 * kHalfPi); });

SndVoice::SndVoice(unsigned id, int slot, std::shared_ptr<const PlayedInstrument> instrument)
    : m_id(id), m_slot(slot), level(gInstLevel[slot]), pan(gInstPan[slot]),
      m_instrument(std::move(instrument)), m_param(m_instrument->param)
{
    int count = 0;
    for (const PartialParam& p : m_param.m_partialParam)
        count += p.m_type != NOP ? 1 : 0;
    if (count == 0)
        return;
    m_sounding =
        static_cast<SndPartial*>(PartialPool(count).Allocate(sizeof(SndPartial) * size_t(count)));
    try {
        // In partial order: the set-up draws the metallic phases from the shared sequence.
        for (int k = 0; k < VoiceParam::NumOfPartial; ++k) {
            const PartialParam& p = m_param.m_partialParam[k];
            if (p.m_type == NOP)
                continue;
            SndPartial* partial = new (m_sounding + m_numSounding) SndPartial();
            ++m_numSounding;
            m_partial[k] = partial;
            partial->SetIndex(k);
            partial->SetParam(slot, &p, &m_instrument->curves[k], m_instrument->started[k]);
        }
    } catch (...) {
        FreeSounding(count);
        throw;
    }
}

SndVoice::~SndVoice()
{
    FreeSounding(m_numSounding);
}

void SndVoice::FreeSounding(int blockCount)
{
    // blockCount: the partials the block was taken for (all built once construction ends).
    if (m_sounding == nullptr)
        return;
    for (int j = m_numSounding; j-- > 0;)
        m_sounding[j].~SndPartial();
    PartialPool(blockCount).Release(m_sounding, sizeof(SndPartial) * size_t(blockCount));
    m_sounding = nullptr;
    m_numSounding = 0;
}

void SndVoice::Start(int velocity, bool flag)
{
    velocity = std::clamp(velocity, 0, 127);
    m_startFlag = flag;
    velocityGain = m_velocityCurve[static_cast<size_t>(velocity)];
    for (int j = 0; j < m_numSounding; ++j)
        m_sounding[j].Start(m_slot, velocity);
    isOff = false;
    blocks = 0;
}

void SndVoice::Stop()
{
    if (IsSustain())
        StartRelease();
    else
        Truncate();
}

void SndVoice::StartRelease()
{
    for (int j = 0; j < m_numSounding; ++j)
        m_sounding[j].StartRelease();
}

void SndVoice::Truncate()
{
    for (int j = 0; j < m_numSounding; ++j)
        m_sounding[j].Truncate();
}

bool SndVoice::IsSustain() const
{
    for (int j = 0; j < m_numSounding; ++j)
        if (m_sounding[j].IsSustain())
            return true;
    return false;
}

void SndVoice::ChangeBuffSize()
{
    for (int j = 0; j < m_numSounding; ++j)
        m_sounding[j].ChangeBuffSize();
}

void SndVoice::Generate(double* left, double* right, double masterGain)
{
    SndVoice* self = this;
    GenerateBatch(&self, 1, left, right, masterGain);
}

void SndVoice::GenerateBatch(SndVoice* const* voices, int count, double* left, double* right,
                             double masterGain)
{
    constexpr int kPartials = VoiceParam::NumOfPartial;
    const double* buf[kBatch][kPartials];
    SndPartial* sounding[kBatch * kPartials] = {};
    double* soundingBufs[kBatch * kPartials] = {};
    int numSounding = 0;
    count = std::min(count, kBatch);
    for (int v = 0; v < count; ++v) {
        SndVoice& voice = *voices[v];
        voice.blocks += 1;
        for (int k = 0; k < kPartials; ++k) {
            if (voice.m_partial[k] == nullptr) {
                buf[v][k] = kSilence;
                continue;
            }
            buf[v][k] = gPartialBuffers[v][k];
            sounding[numSounding] = voice.m_partial[k];
            soundingBufs[numSounding] = gPartialBuffers[v][k];
            ++numSounding;
        }
    }
    SndPartial::GenerateGroup(sounding, soundingBufs, numSounding);
    for (int v = 0; v < count; ++v)
        voices[v]->Mix(buf[v], left, right, masterGain);
}

void SndVoice::Mix(const double* const* buf, double* left, double* right, double masterGain)
{
    const int n = std::clamp(gBuffferSamples, 0, gMaxBuffferSamples);

    // Partial states change only between blocks, so "all off" holds for every frame.
    bool allOff = true;
    for (int j = 0; j < m_numSounding; ++j)
        allOff = allOff && m_sounding[j].IsOFF();
    if (allOff && n > 0)
        isOff = true;

    // Only partial 0's modulation source and offset count.
    const int source = m_param.m_partialParam[0].m_ampModSource;
    const double offset = m_param.m_partialParam[0].m_amdModDCOffset;

    const bool modulated = source >= 1 && source <= 7;
    const bool silent = !modulated && source != 0;

    // The partials added on their own, in order: all of them, or all but partial 0 and the
    // modulating one. NOP partials would add exact zeros and are left out.
    int summed[VoiceParam::NumOfPartial];
    int numSummed = 0;
    for (int k = modulated ? 1 : 0; k < VoiceParam::NumOfPartial; ++k)
        if (!(modulated && k == source) && m_partial[k] != nullptr)
            summed[numSummed++] = k;

    // Equal-power placement by the instrument's own pan, then the slot pan moves one
    // channel's share into the other.
    const double scaledPan = m_param.m_voicePan * 100.0;
    const int j = scaledPan >= 100.0 ? 100 : (scaledPan > 0.0 ? static_cast<int>(scaledPan) : 0);
    const double C = m_velocityCos[static_cast<size_t>(j)];
    const double S = m_velocitySin[static_cast<size_t>(j)];
    double gainL;
    double gainR;
    if (pan >= 0.5) {
        const double h = 2.0 * pan - 1.0;
        gainL = (1.0 - h) * C;
        gainR = S + h * C;
    } else {
        const double h = 1.0 - 2.0 * pan;
        gainL = C + h * S;
        gainR = (1.0 - h) * S;
    }

    const double voiceLevel = m_param.m_voiceLevel;
    const double* p0 = buf[0];
    const double* pc = modulated ? buf[source] : nullptr;

    int i = 0;
#if defined(__SSE2__)
    // Two frames at a time, each through the same operations in the same order as below.
    const __m128d zero = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) {
        __m128d mix = zero;
        if (!silent) {
            if (modulated)
                mix = _mm_mul_pd(_mm_loadu_pd(p0 + i),
                                 _mm_add_pd(_mm_loadu_pd(pc + i), _mm_set1_pd(offset)));
            for (int s = 0; s < numSummed; ++s)
                mix = _mm_add_pd(mix, _mm_loadu_pd(buf[summed[s]] + i));
        }
        __m128d out = _mm_mul_pd(_mm_set1_pd(voiceLevel), mix);
        out = _mm_mul_pd(out, _mm_set1_pd(velocityGain));
        out = _mm_mul_pd(out, _mm_set1_pd(level));
        out = _mm_mul_pd(out, _mm_set1_pd(masterGain));
        // x - x is 0 for a finite x only; the rest become 0, then the clip.
        out = _mm_and_pd(_mm_cmpeq_pd(_mm_sub_pd(out, out), zero), out);
        out = _mm_min_pd(_mm_max_pd(out, _mm_set1_pd(-1.0)), _mm_set1_pd(1.0));
        _mm_storeu_pd(left + i,
                      _mm_add_pd(_mm_loadu_pd(left + i), _mm_mul_pd(_mm_set1_pd(gainL), out)));
        _mm_storeu_pd(right + i,
                      _mm_add_pd(_mm_loadu_pd(right + i), _mm_mul_pd(_mm_set1_pd(gainR), out)));
    }
#endif
    for (; i < n; ++i) {
        double mix = 0.0;
        if (!silent) {
            if (modulated)
                mix = p0[i] * (pc[i] + offset);
            for (int s = 0; s < numSummed; ++s)
                mix += buf[summed[s]][i];
        }
        double out = voiceLevel * mix * velocityGain * level * masterGain;
        if (!std::isfinite(out))
            out = 0.0;
        out = std::clamp(out, -1.0, 1.0);
        left[i] += gainL * out;
        right[i] += gainR * out;
    }
}
