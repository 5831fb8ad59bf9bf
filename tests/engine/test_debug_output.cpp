/*
 * Tests check that wide-string OutputDebugString sends each call's text unchanged to the system
 * log as one UTF-8 message, with invalid code points replaced, while narrow strings and
 * OutputDebugStringf write nothing. Each test captures the log through a sink installed for its
 * own scope.
 */
#include "engine/debug/DebugOutput.h"

#include "platform/api/SystemLog.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugOutput, WideLinesReachTheSystemLogAsWritten)
{
    const wchar_t* lines[] = {L"Partial Parameter Error!!\n", L"-- ParameterDrum --\n",
                              L"Parameter File Read Error!!", L"--- CP null\n"};
    const char* expected[] = {"Partial Parameter Error!!\n", "-- ParameterDrum --\n",
                              "Parameter File Read Error!!", "--- CP null\n"};
    korvo::CapturingLogSink sink;
    korvo::ScopedLogSink scope(sink);
    for (const wchar_t* line : lines)
        OutputDebugString(line);
    const auto messages = sink.messages();
    ASSERT_EQ(messages.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(messages[i], expected[i]);
}

// The text is not treated as a format string: %d stays literal and 42 is dropped.
TEST(DebugOutput, ExtraArgumentsAreIgnored)
{
    korvo::CapturingLogSink sink;
    korvo::ScopedLogSink scope(sink);
    OutputDebugString(L"value %d\n", 42);
    EXPECT_EQ(sink.text(), "value %d\n");
}

TEST(DebugOutput, NonAsciiTextIsWrittenAsUtf8)
{
    korvo::CapturingLogSink sink;
    korvo::ScopedLogSink scope(sink);
    OutputDebugString(L"Gr\u00f6\u00dfe \u20ac \U0001F941");
    EXPECT_EQ(sink.text(), "Gr\xc3\xb6\xc3\x9f"
                           "e \xe2\x82\xac \xf0\x9f\xa5\x81");
}

// A lone surrogate and a value above the Unicode range each become one replacement character,
// while the surrounding letters pass through.
TEST(DebugOutput, InvalidCodePointsBecomeReplacementCharacters)
{
    const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b',
                           L'\0'};
    korvo::CapturingLogSink sink;
    korvo::ScopedLogSink scope(sink);
    OutputDebugString(bad);
    EXPECT_EQ(sink.text(), "a\xef\xbf\xbd\xef\xbf\xbd"
                           "b");
}

TEST(DebugOutput, NarrowAndFormattedFormsWriteNothing)
{
    korvo::CapturingLogSink sink;
    korvo::ScopedLogSink scope(sink);
    OutputDebugString("Partial Parameter Error!!\n"); // a narrow literal binds to the silent form
    OutputDebugStringf(L"Undo(): Undo: %d, Redo: %d\n", 1, 2);
    EXPECT_TRUE(sink.messages().empty());
}

} // namespace
