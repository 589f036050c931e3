#pragma once

#include <memory>

class TApplication;

// The application object as the tool runs with it: its title from the program file, its
// icon, its error-box rule, the id of its desktop entry, the accessible interfaces of its
// controls and the process's memory rule. The program, its tests and its
// benchmark all start with this.
std::unique_ptr<TApplication> MakeApplication(int& argc, char** argv);
