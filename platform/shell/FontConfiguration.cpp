#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

EarlyFontConfiguration::EarlyFontConfiguration()
{
    try {
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself when it first needs it.
    }
}

EarlyFontConfiguration::~EarlyFontConfiguration()
{
    Wait();
}

void EarlyFontConfiguration::Wait()
{
    if (reader_.joinable())
        reader_.join();
}
