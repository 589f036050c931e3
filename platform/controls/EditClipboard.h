#pragma once

#include "X11SelectionRead.h"

#include <QByteArray>
#include <QClipboard>

class QMimeData;

// The text that a clipboard, the selection or a drop offers, read with one request to its
// owner for the list of formats and at most one for the text itself, in UTF-8. Empty when
// it offers no text, or when its owner did not answer in time.
QByteArray OfferedText(const QMimeData& data);
QByteArray ClipboardText(QClipboard::Mode mode);

// Reads the text of the clipboard or the selection for a paste and hands it to done, once,
// from the event loop. The tool's own clipboard, and every platform but X11, are read as
// Qt reads them, and done is called at once; an X11 owner's text is read without stopping
// the event loop (X11SelectionRead.h), with one deadline for the whole read.
void ReadClipboardText(QClipboard::Mode mode, TSelectionBytesTaken taken, QObject& receiver, TSelectionTextDone done);

// Whether the clipboard offers a text; asks its owner only for the list of formats, and on
// X11 another program's clipboard only whether it has an owner.
bool ClipboardOffersText(QClipboard::Mode mode);
