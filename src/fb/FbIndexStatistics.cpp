/*
 * Builds one execute block and runs it, so that the server itself walks the chosen indexes and
 * recounts each with its own dynamic statement.
 */
#include "FbIndexStatistics.h"

#include <string>

#include "FbStatement.h"
#include "FbTransaction.h"

namespace fb {

void RecountIndexStatistics(Transaction& transaction, std::string_view tablePrefix)
{
    std::string prefix;
    for (const char c : tablePrefix) {
        prefix += c;
        // A quote in the prefix is doubled, as O'K becomes O''K, to keep it inside the literal.
        if (c == '\'') prefix += '\'';
    }
    Statement block(transaction);
    block.prepare(
        "execute block as declare name varchar(63); begin for select trim(rdb$index_name) from rdb$indices i "
        "join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0 "
        "and coalesce(i.rdb$index_inactive, 0) = 0 and i.rdb$relation_name starting with '" +
        prefix +
        "' into :name do execute statement 'set statistics index \"' || replace(:name, '\"', '\"\"') || '\"'; "
        "end");
    block.execute();
}

}  // namespace fb
