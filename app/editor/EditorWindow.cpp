/*
 * Keeps every editor window in one static list. openEditorWindow builds a window around its
 * controller, appends it, shows it and tells the controller. close hides the window, tells the
 * controller, then posts the window's removal from the list to the main thread, and that removal
 * deletes it. If close never ran, the destructor reports the close itself, so the controller hears
 * it once either way. The destructor then detaches the view, which the window shows but does not
 * own.
 */
#include "app/editor/EditorWindow.h"

#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"
#include "platform/api/MainThread.h"

#include <algorithm>

namespace {

std::vector<std::unique_ptr<EditorWindow>>& openWindows()
{
    // Made on first use; erasing an entry destroys that window.
    static std::vector<std::unique_ptr<EditorWindow>> windows;
    return windows;
}

void deleteWindow(EditorWindow* window)
{
    auto& windows = openWindows();
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [window](const auto& w) { return w.get() == window; });
    // A window no longer in the list, for example after destroyEditorWindows, is not found and
    // nothing happens.
    if (it != windows.end())
        windows.erase(it);
}

} // namespace

EditorWindow::EditorWindow(std::unique_ptr<EditorViewController> controller)
    : juce::DocumentWindow(juce::String::fromUTF8(controller->windowTitle().c_str()),
                           korvo::graph::toJuceColour(korvo::graph::palette::windowBackgroundColor),
                           juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton,
                           false),
      m_controller(std::move(controller))
{
    // Lets the controller's viewClose reach this window.
    m_controller->m_window = this;
    setUsingNativeTitleBar(true);
    setContentNonOwned(&m_controller->view(), true);
    setResizable(false, false);
}

EditorWindow::~EditorWindow()
{
    if (!m_closed)
        m_controller->windowClosed();
    // The content is the controller's view, which the window does not own, so it is detached
    // before m_controller and its view are destroyed after this body.
    clearContentComponent();
    m_controller->m_window = nullptr;
}

void EditorWindow::closeButtonPressed()
{
    close();
}

void EditorWindow::close()
{
    if (m_closed)
        return;
    m_closed = true;
    setVisible(false);
    m_controller->windowClosed();
    // The SafePointer becomes null if the window is deleted before the posted task runs, for
    // example by destroyEditorWindows, and the task then does nothing.
    juce::Component::SafePointer<EditorWindow> self(this);
    korvo::mainThread().post([self] {
        if (self != nullptr)
            deleteWindow(self.getComponent());
    });
}

namespace korvo::app {

EditorWindow& openEditorWindow(std::unique_ptr<EditorViewController> controller, bool onDesktop)
{
    auto window = std::make_unique<EditorWindow>(std::move(controller));
    EditorWindow& w = *window;
    // The list takes ownership before the window is shown, so an early close still finds it.
    openWindows().push_back(std::move(window));
    if (onDesktop) {
        w.centreWithSize(w.getWidth(), w.getHeight());
        w.addToDesktop();
    }
    w.setVisible(true);
    // Runs after setVisible, so the view is already showing when the controller hears of it.
    w.controller().viewDidAppear();
    return w;
}

std::vector<EditorWindow*> editorWindows()
{
    std::vector<EditorWindow*> list;
    for (const auto& w : openWindows())
        list.push_back(w.get());
    return list;
}

void destroyEditorWindows()
{
    // A window's deletion may not add or remove windows while the list is walked.
    auto windows = std::move(openWindows());
    // Leaves the static list empty before the moved-out windows are destroyed.
    openWindows().clear();
    windows.clear();
}

} // namespace korvo::app
