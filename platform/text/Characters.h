#pragma once

// Characters in Qt's UTF-16 text, counted as the user sees them: a character outside the
// Basic Multilingual Plane is one character of two units, and is never split.

#include <QString>
#include <QStringView>

// How many characters the text holds.
qsizetype CodePoints(QStringView text);

// How many UTF-16 units the first count characters of the text take.
qsizetype UnitsOfFirstCharacters(QStringView text, qsizetype count);

// The text up to its first character 0, as a text written into a field ends there.
QString UpToFirstNul(QString text);
