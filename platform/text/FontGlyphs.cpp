#include "FontGlyphs.h"

#include "AnsiCodePage.h"

#include <optional>

namespace {

class TableReader {
public:
    explicit TableReader(const QByteArray& table) : table_(table) {}

    bool Has(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset <= table_.size() - length;
    }
    quint32 U16(qsizetype offset) const
    {
        if (!Has(offset, 2))
            return 0;
        return (Byte(offset) << 8) | Byte(offset + 1);
    }
    quint32 U32(qsizetype offset) const { return (U16(offset) << 16) | U16(offset + 2); }

private:
    quint32 Byte(qsizetype offset) const { return static_cast<unsigned char>(table_[offset]); }
    const QByteArray& table_;
};

// Segment mapping to delta values (format 4), the usual map of the Basic Multilingual Plane.
// The subtable holds the segment count times two at byte 6, then four arrays of one 16-bit
// entry a segment: the last codes of the segments from byte 14, a pad of 2 bytes, their
// first codes, their deltas and their range offsets. `segment` below is a byte offset into
// each array, so it steps by 2.
quint32 GlyphInFormat4(const TableReader& cmap, qsizetype sub, char32_t code)
{
    const qsizetype segments2 = cmap.U16(sub + 6);
    const qsizetype ends = sub + 14;
    const qsizetype starts = ends + segments2 + 2;
    const qsizetype deltas = starts + segments2;
    const qsizetype rangeOffsets = deltas + segments2;
    for (qsizetype segment = 0; segment < segments2; segment += 2) {
        // Segments are sorted by their last code, which belongs to the segment: the first
        // one that ends at or after the code holds it, unless it starts after the code.
        if (cmap.U16(ends + segment) < code)
            continue;
        const quint32 start = cmap.U16(starts + segment);
        if (start > code)
            return 0;
        const quint32 delta = cmap.U16(deltas + segment);
        const quint32 rangeOffset = cmap.U16(rangeOffsets + segment);
        // Without a range offset the glyph is the code plus the delta, modulo 65536. With
        // one, the offset counts bytes from this segment's own range-offset entry to the
        // glyph of the segment's first code in the glyph array that follows the four arrays.
        if (rangeOffset == 0)
            return (code + delta) & 0xFFFF;
        const quint32 glyph = cmap.U16(rangeOffsets + segment + rangeOffset + 2 * (code - start));
        return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
}

// Segmented coverage (format 12), the map of the whole Unicode range.
quint32 GlyphInFormat12(const TableReader& cmap, qsizetype sub, char32_t code)
{
    const quint32 groups = cmap.U32(sub + 12);
    for (quint32 group = 0; group < groups; ++group) {
        const qsizetype at = sub + 16 + static_cast<qsizetype>(group) * 12;
        if (!cmap.Has(at, 12))
            return 0;
        const quint32 start = cmap.U32(at);
        const quint32 end = cmap.U32(at + 4);
        if (code >= start && code <= end)
            return cmap.U32(at + 8) + (code - start);
    }
    return 0;
}

// The Unicode subtable of the character map: its offset and format.
std::optional<std::pair<qsizetype, quint32>> UnicodeSubtable(const TableReader& cmap)
{
    const quint32 count = cmap.U16(2);
    std::optional<std::pair<qsizetype, quint32>> found;
    for (quint32 record = 0; record < count; ++record) {
        const qsizetype at = 4 + static_cast<qsizetype>(record) * 8;
        if (!cmap.Has(at, 8))
            break;
        const quint32 platform = cmap.U16(at);
        const quint32 encoding = cmap.U16(at + 2);
        const auto sub = static_cast<qsizetype>(cmap.U32(at + 4));
        const quint32 format = cmap.U16(sub);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || !cmap.Has(sub, 16) || (format != 4 && format != 12))
            continue;
        // The full-range map wins over the BMP one.
        if (!found || format == 12)
            found = std::make_pair(sub, format);
    }
    return found;
}

} // namespace

TAnsiGlyphs AnsiGlyphsOf(const QRawFont& font)
{
    TAnsiGlyphs glyphs{};
    QString characters;
    for (int byte = 0; byte < 256; ++byte)
        characters += AnsiToQString(ByteText(1, static_cast<char>(byte)));

    const QByteArray table = font.fontTable("cmap");
    const TableReader cmap(table);
    const auto subtable = UnicodeSubtable(cmap);
    if (!subtable) {
        const QList<quint32> fromQt = font.glyphIndexesForString(characters);
        for (int byte = 0; byte < 256 && byte < fromQt.size(); ++byte)
            glyphs[static_cast<std::size_t>(byte)] = fromQt[byte];
        return glyphs;
    }
    const auto [sub, format] = *subtable;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t code = characters[byte].unicode();
        glyphs[static_cast<std::size_t>(byte)] =
            format == 12 ? GlyphInFormat12(cmap, sub, code) : GlyphInFormat4(cmap, sub, code);
    }
    return glyphs;
}
