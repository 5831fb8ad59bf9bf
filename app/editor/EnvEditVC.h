// The envelope window's controller: builds the view, refreshes it on "PartUpdate" and
// "ChangePartialNum", and closes on "LoadPrm" and "ChangeInst".
#pragma once

#include "app/editor/EditorViewController.h"
#include "app/editor/EnvEditView.h"

#include <memory>

class EnvEditVC final : public EditorViewController, public EnvEditViewDelegate
{
public:
    EnvEditVC();
    ~EnvEditVC() override;

    juce::Component& view() override { return *mView; }
    // Each showing: the stored ranges and scales, then the partial and lists of the moment.
    void viewDidAppear() override { viewWillAppear(); }
    void viewWillAppear();
    void update();
    void updateFixPartialNum();
    void changePartialNum() {}
    void setTitle(const std::string& title) override { setWindowTitle(title); }

    std::unique_ptr<EnvEditView> mView;
};

namespace korvo::app {

// Registers "ShowEnvelope": each performance opens a new envelope window (off the desktop
// for tests).
void registerEnvelopeEditorSegue(bool onDesktop = true);

} // namespace korvo::app
