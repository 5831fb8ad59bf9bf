// The instrument file ("prm"): one slot of the kit as a Boost XML archive. Writing names
// the slot after the file; reading replaces a slot (or, for legacy files, touches the
// whole kit) and never throws to the caller.
#pragma once

#include "engine/file/InstArchiveCheck.h"
#include "engine/model/VoiceParam.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ParameterDrum;

// Writes slot 0..15 of gVoiceParam to path (UTF-8), after naming the slot after the file.
// The file is written beside the target and renamed over it, so a failed save leaves the
// old file; a failure is logged and returned (false) so the menu can say so.
bool SaveInstParam(const std::string& path, int slot);

// Reads the file at path into the kit, normally into slot 0..15; shows "%@ not found"
// when there is no file. Posts "PARAM_LOAD" whenever the file existed.
void LoadInstParam(const std::string& path, int slot);

// Called last by start-up: loads nothing.
int loadDefaultParam();

namespace korvo::file {

// How often a read has replaced slot 0..15's record with a file's instrument since start: the
// editor windows take a change as a new instrument in the slot.
int slotRecordReplacements(int slot);

// The alert text for a save that failed, for the caller of SaveInstParam.
std::string instParamSaveErrorText(const std::string& path);

// The alert for a file that could not be read whole (what was read has been applied): its
// headline for the file, and the advice beneath it.
std::string instParamReadErrorText(const std::string& path);
std::string instParamReadErrorAdvice();

// The archive text of a root record, exactly as the file holds it. The records repair
// themselves in memory on the way. False when writing failed (nothing usable in out).
bool writeInstArchive(ParameterDrum& drum, std::string& out);

// How a load went, for callers that report it (the command line).
enum class InstLoadResult
{
    loaded,
    notFound,  // the "%@ not found" alert was shown, nothing else happened
    readError, // read in part or not at all ("Parameter File Read Error!!" logged)
};

// LoadInstParam, telling how it went.
InstLoadResult loadInstParamFile(const std::string& path, int slot);

// What reading an instrument archive produced: the root record's values and the voices
// the archive created, read in full or in part. readOk is false when reading failed or
// the archive was refused; the values read before a failure are kept all the same.
struct InstArchiveContents
{
    std::wstring type = L"ALL";
    bool manualOffsetNote = false;
    std::vector<std::unique_ptr<VoiceParam>> voices;
    bool readOk = false;
    ArchiveRefusal refusal = ArchiveRefusal::none;
};

// Reads archive text (logging "Parameter File Read Error!!" on failure). Touches no kit
// state except the class-wide marker offsets of ControlPoint, which a point read sets.
InstArchiveContents readInstArchive(std::string_view text);

// Applies read contents to the kit as LoadInstParam does (all but the alert and the
// notification); path gives the slot its name.
void applyInstArchive(const InstArchiveContents& contents, const std::string& path, int slot);

} // namespace korvo::file
