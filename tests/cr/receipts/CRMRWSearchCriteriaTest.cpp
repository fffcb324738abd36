// The receipt search criteria: each condition's text in its order (and that
// the server takes it), the defaults of a user, the always-shown receipts
// joined last, key and user lists that cannot change what the statement
// does; the receipts list rows' Void and Edit tests; the deposit of a
// receipt; the checks of a deposit selection; the totals of a selection.
#include "CRMRWSearchCriteria.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CRDepartmentBusinessRules.h"
#include "CRListReceipts.h"
#include "CRMRWTotalInfo.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Fixture for tests that need the server. The user's default department is written by name, Clerk,
// and the expected texts below show it as key 5, so changing that name or key changes several of
// them.
class CrMrwCriteriaDb : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        crtest::CrReceiptsDbTest::SetUp();
        CurrentCrOption()->SetUseTransmittalsYn("y");
        // The payment type is stored under code 2, the code that the choice PaymentMethodID = -2
        // selects. Its key 7 is what a default payment type named Visa must turn into.
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user_.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
    }
    void TearDown() override
    {
        // SetFile was given a bare pointer, and user_ is destroyed with the fixture, after
        // TearDown. The pointer is therefore taken back while the file object still lives, so no
        // later test meets a dangling one.
        TCRUserOption::SetFile(nullptr);
        crtest::CrReceiptsDbTest::TearDown();
    }
    // The server accepts the condition (alias "r" when given).
    void ExpectServerTakes(const std::string& where, const std::string& alias = {})
    {
        // No condition means no where clause at all. The word "where" with nothing after it would
        // be a syntax error, so the empty case is left out of the query.
        if (where.empty()) return;
        // Counting makes the server parse and run the whole condition, whether or not any row
        // matches. The alias stands right after the table name, so a text holding r.cr_dept_id
        // resolves.
        EXPECT_NO_THROW(Value("select count(*) from cr_list_receipts " + alias + " where " + where)) << where;
    }
    // The role is set on the object FindByKey returns, with no save after it, so the tests rely on
    // later look-ups seeing that same object. A failed ASSERT leaves this helper only; the calling
    // test goes on.
    void SetRole(int dept, TCrTransmittalTypeEnum role)
    {
        TCRDepartment* department = TCRDepartment::FindByKey(dept);
        ASSERT_NE(department, nullptr);
        department->SetTransmittalRole(role);
    }
    void ForgetNewReceipts()
    {
        // Row 0 is deleted until none is left, because the rows behind it move up. An index
        // counting upwards would skip every second receipt.
        TCrReceipts& receipts = storage.CrReceiptsWorking();
        while (receipts.Count() > 0) receipts.DeleteModel(0);
    }
    // A stored receipt of department `dept` with its number, status and check numbers.
    void StoreReceipt(int id, int dept, int number, int status, const std::string& checks = "",
                      const std::string& cycle = "01")
    {
        // The values are joined into the statement between quotes as given, so callers pass check
        // numbers and cycles without apostrophes. Date, amount, payer and payment type 6 are
        // fixed, which leaves department, status, checks and cycle to tell the rows apart.
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, CHECK_NUMBERS, "
            "CYCLE_CODE_DN) values (" +
            std::to_string(id) + ", " + std::to_string(number) + ", '2025-07-01', " + std::to_string(dept) +
            ", 10, 'Payer', 'PAYER', 6, " + std::to_string(status) + ", '" + checks + "', '" + cycle + "')");
    }

    qortest::TempDir dir_;
    // Declared after dir_ and so destroyed before it: the file object is gone before the directory
    // its file lies in.
    std::unique_ptr<TVelnorIniFile> user_;
};

// The comparison is exact, blanks included. Many conditions bring a leading blank of their own, so
// joining them with " and " gives two blanks, while the status and the single payment type bring
// none. A change of spacing alone fails here.
TEST_F(CrMrwCriteriaDb, WhereClauseTextsInTheirOrder)
{
    const struct {
        const char* name;
        std::function<void(TCRMRWSearchCriteria&)> set;
        const char* expected;
        const char* alias;
    } cases[] = {
        {"nothing set", [](TCRMRWSearchCriteria&) {}, "", ""},
        {"payer name starts with, upper case, quote doubled", [](TCRMRWSearchCriteria& c) { c.PayerName = "o'brien"; },
         " customer_name_upper starts with 'O''BRIEN'", ""},
        {"status and payment type",
         [](TCRMRWSearchCriteria& c) {
             c.ReceiptStatus = TCrReceiptStatusEnum::esPending;
             c.PaymentMethodID = 7;
         },
         "cr_receipt_status_code_id = 4 and cr_payment_type_id = 7", ""},
        {"all cash drawers", [](TCRMRWSearchCriteria& c) { c.PaymentMethodID = -1; },
         " cr_payment_type_id in (select cr_payment_type_id from cr_payment_types where  cr_payment_code_id in (1) ) ",
         ""},
        {"all credit cards", [](TCRMRWSearchCriteria& c) { c.PaymentMethodID = -2; },
         " cr_payment_type_id in (select cr_payment_type_id from cr_payment_types where  cr_payment_code_id in (2) ) ",
         ""},
        {"all lock boxes", [](TCRMRWSearchCriteria& c) { c.PaymentMethodID = -3; },
         " cr_payment_type_id in (select cr_payment_type_id from cr_payment_types where  cr_payment_code_id in (3) ) ",
         ""},
        {"default department and cycle",
         [](TCRMRWSearchCriteria& c) {
             // The flag holds no key itself: the department comes from the user's file, where
             // Clerk leads to 5. The blanks around the cycle are trimmed, so " 01 " is compared as
             // '01'.
             c.FilterByDefaultDepartment = true;
             c.CycleCode = " 01 ";
         },
         " cr_dept_id = 5 and  cycle_code_dn = '01'", ""},
        {"payer range: the end padded with Z to 30",
         [](TCRMRWSearchCriteria& c) {
             c.BeginPayorName = "a";
             // The padding keeps names that begin with the end letter inside the range. 'MILLER'
             // <= 'M' is false, but 'MILLER' sorts before 'MZZZ...' and is found.
             c.EndPayorName = "m";
         },
         " customer_name_upper >= 'A' and  customer_name_upper <= 'MZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ'", ""},
        {"department and payment lists under an alias",
         [](TCRMRWSearchCriteria& c) {
             // The alias goes before the department column but not before the payment type column.
             // The lists keep the blanks they were typed with, so "6, 7" stays "6, 7" in the text.
             c.DepartmentList = "5,6";
             c.PaymentMethodList = "6, 7";
         },
         " r.cr_dept_id in ( 5,6)  and  cr_payment_type_id in ( 6, 7) ", "r"},
        {"status list", [](TCRMRWSearchCriteria& c) { c.StatusList = "3,4"; }, " cr_receipt_status_code_id in ( 3,4) ",
         ""},
        {"transaction dates, users, documents",
         [](TCRMRWSearchCriteria& c) {
             c.BeginTranDate = qor::DateTime::fromDate(2025, 7, 1);
             c.EndTranDate = qor::DateTime::fromDate(2025, 7, 31);
             // Names may come quoted or bare in one list. Both forms end up quoted and in
             // capitals, to match the upper-case column: 'ann',bob becomes 'ANN','BOB'.
             c.UserList = "'ann',bob";
             c.BeginDocNbr = "A1";
             c.EndDocNbr = "A9";
         },
         " transaction_date >= '2025-07-01' and  transaction_date <= '2025-07-31' and  MODIFIEDBY_UPPER in "
         "('ANN','BOB')  and  DocumentNbr >= 'A1' and  DocumentNbr <= 'A9'",
         ""},
        {"numbers, payment dates, one receipt, one transaction date",
         [](TCRMRWSearchCriteria& c) {
             // Both ends of a range belong to it: receipts 100 and 199 are found, as are payments
             // of 1 and of 30 June.
             c.BeginReceiptNbr = 100;
             c.EndReceiptNbr = 199;
             c.BeginPayDate = qor::DateTime::fromDate(2009, 6, 1);
             c.EndPayDate = qor::DateTime::fromDate(2009, 6, 30);
             c.CrReceiptID = 57;
             c.TransactionDate = qor::DateTime::fromDate(2009, 6, 2);
         },
         " receipt_num >= 100 and  receipt_num <= 199 and  payment_date >= '2009-06-01' and  payment_date <= "
         "'2009-06-30' and  cr_receipt_id = 57 and  transaction_date = '2009-06-02'",
         ""},
        {"check number with a quote", [](TCRMRWSearchCriteria& c) { c.CheckNumber = "10'1"; },
         " check_numbers like '%10''1%'", ""},
        {"check amount and returned",
         [](TCRMRWSearchCriteria& c) {
             // The amount may sit in any of three columns, so the three tests are joined with "or"
             // inside one bracket. Without the bracket, the "and" that follows would bind to the
             // last test alone. The amount 12.50 is written as 12.5.
             c.CheckAmount = crtest::CrMoney("12.50");
             c.HasBeenReturned = TCrYesNoAll::ynaNo;
         },
         " ( (check_amount_paid = 12.5) or (electronic_amount_paid = 12.5) or (total_amount_paid = 12.5) ) "
         "and  (HasBeenReturned_YN = 'n') ",
         ""},
        {"transaction codes and reporting categories",
         [](TCRMRWSearchCriteria& c) {
             // The code range and the category list each get a subselect over the receipt's lines.
             // One line may therefore satisfy the range and a different line the category, and the
             // receipt is still found.
             c.BeginTranCode = "A";
             c.EndTranCode = "M";
             c.ReportingCatList = "1";
         },
         " (cr_receipt_id in ( select cr_receipt_id from cr_receipt_details join cr_transaction_codes on "
         "cr_receipt_details.cr_transaction_code_id = cr_transaction_codes.cr_transaction_code_id  where Trans_Code >= "
         "'A' and Trans_Code <= 'M'))  and  (cr_receipt_id in ( select cr_receipt_id from cr_receipt_details join "
         "cr_transaction_code_details on cr_receipt_details.cr_transaction_code_id = "
         "cr_transaction_code_details.cr_transaction_code_id  where  cr_reporting_cat_id in (1) )) ",
         ""},
        {"always-shown ids alone",
         [](TCRMRWSearchCriteria& c) {
             // With no other condition there is nothing to put before an "or", so the ids stand
             // alone. The list then shows these receipts and no others.
             c.AlwaysShownIds = {"12", "13"};
         },
         " (cr_receipt_id in ( 12,13)) ", ""},
        {"always-shown ids after every other condition",
         [](TCRMRWSearchCriteria& c) {
             c.ReceiptStatus = TCrReceiptStatusEnum::esNotDeposited;
             c.CheckNumber = "1001";
             // The earlier conditions are closed in one bracket and the ids follow after "or".
             // Receipt 12 passes by its id, whatever its status or check number.
             c.AddReceiptId(12);
             c.AddReceiptId(13);
         },
         " ( cr_receipt_status_code_id = 3 and  check_numbers like '%1001%' ) or  (cr_receipt_id in ( 12,13)) ", ""},
        {"transmittals received, department list",
         [](TCRMRWSearchCriteria& c) {
             c.PaymentMethodID = 6;
             c.DepartmentList = "5";
             // The status list does not stand as a condition of its own here. Joined with "and",
             // it would shut out status 8, which the second branch adds for the same departments
             // and payment type.
             c.StatusList = "3,4";
             c.TransmittalDeptId = 6;
         },
         "cr_payment_type_id = 6 and  cr_dept_id in ( 5)  and ( ( (cr_receipt_status_code_id in ( 3,4))    and ( "
         "cr_dept_id in ( 5) )    and (cr_payment_type_id = 6 ) ) or ( (cr_receipt_status_code_id = 8 )    and ( "
         "cr_dept_id in ( 5) )    and (cr_payment_type_id = 6 ) ) )",
         ""},
        {"transmittals received, no department list",
         [](TCRMRWSearchCriteria& c) {
             c.PaymentMethodID = 6;
             c.StatusList = "3,4";
             // Without a department list the two branches split by department. Department 6 is
             // searched for statuses 3, 4 and 8, the others for status 8 alone, so a receipt of
             // department 5 with status 3 is not found.
             c.TransmittalDeptId = 6;
         },
         "cr_payment_type_id = 6 and ( ( (cr_receipt_status_code_id in ( 3, 4, 8))    and ( cr_dept_id = 6)    and "
         "(cr_payment_type_id = 6 ) ) or ( (cr_receipt_status_code_id = 8 )    and ( cr_dept_id <> 6)    and "
         "(cr_payment_type_id = 6 ) ) )",
         ""},
        {"user name with an apostrophe", [](TCRMRWSearchCriteria& c) { c.UserList = "O'Brien, 'D''Arcy'"; },
         " MODIFIEDBY_UPPER in ('O''BRIEN','D''ARCY') ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so that no condition set by one case reaches the next.
        TCRMRWSearchCriteria criteria;
        c.set(criteria);
        const std::string where = criteria.WhereClause(c.alias);
        EXPECT_EQ(where, c.expected);
        // The server check runs even after a text mismatch, since EXPECT does not stop the test.
        // It also catches an expected text that matches the code but is not valid SQL.
        ExpectServerTakes(where, c.alias);
    }
}

TEST_F(CrMrwCriteriaDb, SendingDepartmentLooksForTransmittedReceiptsOnly)
{
    SetRole(5, TCrTransmittalTypeEnum::ttSend);
    SetRole(6, TCrTransmittalTypeEnum::ttReceive);
    TCRMRWSearchCriteria criteria;
    criteria.PaymentMethodID = 6;
    // Department 5 has the sending role, so the statuses asked for, 3 and 4, give way to 8 in the
    // text.
    criteria.DepartmentList = "5";
    criteria.StatusList = "3,4";
    criteria.TransmittalDeptId = 6;
    EXPECT_TRUE(criteria.DepartmentIsSendingTransmittals());
    EXPECT_NE(criteria.WhereClause().find("(cr_receipt_status_code_id in ( 8)) "), std::string::npos);
    // Adding the receiving department 6 to the list is enough to make the answer false.
    criteria.DepartmentList = "5,6";
    EXPECT_FALSE(criteria.DepartmentIsSendingTransmittals());
}

TEST_F(CrMrwCriteriaDb, MalformedListsAreRefusedBeforeAnyText)
{
    // Each value would break out of its place in the statement or spoil it: "1) or (1=1" closes
    // the bracket of the list early, and "3," leaves an empty element.
    const struct {
        const char* name;
        std::function<void(TCRMRWSearchCriteria&)> set;
        const char* listName;
    } cases[] = {
        {"department list", [](TCRMRWSearchCriteria& c) { c.DepartmentList = "1) or (1=1"; }, "department list"},
        {"status list", [](TCRMRWSearchCriteria& c) { c.StatusList = "3,"; }, "status list"},
        {"payment list", [](TCRMRWSearchCriteria& c) { c.PaymentMethodList = "6;delete from cr_receipts"; },
         "payment method list"},
        {"reporting categories", [](TCRMRWSearchCriteria& c) { c.ReportingCatList = "'1' or 1=1"; },
         "reporting category list"},
        {"unterminated user name", [](TCRMRWSearchCriteria& c) { c.UserList = "'ann"; }, "user list"},
        {"user name followed by SQL", [](TCRMRWSearchCriteria& c) { c.UserList = "'ann') or (1=1"; }, "user list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCRMRWSearchCriteria criteria;
        c.set(criteria);
        try {
            // The returned text is not looked at, because the call has to throw. Reaching the next
            // line is the failure, and an exception of another type passes the catch and fails the
            // test as well.
            criteria.WhereClause();
            ADD_FAILURE() << "no error";
        } catch (const ECrMRWListError& e) {
            EXPECT_NE(std::string(e.what()).find(c.listName), std::string::npos) << e.what();
        }
    }
}

TEST_F(CrMrwCriteriaDb, DefaultsFollowTheUsersPaymentType)
{
    // A default payment type changes two things in a reset: the payment method becomes its key, 7,
    // and the status becomes pending (4).
    TCRUserOption::WriteDefaultPaymentType("Visa");
    TCRMRWSearchCriteria criteria;
    criteria.BeginTranDate = qor::DateTime::fromDate(2025, 1, 1);
    criteria.AddReceiptId(3);
    criteria.ResetToDefaults();
    EXPECT_EQ(criteria.ReceiptStatus, TCrReceiptStatusEnum::esPending);
    EXPECT_EQ(criteria.PaymentMethodID, 7);
    EXPECT_TRUE(criteria.AlwaysShownIds.empty());
    // The transaction-date range survives a reset.
    EXPECT_EQ(criteria.WhereClause(),
              "cr_receipt_status_code_id = 4 and cr_payment_type_id = 7 and  cr_dept_id = 5 and  transaction_date >= "
              "'2025-01-01'");

    // With an empty default the reset chooses status 3 and adds no payment condition, so the
    // department is the only other filter.
    TCRUserOption::WriteDefaultPaymentType("");
    TCRMRWSearchCriteria plain;
    plain.ResetToDefaults();
    EXPECT_EQ(plain.WhereClause(), "cr_receipt_status_code_id = 3 and  cr_dept_id = 5");

    TCRMRWSearchCriteria single;
    single.SelectSingleReceipt(57);
    EXPECT_EQ(single.WhereClause(), " cr_receipt_id = 57");
    EXPECT_EQ(single.WhereClause("r"), " r.cr_receipt_id = 57");

    // The ids were cleared by the reset above, so the copy starts with none. Adding 9 and 10 and
    // removing 9 leaves "10", while payment method 7 shows that the other criteria came across.
    TCRMRWSearchCriteria copy;
    copy.CopyCriteria(criteria);
    copy.AddReceiptId(9);
    copy.AddReceiptId(10);
    copy.RemoveReceiptId(9);
    EXPECT_EQ(copy.AlwaysShownIds, std::vector<std::string>{"10"});
    EXPECT_EQ(copy.PaymentMethodID, 7);

    std::vector<std::string> messages;
    // The messages are compared as a whole list, so the blank payment method must be the one
    // complaint and no second one may join it.
    single.CheckForProcessDeposits(messages);
    EXPECT_EQ(messages, std::vector<std::string>{kCrMrwPaymentMethodBlank});
    EXPECT_FALSE(single.SearchingNonIndexedColumns());
    // A check number is searched with like '%...%', and a pattern that begins with a wildcard
    // cannot be looked up through an ordinary index.
    single.CheckNumber = " 7 ";
    EXPECT_TRUE(single.SearchingNonIndexedColumns());
}

TEST_F(CrMrwCriteriaDb, ProcessDepositDefaultsOfAReceivingDepartment)
{
    SetRole(5, TCrTransmittalTypeEnum::ttReceive);
    TCRMRWSearchCriteria criteria;
    // Set beforehand to prove that the reset empties it. A list left over from an earlier search
    // would narrow the deposit to department 6.
    criteria.DepartmentList = "6";
    criteria.ResetForProcessDeposits();
    // The single status is opened to all because the statuses now come from StatusList. Default
    // department 5 receives transmittals, so it becomes the transmittal department and its own
    // filter is switched off.
    EXPECT_EQ(criteria.ReceiptStatus, TCrReceiptStatusEnum::esAll);
    EXPECT_EQ(criteria.StatusList, "3,4");
    EXPECT_EQ(criteria.TransmittalDeptId, 5);
    EXPECT_FALSE(criteria.FilterByDefaultDepartment);
    EXPECT_TRUE(criteria.DepartmentList.empty());

    // With no role the same reset filters by the default department instead. The first criteria
    // object has already been checked, so changing the role now does not disturb it.
    SetRole(5, TCrTransmittalTypeEnum::ttNone);
    TCRMRWSearchCriteria plain;
    plain.ResetForProcessDeposits();
    EXPECT_EQ(plain.TransmittalDeptId, 0);
    EXPECT_TRUE(plain.FilterByDefaultDepartment);
    EXPECT_EQ(plain.WhereClause(), " cr_dept_id = 5 and  cr_receipt_status_code_id in ( 3,4) ");
}

TEST_F(CrMrwCriteriaDb, AlwaysShownReceiptsListedWhateverTheFilterSays)
{
    StoreReceipt(11, 5, 1, 3, "1001");
    StoreReceipt(12, 5, 2, 2, "");      // deposited, no check: shown only as listed
    StoreReceipt(13, 6, 3, 6, "9999");  // voided, other check: shown only as listed
    // Found by the filter itself: the pattern '%1001%' matches the number anywhere in the text, so
    // a second check before it does not matter.
    StoreReceipt(14, 5, 4, 3, "55 1001");
    StoreReceipt(15, 5, 5, 3, "77");    // open, other check: filtered out
    StoreReceipt(16, 5, 6, 2, "1001");  // deposited: filtered out
    TCRMRWSearchCriteria criteria;
    criteria.ReceiptStatus = TCrReceiptStatusEnum::esNotDeposited;
    criteria.CheckNumber = "1001";
    criteria.AddReceiptId(12);
    criteria.AddReceiptId(13);
    // The rows are sorted in the inner select so that the joined ids can be compared as one
    // string. Receipts 11 and 14 come from the filter, 12 and 13 from their ids.
    const std::string ids = Value(
        "select list(CR_RECEIPT_ID, ',') from (select CR_RECEIPT_ID from cr_list_receipts "
        "where " +
        criteria.WhereClause() + " order by CR_RECEIPT_ID)");
    EXPECT_EQ(ids, "11,12,13,14");
}

TEST(CrListReceiptRow, VoidAndEditByStatusAndReturnedFlag)
{
    using S = TCrReceiptStatusEnum;
    // Void and Edit are decided separately: a reconciled receipt may be voided but not edited, a
    // transmitted one edited but not voided.
    const struct {
        S status;
        bool mayVoid;
        bool mayEdit;
    } cases[] = {
        {S::esDeposited, false, false}, {S::esImported, false, false},   {S::esNotDeposited, true, true},
        {S::esPending, true, true},     {S::esReconciled, true, false},  {S::esVoided, false, false},
        {S::esReturned, false, false},  {S::esTransmitted, false, true}, {S::esSummary, true, false},
    };
    for (const auto& c : cases) {
        for (const char* returned : {"n", "y", "Y"}) {
            SCOPED_TRACE(std::to_string(TCrConvertEnum::ReceiptStatusKey(c.status)) + returned);
            TCRListReceipt row;
            row.SetCrReceiptStatusCodeId(TCrConvertEnum::ReceiptStatusKey(c.status));
            row.SetHasbeenreturnedYn(returned);
            // Only the exact stored "y" takes Void away.
            EXPECT_EQ(row.MayVoid(), c.mayVoid && std::string(returned) != "y");
            EXPECT_EQ(row.MayEdit(), c.mayEdit);
            // This test takes the flag in either case, unlike MayVoid. A pending row with "Y"
            // counts as returned here and still offers Void.
            EXPECT_EQ(row.HasBeenReturnedYnBool(), std::string(returned) != "n");
        }
    }
}

TEST_F(CrMrwCriteriaDb, ListRowTextsAndTheDepositOfAReceipt)
{
    StoreReceipt(21, 5, 42, 2);
    // The receipt is put into two deposits, 31 with status v and 32 with status d and a later
    // date. The answer expected below is 32, with its date of 3 July.
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, STATUS) values "
        "(31, 1, 'GEN', '2025-07-02', 'v')");
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, STATUS) values "
        "(32, 1, 'GEN', '2025-07-03', 'd')");
    Exec("insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID) values (41, 31, 21)");
    Exec("insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID) values (42, 32, 21)");

    TCrListReceipts* page = storage.FetchCrListReceiptsFirstPage(10, "cr_receipt_id = 21", "");
    ASSERT_EQ(page->Count(), 1);
    // The cast gives null unless the page built its rows as TCRListReceipt, the kind of class
    // SetUp registers. The ASSERT stops the test before the pointer is used.
    const auto* row = dynamic_cast<const TCRListReceipt*>(page->ModelAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->StatusStr(), "Deposited");
    EXPECT_EQ(row->ReceiptNbrstr(), "42");
    // Compared through the same display function rather than with fixed text, so the test does not
    // depend on how amounts are formatted.
    EXPECT_EQ(row->AmountDueStr(), CurrToDisplay(crtest::CrMoney("10")));
    EXPECT_EQ(row->PaymentdateStr(), DateToDisplay(qor::DateTime::fromDate(2025, 7, 1)));

    TCRListDepositReceipt receiptOfDeposit;
    // The key alone is set; the deposit is found in the database from it.
    receiptOfDeposit.SetCrReceiptId(21);
    std::string date, key;
    receiptOfDeposit.DepositDateAndKey(date, key);
    EXPECT_EQ(date, DateToDisplay(qor::DateTime::fromDate(2025, 7, 3)));
    EXPECT_EQ(key, "32");
    EXPECT_TRUE(receiptOfDeposit.IsDeposited());

    TCRListDepositReceipt none;
    none.SetCrReceiptId(99);
    // Both strings are filled first, so that empty results prove the call clears them when a
    // receipt has no deposit, instead of leaving old values behind.
    date = key = "x";
    none.DepositDateAndKey(date, key);
    EXPECT_EQ(date, "");
    EXPECT_EQ(key, "");
    EXPECT_FALSE(none.IsDeposited());
}

TEST_F(CrMrwCriteriaDb, DepositSelectionChecks)
{
    Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (7, 'Assessor', 'ASSESSOR')");
    const auto receipt = [this](int dept, const char* cycle, const char* bankAccount) {
        TCRReceipt& r = NewReceipt();
        r.SetCrDeptId(dept);
        r.SetCycleCodeDn(cycle);
        // An empty account means no bank row is added at all, which is how the case without bank
        // totals is made.
        if (*bankAccount) {
            auto* bank = static_cast<TCustomCrReceiptBank*>(r.CrReceiptBanks().AddModel());
            bank->SetBankAccountCode(bankAccount);
        }
    };
    // Turns the outcome into one string, either summary and detail or "passes". The return type is
    // written out because the two returns, a string and a literal, would not deduce to one type.
    const auto messages = [this]() -> std::string {
        try {
            TCrReceiptsList(storage.CrReceiptsWorking()).CheckDepositSelection();
        } catch (const EQorSimpleOrDetailException& e) {
            return e.Summary() + "|" + e.Detail();
        }
        return "passes";
    };
    // The receipts are entered out of order and with repeats, departments 6, 5, 6, 7 and cycles
    // 02, 01, 01, 01. The message must name each once and sorted: Assessor, Clerk, Treasurer and
    // 01, 02.
    receipt(6, "02", "GEN");
    receipt(5, "01", "GEN");
    receipt(6, "01", "SEW");
    receipt(7, "01", "");
    EXPECT_EQ(TCrReceiptsList(storage.CrReceiptsWorking()).ReceiptCount(), 4);
    const std::string sending = messages();
    EXPECT_NE(sending.find(kCrDepositSelectionHeading), std::string::npos) << sending;
    EXPECT_NE(sending.find("The following departments were found: Assessor, Clerk, Treasurer"), std::string::npos)
        << sending;
    EXPECT_NE(sending.find("The following cycles were found: 01, 02"), std::string::npos) << sending;

    // The same four receipts again: once the default department receives transmittals, mixed
    // departments are no longer an objection, but mixed cycles still are.
    SetRole(5, TCrTransmittalTypeEnum::ttReceive);
    const std::string receiving = messages();
    EXPECT_EQ(receiving.find("departments were found"), std::string::npos) << receiving;
    EXPECT_NE(receiving.find("The following cycles were found: 01, 02"), std::string::npos) << receiving;

    ForgetNewReceipts();
    receipt(5, "01", "");
    EXPECT_NE(messages().find("do not have any bank totals"), std::string::npos);
    ForgetNewReceipts();
    receipt(5, "01", "GEN");
    // Two bank accounts in one selection are accepted, as long as department and cycle agree.
    receipt(5, "01", "SEW");
    EXPECT_EQ(messages(), "passes");

    // A receipt stored without its number and cycle is named, and the
    // message goes on past it.
    receipt(5, "", "GEN");
    // The helper returns nothing, so the receipt just added is fetched as the last of the working
    // list.
    TCRReceipt& unfinished =
        *static_cast<TCRReceipt*>(storage.CrReceiptsWorking().ModelAt(storage.CrReceiptsWorking().Count() - 1));
    unfinished.SetCycleCodeDn(NullString);
    unfinished.SetReceiptNum(0);
    unfinished.SetCustomerName("Delta");
    unfinished.SetAmountDue(crtest::CrMoney("4.00"));
    const std::string unfinishedFound = messages();
    // With number 0 the receipt cannot be named by its number, so payer and amount identify it
    // instead.
    EXPECT_NE(unfinishedFound.find("The following cycles were found: 01, no cycle (Delta $4.00, no receipt number)"),
              std::string::npos)
        << unfinishedFound;
    // A std::string can carry a zero character in its middle, and the message would end there
    // wherever it is shown as C text.
    EXPECT_EQ(unfinishedFound.find('\0'), std::string::npos);
}

TEST_F(CrMrwCriteriaDb, TotalsCountBeyondThirtyTwoBits)
{
    // A totals procedure answering more receipts than 32 bits hold.
    Exec(
        "alter procedure CR_RECEIPT_TOTALS (SQL_FILTER VARCHAR(16000)) returns (RECEIPT_COUNT BIGINT, "
        "TOTAL_TRANS NUMERIC(18,4)) as begin RECEIPT_COUNT = 3000000000; TOTAL_TRANS = 1.5; suspend; end");
    TCRMRWTotalInfo totals;
    TCRMRWSearchCriteria criteria;
    criteria.ReceiptStatus = TCrReceiptStatusEnum::esNotDeposited;
    totals.TakeCriteria(criteria);
    totals.Recompute();
    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value. Cut to 32 bits on the
    // way, the count would come back as -1,294,967,296.
    EXPECT_EQ(totals.ReceiptCount(), 3000000000LL);
    EXPECT_EQ(totals.TotalAmount(), crtest::CrMoney("1.5"));
}

}  // namespace
