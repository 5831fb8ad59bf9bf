/*
 * Registers the file options and runs them. Each handler validates its words and appends a
 * FileAction to the shared FileOptions in command-line order. RunFileActions then makes two
 * passes: kits and loads first, then saves, so a save writes what the loads left in its slot. A
 * stderr dialog provider is installed for the duration, and failures are gathered into one message
 * while every action still runs.
 */
#include "tools/korvo-render/FileOptions.h"

#include "engine/file/InstParamFile.h"
#include "engine/file/KitList.h"
#include "platform/api/Dialogs.h"

#include <algorithm>
#include <cstdio>

namespace {

// SLOT is given as 1..16 and stored as 0..15; for example, "3" becomes 2, while "0", "17" and "x"
// are rejected.
bool ParseSlot(const std::string& text, int& slot, std::string& error)
{
    long long v = 0;
    if (!ParseInt(text, v) || v < 1 || v > 16) {
        error = "SLOT must be 1..16";
        return false;
    }
    slot = static_cast<int>(v) - 1;
    return true;
}

// Alerts of a command-line run: printed, answered at once.
class StderrDialogs : public korvo::Dialogs
{
public:
    // No file is ever chosen from an open panel, and every alert is printed and answered with 0
    // straight away.
    std::optional<std::string> runOpenPanel(const korvo::OpenPanelRequest&) override { return {}; }
    int runAlert(const korvo::AlertRequest& request) override
    {
        std::fprintf(stderr, "korvo-render: %s\n", request.messageText.c_str());
        if (!request.informativeText.empty())
            std::fprintf(stderr, "korvo-render: %s\n", request.informativeText.c_str());
        return 0;
    }

protected:
    // The save panel likewise returns no file.
    std::optional<std::string> chooseSaveFile(const korvo::SavePanelRequest&) override
    {
        return {};
    }
};

} // namespace

bool FileOptions::hasSave() const
{
    return std::any_of(actions.begin(), actions.end(),
                       [](const FileAction& a) { return a.kind == FileAction::save; });
}

void AddFileOptions(ArgParser& parser, FileOptions& o)
{
    parser.AddOption("--kit", "FILE.allprm", "load a kit list and its instrument files",
                     [&o](const std::string& v, std::string& err) {
                         if (v.empty()) {
                             err = "empty file name";
                             return false;
                         }
                         o.actions.push_back({FileAction::kit, 0, v});
                         return true;
                     });
    // Builds one two-value handler per kind. It captures `o` by reference, so the FileOptions must
    // outlive any Parse call. v always has two elements because the parser passes one value per
    // metavar.
    const auto slotAndFile = [&o](FileAction::Kind kind) {
        return [&o, kind](const std::vector<std::string>& v, std::string& err) {
            FileAction a;
            a.kind = kind;
            if (!ParseSlot(v[0], a.slot, err))
                return false;
            if (v[1].empty()) {
                err = "empty file name";
                return false;
            }
            a.path = v[1];
            o.actions.push_back(a);
            return true;
        };
    };
    parser.AddOption("--load", {"SLOT", "FILE.prm"}, "load an instrument file into slot 1..16",
                     slotAndFile(FileAction::load));
    parser.AddOption("--save", {"SLOT", "FILE.prm"},
                     "write the slot's instrument file after loading (no -o: render nothing)",
                     slotAndFile(FileAction::save));
}

bool RunFileActions(const FileOptions& options, std::string& error)
{
    StderrDialogs dialogs;
    korvo::ScopedDialogs scope(dialogs);
    // One clause per file that failed, in the order the actions ran.
    std::vector<std::string> failed;
    // The kit pass runs the kit and load actions, which are the non-saves, and the save pass runs
    // only the saves.
    for (const FileAction::Kind pass : {FileAction::kit, FileAction::save}) {
        for (const FileAction& a : options.actions) {
            const bool savePass = a.kind == FileAction::save;
            if (savePass != (pass == FileAction::save))
                continue;
            switch (a.kind) {
            case FileAction::kit: {
                korvo::file::KitLoadReport report;
                korvo::file::LoadKitParameter(a.path, &report);
                // An unreadable list, or one from which no line was used, counts as a single
                // failure. Otherwise each missing or unreadable instrument it names is reported
                // separately.
                if (!report.listRead || report.linesUsed == 0) {
                    failed.push_back("could not read " + a.path);
                    break;
                }
                // The list read: the files it names are what failed.
                for (const auto* paths : {&report.missingInstruments, &report.unreadInstruments})
                    for (const std::string& instrument : *paths)
                        failed.push_back("could not read " + instrument + " (listed in " + a.path +
                                         ")");
                break;
            }
            case FileAction::load:
                // Any result other than loaded is counted as a failure.
                if (korvo::file::loadInstParamFile(a.path, a.slot) !=
                    korvo::file::InstLoadResult::loaded)
                    failed.push_back("could not read " + a.path);
                break;
            case FileAction::save:
                if (!SaveInstParam(a.path, a.slot))
                    failed.push_back("could not write " + a.path);
                break;
            }
        }
    }
    if (failed.empty())
        return true;
    // The failure clauses are joined with "; " in the order the actions ran.
    error.clear();
    for (const std::string& f : failed)
        error += (error.empty() ? "" : "; ") + f;
    return false;
}
