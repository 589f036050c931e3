#include "Application.h"
#include "DisplayStart.h"
#include "FontConfiguration.h"
#include "Form1.h"
#include "InformationText.h"
#include "Startup.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (!DisplayIsNamed()) {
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
    application->ShowMainForm(form);
    return application->Run();
}
