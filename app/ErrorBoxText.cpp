/*
 * Decides by the last byte, compared unsigned so that umlauts count as high.
 */
#include "ErrorBoxText.h"

ByteText ErrorBoxText(const ByteText& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}
