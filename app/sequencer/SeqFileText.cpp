/*
 * Text helpers for reading and writing the song file. Splitting walks the text with the engine's
 * line walker. The decimal reader scans the line itself and passes only digits and a point to
 * std::from_chars. The line flattener turns CR and LF into spaces.
 */
#include "app/sequencer/SeqFileText.h"

#include "engine/file/TextLines.h"

#include <charconv>
#include <cmath>

namespace korvo::seq {

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    // Each line the walker reports is copied into an owned string, so the result does not depend
    // on the view.
    korvo::file::forEachTextLine(text, korvo::file::ZeroByte::isText,
                                 [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

double decimalValue(const std::string& line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    const std::size_t begin = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    bool digits = i > begin;
    if (i < line.size() && line[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
        digits = digits || i > fraction;
    }
    // Example: "  -.5" has a minus sign, no integer digits and the fraction "5", so digits is true
    // and the result is -0.5. " +." has no digits and gives 0.
    if (!digits)
        return 0.0;
    // Only digits and one point remain, which from_chars reads the same in every locale.
    std::string number = line.substr(begin, i - begin);
    // A trailing point, as in "12.", is dropped so from_chars sees "12". A lone "." never reaches
    // here because digits would be false.
    if (number.back() == '.')
        number.pop_back();
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    // On this error from_chars leaves value unchanged, so the result is set here instead. A long
    // run of zeros before the fraction underflows to 0, and a large integer part gives HUGE_VAL.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large when the integer part has a digit other than 0, else too small.
        const std::string whole = number.substr(0, number.find('.'));
        value = whole.find_first_not_of('0') == std::string::npos ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

std::string oneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace korvo::seq
