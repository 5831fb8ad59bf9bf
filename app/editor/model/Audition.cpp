/*
 * Runs three independent ways of sounding the edited slot through one engine and one timer. PLAY
 * starts the timer and then a note, each tick stops that note and, with repeat on, clears the wave
 * buffer and starts the next. The latch and the held button each start a note that their own
 * second action stops. Each way records its slot in its own member, so its stop reaches the slot
 * the note began on even after g_curEditInst changes. STOP, audioStop and close end all of them;
 * audioStop uses StopAll instead of per-slot stops.
 */
#include "app/editor/model/Audition.h"

#include "app/editor/model/EditorGlobals.h"
#include "engine/file/KitList.h"
#include "engine/model/KitGlobals.h"

#include <algorithm>

namespace {

// The slot being edited, or -1.
int editedSlot()
{
    // Gives -1 when g_curEditInst is outside 0..gNumOfVoice-1; a start then records -1, and the
    // matching stop is skipped.
    return g_curEditInst >= 0 && g_curEditInst < gNumOfVoice ? g_curEditInst : -1;
}

} // namespace

Audition::Audition(AuditionEngine& engine, AuditionTimer& timer) : m_engine(engine), m_timer(timer)
{
    // The lambda captures this; the destructor stops the timer and clears onTick, so no callback
    // into this object is left behind.
    m_timer.onTick = [this] { tick(); };
}

Audition::~Audition()
{
    m_timer.stop();
    m_timer.onTick = nullptr;
}

void Audition::startPlayNote()
{
    m_playSlot = editedSlot();
    if (m_playSlot >= 0)
        m_engine.StartVoice(m_playSlot, gVelocity);
}

void Audition::setPlayTitle(bool running)
{
    if (onPlayTitle)
        onPlayTitle(running);
}

void Audition::onPlayButton()
{
    // PLAY is refused while the latch holds a note, not only while PLAY already runs.
    if (m_play || m_duration)
        return;
    // The timer starts before the note; its first tick comes one period later and stops the note,
    // so with the default 1200 ms each note lasts about 1.2 s.
    m_timer.start(gDuration);
    setPlayTitle(true);
    m_engine.StartRec();
    startPlayNote();
    m_play = true;
}

void Audition::tick()
{
    if (m_playSlot >= 0)
        m_engine.Stop(m_playSlot);
    // With the device stopped the tick returns with the timer still running and m_play unchanged,
    // so the next tick checks again.
    if (m_engine.getState() == 0)
        return; // the device is stopped: the timer goes on
    if (!m_play)
        return;
    if (!gbRepeatPlay) {
        m_play = false;
        m_timer.stop();
        setPlayTitle(false);
        return;
    }
    m_engine.ClearWaveBuffer();
    startPlayNote();
}

void Audition::onStopButton()
{
    m_timer.stop();
    if (m_play) {
        m_play = false;
        if (m_playSlot >= 0)
            m_engine.Stop(m_playSlot);
        setPlayTitle(false);
    }
    if (m_duration) {
        m_duration = false;
        if (m_latchSlot >= 0)
            m_engine.Stop(m_latchSlot);
    }
}

void Audition::onDurationButton()
{
    if (m_duration) {
        m_duration = false;
        if (m_latchSlot >= 0)
            m_engine.Stop(m_latchSlot);
        return;
    }
    m_latchSlot = editedSlot();
    if (m_latchSlot >= 0)
        m_engine.StartVoice(m_latchSlot, gVelocity);
    m_duration = true;
}

void Audition::onRepeatButton(bool on)
{
    gbRepeatPlay = on ? 1 : 0;
}

int Audition::onTimeText(const std::string& text)
{
    // The parsed integer is clamped, so "100" gives 500 and "30000" gives 20000.
    gDuration = std::clamp(korvo::file::kitIntValue(text), 500, 20000);
    // Only a repeating PLAY restarts at once with the new period; a non-repeating one keeps its
    // running timer until its tick.
    if (gbRepeatPlay && m_play) {
        m_timer.stop();
        if (m_playSlot >= 0)
            m_engine.Stop(m_playSlot);
        m_timer.start(gDuration);
        startPlayNote();
    }
    return gDuration;
}

int Audition::onVelocityText(const std::string& text)
{
    gVelocity = std::clamp(korvo::file::kitIntValue(text), 1, 127);
    return gVelocity;
}

void Audition::audioStop()
{
    m_timer.stop();
    if (m_play) {
        m_play = false;
        m_engine.StopAll();
        setPlayTitle(false);
    }
    if (m_duration) {
        m_duration = false;
        m_engine.StopAll();
    }
}

void Audition::durationPress()
{
    m_held = true;
    if (onDurationTitle)
        onDurationTitle(true);
    m_heldSlot = editedSlot();
    if (m_heldSlot >= 0)
        m_engine.StartVoice(m_heldSlot, gVelocity);
}

void Audition::durationRelease()
{
    // A release without a press does nothing, so close can call this unconditionally.
    if (!m_held)
        return;
    m_held = false;
    if (m_heldSlot >= 0)
        m_engine.Stop(m_heldSlot);
    if (onDurationTitle)
        onDurationTitle(false);
}

void Audition::close()
{
    onStopButton();
    durationRelease();
}
