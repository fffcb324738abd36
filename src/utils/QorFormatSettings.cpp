/*
 * Readers and writers share one function-local static, created with the defaults on first use.
 */
#include "QorFormatSettings.h"

namespace qor {

namespace {
FormatSettings& current()
{
    static FormatSettings settings;
    return settings;
}
}  // namespace

const FormatSettings& formatSettings()
{
    return current();
}

void setFormatSettings(const FormatSettings& settings)
{
    current() = settings;
}

// The initializer list saves the old settings before the body replaces them.
ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings) : saved_(current())
{
    current() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings()
{
    current() = saved_;
}

}  // namespace qor
