// Shared set-up of the file tests: a fresh built-in kit, a captured log, scripted panels
// and alerts, in-memory user settings, a count of posted notifications and a temporary
// folder.
#pragma once

#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "platform/api/Dialogs.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/SettingsStore.h"
#include "platform/api/SystemLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvo::test {

inline std::string dataPath(const std::string& name)
{
    // KORVO_FILE_TEST_DATA must be defined by the build as the folder of golden files; name is
    // joined after a slash.
    return std::string(KORVO_FILE_TEST_DATA) + "/" + name;
}

inline std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as stored; if the file cannot be opened, the buffer yields
    // nothing and the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    // trunc drops any older contents, so the file ends up holding exactly bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Replaces the first occurrence of `from` (which must exist).
inline std::string replaceFirst(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // A missing `from` fails the test but returns the text unchanged, so the caller's remaining
    // checks still run.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class KitFileTest : public ::testing::Test
{
protected:
    // Builds a fresh kit and in-memory settings, clears the edit selection so no voice is being
    // edited, then creates a private temporary folder.
    void SetUp() override
    {
        InitKitModel();
        setUserDefaults(&m_settings);
        gpCurEditVoice = nullptr;
        g_curEditInst = -1;
        // mkdtemp rewrites the XXXXXX in place, so pattern must be a writable array; afterwards it
        // holds the created folder's path.
        char pattern[] = "/tmp/korvo-file-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Each post of these three notifications appends its name to m_posted, which posted()
        // counts.
        for (const char* name : {"PARAM_LOAD", "PrmUpdate", "PartUpdate"}) {
            m_tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr,
                [this](const Notification& n) { m_posted.push_back(n.name); }));
        }
    }

    // Undoes SetUp: the observers registered with this are removed first, then the folder, the
    // settings hook and the kit model.
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        // The error_code form of remove_all keeps a failed cleanup from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        setUserDefaults(nullptr);
        ResetKitModel();
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    int posted(const std::string& name) const
    {
        int n = 0;
        // The bool comparison adds 1 for each matching name.
        for (const std::string& p : m_posted)
            n += p == name;
        return n;
    }

    // Members are built in declaration order, so each Scoped member installs the sink or dialogs
    // declared just before it and is destroyed before them.
    CapturingLogSink m_log;
    ScopedLogSink m_logScope{m_log};
    ScriptedDialogs m_dialogs;
    ScopedDialogs m_dialogScope{m_dialogs};
    MemorySettingsStore m_settings;
    std::string m_dir;
    std::vector<std::string> m_posted;
    std::vector<NotificationCenter::Token> m_tokens;
};

} // namespace korvo::test
