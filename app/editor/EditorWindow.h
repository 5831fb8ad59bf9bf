// The window of an instrument-editor controller: made when a segue opens it, closed by its
// close box or by the controller, and deleted later on the main thread (never inside the
// notification or the click that closed it).
#pragma once

#include "app/editor/EditorViewController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow(std::unique_ptr<EditorViewController> controller);
    ~EditorWindow() override;

    // Close box: as the controller's viewClose.
    void closeButtonPressed() override;
    // Hides the window, tells the controller, and schedules the deletion; once only.
    void close();

    EditorViewController& controller() { return *m_controller; }

private:
    std::unique_ptr<EditorViewController> m_controller;
    bool m_closed = false;
};

namespace korvo::app {

// Opens a new window on the controller: shown, then viewDidAppear. The window lives until it
// closes (or until destroyEditorWindows). Off the desktop it has no native window (tests).
EditorWindow& openEditorWindow(std::unique_ptr<EditorViewController> controller,
                               bool onDesktop = true);

// The editor windows open or closed but not yet deleted.
std::vector<EditorWindow*> editorWindows();

// Deletes every editor window at once (application shut-down, tests).
void destroyEditorWindows();

} // namespace korvo::app
