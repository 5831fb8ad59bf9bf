/*
 * Holds the shared helpers of the dialog views and the windows that present them. A view wires
 * OK/Cancel with `addOkCancel` and must do so before `placeOkCancel`, which uses the button
 * pointers stored there. Its rows come from `nextRow`. A controller owns its view as window
 * content. It sends the close box, Escape and Escape inside any text field to the view's
 * `onCancel`, and ends the dialog by leaving modal state.
 */
#include "app/seqdialogs/SeqPanelView.h"

#include "app/sequencer/SequencerView.h"

namespace {

// Visits every descendant depth first, so text editors nested inside child components are reached
// too.
void forEachTextField(juce::Component& c, const std::function<void(juce::TextEditor&)>& f)
{
    for (auto* child : c.getChildren()) {
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            f(*field);
        forEachTextField(*child, f);
    }
}

} // namespace

// --- Views ---------------------------------------------------------------------------------

void SeqPanelView::dismissController()
{
    // Does nothing when no controller is found for this view.
    if (auto* vc = dynamic_cast<SeqPanelVC*>(SequencerView::parentViewController(this)))
        vc->dismissController();
}

void SeqPanelView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

// The stored pointers are what `placeOkCancel` uses later. Cancel always goes through the view's
// own `onCancel`.
void SeqPanelView::addOkCancel(juce::TextButton& ok, juce::TextButton& cancel,
                               std::function<void()> onOK)
{
    ok.setComponentID("OK");
    cancel.setComponentID("Cancel");
    ok.onClick = std::move(onOK);
    cancel.onClick = [this] { onCancel(); };
    addAndMakeVisible(ok);
    addAndMakeVisible(cancel);
    m_okButton = &ok;
    m_cancelButton = &cancel;
}

void SeqPanelView::placeOkCancel(juce::Rectangle<int> row)
{
    // If the row ends at x 290, OK covers 215 to 290 and, after the 6 px gap, Cancel covers 134 to
    // 209.
    m_okButton->setBounds(row.removeFromRight(75));
    row.removeFromRight(kGap);
    m_cancelButton->setBounds(row.removeFromRight(75));
}

void SeqPanelView::addCaptions(std::initializer_list<juce::Label*> captions)
{
    for (auto* label : captions) {
        label->setColour(juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible(*label);
    }
}

void SeqPanelView::addSwitch(juce::ToggleButton& sw, const char* id, std::function<void()> action)
{
    sw.setComponentID(id);
    sw.setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    sw.setColour(juce::ToggleButton::tickColourId, juce::Colours::black);
    sw.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
    sw.onClick = std::move(action);
    addAndMakeVisible(sw);
}

juce::Rectangle<int> SeqPanelView::nextRow(juce::Rectangle<int>& area)
{
    // Each call uses 30 px of the area: a 24 px row plus a 6 px gap below it.
    auto row = area.removeFromTop(kRowHeight);
    area.removeFromTop(kGap);
    return row;
}

// --- Controllers ---------------------------------------------------------------------------

SeqPanelVC::SeqPanelVC(const juce::String& title, std::unique_ptr<SeqPanelView> view)
    : juce::DialogWindow(title, juce::Colours::white, true, false), m_title(title),
      m_view(view.get())
{
    setUsingNativeTitleBar(false);
    setResizable(false, false);
    // The window takes ownership of the view, while `m_view` keeps the raw pointer taken before
    // the release.
    setContentOwned(view.release(), true);
    // A text field takes Escape itself; there it cancels the dialog as well.
    forEachTextField(*m_view, [this](juce::TextEditor& field) {
        field.onEscapeKey = [this] { closeButtonPressed(); };
    });
}

// The title is set and the window moved on every showing, before the view fills its controls.
void SeqPanelVC::viewWillAppear()
{
    setName(m_title);
    setTopLeftPosition(m_winTopLeft.roundToInt());
    m_view->viewWillAppear();
}

void SeqPanelVC::dismissController()
{
    // The flag is set even when the window is not modal, so callers can still see the dialog as
    // dismissed.
    m_dismissed = true;
    if (isCurrentlyModal(false))
        exitModalState(0);
}

void SeqPanelVC::closeButtonPressed()
{
    // The close box acts as Cancel; the default `onCancel` dismisses the dialog.
    m_view->onCancel();
}

bool SeqPanelVC::escapeKeyPressed()
{
    closeButtonPressed();
    // Returning true consumes the Escape key.
    return true;
}

SeqTrackInfoVC::SeqTrackInfoVC(std::unique_ptr<SeqPanelView> view)
    : SeqPanelVC("Track Info", std::move(view))
{
}

SeqNoteInfoVC::SeqNoteInfoVC(std::unique_ptr<SeqPanelView> view)
    : SeqPanelVC("Note Info", std::move(view))
{
}

// The destructor calls `viewWillDisappear`, so the view's leaving step still runs when the window
// is destroyed without an earlier call.
SeqNoteInfoVC::~SeqNoteInfoVC()
{
    viewWillDisappear();
}

void SeqNoteInfoVC::viewWillDisappear()
{
    // The flag makes the destructor's call a no-op after an earlier one.
    if (m_disappeared)
        return;
    m_disappeared = true;
    view().viewWillDisappear();
}

SeqCopyMeasVC::SeqCopyMeasVC(std::unique_ptr<SeqPanelView> view)
    : SeqPanelVC("Copy Measures", std::move(view))
{
}

SeqMetronomeSettingVC::SeqMetronomeSettingVC(std::unique_ptr<SeqPanelView> view)
    : SeqPanelVC("Metronome Setting", std::move(view))
{
}
