#pragma once

#include <QByteArray>

// The files compiled into the program, by their resource path (":/..."). A missing or
// unreadable one is a warning at start, and what it would have shown stays blank.

// The file's bytes, or empty data and a warning when it is missing.
QByteArray ReadResource(const char* path);

// Warns that a resource is there but could not be decoded.
void WarnUndecodableResource(const char* path);
