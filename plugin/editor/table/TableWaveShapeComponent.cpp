/*
 * Binds a point table to one partial's wave-shape curve and applies cell edits and menu actions to
 * its point array under the model's write lock. Each change to the points posts chg_wave_shape, so
 * every listener on that notifier redraws or reloads. Reads go through pointLocked, which turns a
 * row outside the array into the point (0, 0). Any point can be edited here, but the first and
 * last are never deleted.
 */
#include "plugin/editor/table/TableWaveShapeComponent.h"
#include "plugin/processor/ParameterDocument.h"

namespace korvo::plg {

TableWaveShapeComponent::TableWaveShapeComponent(int inst, int partial, KorvoParameter* m)
    : PointTableBase(inst, partial, m)
{
    // The curve is bound before build, whose contract expects the derived table to have its list
    // already; here takeList always succeeds.
    takeList();
    build({"X", "Y"}, -1);
}

TableWaveShapeComponent::~TableWaveShapeComponent()
{
    releaseTable();
}

bool TableWaveShapeComponent::takeList()
{
    const ModelReadLock lock(model->mLock);
    // Only the pointer is cached, so later calls reach the same curve without looking it up
    // through the instrument again.
    waveShape = model->mInst[instIndex]->mPartial[partialIndex]->mOsc->mWaveShape;
    return true;
}

juce::Point<float> TableWaveShapeComponent::pointLocked(int row) const
{
    // A row the list box still shows after a delete lands here and reads as (0, 0) instead of
    // indexing past the array.
    if (row < 0 || row >= waveShape->mPoints.size())
        return {};
    const auto p = waveShape->mPoints[row];
    return {p.x, p.y};
}

juce::String TableWaveShapeComponent::cellTextLocked(int columnId, int row) const
{
    const auto p = pointLocked(row);
    if (columnId == 1)
        return juce::String::formatted("%4.3f", double(p.x));
    if (columnId == 2)
        return juce::String::formatted("%4.3f", double(p.y));
    return {};
}

juce::String TableWaveShapeComponent::paintedTextLocked(int columnId, int row) const
{
    const auto p = pointLocked(row);
    if (columnId == 1)
        return juce::String(p.x);
    if (columnId == 2)
        return juce::String(p.y);
    return {};
}

void TableWaveShapeComponent::delItem(int row)
{
    const ModelWriteLock lock(model->mLock);
    auto& pts = waveShape->mPoints;
    // Row 0 and row size-1 are the curve's ends and stay; with only two points nothing is
    // removable.
    if (row <= 0 || row >= pts.size() - 1)
        return;
    pts.remove(row);
    pts.minimiseStorageOverheads();
    waveShape->mNotify->post(ParamterNotify::chg_wave_shape);
}

void TableWaveShapeComponent::textEdited(int row, int columnId, const juce::String& text)
{
    const double v = ParameterDocument::readDouble(text);
    // A value outside -1..1 or unreadable text leaves the model untouched, but the refresh below
    // still runs and restores the cell's old text.
    if ((columnId == 1 || columnId == 2) && -1.0 <= v && v <= 1.0) { // NaN fails
        const ModelWriteLock lock(model->mLock);
        auto& pts = waveShape->mPoints;
        if (row >= 0 && row < pts.size()) {
            auto& p = pts.getReference(row);
            (columnId == 1 ? p.x : p.y) = float(v);
            waveShape->mNotify->post(ParamterNotify::chg_wave_shape);
        }
        // After an X edit, this pairwise swap pass restores ascending X, moving whole points: X
        // values -1, 0.5, 0.2 become -1, 0.2, 0.5, so the edited point can change rows.
        if (columnId == 1)
            for (int i = 0; i < pts.size() - 1; ++i)
                for (int j = i + 1; j < pts.size(); ++j)
                    if (pts[i].x > pts[j].x)
                        pts.swap(i, j);
    }
    table.updateContent();
}

void TableWaveShapeComponent::addCopy(int row)
{
    const ModelWriteLock lock(model->mLock);
    const auto p = pointLocked(row);
    ParamWaveShape::sorter comparator;
    // The copy is placed by the curve's sorter rather than at row+1, so it keeps the X order the
    // other edits rely on.
    waveShape->mPoints.addSorted(comparator, {p.x, p.y});
    waveShape->mNotify->post(ParamterNotify::chg_wave_shape);
}

} // namespace korvo::plg
