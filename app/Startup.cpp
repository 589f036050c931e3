#include "Startup.h"

#include "Application.h"
#include "ApplicationTitle.h"
#include "ErrorBoxText.h"

std::unique_ptr<TApplication> MakeApplication(int& argc, char** argv)
{
    auto application = std::make_unique<TApplication>(argc, argv);
    application->SetTitle(ApplicationTitle(TApplication::ProgramFilePath()));
    application->SetErrorTextRule(ErrorBoxText);
    return application;
}
