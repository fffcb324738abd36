/*
 * Answers questions about colour depth and look through two replaceable process-wide functions,
 * with a default answer where none is set.
 */
#include "QorScreenLook.h"

#include <utility>

#include "QorDesktop.h"

namespace {

std::function<int()>& colorDepthProvider()
{
    // Built on first use, so static objects elsewhere can set or ask for it during start-up in any
    // order.
    static std::function<int()> provider;
    return provider;
}

std::function<bool()>& xpClassLookProvider()
{
    static std::function<bool()> provider;
    return provider;
}

}  // namespace

int ControlsColorDepth()
{
    return colorDepthProvider() ? colorDepthProvider()() : ScreenColorDepth();
}

void SetColorDepthProvider(std::function<int()> provider)
{
    colorDepthProvider() = std::move(provider);
}

bool IsXPClassLook()
{
    return xpClassLookProvider() ? xpClassLookProvider()() : true;
}

void SetXPClassLookProvider(std::function<bool()> provider)
{
    xpClassLookProvider() = std::move(provider);
}

bool IsLowColorDisplay()
{
    const int depth = ControlsColorDepth();
    return depth > 0 && depth <= 8;
}
