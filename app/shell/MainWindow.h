// The main window: the mixer scene under the application's menu bar. Closing it runs the
// controller's shut-down, which ends the application.
#pragma once

#include "app/mixer/MainScene.h"
#include "app/mixer/MainViewVC2.h"
#include "app/shell/AppDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainWindow : public juce::DocumentWindow
{
public:
    // Loads the scene, runs the controller's viewDidLoad, shows the window, viewDidAppear.
    MainWindow(MainViewVC2& controller, AppDelegate& menus);
    ~MainWindow() override;

    // The close box: viewWillDisappear, the window goes, viewDidDisappear.
    void closeButtonPressed() override;
    bool isClosed() const { return m_closed; }

private:
    MainViewVC2& m_controller;
    MainScene m_scene;
    bool m_closed = false;
};
