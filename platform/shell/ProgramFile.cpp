#include "ProgramFile.h"

#include "AnsiCodePage.h"

#include <QString>

#include <unistd.h>

#include <vector>

ByteText ProgramFilePath()
{
    // Qt's own applicationFilePath gives an empty text for a name that is not UTF-8.
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return FileNameText(std::string(buffer.data(), static_cast<std::size_t>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

ByteText FileNameText(const std::string& bytes)
{
    // Every byte sequence that is not UTF-8 becomes U+FFFD, which the code page has not.
    return QStringToAnsi(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
