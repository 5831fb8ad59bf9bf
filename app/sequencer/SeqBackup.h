// The sequencer's undo history: deep copies of the song, oldest first, at most MAX_SAVE.
#pragma once

#include <memory>
#include <vector>

class SequencerData;
class SequencerView;

constexpr int MAX_SAVE = 10;

class SeqBackup
{
public:
    explicit SeqBackup(SequencerView* parent) : mParent(parent) {}

    // Stores a copy of song as the newest snapshot, dropping the oldest when full.
    void Save(const SequencerData& song);
    // Gives the parent a copy of the newest snapshot and drops it; false when empty.
    bool Restore();

    const std::vector<std::shared_ptr<SequencerData>>& getSeqArray() const { return mSeq; }
    void setSeqArray(std::vector<std::shared_ptr<SequencerData>> snapshots)
    {
        mSeq = std::move(snapshots);
    }

private:
    SequencerView* mParent;
    std::vector<std::shared_ptr<SequencerData>> mSeq;
};
