// libFuzzer target: the error box's text of any message. An empty message stays empty; one
// whose last byte, unsigned, lies above the full stop gains one full stop; any other stays as
// it is. A text that came out of the rule comes out of it again unchanged.

#include "ErrorBoxText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteText message(reinterpret_cast<const char*>(data), size);
    const ByteText text = ErrorBoxText(message);
    const bool gains = size > 0 && data[size - 1] > 46;
    if (text != (gains ? message + "." : message))
        __builtin_trap();
    if (ErrorBoxText(text) != text)
        __builtin_trap();
    return 0;
}
