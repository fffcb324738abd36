/*
 * Calls the cash-receipts stored procedures for the storage, in two ways. The Exec methods pass
 * one number through executeProcedure and read nothing back. The Select methods open a
 * ProcedureQuery with every argument bound by name and copy what it returns into a new result
 * object, which AddHeapObject puts into the storage's heap; the caller gets a plain pointer it
 * does not own.
 */
#include "KYDao_Procedures.h"

#include "KYDao.h"
#include "QorExceptions.h"

namespace KYDao {

namespace {

// Clips by bytes and leaves shorter texts as they are: "ABCDEFG" at width 5 gives "ABCDE".
std::string cut(std::string_view text, size_t width)
{
    return std::string(text.substr(0, std::min(text.size(), width)));
}

// A select of the procedure's result columns, its parameters set by name; the
// query is closed when it goes.
struct ProcedureQuery {
    std::unique_ptr<TQorIbxQuery> query;
    // Joins the lines and prepares the text but does not run it: the caller sets the parameters
    // and then calls open. The lines bring their own commas and brackets, so an added column or
    // parameter needs one too.
    ProcedureQuery(TStorage& storage, const std::vector<std::string>& lines)
    {
        std::string sql;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) sql += "\n";
            sql += lines[i];
        }
        query = storage.CreateQuery();
        query->prepare(sql, fb::ParamStyle::Named);
    }
    // Runs on every way out of a Select method, also while an exception is on its way, when a
    // second one leaving a destructor would end the program.
    ~ProcedureQuery()
    {
        try {
            query->close();
        } catch (...) {
            // Closing a read-only cursor leaves nothing to repair.
        }
    }
    TQorIbxQuery* operator->() { return query.get(); }
};

// Procedure and parameter names go into the text itself and come from constants below; the number
// is bound. The first caller's text reads "execute procedure
// CR_BANK_REC_FINISH(:CR_BANK_RECONCILIATION_ID)".
void executeProcedure(TStorage& storage, const char* procedure, const char* parameter, int32_t value)
{
    std::unique_ptr<TQorIbxQuery> call = storage.CreateQuery();
    call->prepare(std::string("execute procedure ") + procedure + "(:" + parameter + ")", fb::ParamStyle::Named);
    call->param(std::string_view(parameter)).set(value);
    call->execute();
    call->close();
}

}  // namespace

void TStorage::ExecCrBankRecFinish(int32_t crBankReconciliationId)
{
    executeProcedure(*this, "CR_BANK_REC_FINISH", "CR_BANK_RECONCILIATION_ID", crBankReconciliationId);
}

void TStorage::ExecCrDelVoidChksFrmBnkRec(int32_t crBankReconciliationId)
{
    executeProcedure(*this, "CR_DEL_VOID_CHKS_FRM_BNK_REC", "CR_BANK_RECONCILIATION_ID", crBankReconciliationId);
}

void TStorage::ExecCrDeleteReceiptBank(int32_t crReceiptsBanksId)
{
    executeProcedure(*this, "CR_DELETE_RECEIPT_BANK", "CR_RECEIPTS_BANKS_ID", crReceiptsBanksId);
}

void TStorage::ExecCrRefreshTrxentryDescr(int32_t crReceiptId)
{
    executeProcedure(*this, "CR_REFRESH_TRXENTRY_DESCR", "CR_RECEIPT_ID", crReceiptId);
}

// Reads one row at most. If the procedure returns none, the caller still gets an object, with a
// count of 0. It is made after open, so a refused statement leaves no object in the heap.
TCrReceiptTotalsResult* TStorage::SelectCrReceiptTotals(std::string_view filter)
{
    ProcedureQuery q(*this,
                     {"select ", "  RECEIPT_COUNT", ", TOTAL_TRANS", "  from CR_RECEIPT_TOTALS", "( :SQL_FILTER", ")"});
    q->param(std::string_view("SQL_FILTER")).set(std::string(filter));
    q->open();
    auto* result = AddHeapObject(std::make_unique<TCrReceiptTotalsResult>());
    if (!q->eof()) {
        const fb::Field count = q->field("RECEIPT_COUNT");
        // A count column of another type raises a cast error instead of being converted quietly.
        if (count.type() != fb::FieldType::BigInt) qor::throwInvalidCast();
        result->ReceiptCount = count.asInt64();
        result->TotalTrans = q->field("TOTAL_TRANS").asMoney();
    }
    return result;
}

TCrReceiptTotalByBankResultSet* TStorage::SelectCrReceiptTotalByBank(std::string_view filter)
{
    ProcedureQuery q(*this, {"select ", "  BANK_ACCOUNT_CODE", ", BANK_ACCOUNT_NUMBER", ", DEPOSIT_AMT",
                             "  from CR_RECEIPT_TOTAL_BY_BANK", "( :SQL_FILTER", ")"});
    q->param(std::string_view("SQL_FILTER")).set(std::string(filter));
    q->open();
    auto* result = AddHeapObject(std::make_unique<TCrReceiptTotalByBankResultSet>());
    // The end is tested before the first read, so a procedure without rows gives an empty set, not
    // null.
    for (; !q->eof(); q->next()) {
        TCrReceiptTotalByBankResult* item = result->Add();
        item->BankAccountCode = cut(q->field("BANK_ACCOUNT_CODE").asString(), 25);
        item->BankAccountNumber = cut(q->field("BANK_ACCOUNT_NUMBER").asString(), 25);
        item->DepositAmt = q->field("DEPOSIT_AMT").asMoney();
    }
    return result;
}

TCrCustomerAnyReceiptsResult* TStorage::SelectCrCustomerAnyReceipts(
    std::string_view customerNameUpper, std::string_view address1Upper, std::string_view address2Upper,
    std::string_view cityUpper, std::string_view stateUpper, std::string_view zipcodeUpper)
{
    ProcedureQuery q(*this, {"select ", "  ANYRECEIPTS", ", RECEIPTCOUNT", "  from CR_CUSTOMER_ANY_RECEIPTS",
                             "( :CUSTOMER_NAME_UPPER", ", :ADDRESS1_UPPER", ", :ADDRESS2_UPPER", ", :CITY_UPPER",
                             ", :STATE_UPPER", ", :ZIPCODE_UPPER", ")"});
    // Every text is cut to its width before it is bound: 30 for the name and both address lines,
    // 25 for the city, 10 for the state, 11 for the zip code. Nothing here converts to upper case;
    // the caller has to pass the texts that way if the procedure relies on it.
    q->param(std::string_view("CUSTOMER_NAME_UPPER")).set(cut(customerNameUpper, 30));
    q->param(std::string_view("ADDRESS1_UPPER")).set(cut(address1Upper, 30));
    q->param(std::string_view("ADDRESS2_UPPER")).set(cut(address2Upper, 30));
    q->param(std::string_view("CITY_UPPER")).set(cut(cityUpper, 25));
    q->param(std::string_view("STATE_UPPER")).set(cut(stateUpper, 10));
    q->param(std::string_view("ZIPCODE_UPPER")).set(cut(zipcodeUpper, 11));
    q->open();
    auto* result = AddHeapObject(std::make_unique<TCrCustomerAnyReceiptsResult>());
    if (!q->eof()) {
        result->AnyReceipts = cut(q->field("ANYRECEIPTS").asString(), 1);
        result->ReceiptCount = q->field("RECEIPTCOUNT").asInt32();
    }
    return result;
}

// Each row becomes one item, in the order the procedure returns them. The two flags are cut to one
// character and the bank account code to 25, while the date goes in as given.
TCrBankrecGlaccountBalResultSet* TStorage::SelectCrBankrecGlaccountBal(std::string_view sharedCheckingYn,
                                                                       std::string_view bankAccountCode,
                                                                       qor::DateTime statementDate,
                                                                       std::string_view ignoreSubaccountsYn)
{
    ProcedureQuery q(*this, {"select ", "  FUND_CODE", ", ACTIVITY_CODE", ", ACCOUNT_CODE", ", SUBACCOUNT_CODE",
                             ", ACCOUNTNBR", ", AMOUNT", "  from CR_BANKREC_GLACCOUNT_BAL", "( :SHAREDCHECKINGYN",
                             ", :BANKACCOUNTCODE", ", :STATEMENTDATE", ", :IGNORESUBACCOUNTSYN", ")"});
    q->param(std::string_view("SHAREDCHECKINGYN")).set(cut(sharedCheckingYn, 1));
    q->param(std::string_view("BANKACCOUNTCODE")).set(cut(bankAccountCode, 25));
    q->param(std::string_view("STATEMENTDATE")).set(statementDate);
    q->param(std::string_view("IGNORESUBACCOUNTSYN")).set(cut(ignoreSubaccountsYn, 1));
    q->open();
    auto* result = AddHeapObject(std::make_unique<TCrBankrecGlaccountBalResultSet>());
    for (; !q->eof(); q->next()) {
        TCrBankrecGlaccountBalResult* item = result->Add();
        item->FundCode = cut(q->field("FUND_CODE").asString(), 5);
        item->ActivityCode = cut(q->field("ACTIVITY_CODE").asString(), 5);
        item->AccountCode = cut(q->field("ACCOUNT_CODE").asString(), 5);
        item->SubaccountCode = cut(q->field("SUBACCOUNT_CODE").asString(), 3);
        item->AccountNbr = cut(q->field("ACCOUNTNBR").asString(), 30);
        item->Amount = q->field("AMOUNT").asMoney();
    }
    return result;
}

}  // namespace KYDao
