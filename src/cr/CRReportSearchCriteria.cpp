/*
 * Turns the choices of the report filter forms into SQL condition text. Each criteria class hands
 * its fields to the small helpers at the top, which skip a blank text or an open date and join the
 * rest with "and", so every choice made narrows the result further. Values pass through the
 * literal writers and list checkers on the way in. The two free functions at the end build their
 * text directly, without the joining helper.
 */
#include "CRReportSearchCriteria.h"

#include "CRMRWSearchCriteria.h"
#include "CrCodeTableSupport.h"
#include "CrTypes.h"
#include "KYDao_DomainValidates.h"
#include "QorDebug.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

constexpr size_t kRscReasonCodeWidth = 50;

bool rscSet(std::string_view text)
{
    return !qor::TrimmedView(text).empty();
}

bool rscSet(qor::DateTime date)
{
    // Only whole days count, so a value of less than one day, a time without a date, is treated as
    // open.
    return static_cast<int64_t>(date.days()) != 0;
}

void rscAnd(std::string& text, std::string_view condition)
{
    // Parts are joined bare: a condition containing "or" must bring its own parentheses, or it
    // would loosen the ones beside it.
    AppendSeparated(text, condition, " and ");
}

void rscDateRange(std::string& text, std::string_view column, qor::DateTime begin, qor::DateTime end)
{
    // Both bounds are inclusive and independent. A begin date of 1 March 2024 alone gives "
    // Payment_Date >= '2024-03-01'" and no upper limit.
    if (rscSet(begin)) rscAnd(text, " " + std::string(column) + " >= " + kydao::dateLiteral(begin));
    if (rscSet(end)) rscAnd(text, " " + std::string(column) + " <= " + kydao::dateLiteral(end));
}

// " column in ( keys) " for a non-blank key list.
void rscKeys(std::string& text, std::string_view column, const std::string& keys, std::string_view listName)
{
    if (rscSet(keys)) rscAnd(text, " " + std::string(column) + " in ( " + CrMrwKeyList(keys, listName) + ") ");
}

std::string rscColumn(std::string_view alias, std::string_view column)
{
    // Alias "b" with "cr_dept_id" gives "b.cr_dept_id"; an empty alias leaves the bare column
    // name.
    return alias.empty() ? std::string(column) : std::string(alias) + "." + std::string(column);
}

std::string rscPaymentMethod(int32_t method)
{
    // The sign picks the form: -2 goes to the group clause, 7 gives "cr_payment_type_id = 7", and
    // 0 gives an empty text.
    if (method < 0) return CrPaymentCodeGroupClause(method);
    if (method > 0) return "cr_payment_type_id = " + IntToSql(method);
    return {};
}

std::string rscAccountBounds(std::string_view account, std::string_view open, const std::string& begin,
                             const std::string& end)
{
    std::string text;
    // `open` must hold the opening parenthesis, since each bound is closed here with ") ". Either
    // bound may stand alone.
    if (rscSet(begin)) rscAnd(text, std::string(open) + std::string(account) + " >= " + QuotedSql(begin) + ") ");
    if (rscSet(end)) rscAnd(text, std::string(open) + std::string(account) + " <= " + QuotedSql(end) + ") ");
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ledger distribution

void TLedgerSearchCriteria::Clear()
{
    *this = TLedgerSearchCriteria();
}

std::string TLedgerSearchCriteria::WhereClause() const
{
    std::string text;
    rscDateRange(text, "Transaction_Date", BeginDate, EndDate);
    rscKeys(text, "cr_dept_id", DepartmentKeys, "department list");
    rscKeys(text, "cr_receipt_status_code_id", StatusKeys, "status list");
    return text;
}

std::string TLedgerSearchCriteria::DebitAccountClause() const
{
    // The bounds are compared as text with the joined account, so they need the same layout, such
    // as '10-200-3000.01'. Text order applies: fund 9 sorts after fund 10.
    return rscAccountBounds(" Debit_Fund || '-' || Debit_Activity || '-' || Debit_Account || '.' || Debit_Subaccount ",
                            "( ", BeginAccount, EndAccount);
}

std::string TLedgerSearchCriteria::CreditAccountClause() const
{
    return rscAccountBounds(
        " Credit_Fund || '-' || Credit_Activity || '-' || Credit_Account || '.' || Credit_Subaccount ", " (",
        BeginAccount, EndAccount);
}

// ---------------------------------------------------------------------------
// Bank deposit

void TBankDepositSearchCriteria::Clear()
{
    *this = TBankDepositSearchCriteria();
}

std::string TBankDepositSearchCriteria::WhereClause(std::string_view alias) const
{
    // This part comes first and is joined with the rest, so choosing the voided status in the
    // status list finds nothing.
    std::string text =
        " cr_receipt_status_code_id <> " + IntToSql(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esVoided));
    rscDateRange(text, "Transaction_Date", BeginDate, EndDate);
    rscKeys(text, rscColumn(alias, "cr_dept_id"), DepartmentKeys, "department list");
    rscKeys(text, "cr_receipt_status_code_id", StatusKeys, "status list");
    if (rscSet(UserCodes))
        rscAnd(text, " " + rscColumn(alias, "MODIFIEDBY_UPPER") + " in ( " + CrMrwUserList(UserCodes) + ") ");
    SendTrace(text);
    return text;
}

std::string TBankDepositSearchCriteria::ReceiptClause(std::string_view) const
{
    // Starts empty, unlike WhereClause: voided receipts are not excluded here, and with no choices
    // made the result is an empty text.
    std::string text;
    rscKeys(text, "cr_receipt_status_code_id", StatusKeys, "status list");
    rscDateRange(text, "Transaction_Date", BeginDate, EndDate);
    rscKeys(text, "cr_dept_id", DepartmentKeys, "department list");
    if (rscSet(UserCodes)) rscAnd(text, " ModifiedBy_Upper in ( " + CrMrwUserList(UserCodes) + ") ");
    return text;
}

// ---------------------------------------------------------------------------
// Cash drawer

void TCashDrawerSearchCriteria::Clear()
{
    *this = TCashDrawerSearchCriteria();
}

std::string TCashDrawerSearchCriteria::PaymentMethodClause(int32_t group)
{
    return CrPaymentCodeGroupClause(group);
}

std::string TCashDrawerSearchCriteria::WhereClause() const
{
    // The payment method starts the text without a join; it may be empty, and the later parts are
    // added to it.
    std::string text = rscPaymentMethod(PaymentMethod);
    rscDateRange(text, "Payment_Date", BeginDate, EndDate);
    rscKeys(text, "cr_dept_id", DepartmentKeys, "department list");
    rscKeys(text, "Cr_Receipt_Status_Code_ID", StatusKeys, "status list");
    if (rscSet(ReportingCatKeys)) {
        const std::string inner =
            " cr_reporting_cat_id in (" + CrMrwKeyList(ReportingCatKeys, "reporting category list") + ") ";
        // Categories belong to the rows of a transaction code, so a receipt qualifies when at
        // least one of its lines uses a code with a row in a listed category. Testing with "in"
        // rather than joining keeps a receipt with several matching lines from appearing more than
        // once.
        rscAnd(text, std::string(" (cr_receipts.cr_receipt_id in ( ") +
                         "select cr_receipt_id from cr_receipt_details " +
                         "join cr_transaction_code_details on cr_receipt_details.cr_transaction_code_id = "
                         "cr_transaction_code_details.cr_transaction_code_id " +
                         " where " + inner + ")) ");
    }
    SendTrace(text);
    return text;
}

// ---------------------------------------------------------------------------
// Deposit slip

void TDepositSlipSearchCriteria::Clear()
{
    *this = TDepositSlipSearchCriteria();
}

std::string TDepositSlipSearchCriteria::PaymentMethodClause(int32_t group)
{
    return CrPaymentCodeGroupClause(group);
}

std::string TDepositSlipSearchCriteria::WhereClause() const
{
    std::string text;
    if (rscSet(DepositKeys))
        rscAnd(text, std::string("cr_receipts.cr_receipt_id in (select cr_receipt_id from ") +
                         "cr_deposit_details where cr_deposit_details.cr_deposit_id in (" +
                         CrMrwKeyList(DepositKeys, "deposit list") + ")) ");
    if (rscSet(BankAccountCode)) rscAnd(text, "bank_account_code = " + QuotedSql(BankAccountCode));
    // Zero is held back here because rscPaymentMethod would return an empty text to join.
    if (PaymentMethod != 0) rscAnd(text, rscPaymentMethod(PaymentMethod));
    rscDateRange(text, "Payment_Date", BeginDate, EndDate);
    rscKeys(text, "cr_dept_id", DepartmentKeys, "department list");
    rscKeys(text, "Cr_Receipt_Status_Code_ID", StatusKeys, "status list");
    SendTrace(text);
    return text;
}

// ---------------------------------------------------------------------------
// The small forms' conditions

std::string CrReasonCodeWhereText(std::string_view beginCode, std::string_view endCode, std::string_view activeText)
{
    // This first condition is always present, which is why each later part can simply begin with
    // "and".
    std::string text = " CR_REASON_CODE_ID > 0 ";
    if (rscSet(beginCode)) text += " and REASON_CODE_NAME_UPPER >= " + QuotedSql(CrUpper(beginCode));
    if (rscSet(endCode)) {
        std::string bound = CrUpper(qor::TrimmedView(endCode));
        // The padding lets the end code take in longer codes that start with it: "ab" becomes "AB"
        // and 48 times "Z", so "ABLE" still falls within the range. The size test matters because
        // resize would otherwise cut a longer code down to 50 characters.
        if (bound.size() < kRscReasonCodeWidth) bound.resize(kRscReasonCodeWidth, 'Z');
        text += " and  REASON_CODE_NAME_UPPER <= " + QuotedSql(bound);
    }
    // The match is exact, including case; any other text adds no condition and keeps both active
    // and inactive codes.
    if (activeText == "Active") text += " and Active_Yn = 'y'";
    if (activeText == "Inactive") text += " and Active_Yn = 'n'";
    return text;
}

std::string CrBankRecWhereText(std::string_view bankAccountCode, qor::DateTime statementDate)
{
    // Both conditions are always written; there is no test for a blank account or an open date as
    // in the criteria classes.
    return " Bank_Account_Code = " + BbBankAccountCodeDomainToSql(bankAccountCode) +
           " and Statement_Date = " + SyOptionalDateValueToSql(statementDate);
}
