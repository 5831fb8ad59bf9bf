/*
 * Builds the sequencer window and keeps its widgets in step with the hub. A content component lays
 * out the toolbar, the scroll view and the status labels, and the window connects each widget's
 * callback to a hub method. The hub never touches widgets: it edits its control state and calls
 * onControlsChanged, and syncControls copies that state onto the widgets with notifications
 * suppressed and m_syncing set, so the combo and stepper callbacks don't echo it back. The
 * constructor's order matters: menus, hub fields, buttons, settings menus, scroll view, play
 * thread, wiring, load and finally size. Closing goes through windowShouldClose once; the
 * destructor ends the play thread before it detaches the hub's links.
 */
#include "app/sequencer/SequencerVC.h"

#include "app/controls/ControlImages.h"
#include "app/sequencer/SequencerMenu.h"
#include "platform/api/NotificationCenter.h"

namespace {

// The colour fills both the window's background and the content component.
const juce::Colour kToolbarColour(0xff3c3c3c);

// Button images by id: the image shown while on, then while off.
const char* const kButtonImages[9][2] = {
    {"Arrow_W32", "Arrow32"}, {"Pencil_W32", "Pencil32"}, {"Eraser_W32", "Eraser32"},
    {"Line_W32", "Line32"},   {"Play_G32", "Play32"},     {"Stop_W32", "Stop32"},
    {"Rec_R32", "Rec32"},     {"GoTop_W32", "GoTop32"},   {"GoEnd_W32", "GoEnd32"}};
// Component IDs in button-id order, the same order as kButtonImages and SeqControlState::button,
// so index 4 is always the play button.
const char* const kButtonOutlets[9] = {"mBtnArrow", "mBtnPencil", "mBtnEraser",
                                       "mBtnLine",  "mBtnPlay",   "mBtnStop",
                                       "mBtnRec",   "mBtnGoTop",  "mBtnGoEnd"};

// A missing image gives the default cursor rather than an invalid one.
juce::MouseCursor cursorFromImage(const char* name, int hotX, int hotY)
{
    const juce::Image image = korvo::controls::imageNamed(name);
    return image.isValid() ? juce::MouseCursor(image, hotX, hotY) : juce::MouseCursor();
}

// The hub's strings are taken as UTF-8 bytes.
juce::String fromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// The switch's title drawn in that colour.
void setButtonFontColor(juce::ToggleButton& button, juce::Colour colour)
{
    button.setColour(juce::ToggleButton::textColourId, colour);
    button.setColour(juce::ToggleButton::tickColourId, colour);
}

} // namespace

// --- Content -------------------------------------------------------------------------------

SequencerContent::SequencerContent(SequencerView& hub) : m_hub(hub)
{
    // Focus lets keyPressed get keys whenever no text field holds them.
    setWantsKeyboardFocus(true);
    mMenuButton.setText("Sequencer", juce::dontSendNotification);
    mMenuButton.setColour(juce::Label::textColourId, juce::Colours::white);
    mMenuButton.setComponentID("mMenuButton");
    addAndMakeVisible(mMenuButton);
    for (int id = 0; id < 9; ++id) {
        mButtons[static_cast<std::size_t>(id)].setComponentID(kButtonOutlets[id]);
        addAndMakeVisible(mButtons[static_cast<std::size_t>(id)]);
    }
    mRepeatSw.setComponentID("mRepeatSw");
    mQuantizeSw.setComponentID("mQuantizeSw");
    mQuantizeCombo.setComponentID("mQuantizeCombo");
    mTimeSigText.setComponentID("mTimeSigText");
    mTempoText.setComponentID("mTempoText");
    mTempoStepper.setComponentID("mTempoStepper");
    // The range matches the clamp in the hub's onTempoStepper, in steps of 1.
    mTempoStepper.setRange(SequencerView::kMinStepperTempo, SequencerView::kMaxStepperTempo, 1);
    mZoomOut.setComponentID("mZoomOut");
    mZoomIn.setComponentID("mZoomIn");
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &mRepeatSw, &mQuantizeSw, &mQuantizeCombo, &mTimeSigText, &mTempoText, &mTempoStepper,
             &mZoomIn, &mZoomOut})
        addAndMakeVisible(c);
    for (int i = 0; i < 3; ++i) {
        juce::Label& label = mStatusLabels[static_cast<std::size_t>(i)];
        // The IDs are one-based: "mStatusLabel1" to "mStatusLabel3".
        label.setComponentID("mStatusLabel" + juce::String(i + 1));
        label.setColour(juce::Label::textColourId, juce::Colours::white);
        label.setFont(juce::Font(12.0f));
        label.setBorderSize(juce::BorderSize<int>(0, 4, 0, 4));
        addAndMakeVisible(label);
    }
    mScrollView.setComponentID("mScrollView");
    addAndMakeVisible(mScrollView);
    // A click anywhere but in a text field gives the keys back to the view.
    addMouseListener(this, true);
}

void SequencerContent::paint(juce::Graphics& g)
{
    g.fillAll(kToolbarColour);
}

void SequencerContent::resized()
{
    // A 40-pixel toolbar strip on top and a 16-pixel status row at the bottom; the scroll view
    // takes what is left.
    auto area = getLocalBounds();
    area.removeFromTop(kToolbarHeight);
    const auto status = area.removeFromBottom(kStatusHeight);
    mScrollView.setBounds(area);

    int x = 4;
    // Controls go left to right with 4-pixel gaps, centred vertically in the toolbar: a 24-pixel
    // control sits at y = (40 - 24) / 2 = 8.
    auto place = [&x](juce::Component& c, int w, int h) {
        c.setBounds(x, (kToolbarHeight - h) / 2, w, h);
        x += w + 4;
    };
    place(mMenuButton, 80, 24);
    for (int id = 0; id < 9; ++id) {
        // An extra 8-pixel gap separates the tool buttons (ids 0 to 3) from the transport buttons
        // (4 to 8).
        if (id == 4)
            x += 8;
        place(mButtons[static_cast<std::size_t>(id)], 32, 32);
    }
    x += 8;
    place(mRepeatSw, 72, 24);
    place(mQuantizeSw, 84, 24);
    place(mQuantizeCombo, 72, 24);
    x += 8;
    place(mTimeSigText, 48, 24);
    place(mTempoText, 48, 24);
    place(mTempoStepper, 48, 24);
    x += 8;
    place(mZoomIn, 24, 24);
    place(mZoomOut, 24, 24);

    // The status row is split into three; the last label takes the remainder, so a width of 1000
    // gives 333, 333 and 334.
    const int w = status.getWidth() / 3;
    for (int i = 0; i < 3; ++i)
        mStatusLabels[static_cast<std::size_t>(i)].setBounds(status.getX() + i * w, status.getY(),
                                                             i == 2 ? status.getWidth() - 2 * w : w,
                                                             status.getHeight());
}

bool SequencerContent::keyPressed(const juce::KeyPress& key)
{
    const bool command = key.getModifiers().isCommandDown();
    // With the command key the key code names the letter; otherwise the typed character.
    const int code = command ? key.getKeyCode() : static_cast<int>(key.getTextCharacter());
    // Only printable ASCII 33 to 126 reaches the hub. Space, control keys and other characters
    // return false, so other handlers can still take them.
    if (code <= ' ' || code >= 127)
        return false;
    m_hub.keyDown(std::string(1, static_cast<char>(code)), command);
    return true;
}

void SequencerContent::mouseDown(const juce::MouseEvent& e)
{
    // This listener sees clicks in every child. Clicks in a text editor, or inside one, are
    // skipped so that typing isn't cut off; grabbing focus also needs the component to be showing.
    if (dynamic_cast<juce::TextEditor*>(e.eventComponent) == nullptr &&
        e.eventComponent->findParentComponentOfClass<juce::TextEditor>() == nullptr && isShowing())
        grabKeyboardFocus();
}

// --- Window --------------------------------------------------------------------------------

SequencerVC::SequencerVC(SequencerMenu& menu, bool onDesktop)
    : juce::DocumentWindow("Korvo Drum Editor", kToolbarColour,
                           juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton,
                           false),
      m_menu(menu), mView(std::make_unique<SequencerView>())
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(kTitleBarHeight);
    m_content = std::make_unique<SequencerContent>(*mView);
    // The window doesn't own the content: m_content does, and the destructor clears the content
    // component before that member is destroyed.
    setContentNonOwned(m_content.get(), false);
    // The maximum height is set later, in syncControls, from the row height.
    m_constrainer.setMinimumSize(480, 200);
    setConstrainer(&m_constrainer);
    setResizable(true, true); // the corner resizer
    mView->setViewController(this);

    // Cursors (the note grid reports the pointer entering and leaving it).
    mArrowCursor = juce::MouseCursor::NormalCursor;
    mPencilCursor = cursorFromImage("Pencil.png", 0, 15);
    mEraserCursor = cursorFromImage("Eraser.png", 8, 6);
    // Menus: the file and edit menus first.
    m_menu.mOpenPanelEnabled = false;
    m_menu.mFileEnabled = m_menu.mEditEnabled = true;
    // The file and edit menus are set up before the hub's initParam; the settings and instrument
    // menus come after it.
    for (SeqMenu* m : std::initializer_list<SeqMenu*>{&m_menu.mFileMenu, &m_menu.mEditMenu}) {
        m->setTopView(mView.get());
        m->initParam();
    }

    // onControlsChanged isn't set yet, so controlsChanged here does nothing; the widgets first get
    // this state at the end of load.
    mView->initParam();
    for (int id = 0; id < 9; ++id) {
        SeqBitmapButton& button = m_content->mButtons[static_cast<std::size_t>(id)];
        button.setImageON(kButtonImages[id][0], kButtonImages[id][1]);
        // Each button reports to changeValue with the id it stores.
        button.setDelegate(this);
        button.setId(id);
    }
    setButtonFontColor(m_content->mRepeatSw, juce::Colours::white);
    setButtonFontColor(m_content->mQuantizeSw, juce::Colours::white);

    // The settings menu's checks read the settings loaded just now.
    m_menu.mSettingsEnabled = m_menu.mInstrumentsEnabled = true;
    for (SeqMenu* m :
         std::initializer_list<SeqMenu*>{&m_menu.mSettingsMenu, &m_menu.mInstrumentsMenu}) {
        m->setTopView(mView.get());
        m->initParam();
    }
    m_menu.mClosePanelEnabled = true;
    // The scroll view is linked to the hub before seqTimer starts the play thread, as the hub
    // needs its seams set before that.
    SeqScrollView& scroll = m_content->mScrollView;
    scroll.initParam();
    scroll.setTopView(mView.get());
    mView->setScrollView(&scroll);
    mView->seqTimer();

    wireActions();
    // From here on, every controlsChanged reaches syncControls; load's closing controlsChanged
    // pushes the whole state at once.
    mView->onControlsChanged = [this] { syncControls(); };
    mView->load();

    // The first height is the tallest frame, 16 rows: with 30-pixel rows, 30 * 16 + 117 = 597.
    setSize(kInitialWidth, mView->maxFrameHeight());
    if (onDesktop) {
        centreWithSize(getWidth(), getHeight());
        addToDesktop();
    }
    setVisible(true);
    viewWillAppear();
    if (onDesktop) {
        toFront(true);
        m_content->grabKeyboardFocus();
    }
}

SequencerVC::~SequencerVC()
{
    // A window closed through windowShouldClose has already posted "ShowSeq" with no object.
    if (!m_closed) // the main window forgets the sequencer
        korvo::NotificationCenter::defaultCenter().postNotification("ShowSeq", nullptr);
    // The play thread ends before the callback and links are cleared, so nothing from the hub
    // reaches a half-destroyed window.
    mView->stopPlayThread();
    mView->onControlsChanged = nullptr;
    mView->setScrollView(nullptr);
    mView->setViewController(nullptr);
    clearContentComponent();
}

void SequencerVC::viewWillAppear()
{
    mView->SetTitle(mView->set1.getSeqFilePath());
    // The height is reported before resizeFrameRect, so a window taller than 16 rows is lowered at
    // once.
    mView->setFrameHeight(getHeight());
    mView->resizeFrameRect();
    korvo::NotificationCenter::defaultCenter().postNotification(
        "ShowSeq", static_cast<SequencerVCLink*>(this));
}

void SequencerVC::wireActions()
{
    SequencerContent& c = *m_content;
    SequencerView& hub = *mView;
    // The menu is built anew each time the button opens it.
    c.mMenuButton.mMenu = [this] { return m_menu.build(); };
    c.mRepeatSw.onClick = [&c, &hub] { hub.onRepeatSw(c.mRepeatSw.getToggleState() ? 1 : 0); };
    c.mQuantizeSw.onClick = [&c, &hub] {
        hub.onQuantizeSw(c.mQuantizeSw.getToggleState() ? 1 : 0);
    };
    c.mQuantizeCombo.onChange = [this, &c, &hub] {
        // The guard drops changes made while syncControls is writing the widgets.
        if (!m_syncing)
            hub.onQuantizeCombo(c.mQuantizeCombo.getSelectedItemIndex());
    };
    // The hub checks the committed text and may put the stored value back into the field.
    c.mTimeSigText.onCommit = [&c, &hub] {
        hub.onTimgSigText(c.mTimeSigText.getText().toStdString());
    };
    c.mTempoText.onCommit = [&c, &hub] { hub.onTempoText(c.mTempoText.getText().toStdString()); };
    c.mTempoStepper.onValueChange = [this, &c, &hub] {
        if (!m_syncing)
            hub.onTempoStepper(static_cast<int>(c.mTempoStepper.getValue()));
    };
    c.mZoomOut.onClick = [&hub] { hub.onZoomOut(); };
    c.mZoomIn.onClick = [&hub] { hub.onZoomIn(); };
}

void SequencerVC::changeValue(SeqBitmapButton* sender)
{
    mView->changeValue(sender->getId());
}

void SequencerVC::syncControls()
{
    // setSize below triggers resized and the hub may notify again; m_syncing stops a nested pass,
    // and a null content means the window is being torn down.
    if (m_syncing || m_content == nullptr)
        return;
    m_syncing = true;
    SequencerContent& content = *m_content;
    const SeqControlState& c = mView->controls();
    const int values[9] = {c.mBtnArrow, c.mBtnPencil, c.mBtnEraser, c.mBtnLine, c.mBtnPlay,
                           c.mBtnStop,  c.mBtnRec,    c.mBtnGoTop,  c.mBtnGoEnd};
    for (int id = 0; id < 9; ++id) {
        SeqBitmapButton& button = content.mButtons[static_cast<std::size_t>(id)];
        // Only changed buttons are set, so unchanged images aren't redrawn.
        if (button.getValue() != values[id])
            button.setValue(values[id]);
    }
    content.mRepeatSw.setToggleState(c.mRepeatSw != 0, juce::dontSendNotification);
    content.mQuantizeSw.setToggleState(c.mQuantizeSw != 0, juce::dontSendNotification);
    // The list is rebuilt only when its item count differs. Item IDs start at 1 because a JUCE
    // ComboBox treats 0 as no item.
    if (content.mQuantizeCombo.getNumItems() != static_cast<int>(c.mQuantizeComboItems.size())) {
        content.mQuantizeCombo.clear(juce::dontSendNotification);
        int itemId = 1;
        for (const std::string& item : c.mQuantizeComboItems)
            content.mQuantizeCombo.addItem(fromUtf8(item), itemId++);
    }
    content.mQuantizeCombo.setSelectedItemIndex(c.mQuantizeComboSelection,
                                                juce::dontSendNotification);
    // Fields are written only when their text differs from the state.
    if (content.mTimeSigText.getText() != fromUtf8(c.mTimeSigText))
        content.mTimeSigText.setCommittedText(fromUtf8(c.mTimeSigText));
    if (content.mTempoText.getText() != fromUtf8(c.mTempoText))
        content.mTempoText.setCommittedText(fromUtf8(c.mTempoText));
    content.mTempoStepper.setValue(c.mTempoStepper, juce::dontSendNotification);
    const std::string* status[3] = {&c.mStatusLabel1, &c.mStatusLabel2, &c.mStatusLabel3};
    for (int i = 0; i < 3; ++i)
        content.mStatusLabels[static_cast<std::size_t>(i)].setText(fromUtf8(*status[i]),
                                                                   juce::dontSendNotification);
    // An empty title leaves the window's name as it is.
    if (!c.mTitle.empty())
        setName(fromUtf8(c.mTitle));
    content.mScrollView.pictureBoxRightSeqScore.setMouseCursor(
        c.mCursor == SeqCursor::pencil   ? mPencilCursor
        : c.mCursor == SeqCursor::eraser ? mEraserCursor
                                         : mArrowCursor);
    // Item 1 of the edit menu is undo; a menu with fewer items is left alone.
    if (m_menu.mEditMenu.numberOfItems() > 1)
        m_menu.mEditMenu.itemAtIndex(1).enabled = c.mUndoItemEnabled;

    m_constrainer.setMaximumHeight(mView->maxFrameHeight());
    if (c.mDocumentWidth > 0 && c.mDocumentHeight > 0)
        content.mScrollView.setDocumentSize(c.mDocumentWidth, c.mDocumentHeight);
    // A frame height of 0 means the window hasn't reported one yet.
    if (c.mFrameHeight > 0 && c.mFrameHeight != getHeight())
        setSize(getWidth(), c.mFrameHeight);
    m_syncing = false;
}

void SequencerVC::resized()
{
    juce::DocumentWindow::resized();
    // The hub learns the new height after every resize, so resizeFrameRect works from the current
    // frame.
    if (mView != nullptr)
        mView->setFrameHeight(getHeight());
}

void SequencerVC::closeButtonPressed()
{
    windowShouldClose();
}

void SequencerVC::performClose()
{
    windowShouldClose();
}

void SequencerVC::windowShouldClose()
{
    // m_closed makes this run once and stops the destructor from posting "ShowSeq" a second time.
    if (m_closed)
        return;
    m_closed = true;
    korvo::NotificationCenter::defaultCenter().postNotification("ShowSeq", nullptr);
    // The settings are saved and the play thread disarmed, the transport stops, then the window
    // hides; the menu is told last. The window isn't deleted here.
    mView->doQuit();
    mView->DoStop();
    setVisible(false);
    m_menu.windowClosed(this);
}

void SequencerVC::stopPlayThread()
{
    mView->stopPlayThread();
}
