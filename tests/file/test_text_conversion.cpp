// Text and path conversions of the file code.
#include "engine/file/TextConversion.h"

#include <gtest/gtest.h>

using namespace korvo::file;

namespace {

TEST(TextConversionTest, Utf8DecodesToCodePointsAndMarksWhatIsBroken)
{
    struct Case
    {
        std::string in;
        std::wstring out;
    };
    const Case cases[] = {
        {"Kick", L"Kick"},
        {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa5\x81", L"Caf\u00e9 \u20ac \U0001F941"},
        {std::string("a\0b", 3), L"ab"},
        {"\xff\xfe", L"\uFFFD\uFFFD"},
        {"\xc0\xaf", L"\uFFFD\uFFFD"},                     // overlong
        {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xe2\x82x", L"\uFFFDx"},                         // cut short
        {"\xf0\x9f\xa5", L"\uFFFD"},
    };
    for (const Case& c : cases) {
        // Each byte that cannot start or continue a valid sequence becomes one U+FFFD. A sequence
        // cut short by another byte or by the end becomes a single U+FFFD. An embedded NUL is
        // dropped.
        EXPECT_EQ(cnvNSStringToWstring(c.in), c.out) << c.in;
        // isValidUtf8 holds exactly when decoding gives no U+FFFD, so the NUL case counts as
        // valid.
        EXPECT_EQ(isValidUtf8(c.in), c.out.find(L'\uFFFD') == std::wstring::npos) << c.in;
    }
    EXPECT_EQ(toUtf8(L"Caf\u00e9 \U0001F941"), "Caf\xc3\xa9 \xf0\x9f\xa5\x81");
    // A code point above U+10FFFF is written as the UTF-8 form of U+FFFD.
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
}

TEST(TextConversionTest, PathPieces)
{
    // fileStem drops only the last extension, keeps a leading-dot name whole and ignores a
    // trailing slash.
    EXPECT_EQ(fileStem("/a/b/Kick.prm"), "Kick");
    EXPECT_EQ(fileStem("My.Kit.allprm"), "My.Kit");
    EXPECT_EQ(fileStem("/a/NoExt"), "NoExt");
    EXPECT_EQ(fileStem("/a/.hidden"), ".hidden");
    EXPECT_EQ(fileStem("/a/Kit.prm/"), "Kit");
    // parentFolder gives "/" for a file at the root and "." when there is no folder.
    EXPECT_EQ(parentFolder("/a/b/Kit.allprm"), "/a/b");
    EXPECT_EQ(parentFolder("/Kit.allprm"), "/");
    EXPECT_EQ(parentFolder("Kit.allprm"), ".");
    EXPECT_EQ(appendPathComponent("/a/b", "Snare.prm"), "/a/b/Snare.prm");
    // appendPathComponent joins with exactly one slash, leaves ".." as it is, and returns the
    // folder unchanged for an empty name.
    EXPECT_EQ(appendPathComponent("/a/b/", "/Snare.prm"), "/a/b/Snare.prm");
    EXPECT_EQ(appendPathComponent("/", "x.prm"), "/x.prm");
    EXPECT_EQ(appendPathComponent("/a", "../x.prm"), "/a/../x.prm");
    EXPECT_EQ(appendPathComponent("/a", ""), "/a");
}

} // namespace
