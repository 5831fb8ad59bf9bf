// printf-style formatting of one label or read-out into a string.
#pragma once

#include <cstdio>
#include <string>

namespace korvo::graph {

template <typename... Args> std::string formatString(const char* format, Args... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

} // namespace korvo::graph
