/*
 * Expands one drum note into a roll. SeqRollCreate checks that the note is in the track and takes
 * an undo backup. Under the play lock it gives the note the top velocity and adds repeat_num - 1
 * notes, spaced by the interval and stepping linearly in velocity, then posts CHANGE_DRUMNOTE.
 * SeqRandom wraps the reentrant random_r with its own state, so randNext draws without touching
 * the shared rand() sequence. Because each roll reseeds it with 1, the same values always give the
 * same roll.
 */
#include "app/sequencer/SeqRollGenerator.h"

#include "app/sequencer/SeqDialogCommands.h"
#include "app/sequencer/SeqDialogRanges.h"
#include "app/sequencer/SequencerView.h"
#include "platform/api/NotificationCenter.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace korvo::seq {

SeqRandom::SeqRandom(unsigned seed)
{
    // random_r needs the record zeroed before its state is set up.
    std::memset(&m_data, 0, sizeof m_data);
    std::memset(m_state, 0, sizeof m_state);
    initstate_r(seed, m_state, sizeof m_state, &m_data);
}

int SeqRandom::next()
{
    std::int32_t r = 0;
    random_r(&m_data, &r);
    return r;
}

int randNext(SeqRandom& random, int x)
{
    // next() divided by 2^31 gives a fraction below 1; for example 2^30 gives u = 0.5, and with x
    // = 10 the result is 5.
    const float u = std::fabs(static_cast<float>(random.next()) * (1.0f / 2147483648.0f));
    return static_cast<int>(static_cast<float>(x) * u);
}

SeqRollValues SeqRollValues::clamped() const
{
    SeqRollValues v;
    v.repeat_num = ranges::rollCount.clamp(repeat_num);
    v.repeat_intvl = ranges::rollInterval.clamp(repeat_intvl);
    v.top_velo = ranges::rollVelocity.clamp(top_velo);
    v.end_velo = ranges::rollVelocity.clamp(end_velo);
    v.gate_dur = ranges::rollGate.clamp(gate_dur);
    v.rand_velo = ranges::randomness.clamp(rand_velo);
    v.rand_time = ranges::randomness.clamp(rand_time);
    return v;
}

bool SeqRollCreate(SequencerView& view, int trk, const std::shared_ptr<DrumNote>& note,
                   const SeqRollValues& values, void* sender)
{
    // This first lookup keeps DoBackup from taking a snapshot when the note is absent. The second
    // lookup, under the lock, gets the track the new notes go into.
    if (!findNote(view, trk, note))
        return false;
    view.DoBackup();
    {
        std::lock_guard<std::recursive_mutex> lock(view.playLock());
        Track* track = findNote(view, trk, note);
        if (track == nullptr)
            return false;
        const SeqRollValues v = values.clamped();
        const int n = v.repeat_num, I = v.repeat_intvl, V0 = v.top_velo, V1 = v.end_velo;
        std::int64_t m = note->iMeasure;
        std::int64_t c = note->iClock;
        // Every added note copies the source note's iOffSound.
        const int f = note->iOffSound;
        note->iVelocity = V0;

        // A fresh seed of 1 on each call makes the random offsets identical across rolls with
        // equal values.
        SeqRandom random(1);
        // D is the velocity jitter width. With V0 = 40, V1 = 120 and rand_velo = 50, D = 40, so
        // each note lands J - 20, that is -20..+20, around the ramp.
        const int D = std::abs((V0 - V1) * v.rand_velo) / 100;
        if (n >= 2) {
            float F = static_cast<float>(V0);
            // The step divides the span by n, not n - 1. With the defaults (40, 120, 16) the added
            // notes get 45, 50, ... 115 before jitter.
            const float s = static_cast<float>(V1 - V0) / static_cast<float>(n);
            // The timing jitter is centred by subtracting half its width. With I = 20 and
            // rand_time = 50, spread = 10 and shift = 5, so the advance is 15..25 clocks.
            const int spread = v.rand_time * I / 100;
            const int shift = v.rand_time * I / 200;
            for (int k = 1; k < n; ++k) {
                F = F + s;
                const int H = randNext(random, spread);
                // The advance never drops below 10 clocks, however large the negative shift.
                const int advance = std::max(I + H - shift, 10);
                const int J = randNext(random, D);
                // A clock past the measure is carried into as many measures as it holds.
                c += advance;
                // The clock is kept below 480. For example c = 470 plus 20 gives 490, which
                // becomes one more measure and clock 10.
                if (c > 479) {
                    m += c / 480;
                    c %= 480;
                }
                // The velocity is the truncated ramp value plus the centred jitter, clamped to the
                // velocity field's range.
                const int velocity =
                    ranges::velocity.clamp(static_cast<std::int64_t>(F) + J - D / 2);
                // The measure is kept in 64 bits while it accumulates and is clamped to int only
                // when a note is built.
                const auto meas = static_cast<int>(std::clamp<std::int64_t>(m, INT_MIN, INT_MAX));
                track->Add(
                    std::make_shared<DrumNote>(meas, static_cast<int>(c), velocity, v.gate_dur, f));
            }
        }
    }
    // Posted after the lock is released; SeqScrollView answers CHANGE_DRUMNOTE with DispScore.
    korvo::NotificationCenter::defaultCenter().postNotification("CHANGE_DRUMNOTE", sender);
    return true;
}

} // namespace korvo::seq
