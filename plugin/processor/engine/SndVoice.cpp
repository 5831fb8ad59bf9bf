/*
 * Renders one note of an instrument. The eight partials fill their own buffers, then GeneratePiece
 * mixes each frame through the amplitude-modulation routing, the pan law, the velocity gain and
 * the followed instrument level, clips it and adds it to the caller's buffers. Generate first
 * applies a pending truncate request, then cuts the host block into pieces no longer than the
 * partials' buffers. Start must bind the live instrument before any Generate, which reads it every
 * frame. Voice storage comes from a pool, and Renew rebuilds a voice in place.
 */
#include "plugin/processor/engine/SndVoice.h"

#include "engine/dsp/BlockPool.h"
#include "engine/dsp/Tables.h"
#include "plugin/processor/ParameterInst.h"
#include "plugin/processor/engine/SndObj.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvo::plg {

// References to the shared dsp tables, so no voice holds a copy of its own.
const std::array<double, 128>& SndVoice::m_velocityCurve = korvo::dsp::gVelocityCurve;
const std::array<double, 101>& SndVoice::m_velocityCos = korvo::dsp::PanCosTable();
const std::array<double, 101>& SndVoice::m_velocitySin = korvo::dsp::PanSinTable();

namespace {

double levelGain(float db)
{
    // A non-finite dB value counts as -100 dB; the gain is rounded to float precision before it is
    // widened back to double.
    return double(float(SndObj::DbToGain(SndObj::Finite(db, -100.0))));
}

// Pan-law index of a partial: the instrument pan dominates the partial's own.
int panIndex(double partialPan, double instPan)
{
    // x and i map each pan from 0..1 to -1..1. Both centred gives (0 + 0 + 1) * 50 = 50;
    // instrument hard right (i = 1) with a centred partial gives (1 + 1) * 50 = 100; instrument
    // hard left with the partial hard right gives (2 * -1 + 1 + 1) * 50 = 0.
    const double x = 2.0 * (partialPan - 0.5);
    const double i = 2.0 * (instPan - 0.5);
    double idx = ((std::fabs(x) + 1.0) * i + x + 1.0) * 50.0;
    // Negative and NaN results land on index 0; the top clamps at 100, the last entry of the
    // 101-entry tables.
    if (!(idx > 0.0))
        return 0;
    return idx < 100.0 ? int(idx) : 100;
}

// Partial 0 times (partial m + offset) plus the others for a source m of 1..7, else the sum.
double route(const double* parts, int dest, double offset)
{
    double sum = 0.0;
    // With dest = 3 the result is parts[0] * (parts[3] + offset) plus parts 1, 2 and 4..7:
    // partials 0 and dest enter only through the product.
    if (dest >= 1 && dest <= 7) {
        for (int k = 1; k < SndVoice::numPartials; ++k)
            if (k != dest)
                sum += parts[k];
        return parts[0] * (parts[dest] + offset) + sum;
    }
    for (int k = 0; k < SndVoice::numPartials; ++k)
        sum += parts[k];
    return sum;
}

double clip(double v)
{
    if (v > 1.0)
        return 1.0;
    if (v < -1.0)
        return -1.0;
    // A NaN fails v == v and comes out as silence.
    return v == v ? v : 0.0;
}

} // namespace

namespace {
// Never destroyed: voices may be deleted while the program's statics go.
korvo::dsp::BlockPool& voicePool()
{
    static auto* pool = new korvo::dsp::BlockPool(sizeof(SndVoice), 128);
    return *pool;
}
} // namespace

// Every voice is allocated from the one pool, whose blocks are sized for a SndVoice.
void* SndVoice::operator new(std::size_t size)
{
    return voicePool().Allocate(size);
}

// The sized form hands the block back to the pool it came from.
void SndVoice::operator delete(void* p, std::size_t size) noexcept
{
    voicePool().Release(p, size);
}

SndVoice::SndVoice() = default;

SndVoice::~SndVoice() = default;

void SndVoice::Renew(SndVoice* v)
{
    // Each partial's heap room is taken out before the destructor runs, so it survives the
    // rebuild; taking it afterwards would read destroyed members.
    SndPartial::Room rooms[numPartials];
    for (int k = 0; k < numPartials; ++k)
        rooms[k] = v->m_partials[k].TakeRoom();
    v->~SndVoice();
    ::new (static_cast<void*>(v)) SndVoice();
    for (int k = 0; k < numPartials; ++k)
        v->m_partials[k].AdoptRoom(std::move(rooms[k]));
}

void SndVoice::Start(int inst, ParameterInst* live, int velocity, bool flag, double rate,
                     int blockLength, korvo::dsp::XorShiftNoise* noise, SndRandom* random,
                     SndWaveShaping::Fitted* fitted)
{
    m_blocks.store(0, std::memory_order_relaxed);
    m_voiceID = SndObj::NextVoiceID();
    m_inst = inst;

    m_live = live;

    for (SndPartial& p : m_partials) {
        p.SetShared(noise, random);
        p.SetSamplerate(rate);
    }
    for (int k = 0; k < numPartials; ++k) {
        m_partials[k].m_index = k;
        // live must point to an instrument with eight partial entries; each partial copies its own
        // record here.
        m_partials[k].SetParam(inst, *live->mPartial[k], blockLength);
        // With fitted null every partial gets null; otherwise partial k keeps entry k.
        m_partials[k].SetFitted(fitted != nullptr ? &fitted[k] : nullptr);
    }

    // velocity indexes the 128-entry curve directly, so it must lie in 0..127; 127 gives gain 1.
    m_velocityGain = m_velocityCurve[size_t(velocity)];
    m_flag = flag;
    for (SndPartial& p : m_partials)
        p.Start(inst, velocity);

    // The voice counts as sounding only after all partials have started.
    m_off.store(false, std::memory_order_relaxed);
    m_blocks.store(0, std::memory_order_relaxed);

    m_levelDb = live->mLevel;
    // Current and target start equal, so the note begins at its level with no glide; the pans
    // below do the same.
    m_levelCur = m_levelTarget = levelGain(m_levelDb);
    // Pans are divided by 128: a stored 64 gives 0.5, the centre.
    m_panCur = m_panTarget = live->mPan / 128.0;
    for (int k = 0; k < numPartials; ++k)
        m_partialPanCur[k] = m_partialPanTarget[k] = live->mPartial[k]->mPan / 128.0;
}

void SndVoice::ChangeBuffSize(int n)
{
    for (SndPartial& p : m_partials)
        p.ChangeBuffSize(n);
}

void SndVoice::SetSamplerate(double rate)
{
    for (SndPartial& p : m_partials)
        p.SetSamplerate(rate);
}

void SndVoice::Generate(float* left, float* right, int frames, double masterGain)
{
    m_blocks.store(m_blocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // The exchange clears the request, so one Truncate call fades each partial once, here in the
    // render thread.
    if (m_truncateRequest.exchange(false, std::memory_order_acquire)) {
        for (SndPartial& p : m_partials)
            p.Truncate();
    }
    // The engine's pieces fit the buffers; a voice built while a preparation changed the
    // block length still never reads past its own.
    const int chunk = std::max(m_partials[0].BufferSize(), 1);
    int done = 0;
    do {
        const int n = std::min(frames - done, chunk);
        GeneratePiece(left + done, right != nullptr ? right + done : nullptr, n, masterGain);
        done += n;
    } while (done < frames);
}

void SndVoice::GeneratePiece(float* left, float* right, int frames, double masterGain)
{
    SndPartial* parts[numPartials];
    for (int k = 0; k < numPartials; ++k)
        parts[k] = &m_partials[k];
    // All eight partials fill their buffers first; the mix below only reads them.
    SndPartial::GenerateEight(parts, frames);

    const SndPartialParam& p0 = m_partials[0].Param();
    // The routing and the offset come from partial 0's record alone; a non-finite offset counts as
    // 0.
    const int dest = p0.mAmpModDest;
    const double offset = SndObj::Finite(p0.mAmpModOffset, 0.0);
    const bool stereo = right != nullptr;
    // Pan targets are reread from the live instrument only in stereo; mono output leaves the pans
    // untouched.
    if (stereo) {
        m_panTarget = m_live->mPan / 128.0;
        for (int k = 0; k < numPartials; ++k)
            m_partialPanTarget[k] = m_live->mPartial[k]->mPan / 128.0;
    }

    bool allOff = true;
    const double* buf[numPartials];
    for (int k = 0; k < numPartials; ++k) {
        allOff = allOff && m_partials[k].IsOFF();
        buf[k] = m_partials[k].Buffer();
    }
    // An empty piece never marks the voice off.
    if (allOff && frames > 0)
        m_off.store(true, std::memory_order_relaxed);

    const double gain = m_velocityGain * masterGain;
    double l[numPartials];
    double r[numPartials];
    // Once the pans have settled on their targets the pan-law gains stay as they are for
    // the piece: take them once.
    bool pansSettled = stereo && m_panCur == m_panTarget;
    for (int k = 0; k < numPartials && pansSettled; ++k)
        pansSettled = m_partialPanCur[k] == m_partialPanTarget[k];
    if (pansSettled) {
        double gl[numPartials];
        double gr[numPartials];
        for (int k = 0; k < numPartials; ++k) {
            // With the pans fixed, each partial's pan-law gains are looked up once for the whole
            // piece.
            const int idx = panIndex(m_partialPanCur[k], m_panCur);
            gl[k] = m_velocityCos[size_t(idx)];
            gr[k] = m_velocitySin[size_t(idx)];
        }
        const bool modulated = dest >= 1 && dest <= 7;
#if defined(__SSE2__)
        // Left in the low half, right in the high half: both channels through the same
        // operations as below, in one register.
        __m128d g[numPartials];
        for (int k = 0; k < numPartials; ++k)
            g[k] = _mm_set_pd(gr[k], gl[k]);
        const __m128d off = _mm_set1_pd(offset);
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d minusOne = _mm_set1_pd(-1.0);
        const bool four = HasFourLanes();
        // The level is followed frame by frame first, a chunk at a time; then the chunk's
        // frames are mixed, four at a time where the processor can.
        constexpr int kChunk = 64;
        double level[kChunk];
        // The level is followed for up to 64 frames into level[], then those frames are mixed; the
        // level values per frame match the sample-by-sample paths.
        for (int j0 = 0; j0 < frames; j0 += kChunk) {
            const int m = std::min(kChunk, frames - j0);
            for (int j = 0; j < m; ++j) {
                // The live level is read every frame; the dB-to-gain conversion runs only when it
                // changed.
                const float db = m_live->mLevel;
                if (db != m_levelDb) {
                    m_levelDb = db;
                    m_levelTarget = levelGain(db);
                }
                m_levelCur = SndObj::Follow(m_levelCur, m_levelTarget);
                level[j] = m_levelCur * gain;
            }
            const double* b[numPartials];
            for (int k = 0; k < numPartials; ++k)
                b[k] = buf[k] + j0;
            float* l = left + j0;
            float* r = right + j0;
            // Where four lanes exist, MixSettledFour mixes a multiple of four frames and returns
            // how many; this loop finishes the rest from there.
            for (int j = four ? MixSettledFour(b, gl, gr, dest, offset, level, l, r, m) : 0; j < m;
                 ++j) {
                __m128d v = _mm_setzero_pd();
                if (modulated) {
                    for (int k = 1; k < numPartials; ++k)
                        if (k != dest)
                            v = _mm_add_pd(v, _mm_mul_pd(_mm_set1_pd(b[k][j]), g[k]));
                    const __m128d a = _mm_mul_pd(_mm_set1_pd(b[0][j]), g[0]);
                    const __m128d d =
                        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(b[dest][j]), g[dest]), off);
                    // Same as route(): partial 0 times (dest plus offset), plus the others, per
                    // channel.
                    v = _mm_add_pd(_mm_mul_pd(a, d), v);
                } else {
                    for (int k = 0; k < numPartials; ++k)
                        v = _mm_add_pd(v, _mm_mul_pd(_mm_set1_pd(b[k][j]), g[k]));
                }
                v = _mm_mul_pd(v, _mm_set1_pd(level[j]));
                // clip(): within -1..1, NaN as 0.
                v = _mm_and_pd(_mm_cmpord_pd(v, v), _mm_min_pd(_mm_max_pd(v, minusOne), one));
                // The result is added to what the buffers already hold, as in every path.
                const __m128d out = _mm_add_pd(_mm_set_pd(r[j], l[j]), v);
                l[j] = float(_mm_cvtsd_f64(out));
                // unpackhi moves the right lane down so it can be read out.
                r[j] = float(_mm_cvtsd_f64(_mm_unpackhi_pd(out, out)));
            }
        }
        return;
#else
        // Without SSE2 the same settled mix runs one frame at a time, with the level followed
        // after the partial sums.
        for (int j = 0; j < frames; ++j) {
            const float db = m_live->mLevel;
            if (db != m_levelDb) {
                m_levelDb = db;
                m_levelTarget = levelGain(db);
            }
            // route() on both channels at once, in its order of operations.
            double sl = 0.0;
            double sr = 0.0;
            double vl;
            double vr;
            if (modulated) {
                for (int k = 1; k < numPartials; ++k) {
                    if (k == dest)
                        continue;
                    const double s = buf[k][j];
                    sl += s * gl[k];
                    sr += s * gr[k];
                }
                const double s0 = buf[0][j];
                const double sd = buf[dest][j];
                vl = s0 * gl[0] * (sd * gl[dest] + offset) + sl;
                vr = s0 * gr[0] * (sd * gr[dest] + offset) + sr;
            } else {
                for (int k = 0; k < numPartials; ++k) {
                    const double s = buf[k][j];
                    sl += s * gl[k];
                    sr += s * gr[k];
                }
                vl = sl;
                vr = sr;
            }
            m_levelCur = SndObj::Follow(m_levelCur, m_levelTarget);
            const double level = m_levelCur * gain;
            left[j] = float(left[j] + clip(vl * level));
            right[j] = float(right[j] + clip(vr * level));
        }
        return;
#endif
    }
    // The path for pans not yet settled, or for mono output: the level and, in stereo, every pan
    // are followed each frame before the gains are looked up.
    for (int j = 0; j < frames; ++j) {
        // The level is followed every sample; its gain is recomputed only when it changed.
        const float db = m_live->mLevel;
        if (db != m_levelDb) {
            m_levelDb = db;
            m_levelTarget = levelGain(db);
        }
        if (!stereo) {
            // Mono routes the raw partial samples, with no pan law.
            double s[numPartials];
            for (int k = 0; k < numPartials; ++k)
                s[k] = buf[k][j];
            m_levelCur = SndObj::Follow(m_levelCur, m_levelTarget);
            const double v = clip(route(s, dest, offset) * m_levelCur * gain);
            left[j] = float(left[j] + v);
            continue;
        }
        // The instrument pan moves one step before the partials' indices are taken, so each frame
        // uses the current pair.
        m_panCur = SndObj::Follow(m_panCur, m_panTarget);
        for (int k = 0; k < numPartials; ++k) {
            m_partialPanCur[k] = SndObj::Follow(m_partialPanCur[k], m_partialPanTarget[k]);
            const int idx = panIndex(m_partialPanCur[k], m_panCur);
            const double s = buf[k][j];
            l[k] = s * m_velocityCos[size_t(idx)];
            r[k] = s * m_velocitySin[size_t(idx)];
        }
        m_levelCur = SndObj::Follow(m_levelCur, m_levelTarget);
        const double level = m_levelCur * gain;
        // route() runs once per channel on the panned samples, so the modulation uses each
        // channel's own panned copies.
        left[j] = float(left[j] + clip(route(l, dest, offset) * level));
        right[j] = float(right[j] + clip(route(r, dest, offset) * level));
    }
}

} // namespace korvo::plg
