/*
 * Tests two platform services under JUCE. The settings store picks its folder from
 * KORVO_CONFIG_DIR, then an absolute XDG_CONFIG_HOME, then HOME, and a fresh store reads back what
 * an earlier one wrote. The main-thread queue holds work posted from another thread until the
 * message loop turns. ScopedEnv sets each case's environment and restores it afterwards, so no
 * test leaks variables into another.
 */
#include "platform/juce/JuceMainThreadQueue.h"
#include "platform/juce/JuceSettingsStore.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is saved before any change so the destructor can put it back. A null value
        // unsets the variable rather than setting it empty.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // The pointer is kept, not copied, so the name must outlive the object; the tests pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(JuceSettingsStore, FolderFollowsTheEnvironment)
{
    struct Case
    {
        const char* korvo;
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/k", "/tmp/x", "/tmp/k"},
        {nullptr, "/tmp/x", "/tmp/x/Korvo"},
        {"", "relative/x", "/home/someone/.config/Korvo"}, // a relative XDG folder is ignored
        {nullptr, nullptr, "/home/someone/.config/Korvo"},
    };
    ScopedEnv home("HOME", "/home/someone");
    // Each iteration's ScopedEnv objects end with it, so every case starts with only HOME set. The
    // third case shows that an empty KORVO_CONFIG_DIR falls through like an unset one.
    for (const auto& c : cases) {
        ScopedEnv k("KORVO_CONFIG_DIR", c.korvo);
        ScopedEnv x("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(korvo::JuceSettingsStore::settingsFolder(), c.expected);
    }
}

TEST(JuceSettingsStore, ValuesSurviveAReopenInATemporaryFolder)
{
    const juce::TemporaryFile tmp;
    const juce::File dir = tmp.getFile();
    ScopedEnv k("KORVO_CONFIG_DIR", dir.getFullPathName().toRawUTF8());
    {
        korvo::JuceSettingsStore s;
        s.registerDefaults({{"BUF_SIZE", "128"}});
        s.setString("DEV_OUT_NAME", "JACK: system");
        s.setInt("NoteNum3", 41);
        s.setFloat("OUT_GAIN", -6.0f);
        s.setBool("WAVE_MONITOR", true);
        // Written at once: the file already holds the value while the store is open.
        EXPECT_TRUE(dir.getChildFile("Korvo.settings").loadFileAsString().contains("system"));
    }
    // A second store on the same folder reads what the first wrote.
    korvo::JuceSettingsStore again;
    EXPECT_EQ(again.filePath(), dir.getChildFile("Korvo.settings").getFullPathName().toStdString());
    EXPECT_EQ(again.getString("DEV_OUT_NAME"), "JACK: system");
    EXPECT_EQ(again.getInt("NoteNum3"), 41);
    EXPECT_EQ(again.getFloat("OUT_GAIN"), -6.0f);
    EXPECT_TRUE(again.getBool("WAVE_MONITOR"));
    EXPECT_FALSE(again.contains("BUF_SIZE")); // defaults are not written
    dir.deleteRecursively();
}

TEST(JuceMainThreadQueue, WorkFromAnotherThreadRunsOnTheMessageThread)
{
    juce::MessageManager* mm = juce::MessageManager::getInstance();
    ASSERT_TRUE(mm->isThisTheMessageThread());
    korvo::JuceMainThreadQueue queue;
    std::atomic<int> ran{0};
    std::atomic<bool> onMessageThread{true};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            queue.post([&, i] {
                onMessageThread = onMessageThread && mm->isThisTheMessageThread();
                // A job that runs out of order skips its increment and leaves ran below 3.
                if (ran.load() == i) // in posting order
                    ++ran;
            });
    });
    worker.join();
    // Posting only queues work, so with the loop not yet turned nothing has run.
    EXPECT_EQ(ran.load(), 0);
    // At most 100 turns of 10 ms, about a second.
    for (int i = 0; i < 100 && ran.load() < 3; ++i)
        mm->runDispatchLoopUntil(10);
    EXPECT_EQ(ran.load(), 3);
    EXPECT_TRUE(onMessageThread.load());
    juce::MessageManager::deleteInstance();
}
