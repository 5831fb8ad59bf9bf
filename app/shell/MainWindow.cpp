/*
 * Shows the mixer scene, which the window holds but does not own, and drives the controller's view
 * calls around showing and closing.
 */
#include "app/shell/MainWindow.h"

MainWindow::MainWindow(MainViewVC2& controller, AppDelegate& menus)
    : juce::DocumentWindow("Korvo", juce::Colour(0xff1e2023),
                           juce::DocumentWindow::closeButton |
                               juce::DocumentWindow::minimiseButton),
      m_controller(controller), m_scene(*controller.mMainView2())
{
    setUsingNativeTitleBar(true);
    setMenuBar(&menus);
    setContentNonOwned(&m_scene, true);
    setResizable(false, false);
    m_controller.viewDidLoad();
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    m_controller.viewDidAppear();
}

MainWindow::~MainWindow()
{
    setMenuBar(nullptr);
    // m_scene is destroyed before the base destructor runs, so it is detached here first.
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    // Quit requests and the close box both come here, so the controller's calls run only once.
    if (m_closed)
        return;
    m_closed = true;
    m_controller.viewWillDisappear();
    setVisible(false);
    m_controller.viewDidDisappear();
}
