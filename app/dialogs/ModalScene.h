// The base of the application's modal dialogs: a scene with the appear and disappear steps
// of its controller, shown in a modal window that it can close itself.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ModalScene : public juce::Component
{
public:
    ~ModalScene() override;

    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewDidDisappear() {}

    // Closes the window the scene is shown in (a test's handler where there is none).
    void dismissController();
    std::function<void()> onDismiss;

    // The appear steps, then the disappear steps once; for the window and for tests.
    void appear();
    void disappear();
    bool isAppeared() const { return m_appeared; }

    // The window's backdrop, so the scene draws whole on its own too.
    void paint(juce::Graphics& g) override;

protected:
    // The disappear steps when the scene goes while shown, so none of them is skipped.
    void disappearBeforeDestruction();

private:
    bool m_appeared = false;
};

namespace korvo::app {

// Shows the scene in a modal window titled `title` and returns when it closes, whichever
// way: its own dismissController, the close box or Escape. The scene is not owned.
void runModalScene(ModalScene& scene, const juce::String& title);

} // namespace korvo::app
