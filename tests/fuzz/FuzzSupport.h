// One-time set-up shared by the fuzz entry points: a kit, a silent log and alerts that
// answer at once without keeping a record (a fuzzing run makes millions).
#pragma once

#include "engine/model/KitGlobals.h"
#include "platform/api/Dialogs.h"
#include "platform/api/SystemLog.h"

#include <optional>
#include <string>

namespace korvo::fuzz {

class SilentLog : public LogSink
{
public:
    void write(const std::string&) override {}
};

class AnsweringDialogs : public Dialogs
{
public:
    std::optional<std::string> runOpenPanel(const OpenPanelRequest&) override { return {}; }
    int runAlert(const AlertRequest&) override { return 0; }

protected:
    std::optional<std::string> chooseSaveFile(const SavePanelRequest&) override { return {}; }
};

inline void setUpOnce()
{
    static const bool done = [] {
        static SilentLog log;
        static AnsweringDialogs dialogs;
        setSystemLog(&log);
        setDialogs(&dialogs);
        InitKitModel();
        return true;
    }();
    (void)done;
}

} // namespace korvo::fuzz
