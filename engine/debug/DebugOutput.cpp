#include "engine/debug/DebugOutput.h"

#include "platform/api/SystemLog.h"

#include <string>
#include <type_traits>

namespace {

// wchar_t is UTF-32 on this platform; anything that is not a Unicode scalar value
// becomes U+FFFD so the log always receives valid UTF-8.
void appendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

void OutputDebugString(const wchar_t* text, ...)
{
    if (text == nullptr)
        return;
    std::string utf8;
    for (const wchar_t* p = text; *p != L'\0'; ++p)
        appendUtf8(utf8, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*p)));
    korvo::systemLog().write(utf8);
}

void OutputDebugString(const char*, ...) {}

void OutputDebugStringf(const wchar_t*, ...) {}
