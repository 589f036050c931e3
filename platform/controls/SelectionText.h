#pragma once

// Which of the formats a clipboard owner offers holds its text, and how the bytes of each
// are decoded: the rules of the X11 selections (ICCCM, and the MIME names many programs
// offer besides), apart from the protocol that fetches them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// How the bytes of a text format are encoded; Unknown for a format that is no text the tool
// can read (an image, a number, a charset it does not know).
enum class TSelectionEncoding {
    Unknown,
    Utf8,         // UTF8_STRING, text/plain;charset=utf-8
    Latin1,       // STRING: ISO Latin-1 by definition
    CompoundText, // COMPOUND_TEXT: ISO 2022, decoded by Xlib
    Plain,        // text/plain without a charset: UTF-8 where the bytes are UTF-8, else Latin-1
    Named,        // text/plain;charset=… of another charset Qt can decode
};
TSelectionEncoding EncodingOfFormat(QByteArrayView format);

// The offered formats worth asking for, the best first: UTF-8, the compound text, Latin-1,
// text/plain of a named charset, text/plain without one. Formats that are no text, and
// TEXT (whose answer may come in any of these), are left out.
std::vector<QByteArray> TextFormatsByPreference(const std::vector<QByteArray>& offered);

// What to ask an owner that does not list its formats, in order.
std::vector<QByteArray> FormatsOfOwnersWithoutList();

// The text of bytes in a format whose encoding is not CompoundText; empty for an unknown
// format. The text is not cut at a character 0: that is the field's concern.
std::optional<QString> DecodeSelectionText(QByteArrayView format, QByteArrayView bytes);
