/*
 * Implements the option table declared in the header. Each Add call appends an entry with exactly
 * one of its three handlers set, and Parse walks argv, looks each word up by exact name and
 * dispatches on whichever handler the entry holds. A `--name=value` word is split at its first '='
 * before the lookup; otherwise values come from the argv words that follow. Help lines up the
 * option column, and the free functions give handlers strict number parsing and colon splitting.
 */
#include "tools/korvo-render/ArgParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

void ArgParser::AddOption(const std::string& name, const std::string& metavar,
                          const std::string& help, ValueHandler handler)
{
    m_entries.push_back({name, metavar, help, std::move(handler), nullptr, nullptr, 1});
}

void ArgParser::AddOption(const std::string& name, const std::vector<std::string>& metavars,
                          const std::string& help, ValuesHandler handler)
{
    // The metavars are joined with spaces, so both the help line and the missing-value error show
    // them as "SLOT FILE.prm".
    std::string joined;
    for (const std::string& m : metavars)
        joined += (joined.empty() ? "" : " ") + m;
    m_entries.push_back(
        {name, joined, help, nullptr, nullptr, std::move(handler), metavars.size()});
}

void ArgParser::AddFlag(const std::string& name, const std::string& help, FlagHandler handler)
{
    m_entries.push_back({name, "", help, nullptr, std::move(handler), nullptr, 0});
}

// Linear search in which the first registration of a name wins, so a later entry with the same
// name is never reached.
const ArgParser::Entry* ArgParser::Find(const std::string& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool ArgParser::Parse(int argc, const char* const* argv, std::string& error) const
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Only words starting with "--" are split, and only at the first '=': "--x=a=b" gives the
        // value "a=b", while "-x=1" is looked up whole and then reported as unknown.
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        const Entry* e = Find(arg);
        if (e == nullptr) {
            // A word starting with '-' is called an unknown option and any other word a stray
            // argument; the message quotes the word as typed, including any "=value".
            error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") +
                    std::string(argv[i]);
            return false;
        }
        if (e->onFlag) {
            if (inlineValue) {
                error = "option " + e->name + " takes no value";
                return false;
            }
            e->onFlag();
            continue;
        }
        if (e->onValues) {
            // argc - 1 - i counts the words after this one; for example, with argc 4 and i 1, two
            // words remain, enough for two metavars. An inline value is refused because it can
            // carry only one value.
            if (inlineValue || argc - 1 - i < static_cast<int>(e->valueCount)) {
                error = "option " + e->name + " needs the values " + e->metavar;
                return false;
            }
            // The next valueCount words are taken verbatim even when they start with "--", so an
            // option name can be consumed as a value.
            std::vector<std::string> values(argv + i + 1, argv + i + 1 + e->valueCount);
            i += static_cast<int>(e->valueCount);
            std::string why;
            if (!e->onValues(values, why)) {
                error = "bad values for " + e->name + (why.empty() ? "" : ": ") + why;
                return false;
            }
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + e->name + " needs a value " + e->metavar;
                return false;
            }
            // The following word becomes the value unchecked, so "--a --b" gives --a the value
            // "--b".
            value = argv[++i];
        }
        std::string why;
        if (!e->onValue(value, why)) {
            error =
                "bad value for " + e->name + " '" + value + "'" + (why.empty() ? "" : ": ") + why;
            return false;
        }
    }
    return true;
}

std::string ArgParser::Help() const
{
    std::string out;
    for (const Entry& e : m_entries) {
        std::string head = "  " + e.name + (e.metavar.empty() ? "" : " " + e.metavar);
        // The name column is padded to 24 characters; a longer head gets two spaces instead, so
        // its help text still starts after a gap.
        if (head.size() < 24)
            head.resize(24, ' ');
        else
            head += "  ";
        out += head + e.help + "\n";
    }
    return out;
}

bool ParseInt(const std::string& text, long long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // errno is reset because strtoll sets it only on failure; ERANGE on overflow is rejected. end
    // at the start means no digits were read, and a non-NUL *end rejects trailing text such as
    // "12x".
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    out = v;
    return true;
}

bool ParseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // isfinite rejects "inf" and "nan", which strtod accepts.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        // When no colon is left, colon is npos and substr takes the rest of the text. "a::b" gives
        // "a", "" and "b", an empty text gives one empty field, and a trailing colon gives a
        // trailing empty field.
        fields.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return fields;
}
