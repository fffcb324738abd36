#pragma once
// Text the database cannot store: a character Windows-1252 lacks, which the
// program's 8-bit text holds as a marker (QorAnsi.h). The connection passes
// the marker's bytes unchanged, so the server would store other characters,
// or fail with "string right truncation" where the marker makes the text
// longer than its column. Every writer refuses such a text before its
// statement runs, with one message naming the field and the characters: the
// table layer for the rows it writes, and each statement built outside it.
#include <string>
#include <string_view>

namespace qor {

inline constexpr const char* kUnstorableText = "%1 holds characters the database cannot store: %2.";

// A property or column name as a clerk reads it ("CustomerName": "Customer
// Name", "Address1": "Address 1").
std::string PropertyCaption(std::string_view property);
// The refusal of the field's text; empty when the text can be stored.
std::string UnstorableTextMessage(std::string_view field, std::string_view text);
// Raises the refusal as qor::Exception when the text cannot be stored.
void CheckStorableText(std::string_view field, std::string_view text);

}  // namespace qor
