/*
 * Builds the instrument panel with the given audition services, or with the kit engine and a JUCE
 * timer when none are given, and makes itself the panel's delegate. It keeps the panel in step
 * with notifications: "ShowInst" and "PrmUpdate" refresh it, and "LoadPrm" closes the window. The
 * show methods open the sub-editors through named segues. The biquad and wave-shape ones post
 * "ChangePartialNum" after the segue has run. Closing the window, or destroying the controller
 * while it is still open, ends the audition.
 */
#include "app/editor/InstEditVC.h"

#include "app/editor/InstEditorSegues.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/shell/Storyboard.h"
#include "platform/api/NotificationCenter.h"

InstEditVC::InstEditVC(std::unique_ptr<AuditionTimer> timer, AuditionEngine* engine)
    : m_timer(timer ? std::move(timer) : std::make_unique<JuceAuditionTimer>())
{
    bInstiEditShow = true;
    // A null engine falls back to m_kitEngine. The engine and *m_timer are passed by reference, so
    // both must outlive mInstEditView.
    mInstEditView = std::make_unique<InstEditView>(engine ? *engine : m_kitEngine, *m_timer);
    mInstEditView->delegate = this;
    addObserverTag(mInstEditView.get());
    // initParam registers the panel's own observers and ends with the first update, so the panel
    // shows the slot before it appears.
    mInstEditView->initParam();

    auto& center = korvo::NotificationCenter::defaultCenter();
    center.addObserver(this, "ShowInst", nullptr,
                       [this](const korvo::Notification&) { showInst(); });
    center.addObserver(this, "PrmUpdate", nullptr,
                       [this](const korvo::Notification&) { showInst(); });
    center.addObserver(this, "LoadPrm", nullptr,
                       [this](const korvo::Notification&) { viewClose(); });
}

InstEditVC::~InstEditVC()
{
    korvo::NotificationCenter::defaultCenter().removeObserver(mInstEditView.get());
    if (!isClosed())
        mInstEditView->audition().close();
}

void InstEditVC::viewDidAppear()
{
    mInstEditView->update();
    juce::Component::unfocusAllComponents(); // no field holds the keyboard focus
}

void InstEditVC::viewDidDisappear()
{
    bInstiEditShow = false;
    // A running audition would otherwise restart the slot every period with nothing left
    // to stop it.
    mInstEditView->audition().close();
}

void InstEditVC::showInst()
{
    mInstEditView->update();
}

void InstEditVC::showPitchEnv()
{
    korvo::app::performSegue(kSegueShowEnvelope);
}

void InstEditVC::showOscAmpEnv()
{
    korvo::app::performSegue(kSegueShowEnvelope);
}

void InstEditVC::showVcfEnv()
{
    korvo::app::performSegue(kSegueShowEnvelope);
}

void InstEditVC::showVcaEnv()
{
    korvo::app::performSegue(kSegueShowEnvelope);
}

void InstEditVC::showBiquad1()
{
    // The biquad index, 0 here and 1 in showBiquad2, is stored before the segue and the
    // notification, so both see the filter being opened.
    gCurEditBiquadID = 0;
    korvo::app::performSegue(kSegueShowBiquad);
    korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", this);
}

void InstEditVC::showBiquad2()
{
    gCurEditBiquadID = 1;
    korvo::app::performSegue(kSegueShowBiquad);
    korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", this);
}

void InstEditVC::showWaveShape()
{
    korvo::app::performSegue(kSegueShowWaveShape);
    korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", this);
}

void InstEditVC::showMetallic()
{
    korvo::app::performSegue(kSegueShowMetallic);
}
