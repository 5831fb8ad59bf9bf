// Splitting text files into lines: one rule for every reader of kit lists (the application's
// kit loader and song import, the plug-in's import) and for song files, whatever line ends
// the editor that last saved the file wrote.
#pragma once

#include <string_view>

namespace korvo::file {

// Whether a zero byte ends a line (the plug-in's import reads lists that way) or is text.
enum class ZeroByte
{
    isText,
    endsLine
};

// Calls each(line) for the lines of text, in order: a line ends at CR LF, LF or CR; text after
// the last line end is a line too, and a line end at the very end starts no further line.
// Each line is a view into text.
template <typename Each> void forEachTextLine(std::string_view text, ZeroByte zero, Each&& each)
{
    const bool zeroEnds = zero == ZeroByte::endsLine;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r' && !(zeroEnds && c == '\0'))
            continue;
        each(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        each(text.substr(start));
}

// A kit list without its leading UTF-8 byte-order mark, which some editors write and which
// would otherwise stick to the first slot number.
std::string_view withoutByteOrderMark(std::string_view text);

// The lines of a kit list: forEachTextLine after a leading byte-order mark.
template <typename Each> void forEachKitListLine(std::string_view text, ZeroByte zero, Each&& each)
{
    forEachTextLine(withoutByteOrderMark(text), zero, each);
}

} // namespace korvo::file
