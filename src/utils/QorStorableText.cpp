/*
 * Splits identifiers into readable words and refuses texts holding a marked character.
 * CheckStorableText asks UnstorableTextMessage and throws its answer; an empty answer lets the
 * text through.
 */
#include "QorStorableText.h"

#include "QorAnsi.h"
#include "QorExceptions.h"

namespace qor {

std::string PropertyCaption(std::string_view property)
{
    std::string caption;
    auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < property.size(); ++i) {
        const char c = property[i];
        if (i > 0) {
            const char before = property[i - 1];
            const bool wordStarts =
                (isUpper(c) && (isLower(before) || isDigit(before))) || (isDigit(c) && !isDigit(before)) ||
                (isUpper(c) && isUpper(before) && i + 1 < property.size() && isLower(property[i + 1]));
            if (wordStarts) caption += ' ';
        }
        caption += c;
    }
    return caption;
}

std::string UnstorableTextMessage(std::string_view field, std::string_view text)
{
    if (!holdsAnsiMarker(text)) return {};
    std::string message = kUnstorableText;
    // The characters first: a field's name may hold anything.
    message.replace(message.find("%2"), 2, ansiMarkedCharacters(text));
    // The field goes in last, so a "%2" inside it is never searched for.
    message.replace(message.find("%1"), 2, field);
    return message;
}

void CheckStorableText(std::string_view field, std::string_view text)
{
    if (std::string message = UnstorableTextMessage(field, text); !message.empty()) throw Exception(std::move(message));
}

}  // namespace qor
