#include "engine/file/InstArchiveCheck.h"

#include "engine/file/InstParamSerialization.h"

#include <cctype>
#include <string>
#include <vector>

namespace korvo::file {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bound of a "count" element inside the given collection element, or 0 for none.
std::size_t countLimitFor(std::string_view parent)
{
    if (parent == "VoiceParam")
        return kMaxVoices;
    if (parent == "list")
        return kMaxPointsPerList;
    if (parent == "Metallic")
        return kMaxMetallicEntries;
    return 0;
}

// Whether the text of a count, read the way the archive's stream reads an unsigned number
// (white space, sign, digits with optional "," separators), exceeds the limit. A negative
// number would wrap to a huge count; text that is not a number is left to the reader.
bool countExceeds(std::string_view text, std::size_t limit)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned long long value = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',')
            continue;
        if (c < '0' || c > '9')
            break;
        digits = true;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > limit)
            return true;
    }
    return digits && negative && value != 0;
}

} // namespace

ArchiveRefusal checkInstArchive(std::string_view text)
{
    if (text.size() > kMaxInstFileBytes)
        return ArchiveRefusal::tooLarge;

    std::vector<std::string_view> open; // element names from the outermost
    int noiseDepth = 0;                 // open NoiseGeneratorParam elements
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        // The reader takes a tag up to its first '>', quotes or not; so do we.
        const std::size_t end = text.find('>', pos + 1);
        if (end == std::string_view::npos)
            break;
        const std::string_view tag = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (tag.empty() || tag[0] == '?' || tag[0] == '!')
            continue;
        std::size_t nameEnd = tag[0] == '/' ? 1 : 0;
        const std::size_t nameStart = nameEnd;
        while (nameEnd < tag.size() && !isSpace(tag[nameEnd]) && tag[nameEnd] != '/')
            ++nameEnd;
        if (nameEnd - nameStart > kMaxElementName)
            return ArchiveRefusal::nameTooLong;

        if (tag[0] == '/') {
            // The reader reads tags in order, so an end tag closes the innermost element.
            if (!open.empty()) {
                if (open.back() == "NoiseGeneratorParam")
                    --noiseDepth;
                open.pop_back();
            }
            continue;
        }

        std::size_t n = 0;
        while (n < tag.size() && !isSpace(tag[n]) && tag[n] != '/')
            ++n;
        const std::string_view name = tag.substr(0, n);

        // Attributes: name = "value" (either quote).
        std::size_t i = n;
        while (i < tag.size()) {
            while (i < tag.size() && isSpace(tag[i]))
                ++i;
            const std::size_t nameStart = i;
            while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '/')
                ++i;
            const std::string_view attr = tag.substr(nameStart, i - nameStart);
            while (i < tag.size() && isSpace(tag[i]))
                ++i;
            if (i < tag.size() && tag[i] == '=') {
                ++i;
                while (i < tag.size() && isSpace(tag[i]))
                    ++i;
                if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                    const char quote = tag[i];
                    const std::size_t close = tag.find(quote, i + 1);
                    i = close == std::string_view::npos ? tag.size() : close + 1;
                }
            } else if (attr.empty()) {
                ++i; // a stray character such as the '/' of "<x/>"
            }
            if (attr == "object_id_reference" && noiseDepth == 0)
                return ArchiveRefusal::objectReference;
        }

        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (name == "count" && !open.empty()) {
            const std::size_t limit = countLimitFor(open.back());
            if (limit != 0) {
                const std::size_t next = text.find('<', pos);
                const std::string_view content = text.substr(
                    pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
                if (countExceeds(content, limit))
                    return ArchiveRefusal::countTooLarge;
            }
        }
        if (!selfClosing) {
            open.push_back(name);
            if (name == "NoiseGeneratorParam")
                ++noiseDepth;
        }
    }
    return ArchiveRefusal::none;
}

} // namespace korvo::file
