// Open and save panels and alerts. They are modal: each call returns the user's answer.
// Panels choose one file, never a directory.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korvo {

struct OpenPanelRequest
{
    std::vector<std::string> fileTypes; // extensions without the dot, e.g. "prm"
    std::string message;
    std::string proposedName; // put into the name field, may be empty
};

struct SavePanelRequest
{
    std::vector<std::string> fileTypes; // the first one is appended to a name without it
    std::string message;
    std::string proposedName; // file name offered, without folder
};

enum class AlertStyle
{
    warning,
    informational,
    critical
};

struct AlertRequest
{
    AlertStyle style = AlertStyle::warning;
    std::string messageText;     // the headline
    std::string informativeText; // the text beneath, may be empty
    std::vector<std::string> buttons{"OK"};
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) = 0;
    virtual std::optional<std::string> runSavePanel(const SavePanelRequest& request) = 0;
    // The index of the button pressed; dismissing the alert answers the last button.
    virtual int runAlert(const AlertRequest& request) = 0;
};

// The test double: answers from a script, in order, and records every request. With the
// script used up, panels are cancelled and alerts answer their first button.
class ScriptedDialogs : public Dialogs
{
public:
    void scriptOpenPanel(std::optional<std::string> answer);
    void scriptSavePanel(std::optional<std::string> answer);
    void scriptAlert(int buttonIndex);

    std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<std::string> runSavePanel(const SavePanelRequest& request) override;
    int runAlert(const AlertRequest& request) override;

    std::vector<OpenPanelRequest> openPanels() const;
    std::vector<SavePanelRequest> savePanels() const;
    std::vector<AlertRequest> alerts() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::optional<std::string>> m_openAnswers, m_saveAnswers;
    std::deque<int> m_alertAnswers;
    std::vector<OpenPanelRequest> m_openPanels;
    std::vector<SavePanelRequest> m_savePanels;
    std::vector<AlertRequest> m_alerts;
};

// The process-wide panels; until the application installs its own, a ScriptedDialogs with
// an empty script (so code under test without a display never blocks).
Dialogs& dialogs();
void setDialogs(Dialogs* d);

class ScopedDialogs
{
public:
    explicit ScopedDialogs(Dialogs& d) : m_previous(&dialogs()) { setDialogs(&d); }
    ~ScopedDialogs() { setDialogs(m_previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* m_previous;
};

} // namespace korvo
