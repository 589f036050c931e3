#include "Startup.h"

#include "Application.h"
#include "ApplicationTitle.h"
#include "ErrorBoxText.h"

#include <QGuiApplication>

std::unique_ptr<TApplication> MakeApplication(int& argc, char** argv)
{
    auto application = std::make_unique<TApplication>(argc, argv);
    application->SetTitle(ApplicationTitle(TApplication::ProgramFilePath()));
    application->SetIcon(":/MAINICON.bmp");
    application->SetErrorTextRule(ErrorBoxText);
    // The desktop entry's id: a Wayland desktop links the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KERBOLAN_APP_ID));
    return application;
}
