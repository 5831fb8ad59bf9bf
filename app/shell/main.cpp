// Korvo's entry point: the platform services, the audio device layer, the kit (Startup),
// then the application with its main window.
#include "app/dialogs/DialogMenu.h"
#include "app/editor/EditorWindow.h"
#include "app/editor/InstEditorSegues.h"
#include "app/mixer/MainViewVC2.h"
#include "app/sequencer/SequencerMenu.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/DisplayCheck.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Startup.h"
#include "app/shell/Storyboard.h"
#include "platform/api/Dialogs.h"
#include "platform/api/MainThread.h"
#include "platform/api/SettingsStore.h"
#include "platform/api/SystemLog.h"
#include "platform/audio/CAudioUtil.h"
#include "platform/juce/JuceAudioHardware.h"
#include "platform/juce/JuceDialogs.h"
#include "platform/juce/JuceMainThreadQueue.h"
#include "platform/juce/JuceSettingsStore.h"
#include "platform/juce/XQueuedEventWake.h"
#include "platform/midi/JackRelease.h"
#include "platform/midi/MidiLib.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class KorvoApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Korvo"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        m_xEventWake = std::make_unique<korvo::XQueuedEventWake>();
        m_delegate = std::make_unique<AppDelegate>();
        m_controller = std::make_unique<MainViewVC2>();
        m_controller->performSegue = [](const std::string& id) { korvo::app::performSegue(id); };
        m_controller->terminate = [] { juce::JUCEApplicationBase::quit(); };
        m_window = std::make_unique<MainWindow>(*m_controller, *m_delegate);
        m_delegate->onQuit = [this] {
            if (m_window)
                m_window->closeButtonPressed();
        };
        korvo::app::registerDialogEntries(*m_delegate);
        korvo::app::registerInstrumentEditorSegues();
        m_delegate->setWindowEntry(AppDelegate::WindowEntry::NoteNumbers, "Note Numbers...",
                                   [] { korvo::app::performSegue(kSegueShowNoteNo); });
        // "Open Panel" is there before any sequencer window exists.
        m_sequencer = std::make_unique<SequencerMenu>();
        m_delegate->setSequencerMenu([this] { return m_sequencer->build(); });
        m_delegate->applicationDidFinishLaunching();
    }

    void systemRequestedQuit() override
    {
        // Quitting is closing the main window: the same shut-down path.
        if (m_window && !m_window->isClosed())
            m_window->closeButtonPressed();
        else
            quit();
    }

    void shutdown() override
    {
        if (m_delegate)
            m_delegate->applicationWillTerminate();
        if (m_controller)
            m_controller->viewWillDisappear(); // nothing when the window closed already
        korvo::app::destroyEditorWindows();
        if (m_delegate)
            m_delegate->setSequencerMenu(nullptr);
        m_sequencer.reset();
        m_window.reset();
        m_controller.reset();
        m_delegate.reset();
        korvo::MidiLib::releaseSharedInstance();
        m_xEventWake.reset();
        // A JACK client that has not closed (see JackRelease.h) would hold the process at its
        // end; the settings and files are saved by now.
        if (korvo::jack::closesUnderWay() > 0) {
            korvo::systemLog().write("JACK: a client is still closing; Korvo ends without it\n");
            std::fflush(nullptr);
            std::_Exit(0);
        }
    }

private:
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MainViewVC2> m_controller;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<SequencerMenu> m_sequencer;
    // X events that Xlib has queued are not left waiting while Korvo runs.
    std::unique_ptr<korvo::XQueuedEventWake> m_xEventWake;
};

juce::JUCEApplicationBase* createKorvoApplication()
{
    return new KorvoApplication();
}

} // namespace

int main(int argc, char* argv[])
{
    std::string why;
    if (!korvo::app::displayNamed(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    // Set first: JUCE installs its X error handlers only for a standalone application.
    juce::JUCEApplicationBase::createInstance = &createKorvoApplication;
    // The message loop exists before the device layer, which JUCE's device types use.
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    if (!korvo::app::displayReachable(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }

    korvo::JuceSettingsStore settings;
    korvo::setUserDefaults(&settings);
    korvo::JuceMainThreadQueue mainQueue;
    korvo::setMainThread(&mainQueue);
    korvo::JuceDialogs panels;
    korvo::setDialogs(&panels);

    // The audio device layer: device lists, stored choice, buffer size, gain. No audio yet.
    korvo::JuceAudioHardware hardware;
    gAudioUtil = new CAudioUtil(hardware, korvo::userDefaults());

    Startup();

    const int result = juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));

    delete gAudioUtil;
    gAudioUtil = nullptr;
    korvo::setDialogs(nullptr);
    korvo::setMainThread(nullptr);
    korvo::setUserDefaults(nullptr);
    return result;
}
