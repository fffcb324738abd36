// Customer, department and payment code tables: provisional keys and the
// cascades of the parent code tables, caller-keyed and never-written tables,
// the nullable ledger codes of the reason codes, text cuts and the yes/no check.
#include <gtest/gtest.h>

#include "KYDao_CrTestDb.h"
#include "KYDao_Mutators.h"

namespace {

using qortest::CrDbTest;

// Keys, generators and apply runs of every cash-receipts code table, as the
// storage's key table and apply order give them.
struct KeyCase {
    const char* table;
    const char* generator;  // null: no generator
    kydao::KeySource source;
    int applyRun;  // 0: never written
    // Number of child links the table hands its key on to. CR_DEPARTMENTS has 3, for receipts,
    // quick codes and transaction codes; its summary codes are not among them.
    int children;
};
// The columns depend on each other. Rows with KeySource::Cascade are exactly those with children,
// and a null generator goes with Caller or None. A cascading parent also needs a lower apply run
// than its children, so that its key is settled before theirs are written: CR_SUMMARY_CODES is in
// run 8 and CR_TRANSACTION_CODE_DETAILS in run 9.
const KeyCase kKeyCases[] = {
    {"CR_BANK_RECONCILIATIONS", "cr_bank_reconciliation_ids", kydao::KeySource::Generator, 8, 0},
    {"CR_BANK_REC_DEPOSITS", "cr_bank_rec_deposit_ids", kydao::KeySource::Generator, 9, 0},
    {"CR_BANK_REC_WITHDRAWALS", "cr_bank_rec_withdrawal_ids", kydao::KeySource::Generator, 9, 0},
    {"CR_BANK_REC_GLSUMMARYS", nullptr, kydao::KeySource::Caller, 9, 0},
    {"CR_CALC_TYPES", "cr_calc_types_ids", kydao::KeySource::Cascade, 1, 1},
    {"CR_CUSTOMERS", "cr_customers_ids", kydao::KeySource::Generator, 2, 0},
    {"CR_CUSTOMER_CATEGORIES", "cr_customer_category_ids", kydao::KeySource::Cascade, 1, 1},
    {"CR_DEPARTMENTS", "cr_departments_ids", kydao::KeySource::Cascade, 1, 3},
    {"CR_OPTIONS", nullptr, kydao::KeySource::None, 1, 0},
    {"CR_PAYMENT_CODES", nullptr, kydao::KeySource::Caller, 0, 0},
    {"CR_PAYMENT_TYPES", "cr_payment_types_ids", kydao::KeySource::Generator, 3, 0},
    {"CR_QUICK_CODES", "cr_quick_codes_ids", kydao::KeySource::Cascade, 2, 1},
    {"CR_QUICK_CODE_DETAILS", "cr_quick_code_details_ids", kydao::KeySource::Generator, 3, 0},
    {"CR_REASON_CODES", "cr_reason_code_ids", kydao::KeySource::Generator, 1, 0},
    {"CR_RECEIPT_STATUS_CODES", nullptr, kydao::KeySource::Caller, 3, 0},
    {"CR_REPORTING_CATS", "cr_reporting_cats_ids", kydao::KeySource::Cascade, 1, 2},
    {"CR_SUMMARY_CODES", "cr_summary_codes_ids", kydao::KeySource::Cascade, 8, 2},
    {"CR_TRANSACTION_CODES", "cr_transaction_codes_ids", kydao::KeySource::Cascade, 2, 3},
    {"CR_TRANSACTION_CODE_DETAILS", "cr_transaction_code_dtls_ids", kydao::KeySource::Generator, 9, 0},
};

// Walks the storage's table list and compares the names as text. The reference points into that
// list, so callers get the live description and not a copy.
const kydao::TableInfo& TableNamed(const std::string& name)
{
    for (const kydao::TableInfo* info : KYDao::TStorage::Tables())
        if (name == info->name) return *info;
    // Throwing makes a misspelt table name fail the running test at once, where a null result
    // would have to be checked by each caller.
    throw std::runtime_error("no table " + name);
}

// The tests of this suite share one database, and rows they commit stay there for the next test.
// That is why the tests below compare against generator values, filter on their own rows, or empty
// a table before they fill it.
struct CrCodesDb : CrDbTest {
    static void SetUpTestSuite()
    {
        // Calculation type 1 ("Flat") is seeded by the schema scripts.
        CrDbTest::SetUpTestSuite();
    }
};

TEST_F(CrCodesDb, KeysGeneratorsAndApplyRunsOfTheCodeTables)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.table);
        const kydao::TableInfo& info = TableNamed(c.table);
        EXPECT_EQ(info.keySource, c.source);
        EXPECT_EQ(info.applyRun, c.applyRun);
        EXPECT_EQ(static_cast<int>(info.children.size()), c.children);
        // A table hands out provisional keys exactly when it has a generator to replace them with.
        // Caller-keyed and keyless tables must report false here.
        EXPECT_EQ(info.provisional, c.generator != nullptr);
        if (c.generator) {
            // The assertion leaves the whole test, not just this pass of the loop, because the
            // text comparison below needs a generator name.
            ASSERT_NE(info.generator, nullptr);
            EXPECT_STREQ(info.generator, c.generator);
            // Reading the generator steps it by 0, so the check uses up no key. A generator absent
            // from the schema makes the query itself fail.
            EXPECT_GE(Generator(c.generator), 0);  // the schema made it
        }
        EXPECT_EQ(info.keyless(), c.source == kydao::KeySource::None);
    }
}

// Two new departments get provisional keys, their codes and a receipt refer to those keys, and one
// apply has to swap the real keys into parents and children alike.
TEST_F(CrCodesDb, NewDepartmentsTakeGeneratorValuesInOrderAndCarryThemIntoTheirCodes)
{
    TCustomCrDepartment* d1 = s.CrDepartmentsWorking().AddModel();
    TCustomCrDepartment* d2 = s.CrDepartmentsWorking().AddModel();
    // Provisional keys count downwards, so the second row lies one below the first, as -2 follows
    // -1. Being negative, they cannot collide with generator values.
    EXPECT_EQ(d2->CrDeptId(), d1->CrDeptId() - 1);
    d1->SetDeptName("Clerk");
    d2->SetDeptName("Tax");
    TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
    // The child takes the parent's provisional key. The cascade finds its rows by this value, so
    // it has to be set before the apply.
    r->SetCrDeptId(d1->CrDeptId());
    r->SetReceiptNum(1);
    TCustomCrQuickCode* q = s.CrQuickCodesWorking().AddModel();
    q->SetCrDeptId(d1->CrDeptId());
    TCustomCrTransactionCode* t = s.CrTransactionCodesWorking().AddModel();
    t->SetCrDeptId(d2->CrDeptId());
    t->SetCrCalcTypeId(1);
    // Read before the apply, as the expected keys are counted from here: with the generator at 4,
    // the departments must become 5 and 6 in the order they were added.
    const int64_t g = Generator("cr_departments_ids");
    s.ApplyUpdates();
    const std::string first = std::to_string(g + 1), second = std::to_string(g + 2);
    // Asking for keys above the old generator value leaves out departments that earlier tests of
    // the suite have stored.
    EXPECT_EQ(Rows("select CR_DEPT_ID, DEPT_NAME from CR_DEPARTMENTS where CR_DEPT_ID > " + std::to_string(g) +
                   " order by CR_DEPT_ID"),
              (std::vector<std::string>{first + "|Clerk", second + "|Tax"}));
    EXPECT_EQ(Count("select count(*) from CR_RECEIPTS where CR_DEPT_ID = " + first), 1);
    EXPECT_EQ(Count("select count(*) from CR_QUICK_CODES where CR_DEPT_ID = " + first), 1);
    EXPECT_EQ(Count("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID = " + second), 1);
}

// Covers links over several levels in a single apply: category to customer, the reporting
// category, summary and transaction codes to the code's line, and receipt to detail to
// distribution.
TEST_F(CrCodesDb, NewCategoryAndReportingCategoryCarryTheirKeysIntoTheirChildren)
{
    TCustomCrCustomerCategory* cat = s.CrCustomerCategoriesWorking().AddModel();
    cat->SetCustomerCategory("Vendors");
    TCustomCrCustomer* c = s.CrCustomersWorking().AddModel();
    c->SetCrCustomerCategoryId(cat->CrCustomerCategoryId());
    c->SetCustomerName("ANNE");

    TCustomCrReportingCat* rc = s.CrReportingCatsWorking().AddModel();
    TCustomCrSummaryCode* sum = s.CrSummaryCodesWorking().AddModel();
    TCustomCrTransactionCode* t = s.CrTransactionCodesWorking().AddModel();
    // This department is not under test, so it gets a real key at once and is inserted on another
    // connection. It is then already committed when the transaction code that refers to it is
    // applied.
    t->SetCrDeptId(s.NextGeneratorValue("cr_departments_ids", 1));
    Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID) values (" + std::to_string(t->CrDeptId()) + ")");
    t->SetCrCalcTypeId(1);
    TCustomCrTransactionCodeDetail* line = s.CrTransactionCodeDetailsWorking().AddModel();
    // This line holds three provisional keys of three different parents. Each cascade must replace
    // its own column and leave the other two alone.
    line->SetCrTransactionCodeId(t->CrTransactionCodeId());
    line->SetCrReportingCatId(rc->CrReportingCatId());
    line->SetCrSummaryId(sum->CrSummaryId());
    TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
    r->SetReceiptNum(2);
    TCustomCrReceiptDetail* det = s.CrReceiptDetailsWorking().AddModel();
    det->SetCrReceiptId(r->CrReceiptId());
    det->SetCrTransactionCodeId(t->CrTransactionCodeId());
    TCustomCrReceiptDetailDist* dist = s.CrReceiptDetailDistsWorking().AddModel();
    // The distribution hangs two levels below the receipt, so its detail's key must be final
    // before the distribution is written.
    dist->SetCrReceiptDetailId(det->CrReceiptDetailId());
    dist->SetCrReportingCatId(rc->CrReportingCatId());
    dist->SetCrSummaryId(sum->CrSummaryId());
    s.ApplyUpdates();

    // The apply added one row to each of these four tables, so the generator's present value is
    // the key that row received.
    const std::string category = std::to_string(Generator("cr_customer_category_ids"));
    const std::string reporting = std::to_string(Generator("cr_reporting_cats_ids"));
    const std::string summary = std::to_string(Generator("cr_summary_codes_ids"));
    const std::string code = std::to_string(Generator("cr_transaction_codes_ids"));
    EXPECT_EQ(Count("select count(*) from CR_CUSTOMERS where CUSTOMER_NAME = 'ANNE' and CR_CUSTOMER_CATEGORY_ID = " +
                    category),
              1);
    EXPECT_EQ(Count("select count(*) from CR_TRANSACTION_CODE_DETAILS where CR_REPORTING_CAT_ID = " + reporting +
                    " and CR_SUMMARY_ID = " + summary + " and CR_TRANSACTION_CODE_ID = " + code),
              1);
    EXPECT_EQ(Count("select count(*) from CR_RECEIPT_DETAIL_DISTS where CR_REPORTING_CAT_ID = " + reporting +
                    " and CR_SUMMARY_ID = " + summary),
              1);
    EXPECT_EQ(Count("select count(*) from CR_RECEIPT_DETAILS where CR_TRANSACTION_CODE_ID = " + code), 1);
}

TEST_F(CrCodesDb, LeafCodesTakeGeneratorValuesAndCallerKeysStayAsSet)
{
    // The schema seeds the receipt statuses; this test keys its own.
    Exec("delete from CR_RECEIPT_STATUS_CODES");
    TCustomCrCustomer* c = s.CrCustomersWorking().AddModel();
    TCustomCrPaymentType* p = s.CrPaymentTypesWorking().AddModel();
    TCustomCrReasonCode* rc = s.CrReasonCodesWorking().AddModel();
    TCustomCrReceiptStatusCode* seven = s.CrReceiptStatusCodesWorking().AddModel();
    TCustomCrReceiptStatusCode* unset = s.CrReceiptStatusCodesWorking().AddModel();
    EXPECT_LT(c->CrCustomerId(), 0);
    EXPECT_LT(p->CrPaymentTypeId(), 0);
    EXPECT_LT(rc->CrReasonCodeId(), 0);
    // A caller-keyed table starts at 0 and not at a negative provisional key, since nothing would
    // replace such a key later.
    EXPECT_EQ(seven->CrReceiptStatusCodeId(), 0);
    seven->SetCrReceiptStatusCodeId(7);
    seven->SetStatusCode("Returned");
    // The key of this row is left at 0 on purpose: 0 counts as a real key and is stored as it
    // stands, next to 7.
    unset->SetStatusCode("None yet");
    // A key the caller set to 0 or more stays in a generator table too.
    TCustomCrPaymentType* keyed = s.CrPaymentTypesWorking().AddModel();
    // The sign decides whether a key is replaced. 5000 is not negative and is written unchanged,
    // while the other new payment type, still below 0, takes a generator value in the same apply.
    keyed->SetCrPaymentTypeId(5000);
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from CR_CUSTOMERS where CR_CUSTOMER_ID = " +
                    std::to_string(Generator("cr_customers_ids"))),
              1);
    EXPECT_EQ(Count("select count(*) from CR_PAYMENT_TYPES where CR_PAYMENT_TYPE_ID = " +
                    std::to_string(Generator("cr_payment_types_ids"))),
              1);
    EXPECT_EQ(Count("select count(*) from CR_PAYMENT_TYPES where CR_PAYMENT_TYPE_ID = 5000"), 1);
    // Ledger codes that were not set must arrive as SQL null, not as empty texts, which the three
    // null tests in the query would not match.
    EXPECT_EQ(Count("select count(*) from CR_REASON_CODES where CR_REASON_CODE_ID = " +
                    std::to_string(Generator("cr_reason_code_ids")) +
                    " and ACTIVITY_CODE is null and ACCOUNT_CODE is null and SUBACCOUNT_CODE is null"),
              1);
    EXPECT_EQ(Rows("select CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE from CR_RECEIPT_STATUS_CODES order by 1"),
              (std::vector<std::string>{"0|None yet", "7|Returned"}));
}

// Apply run 0 keeps a table out of the apply. Both an edited row and a new one are tried, since
// they would take different paths to the database.
TEST_F(CrCodesDb, PaymentCodesAreNeverWritten)
{
    // The schema seeds the three payment codes; the test writes its own.
    Exec("delete from CR_PAYMENT_CODES");
    Exec(
        "insert into CR_PAYMENT_CODES (CR_PAYMENT_CODE_ID, DEFAULT_STATUS_CODE_ID, PAYMENT_CODE, DESCR) values "
        "(1, 3, 'CASH', 'Cash drawer')");
    auto read = TCrPaymentCodesEnumerator::OpenByKey(s, 1);
    ASSERT_TRUE(read->NextRow());
    TCustomCrPaymentCode* code = read->Current();
    // Closes the reader before the model is changed. The model remains usable because it belongs
    // to the storage's list and not to the reader.
    read.reset();
    EXPECT_EQ(code->PaymentCode(), "CASH");
    code->SetDescr("Changed");
    TCustomCrPaymentCode* added = s.CrPaymentCodesWorking().AddModel();
    EXPECT_EQ(added->CrPaymentCodeId(), 0);
    added->SetCrPaymentCodeId(4);
    // Recording starts after the read and the edits, so the list holds just what the apply sends.
    RecordStatements();
    s.ApplyUpdates();
    EXPECT_TRUE(StatementsStartingWith("update CR_PAYMENT_CODES").empty());
    EXPECT_TRUE(StatementsStartingWith("insert into CR_PAYMENT_CODES").empty());
    EXPECT_EQ(Rows("select CR_PAYMENT_CODE_ID, DESCR from CR_PAYMENT_CODES"),
              std::vector<std::string>{"1|Cash drawer"});
    EXPECT_EQ(s.CrPaymentCodesWorking().Count(), 0);  // dropped with the others at the commit
}

// A nullable text has two distinct empty states, NullString and the empty text. The test follows
// both through the built statements, then reads a null column back from the database.
TEST_F(CrCodesDb, ReasonCodeLedgerCodesAreNullUntilSetAndReadBackAsNull)
{
    TCrReasonCodes working, original;
    // The mutator works on two lists local to the test. Building a statement only returns its
    // text, so neither the storage's rows nor the database change.
    TCrReasonCodesMutator m(s, working, original);
    TCustomCrReasonCode* w = working.AddModel();
    EXPECT_EQ(w->ActivityCode(), NullString);
    EXPECT_EQ(w->AccountCode(), NullString);
    EXPECT_EQ(w->SubaccountCode(), NullString);
    w->SetCrReasonCodeId(31);
    w->SetReasonCodeName("Bank fee");
    w->SetReasonCodeType("bd");
    // Unset ledger codes appear as a bare null, while unset plain texts appear as '' and the
    // yes/no flags as 'n'.
    EXPECT_EQ(m.BuildInsertSql(*w),
              "insert into CR_REASON_CODES     (CR_REASON_CODE_ID,REASON_CODE_NAME,REASON_CODE_TYPE,USE_GL_YN,"
              "ACTIVITY_CODE,ACCOUNT_CODE,SUBACCOUNT_CODE,REASON_CODE_NAME_UPPER,ACTIVE_YN)values (31,'Bank fee','bd',"
              "'n',null,null,null,'','n')");
    w->SetAccountCode("10100");
    TCustomCrReasonCode* o = original.AddModel();
    // Copying first makes the original equal to the working row, so whatever is changed afterwards
    // is the sole difference and the SET list names that column alone.
    o->CopyValues(*w);
    w->SetAccountCode(NullString);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update CR_REASON_CODES    set ACCOUNT_CODE = null  where  CR_REASON_CODE_ID = 31");
    // An empty text is not the null sentinel: against the original '10100' it yields ACCOUNT_CODE
    // = '' where NullString gave null.
    w->SetAccountCode("");
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update CR_REASON_CODES    set ACCOUNT_CODE = ''  where  CR_REASON_CODE_ID = 31");

    // Key 31 is free here although the models above used it, since their insert was built as text
    // and not sent.
    Exec(
        "insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, ACCOUNT_CODE) values (31, 'Bank fee', "
        "'10100')");
    auto read = TCrReasonCodesEnumerator::OpenByKey(s, 31);
    ASSERT_TRUE(read->NextRow());
    EXPECT_EQ(read->Current()->AccountCode(), "10100");
    EXPECT_EQ(read->Current()->ActivityCode(), NullString);
    EXPECT_EQ(read->Current()->ReasonCodeType(), "");  // a plainly read column
}

// The setters cut an overlong text silently to the column width: 1 character for the department
// prefix, 2 for the reason code type and 30 for the customer name.
TEST(CrCodesModels, TextsAreCutToTheirWidth)
{
    TCrDepartments departments;
    TCustomCrDepartment* d = departments.AddModel();
    d->SetDeptPrefix("AB");
    EXPECT_EQ(d->DeptPrefix(), "A");
    TCrReasonCodes reasons;
    TCustomCrReasonCode* r = reasons.AddModel();
    r->SetReasonCodeType("bcd");
    EXPECT_EQ(r->ReasonCodeType(), "bc");
    TCrCustomers customers;
    TCustomCrCustomer* c = customers.AddModel();
    // The 31st character differs from the rest, so the comparison shows that the end is dropped
    // and not the beginning.
    c->SetCustomerName(std::string(30, 'N') + "X");
    EXPECT_EQ(c->CustomerName(), std::string(30, 'N'));
}

// Runs the same check on four tables through their descriptions, without naming a model class, so
// a table with an ACTIVE_YN column can join by being added to the list.
TEST(CrCodesModels, UpperCaseYesIsRefusedByEveryActiveFlag)
{
    const char* tables[] = {"CR_DEPARTMENTS", "CR_PAYMENT_TYPES", "CR_REASON_CODES", "CR_REPORTING_CATS"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const kydao::TableInfo& info = TableNamed(table);
        auto list = info.makeList(*info.defaultClass, nullptr);
        kydao::TTableModel* row = list->AddModel();
        const int active = info.columnIndex("ACTIVE_YN");
        // A negative index means the column was not found, and using it below would address no
        // column.
        ASSERT_GE(active, 0);
        EXPECT_EQ(row->ColText(active), "n");
        qor::StringList messages;
        row->CheckFields(&messages);
        // Looks for this one message and ignores the result of the check, because other columns of
        // a fresh row may fail for reasons of their own.
        EXPECT_EQ(messages.indexOf("'n' is not in the list of allowed ActiveYn values."), -1);
        row->SetColText(active, "Y");
        // The check is sensitive to case: 'n' passed, 'Y' does not, so the whole row is now
        // refused whatever its other columns hold.
        EXPECT_FALSE(row->CheckFields(&messages));
        EXPECT_GE(messages.indexOf("'Y' is not in the list of allowed ActiveYn values."), 0) << messages.text();
    }
}

}  // namespace
