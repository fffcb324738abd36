#pragma once
// Null sentinels and the declared text types of the column domains.
//
// Model fields hold plain values and cannot be null themselves; these values
// stand for SQL NULL in them. The column readers store them for NULL columns,
// and code that writes a nullable column tests for them and writes the
// keyword null itself: the SQL literal writers do not know them.
#include <cstdint>
#include <string>
#include <string_view>

#include "QorDateTime.h"

// A text of length 1 holding only the NUL character.
inline const std::string NullString(1, '\0');
// One above the smallest 32-bit value; a nullable 64-bit key holds the same number.
inline constexpr int32_t NullInteger = -2147483647;
inline constexpr double NullDate = qor::kNullDateDays;

// The tests that the writers of nullable columns make.
inline bool IsNullString(std::string_view value)
{
    return value.size() == 1 && value[0] == '\0';
}
// A nullable text column's value, NULL read as the empty text.
inline std::string NullAsEmpty(const std::string& value)
{
    return IsNullString(value) ? std::string() : value;
}
inline constexpr bool IsNullInteger(int64_t value)
{
    return value == NullInteger;
}
inline constexpr bool IsNullDate(double value)
{
    return value == NullDate;
}
inline constexpr bool IsNullDate(qor::DateTime value)
{
    return value.days() == NullDate;
}

// Domains with a text type of their own (TSyAllYnDomain, ...).
#define QOR_DOMAIN_TYPE(type, name) using type = std::string;
#include "KYDao_DomainCatalogue.inc"
