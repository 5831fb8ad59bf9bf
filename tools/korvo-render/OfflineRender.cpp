/*
 * Renders note events offline into a WAV file. SetUpOfflineEngine prepares the engine once, and
 * RunOfflineRender passes song renders to RunSongRender. Otherwise, each event time is rounded up
 * to a block boundary, the settings are applied, and the loop alternates between firing the events
 * that are due and rendering and writing one block.
 */
#include "tools/korvo-render/OfflineRender.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "tools/korvo-render/SongRender.h"
#include "tools/korvo-render/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

void SetUpOfflineEngine()
{
    InitKitModel();
    // With a fixed seed, any use of std::rand by the engine repeats the same sequence on every
    // run.
    std::srand(0);
    MakeVCFCutoffTableAll();
    gDrum.Start();
}

// Events take effect only at block starts, so times round up to the next block. For example, 0.1 s
// at 44100 Hz is 4410.000000000001 frames, which ceil(x - 1e-6) makes 4410; with a block of 512
// this becomes 4608.
long long EventFrame(double seconds, int block)
{
    // A small tolerance keeps times such as 0.1 s (4410.000000000001 frames) on their frame.
    const double frames = seconds * gSamplerate;
    // Far beyond any output (at most an hour): never reached, and no overflow.
    constexpr double kNever = 1e15;
    const long long frame =
        static_cast<long long>(frames < kNever ? std::ceil(frames - 1e-6) : kNever);
    const long long b = block;
    // Integer round-up to a multiple of the block size, which must be positive.
    return (frame + b - 1) / b * b;
}

long long ApplyRenderSettings(const RenderOptions& o)
{
    if (o.hasMaster)
        gDrum.m_masterGain = o.master;
    gbRcvNoteNoteOff = o.noteOffEnabled;
    // A negative duration means render until the voices finish, capped at kDefaultCapSeconds;
    // otherwise the duration is rounded to the nearest frame.
    return o.seconds < 0.0 ? static_cast<long long>(RenderOptions::kDefaultCapSeconds * gSamplerate)
                           : std::llround(o.seconds * gSamplerate);
}

bool RunOfflineRender(const RenderOptions& o, std::string& error)
{
    if (!o.song.empty())
        return RunSongRender(o, error);
    struct Pending
    {
        long long frame;
        NoteEvent event;
    };
    std::vector<Pending> events;
    for (const NoteEvent& e : o.events)
        events.push_back({EventFrame(e.time, o.block), e});
    // Same boundary: command-line order.
    std::stable_sort(events.begin(), events.end(),
                     [](const Pending& a, const Pending& b) { return a.frame < b.frame; });

    const bool untilDone = o.seconds < 0.0;
    const long long total = ApplyRenderSettings(o);

    WavWriter wav;
    if (!wav.Open(o.output, gSamplerate, error))
        return false;

    std::vector<float> left(static_cast<size_t>(o.block));
    std::vector<float> right(static_cast<size_t>(o.block));
    size_t next = 0;
    long long pos = 0;
    while (pos < total) {
        // Every event at or before the current position is fired before the block is rendered, in
        // sorted order.
        for (; next < events.size() && events[next].frame <= pos; ++next) {
            const NoteEvent& e = events[next].event;
            if (e.on)
                NoteOn(e.key, e.velocity);
            else
                NoteOff(e.key, 0);
        }
        // In until-done mode the loop stops once all events have fired and no voice remains. The
        // check comes before rendering, so no silent block is written at the end.
        if (untilDone && next == events.size() && gDrum.GetVoiceCount() == 0)
            break;
        // The last block is shortened so that exactly total frames are written.
        const int n = static_cast<int>(std::min<long long>(o.block, total - pos));
        RenderEngineBlock(n, left.data(), right.data());
        if (!wav.Write(left.data(), right.data(), n, error))
            return false;
        pos += n;
        // Finished voices are removed after each block so the voice count can reach zero for the
        // check above.
        gDrum.DeleteFinishedVoices();
    }
    return wav.Finish(error);
}
