#include "SelectionText.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr QByteArrayView kPlain = "text/plain";
constexpr QByteArrayView kCharset = "charset=";

// The charset a text/plain format names, without quotes; empty where it names none.
QByteArray CharsetOf(QByteArrayView format)
{
    const qsizetype semicolon = format.indexOf(';');
    if (semicolon < 0)
        return {};
    for (QByteArrayView parameter : format.sliced(semicolon + 1).toByteArray().split(';')) {
        parameter = parameter.trimmed();
        if (parameter.size() > kCharset.size()
            && parameter.first(kCharset.size()).compare(kCharset, Qt::CaseInsensitive) == 0) {
            QByteArray charset = parameter.sliced(kCharset.size()).toByteArray();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.sliced(1, charset.size() - 2);
            return charset;
        }
    }
    return {};
}

bool IsPlainText(QByteArrayView format)
{
    if (!format.startsWith(kPlain))
        return false;
    return format.size() == kPlain.size() || format[kPlain.size()] == ';';
}

int Rank(TSelectionEncoding encoding)
{
    switch (encoding) {
    case TSelectionEncoding::Utf8:
        return 0;
    case TSelectionEncoding::CompoundText:
        return 1;
    case TSelectionEncoding::Latin1:
        return 2;
    case TSelectionEncoding::Named:
        return 3;
    case TSelectionEncoding::Plain:
        return 4;
    case TSelectionEncoding::Unknown:
        break;
    }
    return 5;
}

} // namespace

TSelectionEncoding EncodingOfFormat(QByteArrayView format)
{
    if (format == "UTF8_STRING")
        return TSelectionEncoding::Utf8;
    if (format == "STRING")
        return TSelectionEncoding::Latin1;
    if (format == "COMPOUND_TEXT")
        return TSelectionEncoding::CompoundText;
    if (!IsPlainText(format))
        return TSelectionEncoding::Unknown;
    const QByteArray charset = CharsetOf(format);
    if (charset.isEmpty())
        return TSelectionEncoding::Plain;
    if (QStringConverter::encodingForName(charset.constData()) == QStringConverter::Utf8)
        return TSelectionEncoding::Utf8;
    return QStringDecoder(charset.constData()).isValid() ? TSelectionEncoding::Named : TSelectionEncoding::Unknown;
}

std::vector<QByteArray> TextFormatsByPreference(const std::vector<QByteArray>& offered)
{
    std::vector<QByteArray> formats;
    for (const QByteArray& format : offered) {
        if (EncodingOfFormat(format) != TSelectionEncoding::Unknown
            && std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    }
    std::stable_sort(formats.begin(), formats.end(), [](const QByteArray& a, const QByteArray& b) {
        return Rank(EncodingOfFormat(a)) < Rank(EncodingOfFormat(b));
    });
    return formats;
}

std::vector<QByteArray> FormatsOfOwnersWithoutList()
{
    return {QByteArrayLiteral("UTF8_STRING"), QByteArrayLiteral("COMPOUND_TEXT"), QByteArrayLiteral("STRING")};
}

std::optional<QString> DecodeSelectionText(QByteArrayView format, QByteArrayView bytes)
{
    switch (EncodingOfFormat(format)) {
    case TSelectionEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TSelectionEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case TSelectionEncoding::Plain: {
        // Older programs write text/plain in their own locale's 8-bit charset; bytes that are
        // no UTF-8 are taken as Latin-1, so a letter never turns into U+FFFD.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        return QString::fromLatin1(bytes);
    }
    case TSelectionEncoding::Named: {
        QStringDecoder decoder(CharsetOf(format).constData(), QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            return std::nullopt;
        return decoder.decode(bytes);
    }
    case TSelectionEncoding::CompoundText:
    case TSelectionEncoding::Unknown:
        break;
    }
    return std::nullopt;
}
