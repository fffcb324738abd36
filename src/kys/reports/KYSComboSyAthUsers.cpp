/*
 * Fills the users filter of a report with codes from sy_ath_users. A static builder makes the
 * statement, and the refill runs it in a transaction of its own before it touches the frame. The
 * one shared object comes from the accessor at the end.
 */
#include "KYSComboSyAthUsers.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"

std::string TKYSComboConfigureSyAthUsers::Sql(const std::string& right)
{
    std::string sql = "Select * from sy_ath_users ";
    if (!qor::Trimmed(right).empty())
        sql += std::string(" where user_code in ( ") + "select User_Code from sy_ath_all_user_rights where " +
               "right_code = " + QuotedSql(right) + ") ";
    return sql;
}

void TKYSComboConfigureSyAthUsers::SetUpFilterList(TQorListBoxFilterFrame& frame, const std::string& right)
{
    ForgetRecordCount();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    fb::TransactionOptions options = transaction->options();
    options.readOnly = true;
    transaction->setOptions(options);
    // The codes are collected here first, so a query that throws leaves the frame with its old
    // rows.
    std::vector<std::string> users;
    transaction->start();
    try {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        query->prepare(Sql(right));
        for (query->open(); !query->eof(); query->next()) users.push_back(query->field("USER_CODE").asTrimmedString());
        query->close();
        transaction->commit();
    } catch (...) {
        // The rollback runs only while the transaction is still open; the error then goes on to
        // the caller.
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
    // Keys are the captions: the user codes themselves.
    const QSignalBlocker blocker(frame.lbItems());
    frame.Clear();
    for (const std::string& user : users) frame.AddCaptionWithKey(user, user);
}

TKYSComboConfigureSyAthUsers& KysSyAthUsersConfigure()
{
    static TKYSComboConfigureSyAthUsers configure;
    return configure;
}
