// A small table-driven command-line parser: each option is registered with its handler, so
// a new option is one more registration.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ArgParser
{
public:
    // Returns false and sets the message when the value is unacceptable.
    using ValueHandler = std::function<bool(const std::string& value, std::string& error)>;
    using FlagHandler = std::function<void()>;
    // Receives the values of an option that takes several, in order.
    using ValuesHandler =
        std::function<bool(const std::vector<std::string>& values, std::string& error)>;

    // An option that takes one value (`--name VALUE` or `--name=VALUE`); may repeat.
    void AddOption(const std::string& name, const std::string& metavar, const std::string& help,
                   ValueHandler handler);
    // An option followed by one value per metavar (`--name A B`); may repeat.
    void AddOption(const std::string& name, const std::vector<std::string>& metavars,
                   const std::string& help, ValuesHandler handler);
    // An option without a value.
    void AddFlag(const std::string& name, const std::string& help, FlagHandler handler);

    // Parses argv[1..]. False with a message on an unknown option, a missing value, a
    // rejected value or a stray argument.
    bool Parse(int argc, const char* const* argv, std::string& error) const;

    // One line per option, in registration order.
    std::string Help() const;

private:
    struct Entry
    {
        std::string name;
        std::string metavar; // empty for a flag
        std::string help;
        ValueHandler onValue;
        FlagHandler onFlag;
        ValuesHandler onValues;
        std::size_t valueCount = 1;
    };
    const Entry* Find(const std::string& name) const;

    std::vector<Entry> m_entries;
};

// Strict number parsing: the whole text must be a number (and finite, for doubles).
bool ParseInt(const std::string& text, long long& out);
bool ParseDouble(const std::string& text, double& out);
// Splits "a:b:c" at every ':'.
std::vector<std::string> SplitFields(const std::string& text);
