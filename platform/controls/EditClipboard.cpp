// Reading a pasted text once. Qt's own reading (QClipboard::text, QMimeData::text) asks the
// owner for up to three formats one after the other, and on X11 each request waits up to
// five seconds for an owner that does not answer; where even the list of formats could not
// be had, every request asks for it anew. A hung owner froze the window for 30 s per Ctrl+V,
// which read the clipboard twice. Here the list is asked for once and kept by Qt, and the
// text is asked for in one format: one wait at most, Qt's own, when the owner never answers,
// lists its formats and then sends nothing, or stalls in the middle of a transfer.
#include "EditClipboard.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace {

// In Qt's order of preference; both are UTF-8 by the time Qt hands them over.
const QString& Utf8Plain()
{
    static const QString format = QStringLiteral("text/plain;charset=utf-8");
    return format;
}

const QString& Plain()
{
    static const QString format = QStringLiteral("text/plain");
    return format;
}

// Whether the clipboard of the mode is an X11 selection that the tool itself does not own.
bool BelongsToAnotherX11Program(QClipboard::Mode mode)
{
    if (!ReadsX11Selections() || mode == QClipboard::FindBuffer)
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return !(mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard());
}

} // namespace

QByteArray OfferedText(const QMimeData& data)
{
    const QStringList formats = data.formats();
    for (const QString* format : {&Utf8Plain(), &Plain()}) {
        if (formats.contains(*format))
            return data.data(*format);
    }
    return {};
}

QByteArray ClipboardText(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr)
        return {};
    return OfferedText(*data);
}

void ReadClipboardText(QClipboard::Mode mode, TSelectionBytesTaken taken, QObject& receiver, TSelectionTextDone done)
{
    if (BelongsToAnotherX11Program(mode)) {
        ReadX11SelectionText(mode == QClipboard::Selection, std::move(taken), receiver, std::move(done));
        return;
    }
    const QByteArray utf8 = ClipboardText(mode);
    if (const TSelectionRefusal refused = taken(utf8.size()); refused != TSelectionRefusal::NoRefusal)
        done({.text = std::nullopt, .refused = refused});
    else
        done({.text = utf8.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(utf8))});
}

bool ClipboardOffersText(QClipboard::Mode mode)
{
    // Another program's X11 clipboard is not asked for its formats: the question waits for
    // the owner as a paste does, and a hung owner froze the context menu for five seconds.
    // Where it owns the clipboard, the paste is offered; it brings nothing if no text comes.
    if (BelongsToAnotherX11Program(mode))
        return X11SelectionHasOwner(mode == QClipboard::Selection);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr)
        return false;
    const QStringList formats = data->formats();
    return formats.contains(Utf8Plain()) || formats.contains(Plain());
}
