#pragma once

class TApplication;

// Gives the application object its title from the program file, its error-box rule and
// the id of its desktop entry.
void ConfigureApplication(TApplication& application);
