// Point table of a partial's wave-shape curve: X and Y in -1..1.
#pragma once

#include "plugin/editor/table/PointTableBase.h"

namespace korvo::plg {

// Unlike the envelope tables it derives straight from PointTableBase and holds its own curve
// pointer, so it supplies the locked reads itself.
class TableWaveShapeComponent : public PointTableBase
{
public:
    class EditableTextCustomComponent : public PointTableCell
    {
    public:
        using PointTableCell::PointTableCell;
    };
    class CustomMenuButton : public PointTableMenuButton
    {
    public:
        using PointTableMenuButton::PointTableMenuButton;
    };

    // Binds the curve and builds an X/Y table.
    TableWaveShapeComponent(int inst, int partial, KorvoParameter* model);
    ~TableWaveShapeComponent() override;

    // Removes point `row` unless it is the first or the last one.
    void delItem(int row);

    void textEdited(int row, int columnId, const juce::String& text) override;
    void addCopy(int row) override;
    // The cell menu's Delete lands in delItem, so it keeps the rule that end points stay.
    void removeRow(int row) override { delItem(row); }
    PointTableCell* makeCell() override { return new EditableTextCustomComponent(*this); }
    PointTableMenuButton* makeMenuButton(PointTableCell* cell) override
    {
        return new CustomMenuButton(cell);
    }

    // Set by takeList and not owned by the table; hasList reports whether it has been set.
    ParamWaveShape* waveShape = nullptr;

protected:
    bool takeList() override;
    bool hasList() const override { return waveShape != nullptr; }
    // Dereferences waveShape unchecked: takeList must have run and the caller holds the model
    // lock.
    int countLocked() const override { return waveShape->mPoints.size(); }
    juce::Point<float> pointLocked(int row) const override;
    juce::String cellTextLocked(int columnId, int row) const override;
    juce::String paintedTextLocked(int columnId, int row) const override;
    // Only the X and Y columns get editable cell components.
    bool hasCellComponent(int columnId) const override { return columnId == 1 || columnId == 2; }
};

} // namespace korvo::plg
