#pragma once

#include "ByteText.h"

#include <exception>

// The base error class. Its message is a ByteText and is shown to the user as it stands.
class Exception : public std::exception {
public:
    explicit Exception(ByteText message) : message_(std::move(message)) {}

    const ByteText& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    ByteText message_;
};

// Raised by TextToInteger for a text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
