// The folder each kind of file was last chosen in through a panel, kept in the user settings,
// so that the next panel for that kind starts where the user was.
#pragma once

#include "platform/api/Dialogs.h"

#include <optional>
#include <string>

namespace korvo {

enum class PanelFileKind
{
    instrument, // instrument files (.prm)
    kit,        // kit lists (.allprm)
    song        // songs (.seqkorvo)
};

// The folder last used for `kind`; "" when there is none or it is no folder any more.
std::string lastPanelFolder(PanelFileKind kind);

// Keeps the folder of `chosenFile` (a path as a panel answered it) for `kind`.
void rememberPanelFolder(PanelFileKind kind, const std::string& chosenFile);

// The panels for `kind`: they start in its last folder unless the request names one, and
// keep the folder of the file chosen.
std::optional<std::string> runOpenPanelFor(PanelFileKind kind, OpenPanelRequest request);
std::optional<std::string> runSavePanelFor(PanelFileKind kind, SavePanelRequest request);

} // namespace korvo
