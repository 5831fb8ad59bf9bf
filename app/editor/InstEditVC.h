// The instrument edit window's controller: opens on the slot being edited, follows
// "ShowInst" and "PrmUpdate" onto the slot's record, closes on "LoadPrm", and opens the
// envelope, biquad, wave-shape and metallic windows for its panel.
#pragma once

#include "app/editor/AuditionServices.h"
#include "app/editor/EditorViewController.h"
#include "app/editor/InstEditView.h"

#include <memory>

class InstEditVC : public EditorViewController, public InstEditViewDelegate
{
public:
    // The scene loaded (viewDidLoad): the panel set up on g_curEditInst. Without services,
    // the kit's engine and a JUCE timer.
    explicit InstEditVC(std::unique_ptr<AuditionTimer> timer = nullptr,
                        AuditionEngine* engine = nullptr);
    ~InstEditVC() override;

    juce::Component& view() override { return *mInstEditView; }
    void viewDidAppear() override;
    // Clears bInstiEditShow and ends the audition.
    void viewDidDisappear() override;

    void showInst();

    void showPitchEnv() override;
    void showOscAmpEnv() override;
    void showVcfEnv() override;
    void showVcaEnv() override;
    void showBiquad1() override;
    void showBiquad2() override;
    void showWaveShape() override;
    void showMetallic() override;
    void setTitle(const std::string& title) override { setWindowTitle(title); }

private:
    // Before the panel: its audition uses them until it goes.
    KitAuditionEngine m_kitEngine;
    std::unique_ptr<AuditionTimer> m_timer;

public:
    std::unique_ptr<InstEditView> mInstEditView;
};
