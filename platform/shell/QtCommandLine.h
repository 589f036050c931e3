#pragma once

#include <QString>

// What Qt is handed as its command line: the program name alone, so that no option on the
// real command line acts. Qt keeps the count and the list for its whole life, by reference;
// both live here. The caller's argc and argv stay untouched.

// Takes the program name of argv; the count of what Qt is handed (1), to be passed by reference.
int& QtArgumentCount(int argc, char** argv);
// The list Qt is handed: the program name, then a null pointer.
char** QtArgumentValues();

// Qt takes the class part of WM_CLASS and the caption of an untitled window from the
// program name; this renames it.
void RenameQtProgram(const QString& name);
