// libFuzzer target: TextToInteger must agree with the reference reading on any bytes,
// including the exact message of a rejected text.

#include "CharacterCodes.h"
#include "Exception.h"
#include "ReferenceTextToInteger.h"

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteText text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = reference::TextToInteger(text);
    try {
        const std::int32_t value = TextToInteger(text);
        if (!expected || *expected != value)
            __builtin_trap();
    } catch (const EConvertError& e) {
        if (expected || e.Message() != reference::NotAnIntegerMessage(text))
            __builtin_trap();
    }
    // Any other exception escapes and libFuzzer reports it as a crash.
    return 0;
}
