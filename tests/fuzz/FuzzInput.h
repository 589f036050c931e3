#pragma once

// The fuzzer's bytes read as a sequence of values; past the end every value is 0.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::uint16_t Unit()
    {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }

    std::int32_t Int()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{Byte()} << (8 * i);
        return static_cast<std::int32_t>(value);
    }

    // An offset near a text of the given length most of the time, any int otherwise.
    int Offset(int length)
    {
        const std::uint8_t kind = Byte();
        if (kind < 200)
            return static_cast<int>(kind % (length + 3)) - 1;
        return Int();
    }

    std::string Bytes(std::size_t count)
    {
        std::string bytes;
        while (count-- > 0 && !AtEnd())
            bytes.push_back(static_cast<char>(Byte()));
        return bytes;
    }

    // Any UTF-16 units, lone surrogates included.
    QString Units(std::size_t count)
    {
        QString text;
        while (count-- > 0 && !AtEnd())
            text += QChar(Unit());
        return text;
    }

    // Whole characters only: each unit below the surrogates stands for itself, one in the
    // surrogate range for a character beyond the Basic Multilingual Plane.
    QString Characters(std::size_t count)
    {
        QString text;
        while (count-- > 0 && !AtEnd()) {
            const std::uint16_t unit = Unit();
            if (unit >= 0xD800 && unit < 0xE000)
                text += QString::fromUcs4(std::u32string(1, char32_t{0x10000u + (unit - 0xD800u) * 0x20u}).data(), 1);
            else
                text += QChar(unit);
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
