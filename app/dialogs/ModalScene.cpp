/*
 * Implements the appear and disappear bookkeeping for scenes, and the window that runs a scene
 * modally. runModalScene wraps the scene in a dialog window that does not own it, and routes
 * dismissController to end the modal loop. It runs the appear steps once the window is modal and
 * the disappear steps once it is hidden. It then detaches the scene and restores the scene's
 * previous dismiss handler.
 */
#include "app/dialogs/ModalScene.h"

ModalScene::~ModalScene() = default;

void ModalScene::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void ModalScene::dismissController()
{
    if (onDismiss)
        onDismiss();
}

void ModalScene::appear()
{
    // The flag makes both calls idempotent: a second appear without a disappear in between does
    // nothing, and so does a disappear on a scene that is not shown.
    if (m_appeared)
        return;
    m_appeared = true;
    viewWillAppear();
    viewDidAppear();
}

void ModalScene::disappear()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    viewDidDisappear();
}

void ModalScene::disappearBeforeDestruction()
{
    disappear();
}

namespace korvo::app {

namespace {

class SceneWindow : public juce::DialogWindow
{
public:
    SceneWindow(ModalScene& scene, const juce::String& title)
        : juce::DialogWindow(title, juce::Colours::darkgrey, true, true)
    {
        setUsingNativeTitleBar(true);
        setContentNonOwned(&scene, true);
        setResizable(false, false);
        centreWithSize(getWidth(), getHeight());
    }

    // The close box and Escape end the loop the same way dismissController does.
    void closeButtonPressed() override { exitModalState(0); }
};

} // namespace

void runModalScene(ModalScene& scene, const juce::String& title)
{
    SceneWindow window(scene, title);
    // The caller's handler, such as a test's, is saved here and put back at the end, so the
    // window's handler never outlives the window.
    const auto previous = std::move(scene.onDismiss);
    // The handler captures the window by reference, which is valid only while this function runs.
    // It is replaced before the function returns.
    scene.onDismiss = [&window] { window.exitModalState(0); };
    window.setVisible(true);
    window.enterModalState(true);
    scene.appear();
    window.runModalLoop();
    window.setVisible(false);
    scene.disappear();
    // Detaches the non-owned scene before the window is destroyed, so the window does not touch
    // the scene while it is torn down.
    window.clearContentComponent();
    scene.onDismiss = previous;
}

} // namespace korvo::app
