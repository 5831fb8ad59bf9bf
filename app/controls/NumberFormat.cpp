/*
 * Prints one number through a printf-style format. formatNumber finds the first lone '%' and
 * rebuilds that conversion from a limited set of parts. It prints the value as an int or a double
 * depending on the conversion letter, and copies the text around it with "%%" collapsed to '%'. A
 * format with no usable conversion comes back literally, with "%%" collapsed there too.
 */
#include "app/controls/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace korvo::controls {

namespace {

// Saturates instead of casting out of range: NaN gives 0, and 3e9 gives the int maximum.
int toIntTruncated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void appendLiteral(std::string& out, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a pair collapses; a lone '%' in literal text is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
            ++i;
        out += text[i];
    }
}

} // namespace

std::string formatNumber(const std::string& format, double value)
{
    // Find the conversion: '%' not starting "%%".
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        start = i;
        break;
    }
    std::string out;
    if (start == std::string::npos) {
        appendLiteral(out, format);
        return out;
    }

    // Rebuild the conversion from its parts, so only flags, width, precision and the
    // conversion letter reach snprintf (no length modifiers, no '*', no '$').
    std::size_t i = start + 1;
    std::string conversionText = "%";
    while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr)
        conversionText += format[i++];
    int digits = 0;
    // Width takes at most three digits and precision at most two. A fourth width digit, as in
    // "%1234d", becomes the conversion letter; it matches neither list, so the whole format is
    // returned literally.
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 3) {
        conversionText += format[i++];
        ++digits;
    }
    if (i < format.size() && format[i] == '.') {
        conversionText += format[i++];
        digits = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 2) {
            conversionText += format[i++];
            ++digits;
        }
    }
    // Length modifiers are skipped, not copied, so "%ld" prints as "%d" with an int.
    while (i < format.size() && std::strchr("hlLqjzt", format[i]) != nullptr)
        ++i;
    const char conversion = i < format.size() ? format[i] : '\0';
    char buffer[512];
    if (conversion != '\0' && std::strchr("diouxXc", conversion) != nullptr) {
        // '%c' is printed as a decimal integer, not as a character.
        conversionText += conversion == 'c' ? 'd' : conversion;
        std::snprintf(buffer, sizeof buffer, conversionText.c_str(), toIntTruncated(value));
    } else if (conversion != '\0' && std::strchr("fFeEgGaA", conversion) != nullptr) {
        conversionText += conversion;
        std::snprintf(buffer, sizeof buffer, conversionText.c_str(), value);
    } else {
        // Not a number conversion: the text stays as the owner wrote it.
        appendLiteral(out, format);
        return out;
    }
    appendLiteral(out, format.substr(0, start));
    out += buffer;
    // i is at the conversion letter, so the tail starts just after it. For example, "Gain %3d dB"
    // with 7.9 gives "Gain   7 dB".
    appendLiteral(out, format.substr(i + 1));
    return out;
}

} // namespace korvo::controls
