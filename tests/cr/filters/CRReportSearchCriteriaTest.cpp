// The criteria of the cash-receipts reports: each condition text exactly, in
// its order, with the edge cases that matter (empty ledger criteria, the
// bank deposit text never empty, payment-code groups, the reason code bound
// padded with "Z"); then hostile texts in every text field, run on a real
// database: each stays inside its literal and finds the rows a direct query
// finds.
#include "CRReportSearchCriteria.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CRMRWSearchCriteria.h"
#include "CrCodeTableSupport.h"
#include "CrReceiptsTestDb.h"
#include "QorDateTime.h"
#include "QorStrUtils.h"

namespace {

// Month and day count from 1, so RscDay(2025, 7, 1) appears in the expected texts as '2025-07-01'.
qor::DateTime RscDay(int y, int m, int d)
{
    return qor::DateTime::fromDate(y, m, d);
}

// The text is a function and not a ready string, so each case builds its own criteria object when
// the loop reaches it and no field value carries over from one case to the next.
struct RscTextCase {
    const char* name;
    std::function<std::string()> text;
    std::string expected;
};

// The blanks at both ends belong to the constant because the comparison is exact. Placed between
// "( " and " >= " in the range case, they give two blanks on either side of the account
// expression.
const std::string kRscDebit =
    " Debit_Fund || '-' || Debit_Activity || '-' || Debit_Account || '.' || Debit_Subaccount ";
const std::string kRscCredit =
    " Credit_Fund || '-' || Credit_Activity || '-' || Credit_Account || '.' || Credit_Subaccount ";
// This is the whole clause for payment method -2, closing blank included: the sign selects a group
// of payment types, and its digits become the cr_payment_code_id in the inner select.
const std::string kRscCreditGroup =
    " cr_payment_type_id in (select cr_payment_type_id from cr_payment_types where  cr_payment_code_id in (2) ) ";

// The strings are compared character by character, double blanks included, so even a harmless
// change of spacing in a clause has to be repeated here.
TEST(CrReportSearchCriteria, ConditionTexts)
{
    // For the reason codes further down, the end bound " c " is trimmed, put in upper case and
    // filled with 49 Z to 50 characters. A name such as CASH then still falls inside a range from
    // B to C, which it would not with a bare 'C' as the bound. A bound already 50 characters long
    // gets no Z.
    const RscTextCase cases[] = {
        {"empty ledger criteria: where", [] { return TLedgerSearchCriteria().WhereClause(); }, ""},
        {"empty ledger criteria: debit", [] { return TLedgerSearchCriteria().DebitAccountClause(); }, ""},
        {"empty ledger criteria: credit", [] { return TLedgerSearchCriteria().CreditAccountClause(); }, ""},
        {"ledger where",
         [] {
             // The quotes around the department keys are taken off, so '5','7' ends up as 5,7,
             // while the dates stay quoted literals. A field that is set adds one condition,
             // joined to the one before by "and".
             TLedgerSearchCriteria c;
             c.BeginDate = RscDay(2025, 7, 1);
             c.EndDate = RscDay(2025, 7, 31);
             c.DepartmentKeys = "'5','7'";
             c.StatusKeys = "3";
             return c.WhereClause();
         },
         " Transaction_Date >= '2025-07-01' and  Transaction_Date <= '2025-07-31' and  cr_dept_id in ( 5,7) "
         " and  cr_receipt_status_code_id in ( 3) "},
        {"ledger debit range",
         [] {
             // With both bounds given, each comparison has its own parentheses. The account is
             // compared as one text, fund-activity-account.subaccount, so the bounds have to be
             // written in that form too.
             TLedgerSearchCriteria c;
             c.BeginAccount = "100-10-4000.00";
             c.EndAccount = "100-10-4999.99";
             return c.DebitAccountClause();
         },
         "( " + kRscDebit + " >= '100-10-4000.00')  and ( " + kRscDebit + " <= '100-10-4999.99') "},
        {"ledger credit end only, apostrophe doubled",
         [] {
             // A lone end bound gives another spacing than the range above: a blank before the
             // parenthesis and none added after it. The apostrophe in 1'0 is doubled, so it cannot
             // end the literal.
             TLedgerSearchCriteria c;
             c.EndAccount = "1'0";
             return c.CreditAccountClause();
         },
         " (" + kRscCredit + " <= '1''0') "},
        {"bank deposit without criteria: the voided exclusion",
         [] { return TBankDepositSearchCriteria().WhereClause(); }, " cr_receipt_status_code_id <> 6"},
        {"bank deposit with alias",
         [] {
             // The alias goes before the department and user columns only; date and status stay
             // without it. The two user codes show both accepted spellings: 'clerk' loses its
             // outer quotes, o'brien comes bare with an apostrophe inside, and both end up quoted
             // and in upper case.
             TBankDepositSearchCriteria c;
             c.BeginDate = RscDay(2025, 1, 2);
             c.DepartmentKeys = "5";
             c.StatusKeys = "'2','3'";
             c.UserCodes = "'clerk',o'brien";
             return c.WhereClause("r");
         },
         " cr_receipt_status_code_id <> 6 and  Transaction_Date >= '2025-01-02' and  r.cr_dept_id in ( 5)  and  "
         "cr_receipt_status_code_id in ( 2,3)  and  r.MODIFIEDBY_UPPER in ( 'CLERK','O''BRIEN') "},
        {"bank deposit receipt clause",
         [] {
             // Unlike WhereClause, this clause has no exclusion of status 6 and puts the status
             // before the date. The alias passed in leaves no trace in the text.
             TBankDepositSearchCriteria c;
             c.EndDate = RscDay(2025, 1, 3);
             c.StatusKeys = "2";
             c.UserCodes = "clerk";
             return c.ReceiptClause("r");
         },
         " cr_receipt_status_code_id in ( 2)  and  Transaction_Date <= '2025-01-03' and  ModifiedBy_Upper in ( "
         "'CLERK') "},
        {"cash drawer group -2: the credit payment code",
         [] {
             TCashDrawerSearchCriteria c;
             c.PaymentMethod = -2;
             return c.WhereClause();
         },
         kRscCreditGroup},
        {"cash drawer payment type and categories",
         [] {
             // A positive payment method is compared directly as a payment type. The category
             // condition names cr_receipts.cr_receipt_id, so the query that takes this clause must
             // have a table or alias called cr_receipts.
             TCashDrawerSearchCriteria c;
             c.PaymentMethod = 6;
             c.EndDate = RscDay(2025, 2, 28);
             c.StatusKeys = "3,4";
             c.ReportingCatKeys = "'8'";
             return c.WhereClause();
         },
         "cr_payment_type_id = 6 and  Payment_Date <= '2025-02-28' and  Cr_Receipt_Status_Code_ID in ( 3,4)  and  "
         "(cr_receipts.cr_receipt_id in ( select cr_receipt_id from cr_receipt_details join "
         "cr_transaction_code_details on cr_receipt_details.cr_transaction_code_id = "
         "cr_transaction_code_details.cr_transaction_code_id  where  cr_reporting_cat_id in (8) )) "},
        {"payment group outside -1..-3", [] { return TCashDrawerSearchCriteria::PaymentMethodClause(-4); }, ""},
        {"deposit slip group -1", [] { return TDepositSlipSearchCriteria::PaymentMethodClause(-1); },
         " cr_payment_type_id in (select cr_payment_type_id from cr_payment_types where  cr_payment_code_id in (1) ) "},
        {"deposit slip all fields",
         [] {
             // The conditions follow a fixed order of their own, deposits first and status last,
             // whatever the order in which the fields are set. The deposit keys also need
             // cr_receipts as a table name or alias in the query.
             TDepositSlipSearchCriteria c;
             c.DepositKeys = "11,12";
             c.BankAccountCode = "CHK";
             c.PaymentMethod = -3;
             c.BeginDate = RscDay(2025, 3, 1);
             c.DepartmentKeys = "5";
             c.StatusKeys = "3";
             return c.WhereClause();
         },
         "cr_receipts.cr_receipt_id in (select cr_receipt_id from cr_deposit_details where "
         "cr_deposit_details.cr_deposit_id in (11,12))  and bank_account_code = 'CHK' and  cr_payment_type_id in "
         "(select cr_payment_type_id from cr_payment_types where  cr_payment_code_id in (3) )  and  Payment_Date >= "
         "'2025-03-01' and  cr_dept_id in ( 5)  and  Cr_Receipt_Status_Code_ID in ( 3) "},
        {"empty deposit slip", [] { return TDepositSlipSearchCriteria().WhereClause(); }, ""},
        {"reason codes B to C, active", [] { return CrReasonCodeWhereText("b", " c ", "Active"); },
         " CR_REASON_CODE_ID > 0  and REASON_CODE_NAME_UPPER >= 'B' and  REASON_CODE_NAME_UPPER <= 'C" +
             std::string(49, 'Z') + "' and Active_Yn = 'y'"},
        {"reason codes: a 50-character end bound is not padded",
         [] { return CrReasonCodeWhereText("", std::string(50, 'x'), "Inactive"); },
         " CR_REASON_CODE_ID > 0  and  REASON_CODE_NAME_UPPER <= '" + std::string(50, 'X') + "' and Active_Yn = 'n'"},
        {"reason codes: all", [] { return CrReasonCodeWhereText("", "", ""); }, " CR_REASON_CODE_ID > 0 "},
        {"bank reconciliation", [] { return CrBankRecWhereText("CHK", RscDay(2025, 6, 30)); },
         " Bank_Account_Code = 'CHK' and Statement_Date = '2025-06-30'"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every case that differs,
    // each under its name.
    for (const RscTextCase& c : cases) EXPECT_EQ(c.text(), c.expected) << c.name;
}

TEST(CrReportSearchCriteria, ClearEmptiesEveryField)
{
    // The clause itself serves as the probe: a payment method left at 7, a date or a category key
    // would each put a condition into a text that has to be empty.
    TCashDrawerSearchCriteria c;
    c.PaymentMethod = 7;
    c.BeginDate = RscDay(2025, 1, 1);
    c.ReportingCatKeys = "1";
    c.Clear();
    EXPECT_EQ(c.WhereClause(), "");
    TBankDepositSearchCriteria b;
    b.UserCodes = "x";
    b.Clear();
    // The exclusion of status 6 is no field, so it outlives Clear.
    EXPECT_EQ(b.WhereClause(), " cr_receipt_status_code_id <> 6");
}

TEST(CrReportSearchCriteria, KeyListsHoldOnlyKeys)
{
    // Keys go into "in ( ... )" without quotes, where doubling apostrophes gives no protection. A
    // list with anything but keys therefore has to throw before a clause is returned: "5) or (1=1"
    // would close the parenthesis and add a condition of its own.
    TLedgerSearchCriteria ledger;
    ledger.DepartmentKeys = "5) or (1=1";
    EXPECT_THROW(ledger.WhereClause(), ECrMRWListError);
    TDepositSlipSearchCriteria slip;
    slip.DepositKeys = "1; delete from cr_receipts";
    EXPECT_THROW(slip.WhereClause(), ECrMRWListError);
    TCashDrawerSearchCriteria drawer;
    // A list that starts with a proper key is still refused when other text follows it.
    drawer.ReportingCatKeys = "'8'--";
    EXPECT_THROW(drawer.WhereClause(), ECrMRWListError);
}

// Hostile texts on a real database: every condition runs, finds what a
// direct query finds, and no row goes.
class CrReportCriteriaDb : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        crtest::CrReceiptsDbTest::SetUp();
        int id = 900;
        // Receipts 900 to 902 differ only in number and user. The users are stored in upper case,
        // the form the criteria search for, and the third is the upper-case form of one of the
        // hostile texts, so that text has a real row to find.
        for (const char* user : {"O'BRIEN", "CLERK", "' OR '1'='1"}) {
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
                "AMOUNT_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, "
                "MODIFIEDBY, MODIFIEDBY_UPPER) values (" +
                std::to_string(id) + ", " + std::to_string(id) + ", '2025-07-01', '2025-07-01', 5, 10, 'Payer', " +
                "'PAYER', 6, 3, 'x', " + QuotedSql(user) + ")");
            ++id;
        }
        Exec(
            "insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_NAME_UPPER, "
            "REASON_CODE_TYPE, ACTIVE_YN) values (70, 'O''Brien', 'O''BRIEN', 'bc', 'y')");
        // Counted after the inserts, so that the hostile test can compare the table with it at the
        // end.
        receipts_ = Value("select count(*) from cr_receipts");
    }
    // An empty clause means no restriction, and the word "where" has to go with it, as the
    // statement would not parse otherwise. The count comes back as text, hence comparisons with
    // "3" and "0".
    std::string Count(const std::string& from, const std::string& where)
    {
        return Value("select count(*) from " + from + (where.empty() ? "" : " where " + where));
    }
    std::string receipts_;
};

TEST_F(CrReportCriteriaDb, HostileTextsStayInsideTheirLiterals)
{
    // In turn: a plain name with an apostrophe, a text that would close the literal and add a true
    // condition, one that would start a second statement, and one that would comment out the rest.
    const char* hostile[] = {"O'Brien", "' or '1'='1", "; delete from cr_receipts", "--"};
    // A ledger row shape over the receipts: every debit and credit part "1".
    const std::string ledger =
        "(select r.*, '1' as Debit_Fund, '1' as Debit_Activity, '1' as Debit_Account, '1' as Debit_Subaccount, "
        "'1' as Credit_Fund, '1' as Credit_Activity, '1' as Credit_Account, '1' as Credit_Subaccount "
        "from cr_receipts r) cr_receipts";
    // The clause names bank_account_code, so this derived table adds it to every receipt as 'CHK'.
    // None of the texts equals that, which makes 0 the right count for each.
    const std::string slipRows = "(select r.*, 'CHK' as bank_account_code from cr_receipts r) cr_receipts";
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        const std::string upper = CrUpper(text);
        // The direct query repeats the status exclusion of WhereClause. ReceiptClause lacks it but
        // must give the same count, as the receipts added for these users have status 3.
        const std::string byUser =
            Value("select count(*) from cr_receipts where MODIFIEDBY_UPPER = " + QuotedSql(upper) +
                  " and cr_receipt_status_code_id <> 6");

        TBankDepositSearchCriteria deposit;
        // The code is handed over already quoted, 'O''Brien' for O'Brien. The criteria have to
        // read the doubled apostrophe as one before they write the literal again, or receipt 900
        // would not be found.
        deposit.UserCodes = QuotedSql(text);
        EXPECT_EQ(Count("cr_receipts", deposit.WhereClause("cr_receipts")), byUser);
        EXPECT_EQ(Count("cr_receipts", deposit.ReceiptClause()), byUser);

        TLedgerSearchCriteria accounts;
        accounts.BeginAccount = text;
        accounts.EndAccount = text;
        // The server itself compares the account 1-1-1.1 with the text, so the expected count
        // follows its sort order and the test assumes nothing about it.
        const std::string inRange = Value(std::string("select count(*) from cr_receipts where '1-1-1.1' >= ") +
                                          QuotedSql(text) + " and '1-1-1.1' <= " + QuotedSql(text));
        EXPECT_EQ(Count(ledger, accounts.DebitAccountClause()), inRange);
        EXPECT_EQ(Count(ledger, accounts.CreditAccountClause()), inRange);

        TDepositSlipSearchCriteria slip;
        slip.BankAccountCode = text;
        EXPECT_EQ(Count(slipRows, slip.WhereClause()), "0");

        // The end bound is padded with Z, so the clause covers a range while this query asks for
        // equality. They agree as long as no other reason code name starts with the same text;
        // O'Brien finds code 70 both ways.
        const std::string byReason =
            Value("select count(*) from cr_list_reason_codes where REASON_CODE_NAME_UPPER = " + QuotedSql(upper));
        EXPECT_EQ(Count("cr_list_reason_codes", CrReasonCodeWhereText(text, text, "All")), byReason);
        EXPECT_EQ(Count("cr_bank_reconciliations", CrBankRecWhereText(text, RscDay(2025, 6, 30))), "0");
    }
    EXPECT_EQ(Value("select count(*) from cr_receipts"), receipts_);
}

TEST_F(CrReportCriteriaDb, EveryConditionRunsOnTheServer)
{
    TCashDrawerSearchCriteria drawer;
    drawer.PaymentMethod = -1;
    // Begin and end are the same day, and the receipts of that day must be found, so both bounds
    // are inclusive.
    drawer.BeginDate = RscDay(2025, 7, 1);
    drawer.EndDate = RscDay(2025, 7, 1);
    drawer.DepartmentKeys = "'5'";
    drawer.StatusKeys = "'3'";
    drawer.ReportingCatKeys = "1";
    // Only the syntax and the column names are at stake here: the server has to accept the nested
    // category select, whatever the count.
    EXPECT_NO_THROW(Count("cr_receipts", drawer.WhereClause()));
    drawer.ReportingCatKeys.clear();
    // Without the category the three added receipts remain. Their payment type 6 is reached
    // through group -1, not by its own number.
    EXPECT_EQ(Count("cr_receipts", drawer.WhereClause()), "3");

    TLedgerSearchCriteria ledger;
    ledger.BeginDate = RscDay(2025, 7, 1);
    ledger.DepartmentKeys = "5";
    ledger.StatusKeys = "3";
    EXPECT_EQ(Count("cr_receipts", ledger.WhereClause()), "3");

    TDepositSlipSearchCriteria slip;
    slip.DepositKeys = "1";
    // The added receipts do have payment type 6, so it is the deposit key that brings the count
    // down to 0: none of them was put into a deposit.
    slip.PaymentMethod = 6;
    EXPECT_EQ(Count("cr_receipts", slip.WhereClause()), "0");
}

}  // namespace
