#pragma once

#include <QByteArray>
#include <QClipboard>

class QMimeData;

// The text that a clipboard, the selection or a drop offers, read with one request to its
// owner for the list of formats and at most one for the text itself, in UTF-8. Empty when
// it offers no text, or when its owner did not answer in time.
QByteArray OfferedText(const QMimeData& data);
QByteArray ClipboardText(QClipboard::Mode mode);

// Whether the clipboard offers a text; asks its owner only for the list of formats.
bool ClipboardOffersText(QClipboard::Mode mode);
