#pragma once

class TApplication;

// Gives the application object its title from the program file and its error-box rule.
void ConfigureApplication(TApplication& application);
