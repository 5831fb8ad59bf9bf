// The main window's controller: finishes start-up, renders the engine for the audio device,
// routes incoming MIDI to the mapping and the sequencer, and shuts down when the window closes.
#pragma once

#include "app/audio/RenderDelegate.h"
#include "app/mixer/MainView2.h"
#include "app/mixer/SequencerLink.h"
#include "platform/midi/MidiLib.h"

#include <functional>
#include <memory>
#include <string>

class CMidiIn;

class MainViewVC2 : public EngineRenderDelegate, public korvo::MidiLibDelegate
{
public:
    // Loads the scene (the view with its master knob); nothing runs until viewDidLoad.
    MainViewVC2();
    ~MainViewVC2() override;
    MainViewVC2(const MainViewVC2&) = delete;
    MainViewVC2& operator=(const MainViewVC2&) = delete;

    void viewDidLoad();
    void viewDidAppear();
    // Stores the notes and master volume, stops note input and audio, frees the capture.
    void viewWillDisappear();
    // Ends the application.
    void viewDidDisappear();

    // "ShowInst": opens the instrument editor unless it is open already.
    void showInst();
    // "ShowSeq": object = the sequencer's SequencerVCLink while its window is shown, or null.
    void showSeq(void* object);

    // MidiLibDelegate: one complete message, on the main thread.
    void rxMidiData(const korvo::MidiPacket* packet) override;

    MainView2* mMainView2() const { return m_view.get(); }
    korvo::MidiLib* midiLib() const { return mMidiLib; }
    SequencerVCLink* seqVC() const { return mSeqVC; }

    // How the controller performs a storyboard segue and ends the application; the
    // application sets them, tests watch them.
    std::function<void(const std::string& identifier)> performSegue;
    std::function<void()> terminate;

private:
    korvo::MidiLib* mMidiLib = nullptr;
    std::unique_ptr<CMidiIn> mMidiIn;
    SequencerVCLink* mSeqVC = nullptr;
    std::unique_ptr<MainView2> m_view;
    bool m_loaded = false;
    bool m_closed = false;
};
