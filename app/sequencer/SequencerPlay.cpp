// The play engine: the time base, the 2 ms step, start, seek and stop, the metronome and
// the transport buttons.
#include "app/sequencer/SequencerView.h"

#include "engine/file/KitList.h"
#include "platform/midi/MidiLib.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A play-time double as ticks: negative positions are due at tick 0, and the result
// saturates instead of overflowing.
std::uint64_t toTick(double ms)
{
    // Written as !(ms > 0.0) so that NaN also gives tick 0.
    if (!(ms > 0.0))
        return 0;
    // This is 2^64 as a double; at or above it the cast would not fit, so the result saturates.
    if (ms >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(ms);
}

// A tick as the int of the per-track tables, saturated.
int tickAsInt(std::uint64_t tick)
{
    return tick > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(tick);
}

} // namespace

// Milliseconds per clock, in the order of operations the files and tests rely on.
static double msPerClock(const SeqDataMgrSettings& settings)
{
    // The time signature is packed as numerator * 10 + denominator, so 44 means 4/4. At 4/4 and
    // base tempo 120 this gives 4 * 1000 * 240 / 480 / 480 ≈ 4.1667 ms per clock, which is 2000 ms
    // per 480-clock measure.
    const int ts = settings.getTimeSignature();
    const double numerator = ts / 10;
    const double denominator = ts % 10;
    return numerator * 1000.0 * 240.0 / (denominator * settings.getBaseTempo()) / 480.0;
}

std::uint64_t SequencerView::MeasToTick(int meas, int clock) const
{
    // Computed in 64 bits. At 4/4 and tempo 120, measure 5 clock 240 is 2640 clocks, which is
    // 11000 ms.
    const long long clocks = static_cast<long long>(meas) * 480 + clock;
    return toTick(static_cast<double>(clocks) * msPerClock(set1));
}

void SequencerView::TickToMeas(std::uint64_t tick, int& meas, int& clock, int& beat) const
{
    // This is the inverse of MeasToTick. At 4/4 and tempo 120, 11000 ms gives 2640 clocks: measure
    // 5, clock 240 and beat 2, since a beat is 120 clocks.
    const int clocks = korvo::file::truncToInt(static_cast<double>(tick) / msPerClock(set1));
    meas = clocks / 480;
    clock = clocks % 480;
    const int numerator = set1.getTimeSignature() / 10;
    // With 7/x, beatLength is 68, so clock 476 would be beat 7; the min below caps it at 6. A
    // numerator of 0 has no beat length and always reports beat 0.
    const int beatLength = numerator > 0 ? 480 / numerator : 0;
    // A numerator that doesn't divide 480 would get an extra beat before the downbeat.
    beat = beatLength > 0 ? std::min(clock / beatLength, numerator - 1) : 0;
}

void SequencerView::resetTransport()
{
    Lock lock(m_playLock);
    // Every tick is measured from selfStartTime and from the offset that SeekStart puts in
    // iStartTick.
    selfStartTime = now();
    // -1 marks a track with no next note and no open gate; 50 is the off velocity until a gated
    // note sets its own.
    m_iNextEvent.fill(-1);
    m_iNoteOffDuration.fill(-1);
    m_iNoteOffStartTick.fill(-1);
    m_iNoteOffVelocity.fill(50);
    iCurMeas = 0;
    iCurClock = 0;
    iCurBeat = 0;
    iTopMeas = 0;
    iTopClock = 0;
    iPrevMeas = -1;
    iPrevBeat = -1;
    // The play step stays idle until SeekStart arms it again.
    bTimerEnable = false;
}

void SequencerView::queue(const NoteCall& call)
{
    // Calls beyond kMaxCalls in one step are dropped; flushCalls empties the buffer after each
    // step.
    if (m_callCount < kMaxCalls)
        m_calls[static_cast<std::size_t>(m_callCount++)] = call;
}

void SequencerView::flushCalls()
{
    // Runs after seqTimer2 has released the play lock, and sends the queued calls to the sink or
    // the sound player in the order they were queued.
    for (int i = 0; i < m_callCount; ++i) {
        const NoteCall& c = m_calls[static_cast<std::size_t>(i)];
        switch (c.kind) {
        case NoteCall::on:
            m_sink->NoteOn(c.key, c.velocity);
            break;
        case NoteCall::off:
            m_sink->NoteOff(c.key, c.velocity);
            break;
        case NoteCall::sound:
            if (m_sound != nullptr)
                m_sound->play(c.soundName);
            break;
        }
    }
    m_callCount = 0;
}

void SequencerView::SoundOn(int trk, int myid)
{
    // Key and velocity are copied under the lock, and NoteOn runs after the lock is released, as
    // in flushCalls. An index out of range plays nothing.
    int key = 0, velocity = 0;
    {
        Lock lock(m_playLock);
        if (trk < 0 || static_cast<std::size_t>(trk) >= seq->tracks.size())
            return;
        const Track& track = *seq->tracks[static_cast<std::size_t>(trk)];
        if (myid < 0 || static_cast<std::size_t>(myid) >= track.seq.size())
            return;
        key = track.iNote;
        velocity = track.seq[static_cast<std::size_t>(myid)]->iVelocity;
    }
    m_sink->NoteOn(key, velocity);
}

void SequencerView::SoundOn(int trk, int inst, int velo)
{
    (void)trk;
    m_sink->NoteOn(inst, velo);
}

void SequencerView::SoundOff(int trk, int inst, int velo)
{
    (void)trk;
    m_sink->NoteOff(inst, velo);
}

void SequencerView::queueMetronome(bool measure)
{
    // Used from the play step, so the beep or the note is queued and sounds after the lock is
    // released; MetronomeOn below plays at once instead.
    if (set1.getMetronomeBeep())
        queue({NoteCall::sound, 0, 0, measure ? "Tink" : "Pop"});
    else
        queueOn(measure ? set1.getMetronomeHiSound() : set1.getMetronomeLoSound(), 100);
}

void SequencerView::MetronomeOn(bool measure)
{
    if (set1.getMetronomeBeep()) {
        if (m_sound != nullptr)
            m_sound->play(measure ? "Tink" : "Pop");
    } else {
        SoundOn(0, measure ? set1.getMetronomeHiSound() : set1.getMetronomeLoSound(), 100);
    }
}

void SequencerView::renewCursor()
{
    m_scrollView->renewCursor();
}

void SequencerView::seekScrollView()
{
    m_scrollView->seekMeas(m_seekMeas);
}

void SequencerView::stopAtEnd()
{
    DoStop();
    renewCursor();
}

void SequencerView::endGate(const Track& track, int t)
{
    // The duration is cleared first so the track no longer counts as having an open gate. A track
    // with a separate off instrument strikes it with the velocity worked out when the note
    // started.
    m_iNoteOffDuration[static_cast<std::size_t>(t)] = -1;
    queue({NoteCall::off, track.iNote, 0, nullptr});
    if (track.iOffInstrument != track.iNote)
        queueOn(track.iOffInstrument, m_iNoteOffVelocity[static_cast<std::size_t>(t)]);
}

void SequencerView::DoStart()
{
    Lock lock(m_playLock);
    iCurMeas = iStartMeas;
    iCurClock = iStartClock;
    m_seekMeas = iStartMeas; // the latest request wins
    postToMain(m_seekPending, &SequencerView::seekScrollView);
    // SeekStart sets the tick base and arms the timer, so the next step plays from the start
    // position.
    SeekStart(iCurMeas, iCurClock);
    iTopMeas = iStartMeas;
    iTopClock = 0;
}

void SequencerView::SeekStart(int meas, int clock)
{
    Lock lock(m_playLock);
    const std::uint64_t seekTick = MeasToTick(meas, clock);
    // Only the first kTrackTableSize tracks have player state; tracks past that are never played.
    const std::size_t count = std::min<std::size_t>(seq->tracks.size(), kTrackTableSize);
    for (std::size_t t = 0; t < count; ++t) {
        const Track& track = *seq->tracks[t];
        m_iNextEvent[t] = -1;
        for (std::size_t i = 0; i < track.seq.size(); ++i) {
            const DrumNote& note = *track.seq[i];
            // Each track's next event is its first note at or after the seek tick, found by a
            // linear scan. A track with no such note stays at -1, and the step skips it.
            if (MeasToTick(note.iMeasure, note.iClock) >= seekTick) {
                m_iNextEvent[t] = static_cast<int>(i);
                m_iNoteOffDuration[t] = -1; // a pending gate is dropped without note-off
                break;
            }
        }
    }
    // Chosen so that now - selfStartTime - iStartTick equals seekTick at this moment, which is how
    // seqTimer2 works out iCurTick.
    iStartTick =
        static_cast<std::uint64_t>(now()) - static_cast<std::uint64_t>(selfStartTime) - seekTick;
    iCurTick = seekTick;
    bTimerEnable = true;
}

void SequencerView::DoStop()
{
    {
        Lock lock(m_playLock);
        // seqTimer2 arms the timer again only while a play or record mode is set, and both are
        // cleared below, so playback stays stopped.
        bTimerEnable = false;
        m_controls.mBtnStop = 1;
        if (iPlayMode != 0) {
            m_controls.mBtnPlay = 0;
            iPlayMode = 0;
        }
        if (iRecMode != 0) {
            m_controls.mBtnRec = 0;
            m_controls.mBtnPlay = 0;
            iRecMode = 0;
        }
    }
    controlsChanged();
}

void SequencerView::seqTimer()
{
    // Only one play thread is ever started; it calls seqTimer2 about every 2 ms until m_quit is
    // set.
    if (playThread.joinable())
        return;
    playThread = std::thread([this] {
        while (!m_quit) {
            seqTimer2();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

void SequencerView::seqTimer2()
{
    // exchange(false) both tests and disarms. A step that returns early, with neither play nor
    // record set, leaves the timer off until SeekStart arms it.
    if (!bTimerEnable.exchange(false))
        return;
    bool songEnded = false, cursor = false;
    {
        Lock lock(m_playLock);
        iCurTick = static_cast<std::uint64_t>(now()) - static_cast<std::uint64_t>(selfStartTime) -
                   iStartTick;
        int meas = 0, clock = 0, beat = 0;
        TickToMeas(iCurTick, meas, clock, beat);
        iCurMeas = meas;
        iCurClock = clock;
        iCurBeat = beat;
        const bool playing = iPlayMode != 0, recording = iRecMode != 0;
        if (!playing && !recording)
            return;

        // Metronome.
        const int kind = set1.getMetronomeKind();
        // The metronome kind is a bit set: bit value 2 clicks while playing and bit value 1 while
        // recording, so kind 3 clicks in both.
        const bool click = (playing && (kind & 2) != 0) || (recording && (kind & 1) != 0);
        // A new measure gives the accented click and also resets the beat, so the downbeat is not
        // counted a second time as an ordinary beat.
        if (meas != iPrevMeas) {
            iPrevMeas = meas;
            iPrevBeat = beat;
            if (click)
                queueMetronome(true);
        } else if (beat != iPrevBeat) {
            iPrevBeat = beat;
            if (click)
                queueMetronome(false);
        }

        // Repeat.
        if (bRepeatMode && iCurTick >= MeasToTick(iStopMeas, iStopClock))
            DoStart();

        // Tracks.
        int active = 0;
        const std::size_t count = std::min<std::size_t>(seq->tracks.size(), kTrackTableSize);
        for (std::size_t t = 0; t < count; ++t) {
            const Track& track = *seq->tracks[t];
            const int next = m_iNextEvent[t];
            if (next < 0)
                continue;
            const bool gatePending = m_iNoteOffDuration[t] > 0;
            // The gate start is stored as an int and widened through int64 before the unsigned
            // subtraction. A gate that starts at 1000 ms and lasts 250 ms runs out once iCurTick
            // reaches 1250.
            const bool gateRunOut =
                gatePending && iCurTick - static_cast<std::uint64_t>(
                                              static_cast<std::int64_t>(m_iNoteOffStartTick[t])) >=
                                   static_cast<std::uint64_t>(m_iNoteOffDuration[t]);
            // A track with notes left counts as active. Once its notes are used up, it stays
            // active only while a gate is still open.
            if (static_cast<std::size_t>(next) < track.seq.size()) {
                const DrumNote& note = *track.seq[static_cast<std::size_t>(next)];
                const std::uint64_t due = MeasToTick(note.iMeasure, note.iClock);
                ++active;
                if (iCurTick < due) {
                    if (gateRunOut)
                        endGate(track, static_cast<int>(t));
                    continue;
                }
                // A note that falls due cuts off any gate still open on its track before it
                // sounds.
                if (gatePending)
                    endGate(track, static_cast<int>(t));
                queueOn(track.iNote, note.iVelocity);
                // A negative off instrument means the track uses no gates.
                if (track.iOffInstrument < 0) {
                    m_iNoteOffDuration[t] = -1;
                } else {
                    // The gate length is the note's duration in clocks, converted to ms.
                    m_iNoteOffDuration[t] = tickAsInt(MeasToTick(0, note.iDuration));
                    long long velocity = note.iVelocity;
                    // The off level is a percentage turned into decibels and doubled. Level 100
                    // leaves the velocity unchanged, a level under 100 lowers it, and a level of 0
                    // or less silences it.
                    if (track.iOffLevel > 0)
                        velocity += 2LL * korvo::file::truncToInt(
                                              20.0 * std::log10(track.iOffLevel / 100.0));
                    else
                        velocity = 0;
                    // Clamped to the MIDI velocity range of 0 to 127.
                    m_iNoteOffVelocity[t] = static_cast<int>(std::clamp(velocity, 0LL, 127LL));
                    m_iNoteOffStartTick[t] = tickAsInt(due);
                }
                m_iNextEvent[t] = next + 1;
            } else if (gatePending) {
                ++active;
                if (gateRunOut)
                    endGate(track, static_cast<int>(t));
            }
        }

        // The song ends once no track has a note or an open gate left, unless recording or repeat
        // mode keeps it running.
        songEnded = active == 0 && !recording && !bRepeatMode;
        // Every tenth step, roughly 20 ms, the cursor is redrawn on the main thread.
        cursor = iIntCount++ >= 9;
        if (cursor)
            iIntCount = 0;
        // Arms the timer again for the next step; DoStop clears both modes, so the timer stays off
        // after a stop.
        if (iPlayMode != 0 || iRecMode != 0)
            bTimerEnable = true;
    }
    // The notes sound with the play lock free: NoteOn takes the kit lock and clears the
    // wave monitor, which must never stall the window.
    flushCalls();
    if (songEnded)
        postToMain(m_stopPending, &SequencerView::stopAtEnd);
    if (cursor)
        postToMain(m_cursorPending, &SequencerView::renewCursor);
}

void SequencerView::onRepeatSw(int value)
{
    {
        Lock lock(m_playLock);
        bRepeatMode = value != 0;
        m_controls.mRepeatSw = value;
    }
    controlsChanged();
    DispScore();
}

void SequencerView::startRun(bool recording)
{
    // Recording shows the play button pressed too.
    iPlayMode = recording ? 0 : 1;
    iRecMode = recording ? 1 : 0;
    m_controls.mBtnPlay = 1;
    m_controls.mBtnRec = recording ? 1 : 0;
    m_controls.mBtnStop = 0;
    m_takeSaved = false; // a new take: its first note takes the undo snapshot
    DoStart();
}

void SequencerView::changeValue(int id)
{
    m_controls.button(id) = 1; // the button has switched itself on
    bool warnNoPort = false;
    switch (id) {
    case 0:
    case 1:
    case 2:
        chooseTool(id);
        break;
    case 3:
        break; // the line tool does nothing; its button stays pressed
    case 4: {
        Lock lock(m_playLock);
        // Play starts only when not already playing; pressing it during playback changes nothing.
        if (iPlayMode == 0)
            startRun(false);
        break;
    }
    case 5:
        DoStop();
        break;
    case 6: {
        Lock lock(m_playLock);
        // Record toggles. Pressed while recording, it clears both modes without DoStop, and the
        // timer disarms itself on its next step.
        if (iRecMode != 0) {
            iRecMode = 0;
            iPlayMode = 0;
            m_controls.mBtnRec = m_controls.mBtnPlay = m_controls.mBtnStop = 0;
        } else if (mMidiLib == nullptr || mMidiLib->getCurInputPort() < 0) {
            m_controls.mBtnRec = 0;
            warnNoPort = true;
        } else {
            startRun(true);
        }
        break;
    }
    case 7: {
        {
            Lock lock(m_playLock);
            iCurMeas = iCurClock = iCurBeat = 0;
            iStartMeas = iStartClock = 0;
            iTopMeas = iTopClock = 0;
            iPrevMeas = iPrevBeat = -1;
        }
        m_scrollView->setVisibleOriginX(0.0);
        m_scrollView->renewCursor();
        m_controls.mBtnGoTop = 0;
        break;
    }
    case 8:
        // Go to end only releases its button.
        m_controls.mBtnGoEnd = 0;
        break;
    default:
        break;
    }
    controlsChanged();
    if (warnNoPort)
        WARN_MESSAGE("No MIDI IN port specified");
}

void SequencerView::keyDown(const std::string& characters, bool command)
{
    if (command) {
        if (characters == "z" || characters == "Z")
            undo();
        return;
    }
    char* end = nullptr;
    // The digit keys 1 to 9 seek to odd measures: key 1 goes to measure 1 and key 3 to measure 5.
    const long k = std::strtol(characters.c_str(), &end, 10);
    if (characters.empty() || *end != '\0' || k < 1 || k > 9)
        return;
    const int meas = 2 * static_cast<int>(k) - 1;
    {
        Lock lock(m_playLock);
        SeekStart(meas, 0);
        iCurMeas = meas;
        iCurClock = 0;
    }
    DispScore();
}
