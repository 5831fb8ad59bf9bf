/*
 * Connects an envelope to the table. takeList finds this instrument's and partial's envelope under
 * the model's read lock, and the Locked readers assume their caller already holds that lock. Edits
 * take the write lock and post the envelope's change code through its notifier. A time edit is
 * accepted only for a positive value on any row but the first, and the points are then re-sorted
 * by time so that rows follow time order. A value edit is first turned into a stored number by the
 * subclass's valueOf.
 */
#include "plugin/editor/table/EnvelopeTableBase.h"

#include "plugin/processor/ParameterDocument.h"

namespace korvo::plg {

EnvelopeTableBase::EnvelopeTableBase(int inst, int partial, KorvoParameter* m,
                                     ParamEnvelope::env_type_e type)
    : PointTableBase(inst, partial, m), envType(type)
{
}

bool EnvelopeTableBase::takeList()
{
    const ModelReadLock lock(model->mLock);
    // listFor returns null for an envelope type the subclass does not serve, and then every edit
    // below returns early.
    envelope = listFor(*model->mInst[instIndex]->mPartial[partialIndex]);
    return envelope != nullptr;
}

juce::Point<float> EnvelopeTableBase::pointLocked(int row) const
{
    // A row outside the list, such as -1 when nothing is selected, reads as the point (0, 0).
    if (row < 0 || row >= envelope->mPoints.size())
        return {};
    const auto p = envelope->mPoints[row];
    return {p.x, p.y};
}

juce::String EnvelopeTableBase::paintedTextLocked(int columnId, int row) const
{
    const auto p = pointLocked(row);
    switch (columnId) {
    case 1:
        return juce::String(row + 1);
    case 2:
        return juce::String(p.x);
    case 3:
        return juce::String(p.y);
    default:
        return {};
    }
}

void EnvelopeTableBase::textEdited(int row, int columnId, const juce::String& text)
{
    if (envelope == nullptr)
        return;
    if (columnId == 2) {
        // Times have no upper bound: read so that nothing non-finite is stored.
        const float v = ParameterDocument::readFloat(text);
        // Row 0's time can never be changed, and zero, negative and unreadable times are dropped.
        if (row > 0 && v > 0.0f) {
            const ModelWriteLock lock(model->mLock);
            auto& pts = envelope->mPoints;
            if (row < pts.size()) {
                pts.getReference(row).x = v;
                envelope->mNotify->post(envelope->mChangeCode);
            }
            // Exchange sort by time; equal times keep their order.
            for (int i = 0; i < pts.size() - 1; ++i)
                for (int j = i + 1; j < pts.size(); ++j)
                    if (pts[i].x > pts[j].x)
                        envelope->swap(i, j);
        }
        // The table is refreshed even when an edit is rejected, so the cell shows the stored time
        // again rather than the rejected text.
        table.updateContent();
        return;
    }
    if (columnId == 3) {
        const float v = valueOf(text);
        const ModelWriteLock lock(model->mLock);
        if (row >= 0 && row < envelope->mPoints.size()) {
            envelope->mPoints.getReference(row).y = v;
            envelope->mNotify->post(envelope->mChangeCode);
        }
    }
}

void EnvelopeTableBase::addCopy(int row)
{
    if (envelope == nullptr)
        return;
    const ModelWriteLock lock(model->mLock);
    // For a row outside the list the copy is (0, 0). Where the new point lands in the list is up
    // to the envelope's add.
    const auto p = pointLocked(row);
    envelope->add({p.x, p.y});
}

void EnvelopeTableBase::removeRow(int row)
{
    if (envelope == nullptr)
        return;
    const ModelWriteLock lock(model->mLock);
    // Any check of the row's range is left to the envelope's remove.
    envelope->remove(row);
}

} // namespace korvo::plg
