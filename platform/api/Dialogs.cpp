/*
 * Builds the replace-file question, adds a file type to save names, and routes dialog requests
 * through one process-wide Dialogs pointer. runSavePanel types the proposed name, asks
 * chooseSaveFile, types the answer again, and when anything already exists at that path asks the
 * replace question, giving up on any button other than 0. ScriptedDialogs answers panels and
 * alerts from queues filled in advance and records every request it receives. It also serves as
 * the fallback until setDialogs installs another implementation.
 */
#include "platform/api/Dialogs.h"

#include <atomic>
#include <cctype>
#include <filesystem>

namespace korvo {

namespace {

// Folds case only for bytes below 128; any byte at or above 128 must match exactly. For example,
// "WAV" matches "wav".
bool sameLetters(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 128 && y < 128 && std::tolower(x) == std::tolower(y)))
            return false;
    }
    return true;
}

} // namespace

AlertRequest replaceFilesQuestion(const std::string& folder, const std::vector<std::string>& names)
{
    // More names than this make a question nobody reads to its buttons.
    const std::size_t kNamed = 5;
    AlertRequest question;
    question.style = AlertStyle::warning;
    question.buttons = {"Replace", "Cancel"};
    // A single name goes into the message itself; with several, the message gives their count and
    // the informative text lists them.
    if (names.size() == 1) {
        question.messageText =
            "\"" + names.front() + "\" already exists. Do you want to replace it?";
        question.informativeText = "A file of this name is already in the folder \"" + folder +
                                   "\". Replacing it overwrites its contents.";
        return question;
    }
    question.messageText =
        std::to_string(names.size()) + " files already exist. Do you want to replace them?";
    question.informativeText = "Files of these names are already in the folder \"" + folder + "\":";
    // At most five names are listed; with eight names, five lines follow, then "and 3 more".
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        question.informativeText += "\n" + names[i];
    if (names.size() > kNamed)
        question.informativeText += "\nand " + std::to_string(names.size() - kNamed) + " more";
    question.informativeText += "\nReplacing them overwrites their contents.";
    return question;
}

std::string withFileType(const std::string& path, const std::vector<std::string>& types)
{
    // Only the part after the last '/' is examined, so a dot in a folder name never counts as a
    // type.
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start);
    if (name.empty() || types.empty())
        return path;
    // The size test needs at least one character before the dot: "x.wav" keeps its name, but
    // ".wav" fails the test and becomes ".wav.wav".
    for (const std::string& type : types) {
        // The dot before the type may not be the name's first character.
        if (name.size() > type.size() + 1 && name[name.size() - type.size() - 1] == '.' &&
            sameLetters(name.substr(name.size() - type.size()), type))
            return path;
    }
    // A name already ending in a dot gets only the type, so "song." becomes "song.wav" rather than
    // "song..wav".
    const bool endsInDot = name.size() > 1 && name.back() == '.';
    return path + (endsInDot ? "" : ".") + types.front();
}

std::optional<std::string> Dialogs::runSavePanel(const SavePanelRequest& request)
{
    SavePanelRequest shown = request;
    // The type is added both to the proposed name and to the chosen path, since the panel's answer
    // may come back without it.
    shown.proposedName = withFileType(request.proposedName, request.fileTypes);
    const auto chosen = chooseSaveFile(shown);
    if (!chosen)
        return std::nullopt;
    const std::string path = withFileType(*chosen, request.fileTypes);
    // Whatever holds the name (a file, a link, a folder) is asked about.
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as present; a failed
    // query leaves an unknown status, which counts as nothing there.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
        runAlert(replaceFilesQuestion(std::filesystem::path(path).parent_path().string(),
                                      {std::filesystem::path(path).filename().string()})) != 0)
        return std::nullopt;
    return path;
}

void ScriptedDialogs::scriptOpenPanel(std::optional<std::string> answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openAnswers.push_back(std::move(answer));
}

void ScriptedDialogs::scriptSavePanel(std::optional<std::string> answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_saveAnswers.push_back(std::move(answer));
}

void ScriptedDialogs::scriptAlert(int buttonIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alertAnswers.push_back(buttonIndex);
}

std::optional<std::string> ScriptedDialogs::runOpenPanel(const OpenPanelRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openPanels.push_back(request);
    if (m_openAnswers.empty())
        return std::nullopt;
    // With an empty queue the call returns nullopt, the same as a cancelled panel.
    auto answer = m_openAnswers.front();
    m_openAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::chooseSaveFile(const SavePanelRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_savePanels.push_back(request);
    if (m_saveAnswers.empty())
        return std::nullopt;
    auto answer = m_saveAnswers.front();
    m_saveAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::runAlert(const AlertRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alerts.push_back(request);
    // With no scripted answer the result is 0, which in the replace question is "Replace".
    if (m_alertAnswers.empty())
        return 0;
    const int answer = m_alertAnswers.front();
    m_alertAnswers.pop_front();
    return answer;
}

std::vector<OpenPanelRequest> ScriptedDialogs::openPanels() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openPanels;
}

std::vector<SavePanelRequest> ScriptedDialogs::savePanels() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_savePanels;
}

std::vector<AlertRequest> ScriptedDialogs::alerts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alerts;
}

namespace {
ScriptedDialogs& fallbackDialogs()
{
    static ScriptedDialogs d;
    return d;
}
std::atomic<Dialogs*> gDialogs{nullptr};
} // namespace

Dialogs& dialogs()
{
    // The acquire load pairs with setDialogs' release store, so an installed object is seen fully
    // built; storing null returns callers to the fallback.
    Dialogs* d = gDialogs.load(std::memory_order_acquire);
    return d ? *d : fallbackDialogs();
}

void setDialogs(Dialogs* d)
{
    gDialogs.store(d, std::memory_order_release);
}

} // namespace korvo
