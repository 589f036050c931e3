#include "Startup.h"

#include "Application.h"
#include "ApplicationTitle.h"
#include "ErrorBoxText.h"

#include <QGuiApplication>

void ConfigureApplication(TApplication& application)
{
    application.SetTitle(ApplicationTitle(TApplication::ProgramFilePath()));
    application.SetErrorTextRule(ErrorBoxText);
    // The desktop entry's id: a Wayland desktop links the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KERBOLAN_APP_ID));
}
