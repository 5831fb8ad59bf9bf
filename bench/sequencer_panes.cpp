// The note grid's costs for 16 tracks of 10,000 notes: rebuilding the note display lists (paid
// at every recorded note and every drag step) and, with the framework, one paint of the three
// grid panes in the middle of the song. Each reports "x_baseline": its time over a pass over
// the same notes computing only their grid x, measured in the same run.
#include "app/sequencer/SeqPaneLists.h"
#include "app/sequencer/SequencerView.h"

#if KORVO_BENCH_PANE_PAINT
#include "app/sequencer/SeqScrollView.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr int kTracks = 16;
constexpr int kNotes = 10000;
constexpr int kClockStep = 8; // 10,000 notes over 166 measures
using Clock = std::chrono::steady_clock;

// A hub with 16 tracks of 10,000 notes with gate bars and velocity marks, one selected.
struct Song
{
    Song()
    {
        view.iDotsPerMeas = 240;
        view.HEIGHT_PER_TRACK = 45;
        view.set1.setDrawVelocity(true);
        auto song = view.getSeq();
        for (int t = 0; t < kTracks; ++t) {
            auto track = std::make_shared<Track>("T", 35 + t);
            for (int i = 0; i < kNotes; ++i) {
                const int clocks = i * kClockStep;
                track->seq.push_back(
                    std::make_shared<DrumNote>(clocks / 480, clocks % 480, 100, 4, 0));
            }
            song->tracks.push_back(track);
        }
        view.iSelectedTrack = 3;
        view.iSelectedId = 5000;
    }
    SequencerView view;
};

// Nanoseconds of the best of 20 passes computing each note's grid x: the baseline.
double baselineNs()
{
    static const double ns = [] {
        Song s;
        const auto song = s.view.getSeq();
        const float perClock = static_cast<float>(s.view.iDotsPerMeas) / 480.0f;
        double best = 1e30;
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            long long sum = 0;
            for (const auto& track : song->tracks)
                for (const auto& n : track->seq)
                    sum += static_cast<long long>(
                        static_cast<float>(static_cast<long long>(n->iMeasure) * 480 + n->iClock) *
                        perClock);
            benchmark::DoNotOptimize(sum);
            best = std::min(best,
                            std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
        return best;
    }();
    return ns;
}

void reportRatio(benchmark::State& state, double totalNs)
{
    const double perIteration = totalNs / static_cast<double>(state.iterations());
    state.counters["x_baseline"] = perIteration / baselineNs();
}

void BM_NoteListsOf160000Notes(benchmark::State& state)
{
    Song s;
    korvo::seq::ScoreLists lists;
    double ns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        lists.prepareScoreDraw(s.view);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        benchmark::DoNotOptimize(lists.mBrNote1Ellipse.data());
    }
    reportRatio(state, ns);
}
BENCHMARK(BM_NoteListsOf160000Notes)->Unit(benchmark::kMillisecond);

#if KORVO_BENCH_PANE_PAINT
void BM_PaintGridPanesMidSong(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Song s;
    SeqScrollView scroll;
    scroll.setSize(1200, 800);
    scroll.setDocumentSize(240 * 200, 45 * 16 + 25);
    scroll.initParam();
    scroll.setTopView(&s.view);
    s.view.setScrollView(&scroll);
    scroll.setViewPosition(80 * 240, 0);
    scroll.renewBackGround();

    const juce::Rectangle<int> area = scroll.getViewArea().translated(-200, -24);
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    double ns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        juce::Graphics g(image);
        g.setOrigin(-area.getPosition());
        g.reduceClipRegion(area);
        for (juce::Component* pane : std::initializer_list<juce::Component*>{
                 &scroll.pictureBoxRightSeqBack, &scroll.pictureBoxRightSeqScore,
                 &scroll.pictureBoxRightSeqCursor})
            pane->paintEntireComponent(g, false);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    s.view.setScrollView(nullptr);
    reportRatio(state, ns);
}
BENCHMARK(BM_PaintGridPanesMidSong)->Unit(benchmark::kMillisecond);
#endif

} // namespace
