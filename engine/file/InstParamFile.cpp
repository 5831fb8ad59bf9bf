#include "engine/file/InstParamFile.h"

#include "engine/debug/DebugOutput.h"
#include "engine/file/InstParamSerialization.h"
#include "engine/file/SafeFileWrite.h"
#include "engine/file/SpaceOut.h"
#include "engine/file/TextConversion.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/ParameterDrum.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/SndVCF.h"
#include "platform/api/Dialogs.h"
#include "platform/api/NotificationCenter.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <new>
#include <sstream>

namespace korvo::file {

namespace {

// The library version the file's header states, whatever Boost writes by itself.
constexpr const char* kFileLibraryVersion = "17";

void logReadError()
{
    OutputDebugString(L"Parameter File Read Error!!");
}

// Replaces a slot's record in place: a freshly constructed record at the same address,
// then the file's voice assigned to it. Editors and gpCurEditVoice keep a valid object.
// The caller holds the kit lock.
std::array<std::atomic<int>, 16> gSlotReplacements{};

void replaceSlotRecord(int slot, const VoiceParam& from)
{
    if (slot >= 0 && slot < static_cast<int>(gSlotReplacements.size()))
        ++gSlotReplacements[static_cast<std::size_t>(slot)];
    VoiceParam*& record = gVoiceParam[slot];
    if (record == nullptr) {
        record = new VoiceParam();
    } else {
        record->~VoiceParam();
        new (record) VoiceParam();
    }
    *record = from;
}

void replaceNoiseParam()
{
    NoiseGeneratorParam* fresh = new NoiseGeneratorParam();
    delete gNoiseParam;
    gNoiseParam = fresh;
}

} // namespace

int slotRecordReplacements(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(gSlotReplacements.size()))
        return 0;
    return gSlotReplacements[static_cast<std::size_t>(slot)].load();
}

std::string instParamSaveErrorText(const std::string& path)
{
    return path + " could not be saved";
}

std::string instParamReadErrorText(const std::string& path)
{
    return path + " could not be read whole";
}

std::string instParamReadErrorAdvice()
{
    // A save would write the damage over a good file.
    return "What could be read has been applied; check the instrument before saving it.";
}

bool writeInstArchive(ParameterDrum& drum, std::string& out)
{
    const unsigned long errorsBefore = tRecordErrors;
    std::ostringstream os;
    os.imbue(archiveLocale());
    try {
        boost::archive::xml_oarchive ar(os);
        const ParameterDrum& root = drum;
        ar << boost::serialization::make_nvp("Root", root);
    } catch (const std::exception&) {
        return false;
    }
    if (!os || tRecordErrors != errorsBefore)
        return false;
    out = os.str();

    // Boost states its own library version in the header; the file states 17.
    const std::string wrapper =
        "<boost_serialization signature=\"serialization::archive\" version=\"";
    const std::size_t at = out.find(wrapper);
    if (at == std::string::npos || at > 200)
        return false;
    const std::size_t valueStart = at + wrapper.size();
    const std::size_t valueEnd = out.find('"', valueStart);
    if (valueEnd == std::string::npos)
        return false;
    out.replace(valueStart, valueEnd - valueStart, kFileLibraryVersion);
    return true;
}

InstArchiveContents readInstArchive(std::string_view text)
{
    InstArchiveContents contents;
    contents.refusal = checkInstArchive(text);
    if (contents.refusal != ArchiveRefusal::none) {
        logReadError();
        return contents;
    }

    std::vector<VoiceParam*> voices; // owned here until handed over below
    ParameterDrum drum;
    drum.VoiceParam = &voices;
    drum.NoiseGeneratorParam = nullptr;
    try {
        // The archive reads its closing tag in its destructor and throws from there when
        // the input ends first, which would end the program. Two spare '>' let that last
        // read stop on a delimiter; the only tag they can complete is a cut-off "</Root",
        // and then the second one serves the closing read.
        std::string input;
        input.reserve(text.size() + 2);
        input.append(text);
        input.append(">>");
        std::istringstream is(std::move(input));
        is.imbue(archiveLocale());
        boost::archive::xml_iarchive ar(is);
        ar >> KORVO_NVP("Root", drum);
        contents.readOk = true;
    } catch (const std::exception&) {
        logReadError();
    }
    contents.type = drum.type;
    contents.manualOffsetNote = drum.ManualOffsetNote;
    for (VoiceParam* v : voices)
        contents.voices.emplace_back(v);
    return contents;
}

void applyInstArchive(const InstArchiveContents& contents, const std::string& path, int slot)
{
    KitLockGuard guard;
    if (contents.type == L"ALL") {
        // A legacy whole kit: its voices go to slots 1.. in order (a short one fills only
        // as many slots as it has voices).
        const std::size_t n = std::min<std::size_t>(contents.voices.size(), 16);
        for (std::size_t i = 0; i < n && static_cast<int>(i) < gNumOfVoice; ++i)
            replaceSlotRecord(static_cast<int>(i), *contents.voices[i]);
        gbManualOffsetNote = contents.manualOffsetNote;
        replaceNoiseParam();
    } else if (contents.type == L"METALLIC") {
        gbManualOffsetNote = contents.manualOffsetNote;
        replaceNoiseParam();
    } else if (!contents.voices.empty()) {
        // A slot code, not compared with the target slot.
        replaceSlotRecord(slot, *contents.voices.front());
        MakeVCFCutoffTableInst(slot);
    }
    if (gVoiceParam[slot] != nullptr)
        gVoiceParam[slot]->m_name = cnvNSStringToWstring(fileStem(path));
}

} // namespace korvo::file

using namespace korvo::file;

bool SaveInstParam(const std::string& path, int slot)
{
    if (slot < 0 || slot >= gNumOfVoice || gVoiceParam[slot] == nullptr)
        return false;

    std::string text;
    bool ok = false;
    {
        // Writing repairs the record in memory; no voice start may copy it meanwhile.
        KitLockGuard guard;
        VoiceParam* voice = gVoiceParam[slot];
        voice->m_name = cnvNSStringToWstring(fileStem(path));
        std::vector<VoiceParam*> one{voice};
        ParameterDrum drum;
        drum.type = g_ptszInst[slot];
        drum.ManualOffsetNote = false;
        drum.VoiceParam = &one;
        drum.NoiseGeneratorParam = gNoiseParam;
        ok = writeInstArchive(drum, text);
    }
    if (ok)
        ok = writeFileReplacing(path, text);
    if (!ok)
        OutputDebugString(L"Parameter File Write Error!!");
    return ok;
}

void LoadInstParam(const std::string& path, int slot)
{
    loadInstParamFile(path, slot);
}

InstLoadResult korvo::file::loadInstParamFile(const std::string& path, int slot)
{
    if (slot < 0 || slot >= gNumOfVoice)
        return InstLoadResult::readError;
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0) {
        korvo::AlertRequest alert;
        alert.messageText = path + " not found";
        korvo::dialogs().runAlert(alert);
        return InstLoadResult::notFound;
    }

    InstArchiveContents contents;
    if (!S_ISREG(st.st_mode)) {
        logReadError(); // a folder, or a pipe that could block the reader for ever
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxInstFileBytes) {
        contents.refusal = ArchiveRefusal::tooLarge;
        logReadError();
    } else {
        std::string text;
        if (readWholeFile(path, kMaxInstFileBytes, text))
            contents = readInstArchive(text);
        else
            logReadError();
    }
    applyInstArchive(contents, path, slot);
    korvo::NotificationCenter::defaultCenter().postNotification("PARAM_LOAD", nullptr);
    return contents.readOk ? InstLoadResult::loaded : InstLoadResult::readError;
}

int loadDefaultParam()
{
    return 0;
}
