// The sequencer's settings: defaults from an empty store, values the play engine can't
// divide by falling back to them, and writing only on save.
#include "SongTestSupport.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {

using SeqSettingsTest = SongFileTest;

TEST_F(SeqSettingsTest, EmptyStoreGivesTheDefaults)
{
    SeqDataMgrSettings s;
    // initData replaces this value with the default, which shows that it reads the store afresh
    // rather than keeping memory.
    s.setBaseTempo(1);
    s.initData();
    EXPECT_EQ(s.getBaseTempo(), 120.0);
    EXPECT_EQ(s.getTimeSignature(), 44);
    EXPECT_EQ(s.getSeqFilePath(), "");
    EXPECT_FALSE(s.getQuantize());
    EXPECT_EQ(s.getQuantizedID(), 3);
    EXPECT_EQ(s.getColNoteR(), 128);
    EXPECT_EQ(s.getMidiOutDevice(), -1);
    EXPECT_EQ(s.getMidiInDevice(), -1);
    EXPECT_TRUE(s.getMetronomeBeep());
    EXPECT_EQ(s.getMetronomeHiSound(), 75);
    EXPECT_EQ(s.getEndVelo(), 120);
    EXPECT_EQ(s.getAllPrmName(), "");
    // The defaults are registered as the texts of the table.
    EXPECT_EQ(m_settings.getString("fBaseTempo"), "120");
    EXPECT_EQ(m_settings.getString("bQuantze"), "0");
    EXPECT_EQ(m_settings.getString("iMidiInDevice"), "-1");
}

TEST_F(SeqSettingsTest, StoredValuesThatCannotBeDividedByReadAsDefaults)
{
    // Each pair is a tempo and a time signature that must both read back as the defaults, 120 and
    // 44. They include zero, a value beyond float range, infinity, NaN, negatives, non-numbers and
    // an empty tempo.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"}, {"1e39", "40"}, {"inf", "4810"}, {"nan", "-44"}, {"-5", "abc"}, {"", "5"},
    };
    for (const auto& [tempo, signature] : cases) {
        SCOPED_TRACE(std::string(tempo) + " " + signature);
        m_settings.setString("fBaseTempo", tempo);
        m_settings.setString("iTimeSignature", signature);
        SeqDataMgrSettings s;
        s.initData();
        EXPECT_EQ(s.getBaseTempo(), 120.0);
        EXPECT_EQ(s.getTimeSignature(), 44);
    }
    // Values the engine accepts, such as tempo 1e3 and signature 4809, are kept as stored.
    m_settings.setString("fBaseTempo", "1e3");
    m_settings.setString("iTimeSignature", "4809");
    SeqDataMgrSettings s;
    s.initData();
    EXPECT_EQ(s.getBaseTempo(), 1000.0);
    EXPECT_EQ(s.getTimeSignature(), 4809);
}

TEST_F(SeqSettingsTest, SettersChangeMemoryUntilSave)
{
    SeqDataMgrSettings s;
    s.initData();
    s.setBaseTempo(120.3);
    s.setTimeSignature(34);
    s.setQuantize(true);
    s.setAllPrmName("/kits/Kit.allprm");
    s.setRandTime(12);
    // Setters change only memory, so the store still holds the defaults until saveData runs.
    EXPECT_FALSE(m_settings.getBool("bQuantze"));
    EXPECT_EQ(m_settings.getString("fBaseTempo"), "120");

    s.saveData();
    SeqDataMgrSettings fresh;
    fresh.initData();
    // The tempo is stored as a float, so 120.3 reads back as its float rounding.
    EXPECT_EQ(fresh.getBaseTempo(), static_cast<double>(120.3f));
    EXPECT_EQ(fresh.getTimeSignature(), 34);
    EXPECT_TRUE(fresh.getQuantize());
    EXPECT_EQ(fresh.getAllPrmName(), "/kits/Kit.allprm");
    EXPECT_EQ(fresh.getRandTime(), 12);
    // A value never set keeps its default of 56 through the save and reload.
    EXPECT_EQ(fresh.getMetronomeLoSound(), 56);
}

} // namespace
} // namespace korvo::test
