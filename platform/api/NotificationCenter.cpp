/*
 * Registrations are shared entries in a vector. A post copies the matching entries under the lock
 * and calls them after releasing it. Removal flags entries as well as erasing them, so a post
 * already under way skips them.
 */
#include "platform/api/NotificationCenter.h"

#include <algorithm>

namespace korvo {

NotificationCenter::Token NotificationCenter::addObserver(const void* observer,
                                                          const std::string& name,
                                                          const void* sender, Callback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = std::make_shared<Entry>();
    // Tokens start at 1 and grow with each registration under the lock, so each one identifies a
    // single registration.
    entry->token = m_nextToken++;
    entry->observer = observer;
    entry->name = name;
    entry->sender = sender;
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return entry->token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag is set before erasing because a running post still holds its own shared pointer to
    // the entry and checks the flag before calling it.
    for (auto& e : m_entries)
        if (e->token == token)
            e->removed = true;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const auto& e) { return e->removed; }),
                    m_entries.end());
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& e : m_entries)
        if (e->observer == observer)
            e->removed = true;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const auto& e) { return e->removed; }),
                    m_entries.end());
}

void NotificationCenter::postNotification(const std::string& name, void* object)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& e : m_entries)
            if (e->name == name && (e->sender == nullptr || e->sender == object))
                targets.push_back(e);
    }
    const Notification note{name, object};
    for (const auto& e : targets) {
        {
            // An observer removed by an earlier callback of this post is skipped.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (e->removed)
                continue;
        }
        // The callback runs without the lock held, so it can add, remove or post without
        // deadlocking on the non-recursive mutex.
        e->callback(note);
    }
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter centre;
    return centre;
}

} // namespace korvo
