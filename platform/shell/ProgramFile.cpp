#include "ProgramFile.h"

#include "AnsiCodePage.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace {

// Whether path names the running program file itself.
bool IsRunningFile(const std::string& path)
{
    struct stat running {};
    struct stat named {};
    return stat("/proc/self/exe", &running) == 0 && stat(path.c_str(), &named) == 0
           && running.st_dev == named.st_dev && running.st_ino == named.st_ino;
}

// The kernel appends this to the link of a file that was deleted after it was opened.
std::string WithoutDeletedMark(std::string path)
{
    constexpr std::string_view kDeletedMark = " (deleted)";
    if (path.ends_with(kDeletedMark) && !IsRunningFile(path))
        path.resize(path.size() - kDeletedMark.size());
    return path;
}

} // namespace

ByteText ProgramFilePath()
{
    // Qt's own applicationFilePath gives an empty text for a name that is not UTF-8.
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return FileNameText(WithoutDeletedMark(std::string(buffer.data(), static_cast<std::size_t>(length))));
        buffer.resize(buffer.size() * 2);
    }
}

ByteText FileNameText(const std::string& bytes)
{
    // Every byte sequence that is not UTF-8 becomes U+FFFD, which the code page has not.
    return QStringToAnsi(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
