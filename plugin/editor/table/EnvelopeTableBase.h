// What the two envelope tables share: rows of (time, value) points of one envelope of a
// partial, row numbers in column 1, time edits that re-sort the rows, add and delete
// through the envelope's own operations.
#pragma once

#include "plugin/editor/table/PointTableBase.h"

namespace korvo::plg {

class EnvelopeTableBase : public PointTableBase
{
public:
    void textEdited(int row, int columnId, const juce::String& text) override;
    void addCopy(int row) override;
    void removeRow(int row) override;

    ParamEnvelope::env_type_e envType;
    ParamEnvelope* envelope = nullptr;

protected:
    EnvelopeTableBase(int inst, int partial, KorvoParameter* model, ParamEnvelope::env_type_e type);
    bool takeList() override;
    bool hasList() const override { return envelope != nullptr; }
    int countLocked() const override { return envelope->mPoints.size(); }
    juce::Point<float> pointLocked(int row) const override;
    juce::String paintedTextLocked(int columnId, int row) const override;
    bool hasCellComponent(int columnId) const override { return columnId == 2 || columnId == 3; }

    // The two envelope types this table serves, and its list for a type.
    virtual ParamEnvelope* listFor(ParameterPartial& p) const = 0;
    // The stored value for a typed text in the value column.
    virtual float valueOf(const juce::String& text) const = 0;
};

} // namespace korvo::plg
