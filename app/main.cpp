#include "Application.h"
#include "DisplayLoss.h"
#include "DisplayStart.h"
#include "FontConfiguration.h"
#include "Form1.h"
#include "InformationText.h"
#include "ProcessMemory.h"
#include "Startup.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Before the thread that reads the font configuration starts.
    SetUpMemoryForLongTexts();
    // German like every text of the tool, in ASCII letters alone, so that the line reads the
    // same in a terminal of any character set.
    if (!DisplayIsNamed()) {
        std::fputs("kerbolan: keine grafische Anzeige (DISPLAY ist nicht gesetzt); "
                   "starten Sie das Programm in einer Desktop-Sitzung.\n",
                   stderr);
        return 1;
    }
    DisplayStartGuard displayStart("kerbolan: die grafische Anzeige ist nicht erreichbar",
                                   "kerbolan: Qt fehlt die Wayland-Plattform; "
                                   "installieren Sie das Paket qt6-wayland");
    // Read while the connection to the display is made; the window's first text needs it.
    EarlyFontConfiguration fontConfiguration;
    const auto application = MakeApplication(argc, argv);
    displayStart.Release();
    EndQuietlyWhenDisplayIsLost("kerbolan: die Verbindung zur grafischen Anzeige ist verloren; "
                                "das Programm endet.");
    fontConfiguration.Wait();

    TForm1 form(InformationText());
    application->ShowMainForm(form);
    return application->Run();
}
