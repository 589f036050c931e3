#include "Startup.h"

#include "Application.h"
#include "ApplicationTitle.h"
#include "ErrorBoxText.h"

void ConfigureApplication(TApplication& application)
{
    application.SetTitle(ApplicationTitle(TApplication::ProgramFilePath()));
    application.SetErrorTextRule(ErrorBoxText);
}
