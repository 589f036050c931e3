/*
 * Trims the path from the left, then from the right, and only then changes the case.
 */
#include "ApplicationTitle.h"

#include "AnsiCodePage.h"

#include <algorithm>

ByteText ApplicationTitle(const ByteText& programFilePath)
{
    constexpr std::size_t kMaxTitleLength = 255;
    const auto slash = programFilePath.rfind('/');
    ByteText title = programFilePath.substr(slash == ByteText::npos ? 0 : slash + 1);
    // Without a full stop find returns npos, so the minimum is 255.
    title = title.substr(0, std::min(title.find('.'), kMaxTitleLength));
    // The first character keeps its case; it is never raised.
    if (title.size() > 1)
        std::transform(title.begin() + 1, title.end(), title.begin() + 1, AnsiLowerCase);
    return title;
}
