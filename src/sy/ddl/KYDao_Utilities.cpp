/*
 * Reads nullable columns and takes ORDER BY lists apart to clean, itemise or compare them. The
 * three column readers fetch a field once, test it for SQL null and only then convert it. The list
 * functions cut their text through commaItems, then work on the items; no state is kept between
 * calls.
 */
#include "KYDao_Utilities.h"

#include <vector>

#include "FbStatement.h"
#include "QorStrUtils.h"
#include "StringList.h"

std::string ColumnTextOrNull(fb::Statement& query, std::string_view columnName)
{
    const fb::Field field = query.field(columnName);
    // A stored value equal to the sentinel cannot be told from null by the caller.
    return field.isNull() ? NullString : field.asString();
}

int32_t ColumnIntegerOrNull(fb::Statement& query, std::string_view columnName)
{
    const fb::Field field = query.field(columnName);
    return field.isNull() ? NullInteger : field.asInt32();
}

double ColumnDateTimeOrNull(fb::Statement& query, std::string_view columnName)
{
    const fb::Field field = query.field(columnName);
    return field.isNull() ? NullDate : field.asDateTime().days();
}

namespace {

bool isBlankOrControl(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> commaItems(std::string_view text)
{
    qor::StringList list;
    SplitList(text, ",", list);
    return list.lines();
}

}  // namespace

std::string CleanOrderBy(std::string_view orderBy)
{
    std::vector<std::string> items = commaItems(orderBy);
    for (std::string& item : items) {
        // lowerAscii returns a temporary that trimmed only views, so the copy has to be made
        // within this same expression.
        item = std::string(trimmed(lowerAscii(item)));
        // Searching from the start after every deletion also removes an
        // occurrence that a deletion forms.
        for (size_t at; (at = item.find(" asc")) != std::string::npos;) item.erase(at, 4);
    }
    // From the last item to the first, drop an item equal to the one that
    // followed it before this pass (the last one is compared with "").
    const std::vector<std::string> before = items;
    // Going backwards, an erase moves only items already handled, so i fits both lists. With the
    // items a, b, b the last is compared with "" and stays, the middle one equals its follower and
    // goes, leaving "a,b".
    for (size_t i = items.size(); i-- > 0;) {
        const std::string& following = i + 1 < before.size() ? before[i + 1] : std::string();
        if (before[i] == following) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::string result;
    for (const std::string& item : items) {
        if (!result.empty()) result += ',';
        result += item;
    }
    return result;
}

std::vector<OrderByItem> OrderByItems(std::string_view orderBy)
{
    std::vector<OrderByItem> result;
    for (const std::string& raw : commaItems(orderBy)) {
        const std::string item = lowerAscii(trimmed(raw));
        if (item.empty()) continue;
        OrderByItem o;
        size_t at = 0;
        while (at < item.size() && !isBlankOrControl(item[at])) ++at;
        // For "Name DESC" the column is "name"; the words after it are then scanned for "desc",
        // and others such as "asc" are passed over.
        o.column = item.substr(0, at);
        while (at < item.size()) {
            while (at < item.size() && isBlankOrControl(item[at])) ++at;
            const size_t start = at;
            while (at < item.size() && !isBlankOrControl(item[at])) ++at;
            if (item.compare(start, at - start, "desc") == 0) o.descending = true;
        }
        result.push_back(std::move(o));
    }
    return result;
}

bool TDAOUtils::OrderStartsWithKey(std::string_view orderBy, std::string_view keys)
{
    const std::vector<std::string> orderItems = commaItems(orderBy);
    const std::vector<std::string> keyItems = commaItems(keys);
    // A single order item is compared as raw text with the whole key list: "ID desc" begins with
    // "id".
    if (orderItems.size() == 1) {
        const std::string_view key = trimmed(keys);
        return orderBy.size() >= key.size() && qor::sameText(orderBy.substr(0, key.size()), key);
    }
    if (orderItems.size() != keyItems.size()) return false;
    bool all = true;
    for (size_t i = 0; i < orderItems.size(); ++i) {
        const std::string_view key = trimmed(keyItems[i]);
        // Cutting the item to the key's length leaves off a direction: "Name desc" against "name"
        // becomes "Name".
        const std::string_view order = trimmed(trimmed(orderItems[i]).substr(0, key.size()));
        if (!qor::sameText(order, key)) all = false;
    }
    return all;
}
