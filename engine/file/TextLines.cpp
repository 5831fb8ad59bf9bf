/*
 * Strips a leading UTF-8 byte-order mark; text shorter than the mark compares unequal and is
 * returned unchanged.
 */
#include "engine/file/TextLines.h"

namespace korvo::file {

std::string_view withoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

} // namespace korvo::file
