// Test helper: what must still happen when a test process has to end at once, without its
// destructors (a test that cannot go on): stopping the servers it started, so they leave
// nothing behind on the machine.
#pragma once

#include <functional>
#include <map>
#include <mutex>

namespace korvo::test {

class ProcessEnd
{
public:
    static void add(const void* key, std::function<void()> action)
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().actions[key] = std::move(action);
    }
    static void remove(const void* key)
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().actions.erase(key);
    }
    // Runs every action still registered, once.
    static void runAll()
    {
        std::map<const void*, std::function<void()>> actions;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            actions.swap(state().actions);
        }
        for (auto& entry : actions)
            entry.second();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::map<const void*, std::function<void()>> actions;
    };
    // Never destroyed: it may be used while the process ends.
    static State& state()
    {
        static State* s = new State;
        return *s;
    }
};

} // namespace korvo::test
