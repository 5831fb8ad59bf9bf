/*
 * Builds the sequencer's dialog views by name and runs one of them modally. present takes
 * ownership of the component as a SeqPanelView, ties it to the SequencerView and wraps it in the
 * controller that matches its dynamic type. It then places the dialog at the pointer and runs
 * either the replaceable modal hook or a desktop modal loop. The hook lives in one function-local
 * static that every present call shares, so a setModalRun stays in force for all later
 * presentations until an empty function is set.
 */
#include "app/sequencer/SeqPanel.h"

#include "app/seqdialogs/SeqCopyMeasView.h"
#include "app/seqdialogs/SeqMetronomeSettingView.h"
#include "app/seqdialogs/SeqNoteInfoView.h"
#include "app/seqdialogs/SeqTrackInfoView.h"

namespace {

SeqPanel::ModalRun& modalRun()
{
    // Empty until setModalRun stores a function; while it is empty, present runs the desktop modal
    // loop.
    static SeqPanel::ModalRun run;
    return run;
}

std::unique_ptr<SeqPanelVC> controllerFor(std::unique_ptr<SeqPanelView> view)
{
    SeqPanelView* v = view.get();
    // The first matching dynamic type picks the controller. When none matches, the view is
    // destroyed with this parameter and present gets null.
    if (dynamic_cast<SeqTrackInfoView*>(v) != nullptr)
        return std::make_unique<SeqTrackInfoVC>(std::move(view));
    if (dynamic_cast<SeqNoteInfoView*>(v) != nullptr)
        return std::make_unique<SeqNoteInfoVC>(std::move(view));
    if (dynamic_cast<SeqCopyMeasView*>(v) != nullptr)
        return std::make_unique<SeqCopyMeasVC>(std::move(view));
    if (dynamic_cast<SeqMetronomeSettingView*>(v) != nullptr)
        return std::make_unique<SeqMetronomeSettingVC>(std::move(view));
    return nullptr;
}

// The pointer's place on the screen; the origin where there is no screen (offscreen tests).
juce::Point<double> pointerOnScreen()
{
    // Without a primary display, asking for the mouse position has no screen to refer to, so the
    // dialog is placed at (0, 0).
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return {};
    return juce::Desktop::getMousePosition().toDouble();
}

} // namespace

std::unique_ptr<juce::Component> SeqPanel::getObjectWithName(const std::string& name)
{
    // Only these four exact names produce a view; SeqScrollView asks for "SeqTrackInfoView".
    if (name == "SeqTrackInfoView")
        return std::make_unique<SeqTrackInfoView>();
    if (name == "SeqNoteInfoView")
        return std::make_unique<SeqNoteInfoView>();
    if (name == "SeqCopyMeasView")
        return std::make_unique<SeqCopyMeasView>();
    if (name == "SeqMetronomeSettingView")
        return std::make_unique<SeqMetronomeSettingView>();
    return nullptr;
}

void SeqPanel::present(std::unique_ptr<juce::Component> dialogView, SequencerView& sequencerView)
{
    // A component that is not a SeqPanelView is destroyed when dialogView goes out of scope, and
    // nothing is shown.
    auto* panelView = dynamic_cast<SeqPanelView*>(dialogView.get());
    if (panelView == nullptr)
        return;
    // Ownership is released before the SeqPanelView pointer is re-owned, so the object never has
    // two owners.
    dialogView.release();
    std::unique_ptr<SeqPanelView> view(panelView);
    view->setSequencerView(&sequencerView);
    auto vc = controllerFor(std::move(view));
    if (!vc)
        return;
    vc->setWinTopLeft(pointerOnScreen());
    vc->viewWillAppear();
    // A stored hook replaces the whole desktop run, so tests can drive the controller without a
    // window.
    if (modalRun()) {
        modalRun()(*vc);
    } else {
        vc->addToDesktop();
        vc->setVisible(true);
        vc->toFront(true);
        vc->runModalLoop();
    }
    // A field edited without Return counts, as it does when a button is clicked.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && vc->isParentOf(focused))
        focused->giveAwayKeyboardFocus();
    // This runs after focus is given away, so an edit still open in a field is in place when the
    // controller's closing step runs.
    vc->viewWillDisappear();
}

void SeqPanel::setModalRun(ModalRun run)
{
    modalRun() = std::move(run);
}
