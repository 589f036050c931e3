#include "Events.h"

namespace {

TErrorSink& ErrorSink()
{
    static TErrorSink sink;
    return sink;
}

} // namespace

void SetErrorSink(TErrorSink sink)
{
    ErrorSink() = std::move(sink);
}

void HandOverError(std::exception_ptr error) noexcept
{
    try {
        if (ErrorSink())
            ErrorSink()(error);
    } catch (...) {
        // Showing the error failed too; the event loop still goes on.
    }
}
