/*
 * Converts between UTF-8 bytes and wide strings and splits and joins slash-separated paths.
 * Decoding goes through one validator, so cnvNSStringToWstring and isValidUtf8 apply the same
 * rules, and toUtf8 encodes each wide unit through appendUtf8. The path helpers first trim
 * trailing slashes, so "dir/" and "dir" give the same results.
 */
#include "engine/file/TextConversion.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c)
{
    // Surrogates and values above U+10FFFF cannot be encoded, so they become U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For U+00E9: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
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

namespace {

// Decodes UTF-8; each maximal invalid subpart becomes U+FFFD. Returns whether the input
// was well-formed. NULs are dropped from the result.
bool decodeUtf8(const std::string& utf8, std::wstring& out)
{
    bool valid = true;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            if (b != 0)
                out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (which rules out overlong forms,
        // surrogates and values above U+10FFFF).
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t c = 0;
        // 0xC0 and 0xC1 are excluded because they could only start overlong two-byte forms.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            c = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            c = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            // Continuation bytes 0x80 to 0xBF and the bytes 0xF5 to 0xFF cannot start a sequence,
            // so each becomes one U+FFFD and only that byte is consumed.
            out += static_cast<wchar_t>(kReplacement);
            valid = false;
            ++i;
            continue;
        }
        // One U+FFFD for the longest valid prefix of a broken sequence.
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            const unsigned char lower = k == 1 ? lo : 0x80;
            const unsigned char upper = k == 1 ? hi : 0xBF;
            // On a bad byte, j still points at it, so the next pass treats it as a new lead byte:
            // E2 82 41 decodes to U+FFFD then 'A'.
            if (j >= n || s[j] < lower || s[j] > upper) {
                ok = false;
                break;
            }
            c = (c << 6) | (s[j] & 0x3F);
        }
        out += static_cast<wchar_t>(ok ? c : kReplacement);
        valid = valid && ok;
        i = j;
    }
    return valid;
}

} // namespace

std::wstring cnvNSStringToWstring(const std::string& utf8)
{
    std::wstring out;
    // Each decoded unit uses at least one input byte, so the byte count is enough capacity.
    out.reserve(utf8.size());
    decodeUtf8(utf8, out);
    return out;
}

namespace korvo::file {

bool isValidUtf8(const std::string& bytes)
{
    std::wstring ignored;
    return decodeUtf8(bytes, ignored);
}

std::string toUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t w : text)
        appendUtf8(out, static_cast<char32_t>(static_cast<unsigned long>(w) & 0xFFFFFFFFu));
    return out;
}

namespace {

std::string withoutTrailingSlashes(const std::string& path)
{
    std::string p = path;
    // A lone "/" is kept so the root does not become an empty string.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

std::string fileStem(const std::string& path)
{
    const std::string p = withoutTrailingSlashes(path);
    const std::size_t slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    // A leading dot names a hidden file, not an extension.
    const std::size_t dot = name.rfind('.');
    // dot > 0 leaves ".hidden" whole, while "Kick.prm" becomes "Kick".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string parentFolder(const std::string& path)
{
    const std::string p = withoutTrailingSlashes(path);
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/kit" has its only slash at 0, so its parent is the root rather than an empty string.
    if (slash == 0)
        return "/";
    return p.substr(0, slash);
}

std::string appendPathComponent(const std::string& folder, const std::string& component)
{
    std::size_t first = 0;
    while (first < component.size() && component[first] == '/')
        ++first;
    std::string result = withoutTrailingSlashes(folder);
    // An empty or all-slash component gives back the trimmed folder with nothing appended.
    if (first == component.size())
        return result;
    // A folder of "/" already ends in a slash, so "/" and "x" give "/x" rather than "//x".
    if (result.empty() || result.back() != '/')
        result += '/';
    result.append(component, first, std::string::npos);
    return result;
}

} // namespace korvo::file
