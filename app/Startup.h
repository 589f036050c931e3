#pragma once

#include <memory>

class TApplication;

// The application object as the tool runs with it: its title from the program file and
// its error-box rule. The program, its tests and its benchmark all start with this.
std::unique_ptr<TApplication> MakeApplication(int& argc, char** argv);
