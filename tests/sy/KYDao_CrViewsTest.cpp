// The cash-receipts list views: each view in the database has the columns of
// its description, shows the rows the lists expect and pages by its identity
// column; the row models hold their defaults, keep the time of dates, share
// holders without sync keys and validate by their domains.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "KYDao_CrTestDb.h"

namespace {

using qortest::CrDbTest;

// These names drive the column test, and their number is checked against the table of defaults. A
// view added here therefore needs a matching entry in NewRowsHoldTheirDefaults, or that test stops
// at its size check.
const char* const kViews[] = {
    "CR_BANK_REC_VOIDED_CHECKS", "CR_DEPOSIT_INFO_FOR_RECEIPTS",
    "CR_LIST_CUSTOMERS",         "CR_LIST_CUSTOMER_CATEGORIES",
    "CR_LIST_DEPARTMENTS",       "CR_LIST_DEPOSITS",
    "CR_LIST_DEPOSIT_GLENTRIES", "CR_LIST_DEPOSIT_GLTRANS",
    "CR_LIST_DEPOSIT_RECEIPTS",  "CR_LIST_PAYMENT_TYPES",
    "CR_LIST_QUICK_CODES",       "CR_LIST_REASON_CODES",
    "CR_LIST_RECEIPTS",          "CR_LIST_REPORTING_CATS",
    "CR_LIST_SUMMARY_CODES",     "CR_LIST_TRANSACTION_CODES",
};

// The search goes through the families the storage lists and compares names exactly, upper case
// included. It hands back a reference to the storage's own description, not a copy.
const kydao::TableInfo& ViewNamed(const std::string& name)
{
    for (const kydao::TableInfo* info : KYDao::TStorage::ListFamilies())
        if (name == info->name) return *info;
    // Throwing ends the calling test with the missing name in the report. There is no null result
    // for callers to check.
    throw std::runtime_error("no list family " + name);
}

// A column's value as text: numbers in decimal, dates as day counts, texts as held.
std::string ValueText(const kydao::TTableModel& row, int column)
{
    // The column's kind picks the accessor, and each result becomes text so that one string
    // comparison serves all the kinds.
    const kydao::ColumnInfo& c = row.Info().column(column);
    switch (c.kind) {
        case kydao::ColKind::Text:
        case kydao::ColKind::Memo:
            return row.ColText(column);
        case kydao::ColKind::Money:
            return std::to_string(row.ColMoney(column).raw());
        case kydao::ColKind::Date:
        case kydao::ColKind::Float: {
            const double d = row.ColDate(column);
            // A whole day count gives its number, so day 0 reads "0". A value with a fraction
            // reads "time", which matches neither "0" nor today's number, so a date default that
            // wrongly carried a time of day would fail.
            if (d == std::floor(d)) return std::to_string(static_cast<int64_t>(d));
            return "time";
        }
        default:
            return std::to_string(row.ColInt64(column));
    }
}

// The type of a view column as the description implies it.
std::string DescribedType(const kydao::ColumnInfo& c)
{
    // The strings must match, letter for letter, those the catalogue query in
    // EveryViewHasTheDescribedColumnsInOrder builds, because both lists are compared as plain
    // text. A change of spelling on one side needs the same change on the other.
    switch (c.kind) {
        case kydao::ColKind::Int32:
            return "INTEGER";
        case kydao::ColKind::Int64:
            return "BIGINT";
        case kydao::ColKind::Money:
            return "NUMERIC(18,4)";
        case kydao::ColKind::Date:
            return "DATE";
        case kydao::ColKind::Text:
            // The width counts characters, not bytes, as the query reads rdb$character_length for
            // the same purpose.
            return "VARCHAR(" + std::to_string(c.width) + ")";
        default:
            return "?";
    }
}

// The empty derived fixture gives these tests a suite name of their own while they use the
// connection and helpers of CrDbTest.
struct CrViewsDb : CrDbTest {};

// This class adds no column and no behaviour, only a ModelClass of its own. Rows made from it
// differ from ordinary receipt rows in nothing but their class, which is what the comparison test
// needs.
class OwnListReceipt : public TCustomCrListReceipt {
public:
    static const ModelClass Class;
};
// The second member is the factory for rows of this class. A list constructed with this object
// makes OwnListReceipt rows in AddModel.
const ModelClass OwnListReceipt::Class{"OwnListReceipt", &MakeModel<OwnListReceipt>};

// Each view gives two lists of "NAME TYPE" strings, one from the description in the code and one
// from the system tables. Comparing them as vectors catches a missing, extra, renamed, retyped or
// moved column in one check.
TEST_F(CrViewsDb, EveryViewHasTheDescribedColumnsInOrder)
{
    for (const char* view : kViews) {
        SCOPED_TRACE(view);
        const kydao::TableInfo& info = ViewNamed(view);
        std::vector<std::string> described;
        // STAMP is told apart by name because DescribedType turns the Date kind into DATE, while
        // the view column holds a time as well.
        for (const kydao::ColumnInfo& c : info.columns)
            described.push_back(std::string(c.name) + " " +
                                (std::string(c.name) == "STAMP" ? std::string("TIMESTAMP") : DescribedType(c)));
        // System names are stored in fixed-width, blank-padded columns, hence the trim. A scale of
        // -4 means four decimals and separates NUMERIC(18,4) from BIGINT, as both use field type
        // 16. Sorting by field position gives the order in which the view declares its columns,
        // which the comparison relies on.
        const auto actual = Rows(
            "select trim(rf.rdb$field_name) || ' ' || trim(case f.rdb$field_type "
            "when 8 then 'INTEGER' when 12 then 'DATE' when 35 then 'TIMESTAMP' "
            "when 37 then 'VARCHAR(' || f.rdb$character_length || ')' "
            "when 16 then iif(f.rdb$field_scale = -4, 'NUMERIC(18,4)', iif(f.rdb$field_scale = 0, 'BIGINT', '?')) "
            "else '?' end) "
            "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where rf.rdb$relation_name = '" +
            std::string(view) + "' order by rf.rdb$field_position");
        EXPECT_EQ(actual, described);
    }
}

// Defaults of new rows made outside a reader: every column not listed holds 0,
// the empty text or day 0.
struct CrViewDefaultCase {
    const char* view;
    std::map<std::string, std::string> set;  // "user", "today", "now" stand for the moving values
};

// A row is added to an empty list of each family and read column by column. Columns missing from a
// case are checked too, against the plain default of their kind, so a default that appears unasked
// also fails.
TEST_F(CrViewsDb, NewRowsHoldTheirDefaults)
{
    const std::vector<CrViewDefaultCase> cases = {
        {"CR_LIST_DEPOSITS",
         {{"RECONCILED_YN", "n"}, {"DEPOSIT_OWNER", "user"}, {"DEPOSIT_OWNER_UPPER", "user"}, {"STAMP", "now"}}},
        {"CR_LIST_DEPOSIT_RECEIPTS", {{"RECEIPTVOIDEDYN", "n"}, {"MODIFIEDBY", "user"}}},
        {"CR_LIST_DEPOSIT_GLTRANS",
         {{"TRANSACTION_DATE", "today"}, {"REFERENCE", "000000"}, {"TRANSACTION_CYCLE_MDATE", "today"}}},
        {"CR_LIST_DEPOSIT_GLENTRIES", {{"SUBACCOUNT_CODE", "000"}, {"TRANSACTION_CYCLE_MDATE", "today"}}},
        {"CR_DEPOSIT_INFO_FOR_RECEIPTS", {{"RECONCILED_YN", "n"}}},
        {"CR_BANK_REC_VOIDED_CHECKS", {{"PAY_TO", "N/A"}}},
        {"CR_LIST_CUSTOMERS", {{"ACTIVEYN", "n"}}},
        {"CR_LIST_CUSTOMER_CATEGORIES", {{"ACTIVEYN", "n"}}},
        {"CR_LIST_RECEIPTS", {{"MODIFIEDBY", "user"}, {"MODIFIEDBY_UPPER", "user"}, {"HASBEENRETURNED_YN", "n"}}},
        {"CR_LIST_DEPARTMENTS", {{"ACTIVE_YN", "n"}}},
        {"CR_LIST_PAYMENT_TYPES", {{"ACTIVE_YN", "n"}}},
        {"CR_LIST_QUICK_CODES", {{"ACTIVE_YN", "n"}}},
        {"CR_LIST_REASON_CODES", {{"ACTIVE_YN", "n"}}},
        {"CR_LIST_REPORTING_CATS", {{"ACTIVE_YN", "n"}}},
        {"CR_LIST_SUMMARY_CODES", {{"ACTIVE_YN", "n"}}},
        {"CR_LIST_TRANSACTION_CODES", {{"ACTIVE_YN", "n"}}},
    };
    // Equal counts keep a new view from going without a case. The loop would otherwise pass over
    // it in silence.
    ASSERT_EQ(cases.size(), std::size(kViews));
    const std::string user = s.ConnectedUser();
    // With an empty user name the "user" columns would be expected to hold the same empty text as
    // any unset text column, and the check would prove nothing.
    ASSERT_FALSE(user.empty());
    const std::string today = std::to_string(static_cast<int64_t>(qor::DateTime::today().days()));
    for (const CrViewDefaultCase& c : cases) {
        SCOPED_TRACE(c.view);
        const kydao::TableInfo& info = ViewNamed(c.view);
        // The description makes the list with its own default row class, so this loop needs no
        // knowledge of the concrete list types.
        auto list = info.makeList(*info.defaultClass, nullptr);
        kydao::TTableModel* row = list->AddModel();
        for (int i = 0; i < info.columnCount(); ++i) {
            const std::string name = info.column(i).name;
            auto it = c.set.find(name);
            // An unlisted text column expects the empty text and every other kind "0". In
            // CR_LIST_DEPOSITS, for example, CR_DEPOSIT_ID expects "0" and BANK_NAME expects "",
            // while RECONCILED_YN takes "n" from its case.
            std::string expected = it == c.set.end() ? (info.column(i).isText() ? "" : "0") : it->second;
            if (expected == "user") expected = user;
            if (expected == "today") expected = today;
            // The clock moves between making the row and reading it, so this value gets a
            // tolerance of one minute: 1.0 / 24 / 60 of a day. The leading 1.0 keeps the division
            // from being done in integers, which would give 0. ValueText could only answer "time"
            // here, so the loop moves on.
            if (expected == "now") {
                // The current date and time, the time of day kept.
                EXPECT_NEAR(row->ColDate(i), qor::DateTime::now().days(), 1.0 / 24 / 60);
                continue;
            }
            EXPECT_EQ(ValueText(*row, i), expected) << name;
        }
    }
}

// Plain lists are enough here, so the test uses no fixture and no database. The steps build on one
// another: x and y first differ, then agree by CopyValues, then share their values by Assign, and
// the later rows are compared with x as it stands by then.
TEST(CrViewsModels, RowsKeepTimesShareHoldersWithoutSyncKeysAndCompareByClass)
{
    TCrListReceipts a, b;
    TCustomCrListReceipt* x = a.AddModel();
    TCustomCrListReceipt* y = b.AddModel();
    // The fraction .75 is 18:00. Reading back 45000.75 shows that the setter does not cut the
    // value down to a whole day.
    x->SetTransactionDate(45000.75);
    EXPECT_EQ(x->TransactionDate(), 45000.75);
    // Until now only x has been given a date, while y still holds its defaults.
    EXPECT_FALSE(x->IsSameAs(*y));
    y->CopyValues(*x);
    EXPECT_TRUE(x->IsSameAs(*y));
    // The two rows compare as the same while their states differ, so IsSameAs must go by the
    // columns and leave the model state out.
    EXPECT_NE(x->GetModelState(), y->GetModelState());

    const int ownKey = y->SyncKeyID();
    // The key is noted before the call, because afterwards the test has to tell y's own key from
    // one taken over from x.
    y->Assign(*x);
    EXPECT_EQ(y->SyncKeyID(), ownKey);  // a list row keeps its own sync key
    EXPECT_NE(y->SyncKeyID(), x->SyncKeyID());
    // The name is set through y alone and must show on x, which proves that Assign let both rows
    // use the same value holders. Rows that must stay independent need CopyValues instead.
    y->SetCustomerName("SHARED");
    EXPECT_EQ(x->CustomerName(), "SHARED");

    // Rows of another class never compare equal, even with equal columns.
    TCrListReceipts own(OwnListReceipt::Class);
    // The list was constructed with OwnListReceipt::Class, so AddModel returns such a row behind
    // the common base pointer. After CopyValues the class is the remaining difference that can
    // make IsSameAs answer false.
    TCustomCrListReceipt* z = own.AddModel();
    z->CopyValues(*x);
    EXPECT_FALSE(z->IsSameAs(*x));

    // Pages read backwards are put in front.
    TCustomCrListReceipt* first = a.InsertModel(0);
    EXPECT_EQ(a.ModelAt(0), first);
    EXPECT_EQ(a.ModelAt(1), x);
}

TEST(CrViewsModels, ValidationNamesTheBlankPropertiesInColumnOrder)
{
    // Each message is reduced to the text before its first blank, so "DeptName may not be blank.
    // ..." leaves "DeptName". One blank follows each name, which is why the expected strings end
    // in one. The order of the messages is kept and is part of the check.
    auto failing = [](kydao::TTableModel& row) {
        qor::StringList messages;
        row.CheckFields(&messages);
        std::string names;
        for (int i = 0; i < messages.count(); ++i) names += messages[i].substr(0, messages[i].find(' ')) + " ";
        return names;
    };
    TCrListDepartments departments;
    // The other columns of a new department give no message, among them ACTIVE_YN, which starts as
    // "n".
    EXPECT_EQ(failing(*departments.AddModel()), "DeptName DeptPrefix DepNameUpper ");
    TCrListCustomerCategories categories;
    EXPECT_EQ(failing(*categories.AddModel()), "CustomerCategory CustomerCategoryUpper ");

    TCrListCustomers customers;
    // All the texts that would be reported are filled in except Address2. Address2Upper is set by
    // hand, so the single message must come from Address2 itself and not from its upper-case
    // partner.
    TCustomCrListCustomer* c = customers.AddModel();
    c->SetCustomerName("Anne");
    c->SetAddress1("1 Main St");
    c->SetCity("Springfield");
    c->SetState("IL");
    c->SetZipcode("62701");
    c->SetCustomerNameUpper("ANNE");
    c->SetAddress1Upper("1 MAIN ST");
    c->SetAddress2Upper("SUITE 2");
    c->SetCityUpper("SPRINGFIELD");
    c->SetStateUpper("IL");
    c->SetZipcodeUpper("62701");
    qor::StringList messages;
    EXPECT_FALSE(c->CheckFields(&messages));
    // The count is asserted first because the next line reads messages[0].
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0], "Address2 may not be blank. Please enter a Address2.");
}

// The rows are inserted with fixed keys, and the views must join them back together. Referenced
// rows go in before those that point at them: bank, department, status and payment type before the
// receipts, and the receipts and the deposit before the detail that links them.
TEST_F(CrViewsDb, ViewsShowTheRowsTheListsExpect)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (3, 'First Bank')");
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, DEP_NAME_UPPER) values (1, 'Clerk', 'C', "
        "'CLERK')");
    // This status row comes with the schema, so it is given a known text instead of being
    // inserted.
    Exec("update CR_RECEIPT_STATUS_CODES set STATUS_CODE = 'Deposited' where CR_RECEIPT_STATUS_CODE_ID = 2");
    // The schema seeds the three payment codes; the test writes its own.
    Exec("delete from CR_PAYMENT_CODES");
    Exec(
        "insert into CR_PAYMENT_CODES (CR_PAYMENT_CODE_ID, DEFAULT_STATUS_CODE_ID, PAYMENT_CODE) values (1, 3, "
        "'CASH')");
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, CR_PAYMENT_CODE_ID) values (4, 'CHK', "
        "1)");
    // The receipts get keys 10, 20 and 30 and numbers 1, 2 and 3, so a view that mixed up key and
    // number would show it.
    for (int n = 1; n <= 3; ++n)
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, CR_PAYMENT_TYPE_ID, "
            "CR_RECEIPT_STATUS_CODE_ID, CUSTOMER_NAME, TRANSACTION_DATE) values (" +
            std::to_string(10 * n) + ", " + std::to_string(n) + ", 1, 4, 2, 'Payer " + std::to_string(n) +
            "', '2026-12-13')");
    // Receipt 10 is split over two bank accounts, 12.5 on '100' and 7.5 on '200'. Deposit 5 below
    // is on account '100', so its receipt line has to show 12.5.
    Exec(
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, DEPOSIT_AMT) "
        "values (1, 10, 3, '100', 12.5)");
    Exec(
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, DEPOSIT_AMT) "
        "values (2, 10, 3, '200', 7.5)");
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS, CR_DEPT_ID, RECONCILED_YN) "
        "values (5, 3, '100', 'd', 1, 'n')");
    Exec(
        "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) values "
        "(50, 5, 10, 'n')");

    // Receipt 10 has two bank lines and must still appear once, while 20 and 30 have neither a
    // bank line nor a deposit and must not drop out. The query has no filter, so the test also
    // expects no other receipts in the database.
    EXPECT_EQ(Rows("select CR_RECEIPT_ID, DEPT_NAME, DEP_NAME_UPPER, STATUS_CODE, PAYMENT_TYPE_CODE, CUSTOMER_NAME "
                   "from CR_LIST_RECEIPTS order by CR_RECEIPT_ID"),
              (std::vector<std::string>{"10|Clerk|CLERK|Deposited|CHK|Payer 1", "20|Clerk|CLERK|Deposited|CHK|Payer 2",
                                        "30|Clerk|CLERK|Deposited|CHK|Payer 3"}));
    // The last page, as the storage asks for it, and a prior page below a boundary.
    EXPECT_EQ(Rows("       select first 2 *\n         from CR_LIST_RECEIPTS\n        order by \n"
                   "        CR_LIST_RECEIPTS.CR_RECEIPT_ID desc  ")
                  .size(),
              2u);
    // The boundary itself is left out: below 30 come 20 and then 10, nearest first. Asking for 50
    // when only two remain simply gives a short page.
    EXPECT_EQ(Rows("select first 50 CR_RECEIPT_ID from CR_LIST_RECEIPTS where (((CR_RECEIPT_ID < 30))) order by "
                   "CR_LIST_RECEIPTS.CR_RECEIPT_ID desc"),
              (std::vector<std::string>{"20", "10"}));

    // Other tests of the suite's database store deposits of their own.
    EXPECT_EQ(Rows("select CR_DEPOSIT_ID, BANK_NAME, DEPT_NAME, DEPT_NAME_UPPER, STATUS from CR_LIST_DEPOSITS where "
                   "CR_DEPOSIT_ID = 5"),
              std::vector<std::string>{"5|First Bank|Clerk|CLERK|d"});
    // Detail 50 leads to receipt 10, whose line for bank 3 and account '100' supplies the 12.5.
    // The mixed case of the column names makes no difference, as unquoted names are folded to
    // upper case by the server.
    EXPECT_EQ(
        Rows("select CR_DEPOSIT_DETAIL_ID, RECEIPT_NUM, DEPOSIT_AMT, BANK_ACCOUNT_CODE, DEPT_PREFIX, STATUS_CODE "
             "from CR_LIST_DEPOSIT_RECEIPTS where CR_DEPOSIT_ID = 5 and Bank_ID = 3 and Bank_Account_code = '100' "
             "order by Receipt_Num"),
        std::vector<std::string>{"50|1|12.5|100|C|Deposited"});
    EXPECT_EQ(Rows("select CR_RECEIPT_ID, CR_DEPOSIT_ID, BANK_NAME, DEPOSIT_STATUS, RECONCILED_YN from "
                   "CR_DEPOSIT_INFO_FOR_RECEIPTS where CR_RECEIPT_ID = 10"),
              std::vector<std::string>{"10|5|First Bank|d|n"});
    // Type 4 points at payment code 1, and both CASH and the default status 3 come from that
    // code's row.
    EXPECT_EQ(Rows("select CR_PAYMENT_TYPE_ID, PAYMENT_CODE, DEFAULT_STATUS_CODE_ID from CR_LIST_PAYMENT_TYPES where "
                   "cr_payment_type_id = 4"),
              std::vector<std::string>{"4|CASH|3"});
}

// The first half follows a deposit to its ledger transaction and entries, the second follows a
// reconciliation to its withdrawals. Each half adds rows that would show a wrong join or a missing
// filter.
TEST_F(CrViewsDb, LedgerViewsOfADepositAndVoidedChecksOfAReconciliation)
{
    Exec("insert into CR_DEPOSITS (CR_DEPOSIT_ID, STATUS) values (6, 'd')");
    // This row ties deposit 6 to the ledger by cycle code, cycle date and number together. The
    // transaction and the entries below repeat the same three values, as they carry no deposit
    // key.
    Exec(
        "insert into CR_DEPOSIT_GL_TRXS (CR_DEPOSIT_GL_TRX_ID, CR_DEPOSIT_ID, TRANSACTION_CYCLE_CODE, "
        "TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR) values (60, 6, '01', '2026-07-01', 4)");
    Exec(
        "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR, "
        "TRANSACTION_DATE, SOURCE_CODE, REFERENCE, DESCRIPTION) values ('01', '2026-07-01', 4, '2026-12-13', 'CR', "
        "'000123', 'Deposit 6')");
    // Entry 1 gets fund 200 with -5 and entry 2 gets fund 100 with 5. Sorting by fund therefore
    // reverses the order of insertion, and a result left in entry order would fail.
    for (int e = 1; e <= 2; ++e)
        Exec(
            "insert into GL_TRX_ENTRIES (ENTRY_ID, TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
            "TRANSACTION_CYCLE_NBR, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, AMOUNT) values (" +
            std::to_string(e) + ", '01', '2026-07-01', 4, '" + (e == 1 ? "200" : "100") + "', '000', '10100', '000', " +
            (e == 1 ? "-5" : "5") + ")");
    EXPECT_EQ(Rows("select CR_DEPOSIT_GL_TRX_ID, TRANSACTION_DATE, SOURCE_CODE, REFERENCE, DESCRIPTION from "
                   "CR_LIST_DEPOSIT_GLTRANS where CR_DEPOSIT_ID = 6 order by Transaction_Date"),
              std::vector<std::string>{"60|2026-12-13|CR|000123|Deposit 6"});
    EXPECT_EQ(Rows("select FUND_CODE, ENTRY_ID, AMOUNT from CR_LIST_DEPOSIT_GLENTRIES where cr_deposit_id = 6 and "
                   "Transaction_Cycle_Code = '01' and Transaction_Cycle_MDate = '2026-07-01' and "
                   "Transaction_Cycle_Nbr = 4 order by Fund_Code, Activity_Code, Account_Code, SubAccount_Code"),
              (std::vector<std::string>{"100|2|5", "200|1|-5"}));

    Exec(
        "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE) values (8, 3, "
        "'100')");
    Exec(
        "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "BANK_ACCOUNT_ENTRY_NBR, ENTRY_STATUS) values (81, 3, '100', 1001, 'Voided')");
    // The second entry differs in status: 'Open' where the first has 'Voided'.
    Exec(
        "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "BANK_ACCOUNT_ENTRY_NBR, ENTRY_STATUS) values (82, 3, '100', 1002, 'Open')");
    // Each withdrawal uses the key of the bank entry it points at, and payee and amount are the
    // same in both. Of the two only 81 may come back, so the view has to choose by the status of
    // the entry.
    for (int w = 81; w <= 82; ++w)
        Exec(
            "insert into CR_BANK_REC_WITHDRAWALS (CR_BANK_REC_WITHDRAWAL_ID, CR_BANK_RECONCILIATION_ID, BANK_ID, "
            "BANK_ACCOUNT_CODE, BANK_ACCOUNT_ENTRY_ID, PAY_TO, AMOUNT) values (" +
            std::to_string(w) + ", 8, 3, '100', " + std::to_string(w) + ", 'Payee', 20)");
    EXPECT_EQ(Rows("select CR_BANK_RECONCILIATION_ID, CR_BANK_REC_WITHDRAWAL_ID, BANK_ACCOUNT_ENTRY_NBR, PAY_TO, "
                   "AMOUNT from CR_BANK_REC_VOIDED_CHECKS where CR_BANK_RECONCILIATION_ID = 8"),
              std::vector<std::string>{"8|81|1001|Payee|20"});
    // A reconciliation without withdrawals gives no rows rather than a row of nulls.
    EXPECT_TRUE(Rows("select * from CR_BANK_REC_VOIDED_CHECKS where CR_BANK_RECONCILIATION_ID = 9").empty());
}

}  // namespace
