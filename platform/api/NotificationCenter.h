// Named notifications: observers register for a name, optionally only from one sender, and
// are called synchronously on the posting thread, in the order they registered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvo {

struct Notification
{
    std::string name;
    void* object = nullptr; // the sender, or null
};

class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Calls `callback` for every post of `name` whose object is `sender`; a null sender
    // means any. `observer` tags the registration so it can be removed with the others of
    // the same observer. Returns a token for removing this one registration.
    Token addObserver(const void* observer, const std::string& name, const void* sender,
                      Callback callback);

    // Removes one registration, or every registration of an observer. A removed
    // registration is not called again, even by a post already under way.
    void removeObserver(Token token);
    void removeObserver(const void* observer);

    // Delivers to the registrations present when the post starts, in registration order;
    // returns after the last one. Observers may post, add or remove from their callback.
    void postNotification(const std::string& name, void* object = nullptr);

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

private:
    struct Entry
    {
        Token token;
        const void* observer;
        std::string name;
        const void* sender;
        Callback callback;
        bool removed = false; // guarded by m_mutex
    };

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
    Token m_nextToken = 1;
};

} // namespace korvo
