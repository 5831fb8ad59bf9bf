#include "app/sequencer/SequencerView.h"

#include "platform/api/Dialogs.h"

#include <utility>

SequencerView::SequencerView() : seq(std::make_shared<SequencerData>(this)) {}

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
