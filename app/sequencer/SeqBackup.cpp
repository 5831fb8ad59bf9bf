#include "app/sequencer/SeqBackup.h"

#include "app/sequencer/SequencerView.h"

void SeqBackup::Save(const SequencerData& song)
{
    if (mSeq.size() >= static_cast<std::size_t>(MAX_SAVE))
        mSeq.erase(mSeq.begin());
    mSeq.push_back(song.Clone());
}

bool SeqBackup::Restore()
{
    if (mSeq.empty())
        return false;
    // The history's own copy is never edited: the view gets a copy of it.
    mParent->setSeq(mSeq.back()->Clone());
    mSeq.pop_back();
    return true;
}
