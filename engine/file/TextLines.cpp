#include "engine/file/TextLines.h"

namespace korvo::file {

std::string_view withoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::vector<std::string_view> textLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    forEachTextLine(text, ZeroByte::isText, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

} // namespace korvo::file
