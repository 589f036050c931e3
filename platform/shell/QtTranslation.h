#pragma once

class QCoreApplication;

// Qt's own texts (the fields' and the memo's context menus, key names such as "Strg+Z", the
// scroll bars' menu, what a screen reader names an action) in German like the tool's own,
// whatever language the desktop's locale names. The German translation is compiled into the
// program; nothing is read from the disk.
void InstallQtGermanTranslation(QCoreApplication& application);
