/*
 * Implements the parts that every point table shares. A subclass finds its list and calls build,
 * which registers the table with the instrument's notifier, attaches the table model and adds the
 * columns. Rows, painting and cell text are read under the model's read lock through the
 * subclass's Locked hooks, while changes go to textEdited, addCopy and removeRow. Each editable
 * cell is a PointTableCell label that remembers its row and column and reports edits back to this
 * table. A right click puts a PointTableMenuButton on the cell, and the menu's callback runs the
 * chosen action and deletes that button.
 */
#include "plugin/editor/table/PointTableBase.h"

#include "plugin/editor/common/TypedText.h"

namespace korvo::plg {

PointTableCell::PointTableCell(PointTableBase& o) : juce::Label("", ""), owner(o)
{
    // Editing starts on a double click, not a single click, and losing focus keeps the typed text
    // rather than discarding it.
    setEditable(false, true, false);
}

PointTableCell::~PointTableCell() = default;

void PointTableCell::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown()) {
        // The label takes the mouse, so a left click has to pass the row selection on to the table
        // itself.
        owner.table.selectRowsBasedOnModifierKeys(row, e.mods, false);
        return;
    }
    if (!e.mods.isRightButtonDown())
        return;
    PointTableMenuButton* marker = owner.makeMenuButton(this);
    marker->setSize(15, 15);
    marker->menu = std::make_unique<juce::PopupMenu>();
    marker->menu->addItem(1, juce::translate("Add"), true, false);
    marker->menu->addItem(2, juce::translate("Delete"), true, false);
    marker->menu->showMenuAsync(
        juce::PopupMenu::Options(),
        juce::ModalCallbackFunction::forComponent(PointTableMenuButton::menuPopupCallback, marker));
    // The marker sits as a child at the cell's top-left corner until the menu callback removes and
    // deletes it.
    addAndMakeVisible(marker);
    marker->setTopLeftPosition(0, 0);
}

void PointTableCell::paint(juce::Graphics& g)
{
    // The colour goes to the look-and-feel the cell draws with, so every label drawn with it
    // and without a colour of its own follows.
    auto& lf = getLookAndFeel();
    lf.setColour(juce::Label::textColourId, dynamic_cast<juce::LookAndFeel_V4*>(&lf) != nullptr
                                                ? juce::Colours::grey
                                                : juce::Colours::black);
    juce::Label::paint(g);
}

void PointTableCell::textWasEdited()
{
    owner.textEdited(row, columnId, getText());
}

PointTableMenuButton::PointTableMenuButton(PointTableCell* cell) : owner(cell) {}

PointTableMenuButton::~PointTableMenuButton() = default;

void PointTableMenuButton::paint(juce::Graphics& g)
{
    juce::Path star;
    star.addStar({0.0f, 0.0f}, 5, 0.4f, 1.0f);
    const auto area = getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(juce::Colours::grey);
    g.fillPath(star, star.getTransformToScaleToFit(area, true));
}

void PointTableMenuButton::menuPopupCallback(int result, PointTableMenuButton* button)
{
    if (button == nullptr)
        return;
    // The cell may be gone by the time the menu closes; in that case no action runs, but the
    // button is still deleted.
    if (PointTableCell* cell = button->owner.getComponent()) {
        if (result == 1)
            cell->owner.addCopy(cell->row);
        else if (result == 2)
            cell->owner.removeRow(cell->row);
        // The button is detached from its parent before it is deleted. Menu result 0 (dismissed)
        // skips both actions and only does this cleanup.
        cell->removeChildComponent(button);
    }
    delete button;
}

// Indices are clamped: an instrument of 20 becomes 15, and a partial of 9 becomes 7.
PointTableBase::PointTableBase(int inst, int partial, KorvoParameter* m)
    : instIndex(juce::jlimit(0, 15, inst)), partialIndex(juce::jlimit(0, 7, partial)), model(m)
{
}

PointTableBase::~PointTableBase()
{
    // Only a table that reached build is registered with the notifier, so only that one has
    // something to remove.
    if (registered)
        model->mInst[instIndex]->mNotify->removeChangeListener(this);
}

void PointTableBase::releaseTable()
{
    // Clearing the model and then refreshing makes the table drop its rows and cell components
    // while the subclass's hooks still exist.
    table.setModel(nullptr);
    table.updateContent();
}

void PointTableBase::build(const juce::StringArray& columnNames, int firstColumnMax)
{
    // The registration flag is what both the destructor and changeInst check before they touch the
    // listener.
    model->mInst[instIndex]->mNotify->addChangeListener(this);
    registered = true;
    addAndMakeVisible(table);
    table.setModel(this);
    table.setColour(juce::ListBox::outlineColourId, juce::Colour(0xff4a5f6au));
    table.setOutlineThickness(1);
    auto& header = table.getHeader();
    for (int i = 0; i < columnNames.size(); ++i)
        header.addColumn(columnNames[i], i + 1, 50, 10, i == 0 ? firstColumnMax : -1);
    header.setSize(header.getWidth(), 20);
    table.setHeaderHeight(20);
    header.setColour(juce::TableHeaderComponent::backgroundColourId, stripeColour());
    header.setColour(juce::TableHeaderComponent::textColourId, juce::Colours::grey);
    header.setSortColumnId(1, true);
    header.setStretchToFitActive(true);
    table.setMultipleSelectionEnabled(false);
    // The table needs keyboard focus for keyPressed to get the + and - keys.
    setWantsKeyboardFocus(true);
}

juce::Colour PointTableBase::stripeColour() const
{
    auto& lf = getLookAndFeel();
    // The stripe is the list background moved 3 percent toward the text colour.
    return lf.findColour(juce::ListBox::backgroundColourId)
        .interpolatedWith(lf.findColour(juce::ListBox::textColourId), 0.03f);
}

void PointTableBase::resized()
{
    table.setBounds(getLocalBounds().reduced(2));
}

int PointTableBase::getNumRows()
{
    // Without a list there are no rows, and the lock is never taken.
    if (!hasList())
        return 0;
    const ModelReadLock lock(model->mLock);
    return countLocked();
}

void PointTableBase::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colours::darkgrey);
    else if (row % 2 == 1)
        g.fillAll(stripeColour());
}

void PointTableBase::paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                               bool)
{
    juce::String text;
    if (hasList()) {
        const ModelReadLock lock(model->mLock);
        text = paintedTextLocked(columnId, row);
    }
    g.setColour(juce::Colours::grey);
    g.setFont(font);
    g.drawText(text, 2, 0, width - 4, height, juce::Justification::centredRight, true);
    g.setColour(getLookAndFeel().findColour(juce::ListBox::backgroundColourId));
    // The 1-pixel strip in the background colour at the right edge acts as the column divider.
    g.fillRect(width - 1, 0, 1, height);
}

juce::Component* PointTableBase::refreshComponentForCell(int row, int columnId, bool,
                                                         juce::Component* existing)
{
    // Column 1, the row number, has no editor; a component left over from another column is
    // deleted.
    if (!hasCellComponent(columnId)) {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<PointTableCell*>(existing);
    if (cell == nullptr) {
        delete existing;
        // Anything that is not a PointTableCell is replaced, so every returned editor is a
        // PointTableCell.
        cell = makeCell();
    }
    // A cell handed another point drops an edit begun on its old one; on its own point an
    // edit stays open through the refresh.
    if (cell->row != row || cell->columnId != columnId)
        cell->hideEditor(true);
    cell->row = row;
    cell->columnId = columnId;
    editor::refreshText(*cell, getText(columnId, row));
    cell->setJustificationType(juce::Justification::centredRight);
    return cell;
}

juce::String PointTableBase::getText(int columnId, int row) const
{
    if (!hasList())
        return {};
    const ModelReadLock lock(model->mLock);
    return cellTextLocked(columnId, row);
}

void PointTableBase::changeInst(int inst)
{
    if (registered)
        model->mInst[instIndex]->mNotify->removeChangeListener(this);
    // The listener moves from the old instrument's notifier to the new one, and the partial stays
    // the same. The index is clamped just as in the constructor.
    instIndex = juce::jlimit(0, 15, inst);
    if (registered)
        model->mInst[instIndex]->mNotify->addChangeListener(this);
    if (takeList())
        table.updateContent();
}

bool PointTableBase::keyPressed(const juce::KeyPress& key)
{
    const juce::juce_wchar c = key.getTextCharacter();
    if (hasList() && (c == '+' || c == '-')) {
        // With nothing selected this row is -1: '+' then copies the point (0, 0) in the envelope
        // tables, and what '-' does is left to the subclass.
        const int row = table.getSelectedRow();
        if (c == '+')
            addCopy(row);
        else
            removeRow(row);
        table.updateContent();
    }
    // Every key stops here, so none travels on to the page or the host.
    return true;
}

} // namespace korvo::plg
