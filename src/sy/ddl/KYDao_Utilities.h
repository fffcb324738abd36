#pragma once
// Small routines the generated readers of the suite database share: the
// null-aware column readers, the cleaner of ORDER BY lists, and the test of
// whether an ORDER BY list already begins with the key columns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KYDao_Domains.h"

namespace fb {
class Statement;
}

// The column of the query's current row, or the null sentinel when it is SQL
// null. An unknown column name fails with the query's own error.
std::string ColumnTextOrNull(fb::Statement& query, std::string_view columnName);
int32_t ColumnIntegerOrNull(fb::Statement& query, std::string_view columnName);
double ColumnDateTimeOrNull(fb::Statement& query, std::string_view columnName);

// An ORDER BY list normalised: items lower-cased and trimmed, " asc" removed,
// neighbouring repeats and trailing empty items dropped, joined by ",".
std::string CleanOrderBy(std::string_view orderBy);

// One item of an ORDER BY list: its column (the item's text before its first
// blank) and whether it sorts descending (a "desc" word after the column, any
// case). Blank items are skipped.
struct OrderByItem {
    std::string column;
    bool descending = false;
};
std::vector<OrderByItem> OrderByItems(std::string_view orderBy);

class TDAOUtils {
public:
    TDAOUtils() = delete;
    // Whether the ORDER BY list begins with the key columns (so that the key
    // need not be appended as a tie-break). Case-insensitive prefix test.
    static bool OrderStartsWithKey(std::string_view orderBy, std::string_view keys);
};
