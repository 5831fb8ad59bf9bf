// Base of the instrument editor's window controllers. Construction is the scene's loading
// (viewDidLoad); an EditorWindow shows the controller's view and tells it when it first
// appears and when it closes. A closed controller no longer hears any notification: one still
// hearing "ShowInst" would write into the new slot.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

class EditorWindow;

class EditorViewController
{
public:
    EditorViewController() = default;
    virtual ~EditorViewController();
    EditorViewController(const EditorViewController&) = delete;
    EditorViewController& operator=(const EditorViewController&) = delete;

    // The window's content.
    virtual juce::Component& view() = 0;
    // The window's first showing.
    virtual void viewDidAppear() {}
    // The window closed (by the user or by viewClose).
    virtual void viewDidDisappear() {}

    // Closes the window from code, also from inside a notification: observing stops at once,
    // the window goes later.
    void viewClose();
    bool isClosed() const { return m_closed; }

    // Title of the window ("" until set); shown by the window once it exists.
    void setWindowTitle(const std::string& title);
    const std::string& windowTitle() const { return m_title; }

    EditorWindow* window() const { return m_window; }

protected:
    // Registrations made under this tag are removed when the window closes and when the
    // controller goes; the controller's own address is always one.
    void addObserverTag(const void* tag) { m_observerTags.push_back(tag); }

private:
    friend class EditorWindow;
    // Run once: stop observing, then viewDidDisappear.
    void windowClosed();
    void stopObserving();

    EditorWindow* m_window = nullptr;
    std::vector<const void*> m_observerTags;
    std::string m_title;
    bool m_closed = false;
};
