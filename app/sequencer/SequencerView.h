// The sequencer's controller and hub: owns the song, the settings, the undo history, the
// play lock and the play thread; runs the transport and records incoming MIDI notes. The
// window mirrors its control state; the hub itself draws nothing.
#pragma once

#include "app/mixer/SequencerLink.h"
#include "app/sequencer/SeqBackup.h"
#include "app/sequencer/SeqClickSound.h"
#include "app/sequencer/SeqDataMgrSettings.h"
#include "app/sequencer/SeqSeams.h"
#include "app/sequencer/SeqViewController.h"
#include "app/sequencer/SequencerData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The cursor over the note grid: the arrow, or the pencil or eraser of their tools.
enum class SeqCursor
{
    arrow,
    pencil,
    eraser
};

// What the hub sets on the window's controls, under the outlet names; main thread only.
struct SeqControlState
{
    int mBtnArrow = 0, mBtnPencil = 0, mBtnEraser = 0, mBtnLine = 0;
    int mBtnPlay = 0, mBtnStop = 0, mBtnRec = 0, mBtnGoTop = 0, mBtnGoEnd = 0;
    int mRepeatSw = 0;
    int mQuantizeSw = 0;
    std::vector<std::string> mQuantizeComboItems;
    int mQuantizeComboSelection = -1;
    std::string mStatusLabel1, mStatusLabel2, mStatusLabel3;
    // Item 1 of the edit menu (undo): enabled exactly while the history holds a snapshot.
    bool mUndoItemEnabled = false;
    // The window's title, the time-signature and tempo fields and the tempo stepper.
    std::string mTitle;
    std::string mTimeSigText;
    std::string mTempoText;
    int mTempoStepper = 0;
    SeqCursor mCursor = SeqCursor::arrow;
    // The window's frame height (the window reports it; resizeFrameRect may lower it) and
    // the size of the scroll view's document.
    int mFrameHeight = 0;
    int mDocumentWidth = 0;
    int mDocumentHeight = 0;

    // The value of the tool or transport button with id 0..8.
    int& button(int id);
};

class SequencerView : public SequencerViewLink, public SeqResponder
{
public:
    static constexpr int kTrackTableSize = 64;
    using TrackTable = std::array<int, kTrackTableSize>;
    using ZoomTable = std::array<int, 6>;
    // The tempo stepper's range.
    static constexpr int kMinStepperTempo = 1;
    static constexpr int kMaxStepperTempo = 999;

    SequencerView();
    ~SequencerView() override;
    SequencerView(const SequencerView&) = delete;
    SequencerView& operator=(const SequencerView&) = delete;

    // The song. Replacing it takes the play lock; panes and the play thread that still hold
    // the old one keep it alive until they let go.
    std::shared_ptr<SequencerData> getSeq() const;
    void setSeq(std::shared_ptr<SequencerData> song);

    // Held by every play step and by every change of the song, the transport, the tempo or
    // the time signature. Lock order: play lock, kit lock, voice-list lock.
    std::recursive_mutex& playLock() const { return m_playLock; }

    // A warning alert: the headline "KorvoEdit Warning" with text beneath. Never call it
    // while holding the play lock or the kit lock.
    void WARN_MESSAGE(const std::string& text) const;
    // The error alert (headline "KorvoEdit"), the information alert and the question alert
    // (the text as headline); the question answers true only for its first button, yes.
    void ERR_MESSAGE(const std::string& text) const;
    void MESSAGE(const std::string& text) const;
    bool MESSAGE_YESNO(const std::string& text) const;
    // Sets status field 0, 1 or 2; other fields do nothing.
    void ShowStatus(int field, const std::string& text);

    // --- Window set-up -------------------------------------------------------------------
    // The hub's part of the window's set-up (tables, fields, settings); once per hub. The
    // play thread is started apart (seqTimer).
    void initParam();
    // A fresh demo song, then the stored song file when it exists; fills the controls.
    void load();
    bool bReady = false;

    // The controller of the window showing this hub; null while there is none.
    void setViewController(SequencerVCLink* controller) { m_viewController = controller; }
    SequencerVCLink* viewController() const { return m_viewController; }
    // The controller presenting the hub: its window's controller, else the hub itself.
    static SeqResponder* parentViewController(SequencerView* view);
    // The controller presenting a component: the first of our view controllers among its
    // parents, else the component itself.
    template <typename View>
    static auto parentViewController(View* view) -> decltype(view->getParentComponent())
    {
        for (auto* c = view != nullptr ? view->getParentComponent() : nullptr; c != nullptr;
             c = c->getParentComponent())
            if (dynamic_cast<SeqViewController*>(c) != nullptr)
                return c;
        return view;
    }
    // Asks the window to close through its controller's close path.
    void FormClosing();

    // --- Tools, cursor, entries, zoom and size -------------------------------------------
    // Swaps pencil and eraser (the cursor follows at once); the arrow stays.
    void ToggleCursor();
    // The pointer entered or left the note grid.
    void mouseEntered();
    void mouseExited();
    // Typed time signature "n/d": numerator 1..480, denominator 1..9, else a warning.
    void onTimgSigText(const std::string& text);
    // Typed tempo: a finite float above 0, else refused and the stored tempo shown again.
    void onTempoText(const std::string& text);
    void onTempoStepper(int value);
    void onZoomOut();
    void onZoomIn();
    const ZoomTable& getDotsPerMeasTable() const { return m_iDotsPerMeasTable; }
    // The stored zoom index, or 2 when it lies outside the table.
    int zoomIdInUse() const;
    // Applies the stored vertical range to the rows, the window and the panes.
    void ShowVerticalRange();
    // The window reports its frame height (on opening and after every resize).
    void setFrameHeight(int height) { m_controls.mFrameHeight = height; }
    // The tallest frame: 16 rows plus the toolbar, ruler, status row and title bar.
    int maxFrameHeight() const;
    // Lowers a taller window to maxFrameHeight and sizes the document to 200 measures.
    void resizeFrameRect();

    // The seams; set them before the play thread starts. The hub doesn't own them.
    void setClock(SeqClock* clock);
    void setNoteSink(SeqNoteSink* sink);
    void setSystemSound(SeqSystemSound* sound);
    void setScrollView(SeqScrollViewLink* view);
    // Called on the main thread after the control state changed.
    std::function<void()> onControlsChanged;
    const SeqControlState& controls() const { return m_controls; }

    // --- Play engine -------------------------------------------------------------------
    std::uint64_t MeasToTick(int meas, int clock) const;
    void TickToMeas(std::uint64_t tick, int& meas, int& clock, int& beat) const;
    void DoStart();
    void SeekStart(int meas, int clock);
    void DoStop();
    // Sounds note myid of track trk now (the note grid's audition).
    void SoundOn(int trk, int myid);
    void SoundOn(int trk, int inst, int velo);
    void SoundOff(int trk, int inst, int velo);
    void MetronomeOn(bool measure);
    void renewCursor();
    // Starts the play thread (once); it runs a step every 2 ms until the hub goes.
    void seqTimer();
    // Stops the transport and ends the play thread for good (the hub's window stays usable
    // for editing). Never call it holding the play lock.
    void stopPlayThread();
    // One step of the play thread.
    void seqTimer2();
    void onRepeatSw(int value);
    // A tool or transport button with this id has switched itself on.
    void changeValue(int id);
    // A key typed in the view; digits 1..9 seek; with the command key (Ctrl), Z undoes.
    void keyDown(const std::string& characters, bool command = false);
    // Resets the transport as loading a song does; selfStartTime becomes now.
    void resetTransport();

    // --- Recording -----------------------------------------------------------------------
    void setMMidiLib(korvo::MidiLib* lib) override;
    void OnMidi(int status, int data1, int data2) override;
    int NoteToTrack(int note) const;
    void Quantize(int& meas, int& clock) const;
    const std::array<int, 14>& getQuantizeTable() const { return m_iQuantizeTable; }
    void onQuantizeCombo(int index);
    void onQuantizeSw(int value);
    // Fills the quantize list and switch from the settings.
    void loadQuantizeControls();
    // The time-signature field shows the settings' time signature as "n/d".
    void showTimeSignature();
    // The quantize id in use: a stored id outside the table counts as 3 ("1/8").
    int quantizeIdInUse() const;

    // Redraws the note grid or the track list (through the scroll view); dropped until
    // load has finished.
    void DispScore();
    void DispInst();

    // --- Edit commands -------------------------------------------------------------------
    // Each change of notes or of the song is made under the play lock.
    void DoBackup();
    void undo();
    // Replaces the notes of measures dst .. dst+len-1 of track trk by copies of those of
    // src .. src+len-1 (the destination is cleared first).
    void CopyEvents(int trk, int src, int dst, int len);
    // Moves every note at or after the current measure count measures on.
    void DoInsertMeas(int count);
    void DoEraseNote(int trk, int myid);
    // Fits the gates of the selected track to the quantize grid (after asking).
    void MenuItemQuantizeGate_Click();
    void MenuItemGateTime_Click() { MenuItemQuantizeGate_Click(); }

    // --- File actions --------------------------------------------------------------------
    // Panels are modal over the window; a cancelled panel changes nothing.
    void newSequence();
    void loadSequence();
    void saveSequence();
    void ImportDrum(int unused);
    // Saves the settings and disarms the play thread; run when the window closes.
    void doQuit();
    void WriteConfigFile();
    // "Korvo Drum Editor <song> [<kit list>]"; an empty song path shows "?".
    void SetTitle(const std::string& songPath);

    // --- Score coordinates, selection and hit testing ----------------------------------
    // x counts pixels of the note grid from measure 0, clock 0; y from the first row's top.
    bool PointToMeasure(int x, int& meas, int& clock) const;
    int MeasureToPoint(int meas, int clock) const;
    // The x of note myid of track trk; both must exist.
    int EventToPoint(int trk, int myid) const;
    // The track shown in the row at y, or -1 outside rows 0..63.
    int PosToTrack(int y) const;
    // 0 nothing, 1 on a note's head, 2 on its gate bar; trk and myid are set on a hit (trk
    // also on a row of the song without a hit).
    int IsOnNote(int x, int y, int& trk, int& myid) const;
    bool IsEventExists(int trk, int meas, int clock) const;
    void Disselect();
    const TrackTable& getTrackOrder() const { return m_iTrackOrder; }
    // Row r shows track r.
    void resetTrackOrder();

    int iDotsPerMeas = 240;
    int HEIGHT_PER_TRACK = 30;
    int iSelectedTrack = -1;
    int iSelectedId = -1;
    int iEditMode = 0;
    int iMouseMoveMode = 0;

    const TrackTable& getNextEvent() const { return m_iNextEvent; }
    const TrackTable& getNoteOffDuration() const { return m_iNoteOffDuration; }
    const TrackTable& getNoteOffStartTick() const { return m_iNoteOffStartTick; }
    const TrackTable& getNoteOffVelocity() const { return m_iNoteOffVelocity; }

    SeqDataMgrSettings set1;
    SeqBackup backup{this};

    // Transport fields; what the play thread writes and the main thread reads without the
    // lock is relaxed atomic.
    std::uint64_t iStartTick = 0;
    std::uint64_t iCurTick = 0;
    korvo::seq::RelaxedValue<int> iCurMeas{0}, iCurClock{0}, iCurBeat{0};
    int iPrevMeas = -1, iPrevBeat = -1;
    int iStartMeas = 0, iStartClock = 0;
    int iStopMeas = 0, iStopClock = 0;
    korvo::seq::RelaxedValue<int> iTopMeas{0}, iTopClock{0};
    korvo::seq::RelaxedValue<int> iPlayMode{0}, iRecMode{0};
    korvo::seq::RelaxedValue<bool> bRepeatMode{false};
    int iIntCount = 0;
    korvo::MidiLib* mMidiLib = nullptr;

protected:
    mutable std::recursive_mutex m_playLock;
    std::shared_ptr<SequencerData> seq;

private:
    // A note call collected under the play lock and made after it is released.
    struct NoteCall
    {
        enum Kind
        {
            on,
            off,
            sound
        } kind;
        int key;
        int velocity;
        const char* soundName;
    };
    static constexpr int kMaxCalls = kTrackTableSize * 3 + 1;

    void queueOn(int key, int velocity) { queue({NoteCall::on, key, velocity, nullptr}); }
    void queue(const NoteCall& call);
    void flushCalls();
    void endGate(const Track& track, int t);
    void queueMetronome(bool measure);
    void controlsChanged();
    // Tool 0 arrow, 1 pencil or 2 eraser: edit mode and the four tool buttons.
    void chooseTool(int tool);
    void setHeightFromRange();
    void applyZoom(int id);
    void endPlayThread();
    // Hand-overs to the main thread, dropped once the hub is gone; one pending each.
    void postToMain(std::atomic<bool>& pending, void (SequencerView::*work)());
    void seekScrollView();
    // Play or record from the start point (play lock held).
    void startRun(bool recording);
    void stopAtEnd();
    std::int64_t now() const { return m_clock->nowMs(); }

    // Main thread only: the newest undo snapshot is the one taken before the current take's
    // first recorded note.
    bool m_takeSaved = false;
    std::array<int, 14> m_iQuantizeTable{};
    ZoomTable m_iDotsPerMeasTable{60, 120, 240, 360, 480, 600};
    SequencerVCLink* m_viewController = nullptr;
    TrackTable m_iTrackOrder{};
    TrackTable m_iNextEvent{}, m_iNoteOffDuration{}, m_iNoteOffStartTick{}, m_iNoteOffVelocity{};
    std::atomic<bool> bTimerEnable{false};
    std::int64_t selfStartTime = 0;

    SystemSeqClock m_systemClock;
    EngineNoteSink m_engineSink;
    SeqScrollViewLink m_noScrollView;
    SeqClock* m_clock = &m_systemClock;
    SeqNoteSink* m_sink = &m_engineSink;
    SeqSystemSound* m_sound = &SeqClickSound::shared();
    SeqScrollViewLink* m_scrollView = &m_noScrollView;
    SeqControlState m_controls;

    // Play thread only: the calls of the current step.
    std::array<NoteCall, kMaxCalls> m_calls{};
    int m_callCount = 0;

    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::atomic<bool> m_cursorPending{false}, m_stopPending{false}, m_seekPending{false};
    korvo::seq::RelaxedValue<int> m_seekMeas{0};
    std::atomic<bool> m_quit{false};
    std::thread playThread;
};
