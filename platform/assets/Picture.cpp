/*
 * Scales decoded pictures and stores or finds such results as raw pixels behind a short header.
 * EncodePreparedPicture writes the layout that PreparedPicture reads back, so the two must change
 * together. The reader checks everything the header claims against the requested size and the
 * resource's length before it hands out an image.
 */
#include "Picture.h"

#include <QResource>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kMagic = 0x4349504B; // "KPIC" in the file's byte order
constexpr std::size_t kHeaderWords = 4;
constexpr std::size_t kHeaderBytes = kHeaderWords * sizeof(std::uint32_t);

} // namespace

QImage StretchPicture(const QImage& decoded, QSize size)
{
    return decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString PreparedPicturePath(const QString& jpegPath, QSize size)
{
    return QStringLiteral("%1@%2x%3").arg(jpegPath).arg(size.width()).arg(size.height());
}

QByteArray EncodePreparedPicture(const QImage& image)
{
    // The words are written in the machine's own byte order and read back the same way, without
    // conversion.
    const std::array<std::uint32_t, kHeaderWords> header = {
        kMagic, static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()),
        static_cast<std::uint32_t>(image.format())};
    QByteArray data(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
    // The bytes include any padding at the ends of rows, which the size check in PreparedPicture
    // counts as well.
    data.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return data;
}

QImage PreparedPicture(const QString& jpegPath, QSize size)
{
    const QResource resource(PreparedPicturePath(jpegPath, size));
    // Only bytes stored as they are can be shown in place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || static_cast<std::size_t>(resource.size()) < kHeaderBytes)
        return {};
    std::array<std::uint32_t, kHeaderWords> header{};
    // Copied out because the resource's bytes need not be aligned for 32-bit access.
    std::memcpy(header.data(), resource.data(), kHeaderBytes);
    const auto format = static_cast<QImage::Format>(header[3]);
    if (header[0] != kMagic || header[1] != static_cast<std::uint32_t>(size.width())
        || header[2] != static_cast<std::uint32_t>(size.height()) || format <= QImage::Format_Invalid
        || format >= QImage::NImageFormats)
        return {};
    // The image only reads the compiled-in bytes; they live as long as the program.
    const QImage image(resource.data() + kHeaderBytes, size.width(), size.height(), format);
    // The length must match exactly: 10 by 10 pixels of 32 bits need 16 + 400 = 416 bytes. A
    // shorter resource would let the image read past its end.
    if (static_cast<qint64>(kHeaderBytes) + image.sizeInBytes() != resource.size())
        return {};
    return image;
}
