/*
 * Tests the in-memory settings store. Registered defaults count as present and answer typed reads,
 * and keys with neither a value nor a default read as empty, zero or false. Typed setters
 * round-trip, stored text is read leniently as numbers, and removing a value falls back to its
 * default.
 */
#include "platform/api/SettingsStore.h"

#include <gtest/gtest.h>

TEST(SettingsStore, RegisteredDefaultsTypedReadsAndPresence)
{
    korvo::MemorySettingsStore s;
    s.registerDefaults({{"BUF_SIZE", "128"}, {"OUT_GAIN", "0"}, {"DEV_OUT_NAME", ""}});

    EXPECT_TRUE(s.contains("BUF_SIZE"));
    EXPECT_TRUE(s.contains("DEV_OUT_NAME"));
    EXPECT_FALSE(s.contains("MIDI_IN"));
    EXPECT_EQ(s.getInt("BUF_SIZE"), 128);
    EXPECT_EQ(s.getString("DEV_OUT_NAME"), "");
    EXPECT_EQ(s.getString("MIDI_IN"), "");
    EXPECT_EQ(s.getInt("MIDI_CH"), 0);
    EXPECT_FALSE(s.getBool("WAVE_MONITOR"));

    s.setInt("BUF_SIZE", 512);
    s.setFloat("OUT_GAIN", -6.0f);
    s.setFloat("MasterVolume", 0.3f);
    s.setBool("ENABLE_NOTE_OFF", true);
    s.setString("DEV_OUT_NAME", "JACK: system");
    EXPECT_EQ(s.getInt("BUF_SIZE"), 512);
    EXPECT_FLOAT_EQ(s.getFloat("OUT_GAIN"), -6.0f);
    EXPECT_EQ(s.getFloat("MasterVolume"), 0.3f); // a float comes back exactly
    EXPECT_TRUE(s.getBool("ENABLE_NOTE_OFF"));
    EXPECT_EQ(s.getString("DEV_OUT_NAME"), "JACK: system");

    // Lenient number reading of stored text.
    s.setString("A", "1.9");
    s.setString("B", "abc");
    s.setString("C", "YES");
    // "1.9" read as an int gives 1, "abc" gives 0, and upper-case "YES" still reads as true.
    EXPECT_EQ(s.getInt("A"), 1);
    EXPECT_EQ(s.getInt("B"), 0);
    EXPECT_TRUE(s.getBool("C"));

    s.remove("BUF_SIZE");
    EXPECT_EQ(s.getInt("BUF_SIZE"), 128); // back to the default
}
