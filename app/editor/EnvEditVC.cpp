/*
 * Wires the envelope window's controller to the shared notification center and registers the segue
 * that opens it. The view's address is added as a tag, so the view's own observations end when the
 * window closes, not only when the controller goes. Both partial notifications refresh the view
 * through updateFixPartialNum. Loading parameters or changing the instrument closes the window.
 */
#include "app/editor/EnvEditVC.h"

#include "app/editor/EditorWindow.h"
#include "app/editor/InstEditorSegues.h"
#include "app/shell/Storyboard.h"
#include "engine/model/KitGlobals.h"
#include "platform/api/NotificationCenter.h"

EnvEditVC::EnvEditVC()
{
    mView = std::make_unique<EnvEditView>();
    mView->delegate = this;
    addObserverTag(mView.get());
    // Sets up the envelope lists and both graphs' records before any window shows the view.
    mView->initParam();

    auto& center = korvo::NotificationCenter::defaultCenter();
    center.addObserver(this, "PartUpdate", nullptr,
                       [this](const korvo::Notification&) { updateFixPartialNum(); });
    center.addObserver(this, "LoadPrm", nullptr,
                       [this](const korvo::Notification&) { viewClose(); });
    center.addObserver(this, "ChangeInst", nullptr,
                       [this](const korvo::Notification&) { viewClose(); });
    center.addObserver(this, "ChangePartialNum", nullptr,
                       [this](const korvo::Notification&) { updateFixPartialNum(); });
}

EnvEditVC::~EnvEditVC()
{
    // Removes the view's observations under its own address while mView still exists.
    korvo::NotificationCenter::defaultCenter().removeObserver(mView.get());
}

void EnvEditVC::viewWillAppear()
{
    mView->willAppear();
    mView->update();
}

void EnvEditVC::update()
{
    mView->updateFixPartialNum();
}

void EnvEditVC::updateFixPartialNum()
{
    mView->updateFixPartialNum();
}

namespace korvo::app {

void registerEnvelopeEditorSegue(bool onDesktop)
{
    registerSegue(kSegueShowEnvelope, [onDesktop] {
        // With no voice being edited, the performance opens nothing.
        if (gpCurEditVoice != nullptr)
            openEditorWindow(std::make_unique<EnvEditVC>(), onDesktop);
    });
}

} // namespace korvo::app
