/*
 * Runs single SQL statements, each in a new transaction on the suite storage, so nothing stays
 * open between calls. KysCount builds on KysReadFirstField, while KysExecuteStatement follows the
 * same commit-or-rollback path without reading a row.
 */
#include "KysShortQuery.h"

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"

TKysFirstField KysReadFirstField(const std::string& sql)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        TKysFirstField result;
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        query->prepare(sql);
        query->open();
        if (!query->eof()) {
            result.Found = true;
            result.IsNull = query->field(0u).isNull();
            if (!result.IsNull) result.Text = query->field(0u).asTrimmedString();
        }
        query->close();
        transaction->commit();
        return result;
    } catch (...) {
        // The failure may come from the commit itself, so the transaction is asked whether it is
        // still active. The query, local to the try block, is already destroyed here.
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
}

int32_t KysCount(const std::string& sql)
{
    const TKysFirstField count = KysReadFirstField(sql);
    // IsNull starts out true, so a missing row counts as 0 just like a null field. Text that does
    // not begin with a number makes stoll throw.
    return count.IsNull ? 0 : static_cast<int32_t>(std::stoll(count.Text));
}

void KysExecuteStatement(const std::string& sql)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        query->prepare(sql);
        query->execute();
        // The query is destroyed before the transaction it was created on commits.
        query.reset();
        transaction->commit();
    } catch (...) {
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
}
