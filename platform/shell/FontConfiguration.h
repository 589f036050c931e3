#pragma once

#include <thread>

// Reading the font configuration (fontconfig's files, some 100 KB of XML) is the largest single
// step of the first text a window draws, and Qt takes it only at the first font measurement,
// after the connection to the display has been made. An EarlyFontConfiguration reads it on a
// thread of its own meanwhile: make it before the application object and Wait() before the
// first window is built, so that Qt finds the configuration read and uses that same one.
class EarlyFontConfiguration {
public:
    EarlyFontConfiguration();
    ~EarlyFontConfiguration();
    EarlyFontConfiguration(const EarlyFontConfiguration&) = delete;
    EarlyFontConfiguration& operator=(const EarlyFontConfiguration&) = delete;

    void Wait();

private:
    std::thread reader_;
};
