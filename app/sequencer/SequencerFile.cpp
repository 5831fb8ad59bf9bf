// The sequencer's file actions: new, open, save, kit-list import, and the work done when the
// window closes.
#include "app/sequencer/SequencerView.h"

#include "engine/file/KitList.h"
#include "engine/file/TextConversion.h"
#include "platform/api/Dialogs.h"
#include "platform/api/PanelFolders.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace {

const char* const kSongType = "seqkorvo";
const char* const kKitListType = "allprm";

// The stored song's name for a panel's name field, without folder or extension.
std::string storedSongName(const SeqDataMgrSettings& settings)
{
    const std::string stored = settings.getSeqFilePath();
    return stored.empty() ? std::string() : korvo::file::fileStem(stored);
}

// Save starts beside the song it saves; a song without a file where songs were last chosen
// ("": the panel's own choice).
std::string songSaveFolder(const SeqDataMgrSettings& settings)
{
    const std::string folder =
        std::filesystem::path(settings.getSeqFilePath()).parent_path().string();
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        return folder;
    return {};
}

} // namespace

void SequencerView::SetTitle(const std::string& songPath)
{
    const std::string name = songPath.empty() ? "?" : korvo::file::fileStem(songPath);
    m_controls.mTitle = "Korvo Drum Editor " + name + " [" + set1.getAllPrmName() + "]";
    controlsChanged();
}

void SequencerView::newSequence()
{
    // The stored path and the transport stay.
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        seq->Clear();
    }
    DispScore();
    SetTitle("");
}

void SequencerView::loadSequence()
{
    korvo::OpenPanelRequest request;
    request.fileTypes = {kSongType};
    request.proposedName = storedSongName(set1);
    const auto path = korvo::runOpenPanelFor(korvo::PanelFileKind::song, request);
    if (!path)
        return;
    DoStop();
    SeqReadOutcome outcome = SeqReadOutcome::refused;
    getSeq()->Read(*path, &outcome);
    // A refused file leaves the previous song, so its path and title stay; a song read in
    // part keeps no path, so a save never overwrites the damaged original with it.
    if (outcome == SeqReadOutcome::read) {
        set1.setSeqFilePath(*path);
        SetTitle(*path);
    } else if (outcome == SeqReadOutcome::partial) {
        set1.setSeqFilePath("");
        SetTitle("");
    }
    Disselect();
    m_scrollView->load();
    DispInst();
    // The song read brings its time signature and tempo.
    showTimeSignature();
    const int tempo = korvo::file::truncToInt(getSeq()->fCurTempo);
    m_controls.mTempoText = std::to_string(tempo);
    m_controls.mTempoStepper = tempo;
    controlsChanged();
}

void SequencerView::saveSequence()
{
    korvo::SavePanelRequest request;
    request.fileTypes = {kSongType};
    request.proposedName = storedSongName(set1);
    request.directory = songSaveFolder(set1);
    const auto path = korvo::runSavePanelFor(korvo::PanelFileKind::song, request);
    if (!path)
        return;
    DoStop();
    std::shared_ptr<SequencerData> copy;
    {
        std::lock_guard<std::recursive_mutex> lock(m_playLock);
        copy = seq->Clone();
    }
    // A failed write has said so; title and stored path must not name a file never written.
    if (!copy->Write(*path))
        return;
    set1.setSeqFilePath(*path);
    SetTitle(*path);
}

void SequencerView::ImportDrum(int unused)
{
    (void)unused;
    korvo::OpenPanelRequest request;
    request.fileTypes = {kKitListType};
    request.proposedName = storedSongName(set1);
    const auto path = korvo::runOpenPanelFor(korvo::PanelFileKind::kit, request);
    if (!path)
        return;
    // The transport goes on.
    getSeq()->ImportDrum(*path);
    m_scrollView->load();
    DispInst();
    SetTitle(set1.getSeqFilePath());
}

void SequencerView::WriteConfigFile()
{
    set1.saveData();
}

void SequencerView::doQuit()
{
    WriteConfigFile();
    bTimerEnable = false;
}
