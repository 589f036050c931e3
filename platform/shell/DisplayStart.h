#pragma once

// Qt ends the process with abort() (exit code 134) and the advice to reinstall the program
// when its platform plugin cannot reach the display that DISPLAY or WAYLAND_DISPLAY names.
// While a DisplayStartGuard lives, that failure instead writes one of the lines given, followed
// by the display variables that were set and a full stop, and ends the process with exit code 1:
// waylandMissingLine where Qt was to try its Wayland platform and it is not installed,
// failureLine otherwise. Qt's own messages of the attempt are held back meanwhile and passed
// on once the display is reached.
// Make it before the application object and release it right after.
class DisplayStartGuard {
public:
    DisplayStartGuard(const char* failureLine, const char* waylandMissingLine);
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

    void Release();

private:
    bool active_ = true;
};

// Whether any of the variables that name a display to connect to (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM) is set to something.
bool DisplayIsNamed();
