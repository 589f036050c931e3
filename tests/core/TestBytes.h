#pragma once

// Conversions between ByteText and QByteArray, so that QCOMPARE can show the bytes.

#include "ByteText.h"

#include <QByteArray>

#include <cstddef>

// Builds the text from the whole literal, so that a byte 0 inside it is kept.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline ByteText ToByteText(const QByteArray& bytes)
{
    return ByteText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QByteArray ToBytes(const ByteText& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
