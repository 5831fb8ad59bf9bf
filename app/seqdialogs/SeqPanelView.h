// The frame of the sequencer's four modal dialogs: the views they show and their controllers,
// dialog windows placed at the pointer. SeqPanel builds and presents them.
#pragma once

#include "app/sequencer/SeqViewController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <memory>

class SequencerView;
class SeqPanelVC;

// A dialog's view: the hub it works on, its working fields and controls. Draws white.
class SeqPanelView : public juce::Component
{
public:
    SequencerView* getSequencerView() const { return sequencerView; }
    void setSequencerView(SequencerView* view) { sequencerView = view; }

    // Fills the controls; sent by the controller before the window shows.
    virtual void viewWillAppear() {}
    virtual void viewWillDisappear() {}

    // Closes the dialog through the controller that parentViewController finds for the view;
    // nothing without one.
    void dismissController();
    virtual void onCancel() { dismissController(); }

    void paint(juce::Graphics& g) override;

protected:
    SequencerView* sequencerView = nullptr;

    // Layout helpers: an "OK" and a "Cancel" button wired to onOK and onCancel, and placed at
    // the right of a row; captions in black; a switch under its outlet name; the next row of
    // controls taken from the top of an area.
    void addOkCancel(juce::TextButton& ok, juce::TextButton& cancel, std::function<void()> onOK);
    void placeOkCancel(juce::Rectangle<int> row);
    void addCaptions(std::initializer_list<juce::Label*> captions);
    void addSwitch(juce::ToggleButton& sw, const char* id, std::function<void()> action);
    static juce::Rectangle<int> nextRow(juce::Rectangle<int>& area);
    static constexpr int kRowHeight = 24, kGap = 6;

private:
    juce::TextButton* m_okButton = nullptr;
    juce::TextButton* m_cancelButton = nullptr;
};

// A dialog's controller: a window with the framework's own title bar, not resizable, whose
// top-left corner goes to `winTopLeft`. It owns its view. Its close button and Escape act as
// the view's Cancel.
class SeqPanelVC : public juce::DialogWindow, public SeqViewController
{
public:
    SeqPanelVC(const juce::String& title, std::unique_ptr<SeqPanelView> view);

    juce::Point<double> getWinTopLeft() const { return m_winTopLeft; }
    void setWinTopLeft(juce::Point<double> p) { m_winTopLeft = p; }

    SeqPanelView& view() const { return *m_view; }

    // Sets the title, moves the window to winTopLeft and lets the view fill its controls.
    virtual void viewWillAppear();
    virtual void viewWillDisappear() {}

    // Ends the dialog's modal run.
    void dismissController();
    bool isDismissed() const { return m_dismissed; }

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    void performClose() override { closeButtonPressed(); }

private:
    juce::String m_title;
    juce::Point<double> m_winTopLeft;
    SeqPanelView* m_view;
    bool m_dismissed = false;
};

class SeqTrackInfoVC : public SeqPanelVC
{
public:
    explicit SeqTrackInfoVC(std::unique_ptr<SeqPanelView> view);
};

// Passes viewWillDisappear on to its view once, however the dialog ends.
class SeqNoteInfoVC : public SeqPanelVC
{
public:
    explicit SeqNoteInfoVC(std::unique_ptr<SeqPanelView> view);
    ~SeqNoteInfoVC() override;
    void viewWillDisappear() override;

private:
    bool m_disappeared = false;
};

class SeqCopyMeasVC : public SeqPanelVC
{
public:
    explicit SeqCopyMeasVC(std::unique_ptr<SeqPanelView> view);
};

class SeqMetronomeSettingVC : public SeqPanelVC
{
public:
    explicit SeqMetronomeSettingVC(std::unique_ptr<SeqPanelView> view);
};
