// Point table of the pitch envelope (type 0, "COEF [times]") or the VCF envelope (type 1,
// "FREQ [Hz]").
#pragma once

#include "plugin/editor/table/EnvelopeTableBase.h"

namespace korvo::plg {

class TableFreqEnvComponent : public EnvelopeTableBase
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

    TableFreqEnvComponent(int inst, int partial, KorvoParameter* model,
                          ParamEnvelope::env_type_e type);
    ~TableFreqEnvComponent() override;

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
