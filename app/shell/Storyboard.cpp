/*
 * Holds each segue's opener by identifier in one map; registering an identifier again replaces its
 * opener.
 */
#include "app/shell/Storyboard.h"

#include <map>

namespace korvo::app {

namespace {
std::map<std::string, std::function<void()>>& segues()
{
    // A function-local static is built on first use, so it is ready for any registration, whenever
    // that happens.
    static std::map<std::string, std::function<void()>> map;
    return map;
}
} // namespace

void registerSegue(const std::string& identifier, std::function<void()> open)
{
    segues()[identifier] = std::move(open);
}

bool performSegue(const std::string& identifier)
{
    const auto it = segues().find(identifier);
    if (it == segues().end() || !it->second)
        return false;
    it->second();
    return true;
}

bool isSegueRegistered(const std::string& identifier)
{
    const auto it = segues().find(identifier);
    return it != segues().end() && it->second;
}

} // namespace korvo::app
