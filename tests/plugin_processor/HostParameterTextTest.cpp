// Texts of the host parameters at their ends and steps, both ways.
#include "plugin/processor/HostParameterText.h"

#include <gtest/gtest.h>

namespace korvo::plg {
namespace {

// Values 1 to 4 step by 10 dB, 5 to 40 by 1 dB, 41 to 76 by 0.5 dB and 77 to 99 by 0.25 dB. 0 and
// below read -Inf, and 101 reads like 100. For example, 41 is -24 + 0.5 = -23.5.
TEST(HostParameterText, LevelToText)
{
    const std::pair<int, const char*> cases[] = {
        {-1, "-Inf"},  {0, "-Inf"}, {1, "-90"},    {4, "-60"},    {5, "-59"}, {40, "-24"},
        {41, "-23.5"}, {76, "-6"},  {77, "-5.75"}, {99, "-0.25"}, {100, "0"}, {101, "0"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(HostParameterText::levelToText(v), text) << v;
}

TEST(HostParameterText, LevelFromText)
{
    // Readings between steps go to the nearer one: -5.9 lies 0.15 from -6 and 0.1 from -5.75, so
    // it gives 77. Text that is empty or not a finite number gives 100.
    const std::pair<const char*, int> cases[] = {
        {"-Inf", 0},  {"-6.2", 76},   {"-100", 0},   {"-99", 1},    {"5", 100},    {"-6", 76},
        {"-5.9", 77}, {"-23.75", 41}, {"-0.1", 100}, {"-120", 0},   {"0", 100},    {" -59 dB", 5},
        {"abc", 100}, {"nan", 100},   {"-nan", 100}, {"inf", 100},  {"+Inf", 100}, {"1e999", 100},
        {"", 100},
        // Minus infinity, as typed or with the unit a host adds, is silence.
        {"-inf", 0},  {"-INF", 0},    {"-Inf dB", 0}, {" -Inf", 0}, {"-1e999", 0},
    };
    for (const auto& [text, v] : cases)
        EXPECT_EQ(HostParameterText::levelFromText(text), v) << text;
    for (int v = 0; v <= 100; ++v)
        EXPECT_EQ(HostParameterText::levelFromText(HostParameterText::levelToText(v)), v) << v;
}

TEST(HostParameterText, Pan)
{
    const std::pair<int, const char*> toText[] = {
        {0, "L64"},  {31, "L33"},  {57, "L 7"}, {63, "L 1"}, {64, "Center"},
        {65, "R01"}, {127, "R63"}, {128, "  "}, {-1, "  "},
    };
    for (const auto& [v, text] : toText)
        EXPECT_EQ(HostParameterText::panToText(v), text) << v;

    // Names match ignoring case, and unknown or empty text gives the centre, 64.
    const std::pair<const char*, int> fromText[] = {
        {"center", 64}, {"R01", 65}, {"r01", 65}, {"xyz", 64}, {"L 7", 57}, {"l64", 0}, {"", 64},
    };
    for (const auto& [text, v] : fromText)
        EXPECT_EQ(HostParameterText::panFromText(text), v) << text;
    // The round trips cover both padded forms, L 7 and R01.
    for (int v = 0; v <= 127; ++v)
        EXPECT_EQ(HostParameterText::panFromText(HostParameterText::panToText(v)), v) << v;
}

} // namespace
} // namespace korvo::plg
