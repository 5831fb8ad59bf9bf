// A one-line text display the graph functions write their pointer read-out into: a label
// of a window, or a string in tests.
#pragma once

#include <string>

namespace korvo::graph {

class TextOutlet
{
public:
    virtual ~TextOutlet() = default;
    virtual void setStringValue(const std::string& text) = 0;
};

class StringOutlet final : public TextOutlet
{
public:
    void setStringValue(const std::string& text) override { value = text; }
    std::string value;
};

} // namespace korvo::graph
