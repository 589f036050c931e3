#include "Application.h"
#include "DisplayStart.h"
#include "FontConfiguration.h"
#include "Form1.h"
#include "InformationText.h"
#include "Startup.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool HasDisplay()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fputs("kerbolan: no graphical display found (DISPLAY is not set); "
                   "start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    DisplayStartGuard displayStart("kerbolan: the graphical display cannot be reached");
    // Read while the connection to the display is made; the window's first text needs it.
    EarlyFontConfiguration fontConfiguration;
    const auto application = MakeApplication(argc, argv);
    displayStart.Release();
    fontConfiguration.Wait();

    TForm1 form(InformationText());
    form.Show();
    return application->Run();
}
