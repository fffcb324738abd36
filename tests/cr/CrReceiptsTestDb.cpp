/*
 * Builds the database the cash-receipt tests run on and gives them short ways to make receipts and
 * read back what was stored. The set-up seeds transaction codes that differ in calculation type,
 * bank accounts and funds, on top of what the base fixture lays down. NewReceipt and the line
 * helpers work on records in the storage's working collection, and SaveCashReceipt takes such a
 * receipt through its business rules and applies it. The reading helpers query the tables, so they
 * report what was stored and not what the records hold. The tear-down puts back the class slots
 * that the set-up changed.
 */
#include "CrReceiptsTestDb.h"

#include "CRDepartmentBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CrBalanceFunds.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "QorTransactionDateRule.h"

namespace crtest {

qor::Money CrMoney(const char* text)
{
    return qor::Money::parse(text);
}

void CrReceiptsDbTest::SetUp()
{
    // Classes and payment type go in before the base set-up runs, which therefore finds them in
    // place. The codes come after it, since many of their rows refer to summary code 1, which is
    // not added here.
    RegisterCrReceiptClasses(storage);
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)");
    CrCodesDbTest::SetUp();
    AddBankAccount("SEW", "200", false);
    AddSummaryCode(2, "SEWER", "SEW", "200-000-10100.000", "200-000-40000.000");
    // A row's key is ten times its code's key plus its place in the code: 111 and 112 are the two
    // rows of code 11.
    AddCode(10, "FLAT", 1);
    AddCodeRow(101, 10, 1, "2.5");
    AddCode(11, "PCT", 2);
    AddCodeRow(111, 11, 1, "50");
    AddCodeRow(112, 11, 1, "50");
    AddCode(12, "WIN", 4);
    AddCodeRow(121, 12, 1, "0");
    AddCode(13, "NONE", 3);
    AddCodeRow(131, 13, 1, "0");
    AddCode(14, "SPLIT", 3);
    AddCodeRow(141, 14, 1, "0");
    AddCodeRow(142, 14, 2, "0");
    AddSummaryCode(3, "FINES", "GEN", "", "100-000-40100.000");
    AddCode(15, "CRED", 3);
    // Summary code 3 has no debit account to fall back on, so this row brings its own.
    AddCodeRow(151, 15, 3, "0", "100-000-10100.000");
    AddCode(16, "XFER", 3);
    AddCodeRow(161, 16, 1, "0", "", "200-000-40000.000");
    SetOptions("n", false);
}

void CrReceiptsDbTest::TearDown()
{
    // Drops a factory that a test may have registered, so that the next test does not inherit it.
    TCrBalanceFundsFactory::Register(nullptr);
    CrCodesDbTest::TearDown();
    UnregisterCrReceiptClasses(storage);
    storage.SetCrDepartmentsClass(TDefaultCrDepartment::Class);
    storage.SetCrPaymentTypesClass(TDefaultCrPaymentType::Class);
    storage.SetCrPaymentCodesClass(TDefaultCrPaymentCode::Class);
}

TCRReceipt& CrReceiptsDbTest::NewReceipt(TCrReceiptStatusEnum status)
{
    auto& receipt = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
    receipt.SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
    receipt.SetCrDeptId(5);
    receipt.SetReceiptNum(receipt.CrReceiptId());
    receipt.SetPaymentDate(46000);
    receipt.SetCrPaymentTypeId(6);
    receipt.ChangeStatus(status);
    receipt.IsDataInitialized = true;
    return receipt;
}

int CrReceiptsDbTest::SaveCashReceipt(const char* payer, double date, const char* secondCode,
                                      std::unique_ptr<IQorTransactionDateValidator> dateRule)
{
    TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
    receipt.SetReceiptNum(0);
    receipt.SetTransactionDate(date);
    receipt.SetCustomerName(payer);
    // AddLine leaves the receipt's totals alone, so the amounts below are set by hand and must
    // equal the sum of the lines: 25.00 for one line, 50.00 with a second code.
    AddLine(receipt, "NONE", CrMoney("25.00"));
    if (secondCode) AddLine(receipt, secondCode, CrMoney("25.00"));
    const qor::Money amount = secondCode ? CrMoney("50.00") : CrMoney("25.00");
    receipt.SetCashAmountPaid(amount);
    receipt.SetTotalAmountPaid(amount);
    receipt.SetAmountDue(amount);
    // The key is read before the save, so the return value does not depend on the record
    // afterwards.
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::move(dateRule));
    rules.SaveData();
    storage.ApplyUpdates();
    return id;
}

TCrReceiptDetailEntry& CrReceiptsDbTest::AddLine(TCRReceipt& receipt, const std::string& code, qor::Money amount)
{
    TCrReceiptDetailEntries& lines = receipt.CRReceiptDetails();
    // The receipt's handler is set aside while the line is filled and put back afterwards. It is
    // also cleared by hand, because moving from it does not by itself promise an empty handler.
    auto changed = std::move(lines.OnChangeItem);
    lines.OnChangeItem = nullptr;
    TCrReceiptDetailEntry& line = TypeLine(receipt, code, amount);
    lines.OnChangeItem = std::move(changed);
    return line;
}

TCrReceiptDetailEntry& CrReceiptsDbTest::TypeLine(TCRReceipt& receipt, const std::string& code, qor::Money amount)
{
    TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
    line.SetTransactionCode(code);
    line.SetAmount(amount);
    return line;
}

void CrReceiptsDbTest::AddCode(int id, const std::string& code, int calcType, int department)
{
    // The code is also stored as its own upper-case form, so callers must pass it in upper case,
    // and without a quote, since it goes into the SQL text as it is.
    Exec(
        "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
        "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (" +
        std::to_string(id) + ", " + std::to_string(department) + ", " + std::to_string(calcType) + ", '" + code +
        "', '" + code + " fees', 'y', '" + code + "')");
}

void CrReceiptsDbTest::AddCodeRow(int id, int codeId, int summaryId, const std::string& amtPct,
                                  const std::string& debit, const std::string& credit)
{
    // Gives the four column values of one account: "200-000-40000.000" becomes '200', '000',
    // '40000', '000', and an empty text becomes four nulls.
    auto parts = [](const std::string& text) {
        if (text.empty()) return std::string("null, null, null, null");
        std::string fund, activity, account, subaccount;
        TKYAccountUtils::SplitAccountText(text, fund, activity, account, subaccount);
        return "'" + fund + "', '" + activity + "', '" + account + "', '" + subaccount + "'";
    };
    Exec(
        "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
        "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, DESCR, AMT_PCT, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, "
        "DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, "
        "CREDIT_SUBACCOUNT_CODE) values (" +
        std::to_string(id) + ", " + std::to_string(codeId) + ", 1, " + std::to_string(summaryId) + ", 'row', " +
        amtPct + ", " + parts(debit) + ", " + parts(credit) + ")");
}

std::string CrReceiptsDbTest::AmountOf(const std::string& sql)
{
    // Going through Money gives one fixed form, so 25 and 25.00 from the database both compare as
    // "25.0000".
    return qor::Money::parse(Value(sql)).toString();
}

std::string CrReceiptsDbTest::StoredDistTotal(int receiptId)
{
    // A sum over no rows is null, which coalesce turns into 0 so that there is a number to parse.
    return AmountOf(
        "select coalesce(sum(x.AMOUNT), 0) from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on "
        "d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
        std::to_string(receiptId));
}

std::string CrReceiptsDbTest::StoredBankTotal(int receiptId)
{
    return AmountOf("select coalesce(sum(DEPOSIT_AMT), 0) from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " +
                    std::to_string(receiptId));
}

std::string CrReceiptsDbTest::BankLinkFaults(int receiptId)
{
    const std::string id = std::to_string(receiptId);
    // The bank row is joined on its key and on the receipt, so a link to another receipt's row
    // counts as no link and reads "none". A SEWER distribution 7 linked to the GEN row gives "dist
    // 7 on GEN, its code deposits to SEW".
    const std::string dists = Value(
        "select coalesce(list(fault, ', '), '') from (select 'dist ' || x.CR_RECEIPT_DETAIL_DIST_ID || ' on ' || "
        "coalesce(rb.BANK_ACCOUNT_CODE, 'none') || ', its code deposits to ' || s.BANK_ACCOUNT_CODE as fault "
        "from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID "
        "join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID = x.CR_SUMMARY_ID join BB_BANK_ACCOUNTS ba on ba.BANK_ID = "
        "s.BANK_ID and ba.BANK_ACCOUNT_CODE = s.BANK_ACCOUNT_CODE left join CR_RECEIPT_BANKS rb on "
        "rb.CR_RECEIPTS_BANKS_ID = x.CR_RECEIPTS_BANKS_ID and rb.CR_RECEIPT_ID = d.CR_RECEIPT_ID where "
        "d.CR_RECEIPT_ID = " +
        id +
        " and (rb.CR_RECEIPTS_BANKS_ID is null or rb.BANK_ID <> s.BANK_ID or rb.BANK_ACCOUNT_CODE <> "
        "s.BANK_ACCOUNT_CODE) order by x.CR_RECEIPT_DETAIL_DIST_ID)");
    // The opposite direction: bank rows of the receipt that no distribution refers to.
    const std::string rows = Value(
        "select coalesce(list(fault, ', '), '') from (select 'row ' || rb.BANK_ACCOUNT_CODE || ' named by none' as "
        "fault from CR_RECEIPT_BANKS rb where rb.CR_RECEIPT_ID = " +
        id +
        " and not exists (select 1 from CR_RECEIPT_DETAIL_DISTS x where x.CR_RECEIPTS_BANKS_ID = "
        "rb.CR_RECEIPTS_BANKS_ID) order by rb.CR_RECEIPTS_BANKS_ID)");
    return dists + (!dists.empty() && !rows.empty() ? ", " : "") + rows;
}

}  // namespace crtest
