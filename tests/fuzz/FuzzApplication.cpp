// The application object that the targets on widgets and fonts need, made once before the
// first input, on the offscreen platform.

#include <QApplication>

#include <cstdlib>

// Fontconfig's font list, read when Qt first looks for a font, is held where the leak
// checker cannot see it; it is not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept for the whole run: libFuzzer ends the process from inside its loop.
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}
