// The sequencer's costs: one play step with 16 sounding tracks (through a null sink: the part
// under the play lock; through the engine's NoteOn: the whole step), a seek over 16 tracks of
// 10,000 notes, an insert into such a track and an undo snapshot of that song. Each reports
// "x_baseline": its time over a plain pass over the same number of notes measured in the
// same run.
#include "app/sequencer/SequencerView.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 16;
constexpr int kNotes = 10000;

class NullSink : public SeqNoteSink
{
public:
    void NoteOn(int key, int velocity) override { benchmark::DoNotOptimize(key + velocity); }
    void NoteOff(int key, int velocity) override { benchmark::DoNotOptimize(key + velocity); }
};

using Clock = std::chrono::steady_clock;

// Nanoseconds of a plain pass summing the five fields of 16 x 10,000 notes: the baseline.
double baselineNs()
{
    static const double ns = [] {
        std::vector<DrumNote> notes(kTracks * kNotes);
        double best = 1e30;
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            long long sum = 0;
            for (const DrumNote& n : notes)
                sum += n.iMeasure + n.iClock + n.iVelocity + n.iDuration + n.iOffSound;
            benchmark::DoNotOptimize(sum);
            best = std::min(best,
                            std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
        return best;
    }();
    return ns;
}

// A hub on a manual clock with 16 tracks of 10,000 notes, one every clock.
struct Fixture
{
    Fixture()
    {
        view.setClock(&clock);
        view.setSystemSound(nullptr);
        view.resetTransport();
        auto song = view.getSeq();
        for (int t = 0; t < kTracks; ++t) {
            auto track = std::make_shared<Track>("T", 35 + t);
            for (int i = 0; i < kNotes; ++i)
                track->seq.push_back(std::make_shared<DrumNote>(i / 480, i % 480, 100, 0, 0));
            song->tracks.push_back(track);
        }
        // Fast enough that every track has a note due at every step.
        view.set1.setBaseTempo(4000);
    }
    ManualSeqClock clock;
    SequencerView view;
};

void reportRatio(benchmark::State& state, double totalNs)
{
    const double perIteration = totalNs / static_cast<double>(state.iterations());
    state.counters["x_baseline"] = perIteration / baselineNs();
}

void runSteps(benchmark::State& state, SeqNoteSink& sink, bool engine)
{
    Fixture f;
    f.view.setNoteSink(&sink);
    f.view.changeValue(4);
    double ns = 0;
    long long step = 0;
    for (auto _ : state) {
        if (++step == kNotes - 10) {
            state.PauseTiming();
            f.clock.set(0);
            f.view.SeekStart(0, 0);
            step = 0;
            if (engine)
                gDrum.RemoveAllVoices();
            state.ResumeTiming();
        }
        f.clock.advance(2);
        const auto start = Clock::now();
        f.view.seqTimer2();
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (engine && step % 64 == 0) {
            state.PauseTiming();
            gDrum.RemoveAllVoices();
            state.ResumeTiming();
        }
    }
    reportRatio(state, ns);
}

void BM_StepSixteenTracksNullSink(benchmark::State& state)
{
    NullSink sink;
    runSteps(state, sink, false);
}
BENCHMARK(BM_StepSixteenTracksNullSink);

void BM_StepSixteenTracksEngineNoteOn(benchmark::State& state)
{
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();
    EngineNoteSink sink;
    runSteps(state, sink, true);
    gDrum.RemoveAllVoices();
}
BENCHMARK(BM_StepSixteenTracksEngineNoteOn);

void BM_SeekSixteenTracksOf10000(benchmark::State& state)
{
    Fixture f;
    f.view.set1.setBaseTempo(120);
    double ns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        f.view.SeekStart(kNotes / 480, kNotes % 480 - 1); // the last note of every track
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    reportRatio(state, ns);
}
BENCHMARK(BM_SeekSixteenTracksOf10000);

void BM_AddIntoTrackOf10000(benchmark::State& state)
{
    Fixture f;
    Track& track = *f.view.getSeq()->tracks[0];
    double ns = 0;
    for (auto _ : state) {
        auto note = std::make_shared<DrumNote>(10, 100, 90, 0, 0);
        const auto start = Clock::now();
        const int at = track.Add(std::move(note));
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        state.PauseTiming();
        track.Delete(at);
        state.ResumeTiming();
    }
    reportRatio(state, ns);
}
BENCHMARK(BM_AddIntoTrackOf10000);

void BM_UndoSnapshotOf160000Notes(benchmark::State& state)
{
    Fixture f;
    const SequencerData& song = *f.view.getSeq();
    double ns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        f.view.backup.Save(song);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        state.PauseTiming();
        f.view.backup.setSeqArray({});
        state.ResumeTiming();
    }
    reportRatio(state, ns);
}
BENCHMARK(BM_UndoSnapshotOf160000Notes)->Unit(benchmark::kMillisecond);

} // namespace
