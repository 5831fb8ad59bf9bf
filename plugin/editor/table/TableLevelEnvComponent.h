// Point table of a level envelope in dB (oscillator amplitude, type 2, or VCA, type 3).
#pragma once

#include "plugin/editor/table/EnvelopeTableBase.h"

namespace korvo::plg {

class TableLevelEnvComponent : public EnvelopeTableBase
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

    TableLevelEnvComponent(int inst, int partial, KorvoParameter* model,
                           ParamEnvelope::env_type_e type);
    ~TableLevelEnvComponent() override;

    PointTableCell* makeCell() override { return new EditableTextCustomComponent(*this); }
    PointTableMenuButton* makeMenuButton(PointTableCell* cell) override
    {
        return new CustomMenuButton(cell);
    }

protected:
    ParamEnvelope* listFor(ParameterPartial& p) const override;
    float valueOf(const juce::String& text) const override;
    juce::String cellTextLocked(int columnId, int row) const override;
};

} // namespace korvo::plg
