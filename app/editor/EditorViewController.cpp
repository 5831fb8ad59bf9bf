/*
 * Carries out the base controller's closing. Whether the window or code starts it, the controller
 * stops observing and hears viewDidDisappear once.
 */
#include "app/editor/EditorViewController.h"

#include "app/editor/EditorWindow.h"
#include "platform/api/NotificationCenter.h"

EditorViewController::~EditorViewController()
{
    stopObserving();
}

void EditorViewController::viewClose()
{
    // With a window, its close calls windowClosed in turn.
    if (m_window != nullptr)
        m_window->close();
    else
        windowClosed(); // a scene without a window (tests)
}

void EditorViewController::setWindowTitle(const std::string& title)
{
    m_title = title;
    if (m_window != nullptr)
        m_window->setName(juce::String::fromUTF8(title.c_str()));
}

void EditorViewController::windowClosed()
{
    // The window's close and its destructor may both report; this flag keeps viewDidDisappear to
    // one call.
    if (m_closed)
        return;
    m_closed = true;
    stopObserving();
    viewDidDisappear();
}

void EditorViewController::stopObserving()
{
    auto& center = korvo::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    for (const void* tag : m_observerTags)
        center.removeObserver(tag);
}
