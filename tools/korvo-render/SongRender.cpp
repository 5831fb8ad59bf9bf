/*
 * Plays a song through the sequencer view without a window. The settings and main-thread queue
 * live in memory for the duration of the call, and a manual clock stands in for real time. A note
 * sink forwards each note the sequencer emits to the engine and can also log it. The render loop
 * interleaves sequencer steps with engine rendering, cutting the audio into pieces so that each
 * step runs exactly at its frame. It writes those pieces to the WAV writer until the length is
 * reached or, when no length was given, the last voice ends.
 */
#include "tools/korvo-render/SongRender.h"

#include "app/sequencer/SequencerView.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "platform/api/MainThread.h"
#include "platform/api/SettingsStore.h"
#include "tools/korvo-render/OfflineRender.h"
#include "tools/korvo-render/WavWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr long long kStepMs = 2;

// The engine's note calls, listed as "ms NoteOn key vel" / "ms NoteOff key".
class RenderNoteSink : public SeqNoteSink
{
public:
    // Holds a reference to the clock, which must outlive the sink, so each logged line carries the
    // sequencer time of the call.
    explicit RenderNoteSink(const SeqClock& clock) : m_clock(clock) {}
    ~RenderNoteSink() override
    {
        if (m_list != nullptr)
            std::fclose(m_list);
    }
    bool open(const std::string& path)
    {
        m_list = std::fopen(path.c_str(), "w");
        return m_list != nullptr;
    }
    // Returns true when no list was opened. Otherwise a pending stream error or a failed fclose
    // makes it false. Clearing m_list stops the destructor from closing the file a second time.
    bool close()
    {
        const bool ok = m_list == nullptr || (!std::ferror(m_list) && std::fclose(m_list) == 0);
        m_list = nullptr;
        return ok;
    }
    // The engine receives the note whether or not a list is open. The line is written only
    // afterwards.
    void NoteOn(int key, int velocity) override
    {
        ::NoteOn(key, velocity);
        if (m_list != nullptr)
            std::fprintf(m_list, "%lld NoteOn %d %d\n", static_cast<long long>(m_clock.nowMs()),
                         key, velocity);
    }
    void NoteOff(int key, int velocity) override
    {
        ::NoteOff(key, velocity);
        if (m_list != nullptr)
            std::fprintf(m_list, "%lld NoteOff %d\n", static_cast<long long>(m_clock.nowMs()), key);
    }

private:
    const SeqClock& m_clock;
    std::FILE* m_list = nullptr;
};

} // namespace

// For example, at 44100 frames per second, step 1 is 2 ms or 88.2 frames, rounded up as (88200 +
// 999) / 1000 = 89. Step 5 comes out at exactly 441.
long long StepFrame(long long k)
{
    // k x 2 ms x 44.1 frames per ms, rounded up: exact in integers.
    return (k * kStepMs * gSamplerate + 999) / 1000;
}

bool RunSongRender(const RenderOptions& o, std::string& error)
{
    // Settings in memory: the defaults, then the song file's header.
    korvo::MemorySettingsStore settings;
    korvo::setUserDefaults(&settings);
    korvo::ManualMainThreadQueue queue;
    korvo::setMainThread(&queue);
    // Declared after settings and queue so its destructor runs first. On every return path it
    // clears the global pointers before the objects they point to are destroyed.
    struct Restore
    {
        ~Restore()
        {
            korvo::setMainThread(nullptr);
            korvo::setUserDefaults(nullptr);
        }
    } restore;

    ManualSeqClock clock;
    RenderNoteSink sink(clock);
    if (!o.eventsFile.empty() && !sink.open(o.eventsFile)) {
        error = "cannot write " + o.eventsFile;
        return false;
    }
    // The view is destroyed before the sink and clock it was given, since locals are destroyed in
    // reverse order.
    auto view = std::make_unique<SequencerView>();
    view->setClock(&clock);
    view->setNoteSink(&sink);
    view->setSystemSound(nullptr); // the metronome's clicks are the window's, not the song's
    view->set1.initData();
    view->resetTransport();
    if (!view->getSeq()->Read(o.song)) {
        error = "cannot read the song " + o.song;
        return false;
    }

    // Only a negative seconds value lets the loop stop early, once the song has stopped and every
    // voice has ended.
    const bool untilDone = o.seconds < 0.0;
    const long long total = ApplyRenderSettings(o);

    WavWriter wav;
    if (!wav.Open(o.output, gSamplerate, error))
        return false;
    std::vector<float> left(static_cast<size_t>(o.block));
    std::vector<float> right(static_cast<size_t>(o.block));

    view->changeValue(4); // play
    long long step = 0;
    long long pos = 0;
    bool playing = true;
    while (pos < total) {
        // A step runs once render time reaches its frame. The clock is set to the step's ms, the
        // sequencer timer fires, any posted main-thread work is drained, and the play mode decides
        // whether later steps run at all.
        if (playing && pos >= StepFrame(step)) {
            clock.set(step * kStepMs);
            view->seqTimer2();
            queue.drain();
            playing = view->iPlayMode != 0;
            ++step;
        }
        // Checked before rendering the next piece, so the file ends at the piece boundary where
        // the last voice was deleted.
        if (untilDone && !playing && gDrum.GetVoiceCount() == 0)
            break;
        // Pieces end at block boundaries and at the next step's frame.
        const long long blockEnd = (pos / o.block + 1) * o.block;
        // Example with a block of 512 while playing: from pos 0 the next step frame is 89, so 89
        // frames are rendered and each step stays on its own frame. Once playing stops, pieces run
        // to the next multiple of 512 or to total.
        long long end = std::min(blockEnd, total);
        if (playing)
            end = std::min(end, StepFrame(step));
        const int n = static_cast<int>(end - pos);
        RenderEngineBlock(n, left.data(), right.data());
        if (!wav.Write(left.data(), right.data(), n, error))
            return false;
        pos = end;
        // Deleting finished voices after every piece is what lets the voice count checked above
        // reach zero.
        gDrum.DeleteFinishedVoices();
    }
    // Closed before Finish, so a failed event list fails the render before the WAV file is renamed
    // into place.
    if (!sink.close()) {
        error = "cannot write " + o.eventsFile;
        return false;
    }
    return wav.Finish(error);
}
