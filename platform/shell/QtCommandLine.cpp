/*
 * Keeps the argument count, name and pointer list in one function-local static, so references to
 * them stay valid while the program runs. The name entry is null until QtArgumentCount has run.
 */
#include "QtCommandLine.h"

#include <string>

namespace {

struct QtCommandLine {
    int count = 1;
    std::string name;
    char* values[2] = {nullptr, nullptr};
};

QtCommandLine& TheCommandLine()
{
    static QtCommandLine commandLine;
    return commandLine;
}

} // namespace

int& QtArgumentCount(int argc, char** argv)
{
    QtCommandLine& commandLine = TheCommandLine();
    commandLine.name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    commandLine.values[0] = commandLine.name.data();
    commandLine.count = 1;
    return commandLine.count;
}

char** QtArgumentValues()
{
    return TheCommandLine().values;
}

void RenameQtProgram(const QString& name)
{
    QtCommandLine& commandLine = TheCommandLine();
    commandLine.name = name.toStdString();
    // Assigning the name may move its buffer, so the pointer is taken anew.
    commandLine.values[0] = commandLine.name.data();
}
