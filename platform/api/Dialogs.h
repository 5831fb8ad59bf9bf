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
    std::string directory;    // the folder the panel starts in; empty: the working folder
};

struct SavePanelRequest
{
    std::vector<std::string> fileTypes; // the first one is appended to a name without any
    std::string message;
    std::string proposedName; // file name offered, without folder; shown with its type
    std::string directory;    // the folder the panel starts in; empty: the working folder
};

// `path` with the first of `types` appended when its file name does not already end in one
// of them (letter case aside): "Snare 1.5" gives "Snare 1.5.prm", "Kick.PRM" stays. A leading
// dot begins a hidden file's name, not a type (".prm" gives ".prm.prm"); after a trailing dot
// only the type is added ("Kick." gives "Kick.prm"). An empty name, or no types, stays as is.
std::string withFileType(const std::string& path, const std::vector<std::string>& types);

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

// The question asked before files that exist are replaced, with "Replace" and "Cancel":
// `names` (not empty) are relative to `folder`; the first few are named, the rest counted.
AlertRequest replaceFilesQuestion(const std::string& folder, const std::vector<std::string>& names);

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) = 0;
    // The file to save to: the panel's choice with its type (withFileType). When that file
    // exists, the user is asked once whether to replace it; "Cancel", or closing the
    // question, answers nothing.
    std::optional<std::string> runSavePanel(const SavePanelRequest& request);
    // The index of the button pressed; dismissing the alert answers the last button.
    virtual int runAlert(const AlertRequest& request) = 0;

protected:
    // The panel alone: the path as the user chose it, or nothing when cancelled. It asks
    // nothing about existing files (runSavePanel asks about the file finally written).
    virtual std::optional<std::string> chooseSaveFile(const SavePanelRequest& request) = 0;
};

// The test double: answers from a script, in order, and records every request. With the
// script used up, panels are cancelled and alerts answer their first button. A scripted save
// panel answer is the path as typed: the type and the question about replacing a file come
// as from the real panel (the question takes the next scripted alert answer).
class ScriptedDialogs : public Dialogs
{
public:
    void scriptOpenPanel(std::optional<std::string> answer);
    void scriptSavePanel(std::optional<std::string> answer);
    void scriptAlert(int buttonIndex);

    std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) override;
    int runAlert(const AlertRequest& request) override;

    std::vector<OpenPanelRequest> openPanels() const;
    std::vector<SavePanelRequest> savePanels() const;
    std::vector<AlertRequest> alerts() const;

protected:
    std::optional<std::string> chooseSaveFile(const SavePanelRequest& request) override;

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
