// The hub's side of the sequencer window: set-up and load, the tools and the cursor, the
// time-signature and tempo entries, zoom, the row height and the window's size.
#include "app/sequencer/SequencerView.h"

#include "engine/file/KitList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kDefaultZoomId = 2;
constexpr int kRowsShown = 16;
// Beside the rows: title bar, toolbar, ruler, scroll bar and status row.
constexpr int kFrameExtra = 117;
// The frame's height less the document's.
constexpr int kDocumentExtra = 92;
constexpr int kMeasuresShown = 200;
constexpr int kBaseRowHeight = 30;

// The integer a text field reads: leading spaces, an optional sign, digits; 0 without any,
// saturating at the int range.
int leadingInt(const std::string& text)
{
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

std::string tempoText(double tempo)
{
    return std::to_string(korvo::file::truncToInt(tempo));
}

} // namespace

void SequencerView::initParam()
{
    {
        Lock lock(m_playLock);
        resetTransport(); // per-track tables, position, arm flag
        resetTrackOrder();
        HEIGHT_PER_TRACK = kBaseRowHeight; // load applies the stored range
        iRecMode = 0;
        iPlayMode = 0;
        iEditMode = 0;
        iMouseMoveMode = 0;
        iSelectedTrack = 0;
        iSelectedId = -1;
        iCurTick = 0;
        iStartTick = 0;
        iStartMeas = iStartClock = 0;
        iStopMeas = iStopClock = 0;
        iIntCount = 0;
        bRepeatMode = false;
        set1 = SeqDataMgrSettings();
        set1.initData();
    }
    bReady = false;
    iDotsPerMeas = m_iDotsPerMeasTable[static_cast<std::size_t>(zoomIdInUse())];
    for (int id = 0; id < 9; ++id)
        m_controls.button(id) = 0;
    m_controls.mQuantizeSw = set1.getQuantize() ? 1 : 0;
    m_controls.mRepeatSw = 0;
    controlsChanged();
}

void SequencerView::load()
{
    setHeightFromRange();
    resetTransport(); // also takes now as the start of play time
    Disselect();

    auto song = std::make_shared<SequencerData>(this);
    song->SetDefaultDrumMap();
    song->SetDummyData();
    setSeq(song);
    // A missing song leaves the demo without a word.
    const std::string path = set1.getSeqFilePath();
    std::error_code error;
    if (!path.empty() && std::filesystem::exists(path, error)) {
        SeqReadOutcome outcome = SeqReadOutcome::refused;
        song->Read(path, &outcome);
        // A song read in part keeps no path, so a save never overwrites the damaged file.
        if (outcome == SeqReadOutcome::partial)
            set1.setSeqFilePath("");
        SetTitle(set1.getSeqFilePath());
    }
    loadQuantizeControls();

    backup.setSeqArray({});
    m_controls.mUndoItemEnabled = false;
    bReady = true;
    bTimerEnable = false;

    showTimeSignature();
    const double tempo = set1.getBaseTempo();
    m_controls.mTempoText = tempoText(tempo);
    m_controls.mTempoStepper = korvo::file::truncToInt(tempo);
    m_scrollView->load();
    controlsChanged();
}

void SequencerView::showTimeSignature()
{
    const int ts = set1.getTimeSignature();
    m_controls.mTimeSigText = std::to_string(ts / 10) + "/" + std::to_string(ts % 10);
}

SeqResponder* SequencerView::parentViewController(SequencerView* view)
{
    if (view != nullptr && view->m_viewController != nullptr)
        return view->m_viewController;
    return view;
}

void SequencerView::FormClosing()
{
    if (m_viewController != nullptr)
        m_viewController->performClose();
}

void SequencerView::chooseTool(int tool)
{
    iEditMode = tool;
    for (int id = 0; id < 4; ++id)
        m_controls.button(id) = id == tool ? 1 : 0;
}

void SequencerView::ToggleCursor()
{
    if (iEditMode == 2) {
        chooseTool(1);
        m_controls.mCursor = SeqCursor::pencil;
    } else if (iEditMode == 1) {
        chooseTool(2);
        m_controls.mCursor = SeqCursor::eraser;
    } else {
        return;
    }
    controlsChanged();
}

void SequencerView::mouseEntered()
{
    m_controls.mCursor = iEditMode == 2   ? SeqCursor::eraser
                         : iEditMode == 1 ? SeqCursor::pencil
                                          : SeqCursor::arrow;
    controlsChanged();
}

void SequencerView::mouseExited()
{
    m_controls.mCursor = SeqCursor::arrow;
    controlsChanged();
}

void SequencerView::onTimgSigText(const std::string& text)
{
    m_controls.mTimeSigText = text;
    // "n/d" with exactly one slash; 480 / n must be a beat length and d a single digit.
    const auto slash = text.find('/');
    bool valid = slash != std::string::npos && text.find('/', slash + 1) == std::string::npos;
    int numerator = 0, denominator = 0;
    if (valid) {
        numerator = leadingInt(text.substr(0, slash));
        denominator = leadingInt(text.substr(slash + 1));
        valid = numerator >= 1 && numerator <= 480 && denominator >= 1 && denominator <= 9;
    }
    if (!valid) {
        // The field shows the meter in use again, as the tempo field does after a refusal.
        showTimeSignature();
        controlsChanged();
        WARN_MESSAGE("Illegal expression");
        return;
    }
    {
        Lock lock(m_playLock);
        set1.setTimeSignature(numerator * 10 + denominator);
    }
    m_scrollView->renewBackGround();
    controlsChanged();
}

void SequencerView::onTempoText(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    // The tempo is kept as a float: it must be finite and above 0 as one.
    if (!SeqDataMgrSettings::isValidTempo(value) || !(static_cast<float>(value) > 0.0f)) {
        m_controls.mTempoText = tempoText(set1.getBaseTempo());
        controlsChanged();
        return;
    }
    const double tempo = static_cast<float>(value);
    {
        Lock lock(m_playLock);
        set1.setBaseTempo(tempo);
    }
    m_controls.mTempoText = text;
    m_controls.mTempoStepper =
        std::clamp(korvo::file::truncToInt(tempo), kMinStepperTempo, kMaxStepperTempo);
    controlsChanged();
}

void SequencerView::onTempoStepper(int value)
{
    const int tempo = std::clamp(value, kMinStepperTempo, kMaxStepperTempo);
    {
        Lock lock(m_playLock);
        set1.setBaseTempo(tempo);
    }
    m_controls.mTempoStepper = tempo;
    m_controls.mTempoText = std::to_string(tempo);
    controlsChanged();
}

int SequencerView::zoomIdInUse() const
{
    const int id = set1.getDotsPerMeasId();
    const int last = static_cast<int>(m_iDotsPerMeasTable.size()) - 1;
    return id >= 0 && id <= last ? id : kDefaultZoomId;
}

void SequencerView::onZoomOut()
{
    const int id = zoomIdInUse();
    if (id + 1 < static_cast<int>(m_iDotsPerMeasTable.size()))
        applyZoom(id + 1);
}

void SequencerView::onZoomIn()
{
    const int id = zoomIdInUse();
    if (id > 0)
        applyZoom(id - 1);
}

void SequencerView::applyZoom(int id)
{
    set1.setDotsPerMeasId(id);
    iDotsPerMeas = m_iDotsPerMeasTable[static_cast<std::size_t>(id)];
    resizeFrameRect();
    m_scrollView->resize();
    DispScore();
}

void SequencerView::setHeightFromRange()
{
    // A range outside 0..2 keeps the rows as they are.
    const int range = set1.getVerticalRange();
    if (range >= 0 && range <= 2)
        HEIGHT_PER_TRACK = kBaseRowHeight + 15 * range;
}

void SequencerView::ShowVerticalRange()
{
    setHeightFromRange();
    resizeFrameRect();
    m_scrollView->resize();
    m_scrollView->renewBackGround();
    DispInst();
}

int SequencerView::maxFrameHeight() const
{
    return HEIGHT_PER_TRACK * kRowsShown + kFrameExtra;
}

void SequencerView::resizeFrameRect()
{
    const int h = maxFrameHeight();
    // A lower window keeps its height.
    if (m_controls.mFrameHeight >= h)
        m_controls.mFrameHeight = h;
    m_controls.mDocumentWidth = iDotsPerMeas * kMeasuresShown;
    m_controls.mDocumentHeight = h - kDocumentExtra;
    controlsChanged();
}
