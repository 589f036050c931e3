#pragma once

#include <QStringView>

// Where Ctrl+Right and Ctrl+Left move the cursor in a one-line field, by the rules of Qt's
// field (QTextLayout's word moves): over a run of separators or one of word characters and
// the white space after it; going back, over the white space before the cursor and the run
// before that. For a text Qt's field does not lay out whole: the cost is the run's length.
int NextWordStop(QStringView text, int at);
int PreviousWordStop(QStringView text, int at);
