// libFuzzer target: the application title of any file name's bytes. It is the name after
// the last "/" up to its first full stop, at most 255 characters, its first character as
// it was and every other one in lower case. The file name's ASCII survives its reading as
// UTF-8 unchanged and in order, so "/" and "." stand where they stood.

#include "AnsiCodePage.h"
#include "ApplicationTitle.h"
#include "ProgramFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string PlainAscii(const std::string& text)
{
    std::string ascii;
    std::copy_if(text.begin(), text.end(), std::back_inserter(ascii),
                 [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '?'; });
    return ascii;
}

void CheckTitle(const ByteText& path)
{
    const ByteText title = ApplicationTitle(path);
    const auto slash = path.rfind('/');
    const ByteText name = slash == ByteText::npos ? path : path.substr(slash + 1);
    const std::size_t length = std::min({name.find('.'), name.size(), std::size_t{255}});
    if (title.size() != length || title.find('/') != ByteText::npos || title.find('.') != ByteText::npos)
        __builtin_trap();
    if (!title.empty() && title[0] != name[0])
        __builtin_trap();
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] != AnsiLowerCase(name[i]) || AnsiLowerCase(title[i]) != title[i])
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ByteText path = FileNameText(bytes);
    if (path.size() > bytes.size() || PlainAscii(path) != PlainAscii(bytes))
        __builtin_trap();
    CheckTitle(path);
    // The rule holds for any text, not only for one read from a file name.
    CheckTitle(bytes);
    return 0;
}
