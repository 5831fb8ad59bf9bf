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
    default:
        return "SONG_FILE_FOLDER";
    }
}

} // namespace

std::string lastPanelFolder(PanelFileKind kind)
{
    const std::string folder = userDefaults().getString(key(kind));
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return {};
    return folder;
}

void rememberPanelFolder(PanelFileKind kind, const std::string& chosenFile)
{
    const std::string folder = std::filesystem::path(chosenFile).parent_path().string();
    if (!folder.empty())
        userDefaults().setString(key(kind), folder);
}

} // namespace korvo
