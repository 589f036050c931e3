#include "Startup.h"

#include "Accessibility.h"
#include "Application.h"
#include "ApplicationTitle.h"
#include "ErrorBoxText.h"
#include "ProcessMemory.h"
#include "ProgramFile.h"

#include <QGuiApplication>

std::unique_ptr<TApplication> MakeApplication(int& argc, char** argv)
{
    SetUpMemoryForLongTexts();
    auto application = std::make_unique<TApplication>(argc, argv);
    InstallAccessibility();
    application->SetTitle(ApplicationTitle(ProgramFilePath()));
    application->SetIcon(":/MAINICON.bmp");
    application->SetErrorTextRule(ErrorBoxText);
    // The desktop entry's id: a Wayland desktop links the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KERBOLAN_APP_ID));
    return application;
}
