// The sequencer's controller and hub: owns the song, the settings, the undo history and the
// play lock, and shows the sequencer's alerts.
#pragma once

#include "app/sequencer/SeqBackup.h"
#include "app/sequencer/SeqDataMgrSettings.h"
#include "app/sequencer/SequencerData.h"

#include <memory>
#include <mutex>
#include <string>

class SequencerView
{
public:
    SequencerView();
    virtual ~SequencerView() = default;
    SequencerView(const SequencerView&) = delete;
    SequencerView& operator=(const SequencerView&) = delete;

    // The song. Replacing it takes the play lock; panes and the play thread that still hold
    // the old one keep it alive until they let go.
    std::shared_ptr<SequencerData> getSeq() const;
    void setSeq(std::shared_ptr<SequencerData> song);

    // Held by every play step and by every change of the song, the transport, the tempo or
    // the time signature. Lock order: play lock, kit lock, voice-list lock.
    std::recursive_mutex& playLock() const { return m_playLock; }

    // A warning alert: the headline "KorvoEdit Warning" with text beneath. Never call it
    // while holding the play lock or the kit lock.
    void WARN_MESSAGE(const std::string& text) const;

    SeqDataMgrSettings set1;
    SeqBackup backup{this};

protected:
    mutable std::recursive_mutex m_playLock;
    std::shared_ptr<SequencerData> seq;
};
