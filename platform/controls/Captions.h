#pragma once

// A caption marks its accelerator letter with "&" before it; "&&" stands for one "&".

#include <QString>

// The upper-case ASCII letter after the first single "&", or 0.
char AcceleratorOf(const QString& caption);

// Whether the caption marks a letter with a single "&".
bool HasAcceleratorMark(const QString& caption);

// The caption's text as it reads: "&&" becomes "&", any other "&" goes.
QString WithoutAcceleratorMarks(const QString& caption);

// The caption as a screen reader names the control: without its marks, trailing colons and
// blanks.
QString SpokenCaption(const QString& caption);
