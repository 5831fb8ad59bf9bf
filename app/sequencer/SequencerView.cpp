/*
 * Holds the hub's shared plumbing: the song swap under the play lock, alerts, status text and
 * redraws. Setting a seam to null falls back to a built-in one. Work from the play thread reaches
 * the main thread through postToMain, which keeps at most one request of each kind queued and
 * drops it once the hub is gone.
 */
#include "app/sequencer/SequencerView.h"

#include "platform/api/Dialogs.h"
#include "platform/api/MainThread.h"

#include <utility>

int& SeqControlState::button(int id)
{
    int* const buttons[] = {&mBtnArrow, &mBtnPencil, &mBtnEraser, &mBtnLine, &mBtnPlay,
                            &mBtnStop,  &mBtnRec,    &mBtnGoTop,  &mBtnGoEnd};
    static int none;
    none = 0;
    // An id outside 0..8 returns a shared zero, reset on each call, so a write through it is lost.
    return id >= 0 && id < 9 ? *buttons[id] : none;
}

SequencerView::SequencerView()
    : seq(std::make_shared<SequencerData>(this)), m_iQuantizeTable{1,   2, 4, 8,  16, 32, 64,
                                                                   128, 3, 6, 12, 24, 48, 96}
{
    resetTrackOrder();
    resetTransport();
}

SequencerView::~SequencerView()
{
    endPlayThread();
}

void SequencerView::stopPlayThread()
{
    DoStop();
    endPlayThread();
}

void SequencerView::endPlayThread()
{
    // Neither lock is held while the thread is joined.
    m_quit = true;
    bTimerEnable = false;
    if (playThread.joinable())
        playThread.join();
}

std::shared_ptr<SequencerData> SequencerView::getSeq() const
{
    std::lock_guard<std::recursive_mutex> lock(m_playLock);
    return seq;
}

void SequencerView::setSeq(std::shared_ptr<SequencerData> song)
{
    std::shared_ptr<SequencerData> old;
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        old = std::exchange(seq, std::move(song));
    }
    // The old song is released outside the lock.
}

void SequencerView::WARN_MESSAGE(const std::string& text) const
{
    korvo::AlertRequest alert;
    alert.style = korvo::AlertStyle::warning;
    alert.messageText = "KorvoEdit Warning";
    alert.informativeText = text;
    korvo::dialogs().runAlert(alert);
}

void SequencerView::ShowStatus(int field, const std::string& text)
{
    std::string* const labels[] = {&m_controls.mStatusLabel1, &m_controls.mStatusLabel2,
                                   &m_controls.mStatusLabel3};
    if (field < 0 || field > 2)
        return;
    *labels[field] = text;
    controlsChanged();
}

void SequencerView::setClock(SeqClock* clock)
{
    m_clock = clock != nullptr ? clock : &m_systemClock;
}

void SequencerView::setNoteSink(SeqNoteSink* sink)
{
    m_sink = sink != nullptr ? sink : &m_engineSink;
}

void SequencerView::setSystemSound(SeqSystemSound* sound)
{
    m_sound = sound;
}

void SequencerView::setScrollView(SeqScrollViewLink* view)
{
    m_scrollView = view != nullptr ? view : &m_noScrollView;
}

void SequencerView::controlsChanged()
{
    if (onControlsChanged)
        onControlsChanged();
}

void SequencerView::DispScore()
{
    if (bReady)
        m_scrollView->DispScore();
}

void SequencerView::DispInst()
{
    if (bReady)
        m_scrollView->DispInst();
}

void SequencerView::postToMain(std::atomic<bool>& pending, void (SequencerView::*work)())
{
    // exchange returns the previous flag: true means a request of this kind is already queued.
    if (pending.exchange(true))
        return; // one pending request of each kind is enough
    // The weak pointer expires when the hub and its m_alive are destroyed, so a late task returns
    // without touching the hub.
    std::weak_ptr<int> alive = m_alive;
    korvo::mainThread().post([this, alive, &pending, work] {
        if (alive.expired())
            return; // the hub is gone
        // The flag clears before the work runs, so the work itself can queue the next request.
        pending = false;
        (this->*work)();
    });
}
