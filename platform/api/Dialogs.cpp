#include "platform/api/Dialogs.h"

#include <atomic>
#include <cctype>
#include <filesystem>

namespace korvo {

namespace {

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

// The question asked before an existing file is replaced.
AlertRequest replaceFileQuestion(const std::string& path)
{
    const std::filesystem::path p(path);
    AlertRequest question;
    question.style = AlertStyle::warning;
    question.messageText =
        "\"" + p.filename().string() + "\" already exists. Do you want to replace it?";
    question.informativeText = "A file of this name is already in the folder \"" +
                               p.parent_path().string() +
                               "\". Replacing it overwrites its contents.";
    question.buttons = {"Replace", "Cancel"};
    return question;
}

} // namespace

std::string withFileType(const std::string& path, const std::vector<std::string>& types)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start);
    if (name.empty() || types.empty())
        return path;
    for (const std::string& type : types) {
        // The dot before the type may not be the name's first character.
        if (name.size() > type.size() + 1 && name[name.size() - type.size() - 1] == '.' &&
            sameLetters(name.substr(name.size() - type.size()), type))
            return path;
    }
    const bool endsInDot = name.size() > 1 && name.back() == '.';
    return path + (endsInDot ? "" : ".") + types.front();
}

std::optional<std::string> Dialogs::runSavePanel(const SavePanelRequest& request)
{
    SavePanelRequest shown = request;
    shown.proposedName = withFileType(request.proposedName, request.fileTypes);
    const auto chosen = chooseSaveFile(shown);
    if (!chosen)
        return std::nullopt;
    const std::string path = withFileType(*chosen, request.fileTypes);
    // Whatever holds the name (a file, a link, a folder) is asked about.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
        runAlert(replaceFileQuestion(path)) != 0)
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
    Dialogs* d = gDialogs.load(std::memory_order_acquire);
    return d ? *d : fallbackDialogs();
}

void setDialogs(Dialogs* d)
{
    gDialogs.store(d, std::memory_order_release);
}

} // namespace korvo
