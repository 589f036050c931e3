#pragma once

// What a screen reader learns about the controls through Qt's accessibility bridge. None
// of it changes what the window shows or how its keys work.

#include <QAccessible>

class QObject;
class QString;
class QWidget;

// Interfaces for the controls Qt cannot describe by their base class: the edit fields, the
// memo, the buttons, the table, a message box's text, the main window as a frame, the
// picture as a graphic and the group boxes as named groupings. The one list of the classes
// with interfaces of their own.
QAccessibleInterface* AccessibleInterfaceOf(const QString& className, QObject* object);

// At start-up, once the application object stands: the interfaces above, the reports of a
// long text's edits by offsets of the whole text (EditReports.h), the German role
// names (RoleNames.h), the notice that a box holds a window's controls off (HeldOff.h), and
// the check of every call from the accessibility bus (AtSpiGuard.h).
void InstallAccessibility();

// Each edit field takes its name from the label on its row beside it: the label's caption
// without "&" and the trailing colon. A field that already has a name keeps it.
void NameFieldsAfterTheirLabels(QWidget* form);

