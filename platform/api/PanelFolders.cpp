/*
 * Wraps the dialog panels so that the start folder comes from, and goes back to, a per-kind
 * setting. runPanelFor fills an empty directory from lastPanelFolder, runs the panel, and
 * remembers the folder of any answer.
 */
#include "platform/api/PanelFolders.h"

#include "platform/api/SettingsStore.h"

#include <filesystem>

namespace korvo {

namespace {

const char* key(PanelFileKind kind)
{
    switch (kind) {
    case PanelFileKind::instrument:
        return "INST_FILE_FOLDER";
    case PanelFileKind::kit:
        return "KIT_FILE_FOLDER";
    case PanelFileKind::song:
    // Song and any other value share one key.
    default:
        return "SONG_FILE_FOLDER";
    }
}

template <typename Request, typename Run>
std::optional<std::string> runPanelFor(PanelFileKind kind, Request& request, Run run)
{
    // A directory given by the caller wins. The request is a copy taken by value, so the caller's
    // own request is not changed.
    if (request.directory.empty())
        request.directory = lastPanelFolder(kind);
    std::optional<std::string> path = run(request);
    if (path)
        rememberPanelFolder(kind, *path);
    return path;
}

} // namespace

std::string lastPanelFolder(PanelFileKind kind)
{
    const std::string folder = userDefaults().getString(key(kind));
    std::error_code error;
    // The error_code overload keeps a missing or unreadable folder from throwing; such a folder
    // then reads as "".
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return {};
    return folder;
}

void rememberPanelFolder(PanelFileKind kind, const std::string& chosenFile)
{
    const std::string folder = std::filesystem::path(chosenFile).parent_path().string();
    // A bare file name such as "Kick.prm" has no parent folder, so nothing is stored.
    if (!folder.empty())
        userDefaults().setString(key(kind), folder);
}

std::optional<std::string> runOpenPanelFor(PanelFileKind kind, OpenPanelRequest request)
{
    return runPanelFor(kind, request,
                       [](const OpenPanelRequest& r) { return dialogs().runOpenPanel(r); });
}

std::optional<std::string> runSavePanelFor(PanelFileKind kind, SavePanelRequest request)
{
    return runPanelFor(kind, request,
                       [](const SavePanelRequest& r) { return dialogs().runSavePanel(r); });
}

} // namespace korvo
