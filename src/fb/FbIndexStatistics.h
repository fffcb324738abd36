#pragma once
// The selectivity the optimizer keeps for each index is counted when the
// index is made (or activated, or the database restored) and never again by
// the server itself. Indexes made on empty tables keep the figures of empty
// tables after the tables fill, and the optimizer then takes a poor index for
// a selective one. These count them again, after a schema update or a bulk
// load has changed the tables or their indexes.
#include <string_view>

namespace fb {

class Transaction;

// Every active index of the user tables whose names start with
// `tablePrefix` (all user tables for an empty prefix), in the transaction.
void RecountIndexStatistics(Transaction& transaction, std::string_view tablePrefix);

}  // namespace fb
