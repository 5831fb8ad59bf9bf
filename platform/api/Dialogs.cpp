#include "platform/api/Dialogs.h"

#include <atomic>

namespace korvo {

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

std::optional<std::string> ScriptedDialogs::runSavePanel(const SavePanelRequest& request)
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
