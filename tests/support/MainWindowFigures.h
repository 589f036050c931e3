#pragma once

// The main window's controls as its layout gives them, written out on their own in
// main_window_figures.json (which the end-to-end scripts read too), so that a wrong figure
// in the window's definition cannot pass as right: pixels at 96 dpi, in the order of
// creation; the tab order counts within one parent.

#include <string>
#include <vector>

struct ControlFigures {
    std::string name;
    std::string className;
    std::string parent; // empty: the window itself
    int left;
    int top;
    int width;
    int height;
    int tabOrder; // -1: none
    bool tabStop;
};

struct MainWindowFigures {
    int clientWidth;
    int clientHeight;
    std::vector<ControlFigures> controls;
};

// Read once from the file; a missing or broken file ends the test at once.
const MainWindowFigures& LoadMainWindowFigures();

inline const int kClientWidth = LoadMainWindowFigures().clientWidth;
inline const int kClientHeight = LoadMainWindowFigures().clientHeight;
inline const std::vector<ControlFigures>& kMainWindowControls = LoadMainWindowFigures().controls;
