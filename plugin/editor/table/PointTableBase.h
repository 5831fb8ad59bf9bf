// The family of point tables beside a partial's graphic lists: one row per point of an
// envelope or of the wave-shape curve, editable cells, a cell menu to add a copy of a point
// or delete it, and "+" and "-" keys. Every table refreshes on every change message.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg {

class PointTableBase;

// An editable cell: a label opened by a double-click; a right click opens the cell menu.
class PointTableCell : public juce::Label
{
public:
    explicit PointTableCell(PointTableBase& owner);
    ~PointTableCell() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void textWasEdited() override;

    PointTableBase& owner;
    int row = 0;
    int columnId = 0;
};

// The marker a right click leaves on its cell while the cell menu is open. It holds its
// cell weakly: the list box may drop the cell before the menu returns.
class PointTableMenuButton : public juce::Component
{
public:
    explicit PointTableMenuButton(PointTableCell* cell);
    ~PointTableMenuButton() override;
    void paint(juce::Graphics& g) override;

    // The menu's result: 1 "Add" a copy of the cell's point, 2 "Delete" it, 0 nothing. The
    // marker is deleted in every case.
    static void menuPopupCallback(int result, PointTableMenuButton* button);

    juce::Component::SafePointer<PointTableCell> owner;
    std::unique_ptr<juce::PopupMenu> menu;
};

class PointTableBase : public juce::Component,
                       public juce::ChangeListener,
                       public juce::TableListBoxModel
{
public:
    ~PointTableBase() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height,
                            bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                   bool selected) override;
    void sortOrderChanged(int, bool) override {}
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected,
                                             juce::Component* existing) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { table.updateContent(); }

    // Retargets the table to another instrument's partial of the same index.
    void changeInst(int inst);
    // The text of a cell component; a row outside the list reads as the point (0, 0).
    juce::String getText(int columnId, int row) const;

    // Cell edits and menu actions, each one model write with its checks.
    virtual void textEdited(int row, int columnId, const juce::String& text) = 0;
    virtual void addCopy(int row) = 0;
    virtual void removeRow(int row) = 0;

    virtual PointTableCell* makeCell() = 0;
    virtual PointTableMenuButton* makeMenuButton(PointTableCell* cell) = 0;

    int instIndex;
    int partialIndex;
    KorvoParameter* model;
    juce::TableListBox table;
    juce::Font font{14.0f};

protected:
    PointTableBase(int inst, int partial, KorvoParameter* model);
    // Steps 3 to 8 of the construction, once the derived table has its list.
    void build(const juce::StringArray& columnNames, int firstColumnMax);
    // Re-reads the list for instIndex; false when the table serves none.
    virtual bool takeList() = 0;
    virtual bool hasList() const = 0;
    // Number of points and one point, under the caller's lock.
    virtual int countLocked() const = 0;
    virtual juce::Point<float> pointLocked(int row) const = 0;
    // Text of a cell component and of the painted text beneath it, under the caller's lock.
    virtual juce::String cellTextLocked(int columnId, int row) const = 0;
    virtual juce::String paintedTextLocked(int columnId, int row) const = 0;
    virtual bool hasCellComponent(int columnId) const = 0;

    juce::Colour stripeColour() const;
    // Called first by each table's destructor: the list box lets go of this model and of its
    // cells while the table is still whole, since they call back into it.
    void releaseTable();
    bool registered = false;
};

} // namespace korvo::plg
