// The payroll families: row models, keys, setters and statement texts of the
// 72 payroll tables, their key cascades and commit order against an embedded
// suite database, and the 34 payroll list-row families.
#include <gtest/gtest.h>

#include <algorithm>

#include "FbError.h"
#include "KYDao_Domains.h"
#include "KYDao_TableCases.h"

namespace {

using namespace qortest;
using kydao::TTableModel;

// Gives the tests one short way to reach a table's description by its database name. The tests
// below take the table's id, its column kinds, its apply run and its mutator factory from the
// result, and pass it to the enumerator that reads rows by filter.
const kydao::TableInfo& Table(std::string_view name)
{
    return FamilyInfo(name);
}

// ---------------------------------------------------------------------------
// New rows

const DefaultCase kPrDefaults[] = {
    {"PR_ATM_BENEFITS", "LEAVE_CODE_ID", "<null>"},
    {"PR_ATM_BENEFITS", "ATM_BENEFIT_NAME", ""},
    {"PR_ATM_BENEFITS", "ATM_BENEFIT_ID", "<null>"},
    {"PR_ATM_PAY_DESIG_TO_PAY_TYPES", "ALWAYS_IMPORT_YN", "n"},
    {"PR_ATM_PAY_DESIG_TO_PAY_TYPES", "ATM_HOURS_MULTILPLIER", "1.0000"},
    {"PR_EINS", "FEDERAL_EIN_ID", "0"},
    {"PR_CHECKS", "EMPLOYEE_ID", "0"},
    {"PR_CHECKS", "STATUS", ""},
    {"PR_CHECKS", "PERIOD_ENDING", "day0"},
    {"PR_CHECKS", "CHECK_DATE", "day0"},
    {"PR_CHECKS", "STAMP", "day0"},
    {"PR_CHECKS", "EMAILED_DATE_TIME", "day0"},
    {"PR_CHECKS", "LAST_PERSONAL_ACCRUE_DATE_VOID", "today"},
    {"PR_CHECKS", "LAST_VACATION_ACCRUE_DATE_VOID", "today"},
    {"PR_CHECKS", "LAST_SICK_ACCRUE_DATE_VOID", "today"},
    {"PR_CHECKS", "ENTRY_STATUS", "N/A"},
    {"PR_CHECKS", "DD_NET_PAY_YN", "n"},
    {"PR_CHECKS", "PROCESS_AS_LONGEVITY_PAY_YN", "n"},
    {"PR_CHECKS", "PROCESS_DD_NET_PAY_YN", "y"},
    {"PR_CHECKS", "PROCESS_LEAVE_ACCRUAL_YN", "y"},
    {"PR_CHECKS", "PROCESS_DEFERRED_COMP_YN", "y"},
    {"PR_CHECKS", "PROCESS_PENSION_YN", "y"},
    {"PR_CHECKS", "EMAILED_YN", ""},
    {"PR_CHECKS", "BANK_ACCOUNT_ENTRY_ID", "<null>"},
    {"PR_CHECKS", "CHECK_DD_NUMBER", "0"},
    {"PR_CHECKS", "FED_EXEMPTIONS_CLAIMED", "0"},
    {"PR_CHECKS", "NET_PAY", "0.0000"},
    {"PR_CHECK_ADJUSTS", "PR_CHECK_ADJUSTS_ID", "0"},
    {"PR_CHECK_ADJUSTS", "CHECK_DATE", "today"},
    {"PR_DIRECT_DEPOSIT_BANKS", "ROUTING_NBR", "000000000"},
    {"PR_DIRECT_DEPOSIT_BANKS", "ACTIVE_YN", "n"},
    {"PR_DIRECT_DEPOSIT_EFILES", "E_FILE_NAME", "n/a"},
    {"PR_DIRECT_DEPOSIT_EFILES", "EFFECTIVE_DATE", "today"},
    {"PR_EMPLOYEES", "HOURLY_STATUS_ID", "<null>"},
    {"PR_EMPLOYEES", "CONTRIBUTION_TAX_CODE", "<null>"},
    {"PR_EMPLOYEES", "DEPARTMENT_ID", "0"},
    {"PR_EMPLOYEES", "LAST_SICK_ACCRUE_DATE", "today"},
    {"PR_EMPLOYEES", "HIRE_DATE", "day0"},
    {"PR_EMPLOYEE_ACCUMS", "DATE_OF_TOTAL", "today"},
    {"PR_EMPLOYEE_ACCUM_ADJUSTS", "PR_EMPLOYEE_ACCUM_ADJUSTS_ID", "0"},
    {"PR_EMPLOYEE_IMAGES", "ISSECUREYN", "n"},
    {"PR_EMPLOYEE_IMAGES", "IMAGEFILENAME", "n/a"},
    {"PR_EMPLOYEE_IMAGES", "LASTEDITDATE", "day0"},
    {"PR_EMPLOYEE_LEAVE_HIST_TRXS", "PAYCHECK_ID", "<null>"},
    {"PR_EMPLOYEE_LEAVE_HIST_TRXS", "CORRECTED_BY_FIX_LEAVE_TOOL_YN", "n"},
    {"PR_EMPLOYEE_PAY_GROUPS", "CONTRACT_DATE", "day0"},
    {"PR_EMPLOYEE_PAYRATES", "IS_DEFAULT_YN", "n"},
    {"PR_EMPLOYEE_W4_ADJUSTMENTS", "OVERRIDE_YN", "n"},
    {"PR_EMPLOYEE_W4_ADJUSTMENTS", "ACTIVE_YN", "n"},
    {"PR_HOURLY_STATUS_CODES", "SYSTEM_YN", "n"},
    {"PR_LABOR_CATEGORIES", "SUB_ACCOUNT_CODE", "000"},
    {"PR_LABOR_CATEGORIES", "SYNC_KEY", "<null>"},
    {"PR_LABOR_CATEGORIES", "STAMP", "day0"},
    {"PR_LEAVE_CODE_SAMPLES", "LEAVE_CODE_ID", "0"},
    {"PR_NOGL_ENTRIES", "SUBACCOUNT_CODE", "000"},
    {"PR_NOGL_ENTRIES", "ENTRY_DATE", "today"},
    {"PR_NOGL_ENTRIES", "STAMP", "today"},
    {"PR_OPTIONS", "SHARED_CHECKING_ACCTS_YN", "n"},
    {"PR_OPTIONS", "UPDATE_GL_DIRECTLY_YN", "y"},
    {"PR_OPTIONS", "STATE_DEFAULT_CODE", "MI"},
    {"PR_OPTIONS", "DD_DFI_ACCOUNT_NBR", "00000000000000000"},
    {"PR_OPTIONS", "IMAGEPATH", "n/a"},
    {"PR_OPTIONS", "EMPLOYEE_CONTRIBUTION_TAX_CODE", "<null>"},
    {"PR_OPTIONS", "DD_HEADER_ORIGIN_NBR", "<null>"},
    {"PR_OPTIONS", "ATM_LAST_EMP_SYNC_DATE", "today"},
    {"PR_OPTIONS", "ATM_LAST_LABOR_CAT_SYNC_DATE", "today"},
    {"PR_OPTIONS", "PR_CHECKING_BANK_ID", "0"},
    {"PR_OPTIONS", "DD_PORT_NUMBER", "0"},
    {"PR_OPTIONS", "CONSOLIDATE_GL_ENTRIES", "a"},
    {"PR_OPTIONS", "PR_CHECK_RUN_ORDER", "d"},
    {"PR_OPTIONS", "PR_FUND_CODE", ""},
    {"PR_PAYROLL_TRANSACTIONS", "PERIOD_END", "day0"},
    {"PR_PAY_TYPES", "TOTALS_TYPES_RPT_CAT_ID", "<null>"},
    {"PR_PAY_TYPES", "TOTALS_TYPES_HOURS_ID", "<null>"},
    {"PR_PAY_TYPES", "TOTALS_TYPES_PAY_TYPE_ID", "<null>"},
    {"PR_PAY_TYPES", "TAX_SOURCE_NAME_ID", "<null>"},
    {"PR_PAY_TYPES", "W2_BOX_12_CODE_ID", "0"},
    {"PR_PAY_TYPES", "ACTIVE_YN", "n"},
    {"PR_PAY_TYPES", "EXPENSE_ACCOUNT_SPREAD", "n"},
    {"PR_PAY_TYPES", "EXPENSE_SUB_ACCOUNT_CODE", "000"},
    {"PR_PAY_TYPES", "LIABILITY_SUB_ACCOUNT_CODE", "000"},
    {"PR_PAY_TYPE_SAMPLES", "PAY_TYPE_ID", "0"},
    {"PR_PAY_TYPE_SAMPLES", "TOTALS_TYPES_RPT_CAT_ID", "0"},
    {"PR_PAY_TYPE_SAMPLES", "TAX_SOURCE_NAME_ID", "0"},
    {"PR_PAY_VOUCHER_NOGL_ENTRIES", "PR_RECUR_ID", "<null>"},
    {"PR_TAX_TABLE_DETAILS", "EFFECTIVE_DATE", "day0"},
    {"PR_TAX_TABLE_SAMPLES", "TAX_TABLE_ID", "0"},
    {"PR_W2S", "EMPLOYEE_ID", "<null>"},
    {"PR_W2S", "ORIGINAL_W2_ID", "<null>"},
    {"PR_W2_MAXIMUMS", "W2_YEAR", "0"},
    // List rows
    {"PR_LIST_CHECKS", "CHECK_STATUS", "N/A"},
    {"PR_LIST_CHECKS", "EMAILED_YN", ""},
    {"PR_LIST_CHECK_DD_STUBS", "ROUTING_NBR", "000000000"},
    {"PR_LIST_PAY_VOUCHERS", "STATUS", "i"},
    {"PR_LIST_PAY_VOUCHERS", "CHECK_DATE", "today"},
    {"PR_LIST_PAY_VOUCHERS", "PAY_PERIOD_END_DATE", "today"},
    {"PR_LIST_PAY_TYPES", "LABOR_SUB_ACCOUNT_CODE", "000"},
    {"PR_LIST_W2S", "STATUS_EFILED_YN", "n"},
    {"PR_EMP_CALC_METHOD_TOTALS", "DATE_OF_TOTAL", "today"},
    {"PR_PAY_VCHR_NOGL_ENTRS_DETAILS", "SUBACCOUNT_CODE", "000"},
    {"PR_PAY_VCHR_NOGL_ENTRS_DETAILS", "GENERATED_BY_ATM_YN", "n"},
};

// Expected values are written in the notation of ColumnText, so a date column is compared with
// "day0" or "today" and a null with "<null>". That keeps literal dates out of the table, and it
// lets an empty text be told apart from a null: ATM_BENEFIT_NAME starts as "", LEAVE_CODE_ID in
// the same row as "<null>".
TEST(PrFamilies, NewRowsHoldTheirDefaults)
{
    for (const DefaultCase& c : kPrDefaults) {
        // A fresh row is made for each case, even when neighbouring cases name the same family, so
        // a case reads pure defaults and the entries can be reordered or removed freely.
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.expected) << c.family << "." << c.column;
    }
}

// FailingProperties joins the names of the failing properties with blanks, in column order, and
// gives the empty text for a row that passes. The whole string is compared, so an extra failing
// property, a missing one or a changed column order breaks the case. The upper-case twin columns
// count as properties of their own: a new PR_DEPARTMENTS row fails on DeptCode, DeptDescr and
// DeptCodeUpper.
TEST(PrFamilies, NewRowsFailValidationOnTheBlankColumnsInColumnOrder)
{
    const FailingCase cases[] = {
        {"PR_ATM_BENEFITS", "AtmBenefitName"},
        {"PR_ATM_PAY_DESIGNATIONS", "AtmPayDesigName AtmPayDesigNameUpper"},
        {"PR_ATM_PAY_DESIG_TO_PAY_TYPES", ""},
        {"PR_DEPARTMENTS", "DeptCode DeptDescr DeptCodeUpper"},
        {"PR_EINS", "FederalEin FederalEinUpper UiaAccountNumber"},
        // The empty status is not one of "i", "c", "d".
        {"PR_CHECKS", "Status"},
        {"PR_CHECK_ADJUSTS", "EntryStatus"},
        {"PR_CHECK_STUBS", ""},
        {"PR_CHECK_DD_STUBS", "DirectDepositAccountNbr"},
        {"PR_DIRECT_DEPOSIT_BANKS", "BankName BankDescr BankNameUpper"},
        {"PR_DIRECT_DEPOSIT_EFILES", ""},
        {"PR_EMPLOYEE_ACCUMS", "AccumType"},
        {"PR_EMPLOYEE_ACCUM_ADJUSTS", ""},
        {"PR_EMPLOYEE_BENEFIT_CLASSES", "Code Description CodeUpper"},
        {"PR_EMPLOYEE_PAY_GROUPS", "PayGroupCode PayGroupDescr PayGroupCodeUpper"},
        {"PR_EMPLOYEE_PAYRATES", "RateDescr"},
        {"PR_EMPLOYEE_W4_ADJUSTMENTS", ""},
        {"PR_FILING_STATUS_CODES", "FilingStatusName FilingStatusDescr FilingStatusNameUpper"},
        {"PR_LABOR_TEMPLATES", ""},
        {"PR_LEAVE_ALLOTMENT_DETAILS", "AllotmentUnit"},
        {"PR_NOGL_ENTRIES", "FundCode ActivityCode AccountCode Description"},
        {"PR_PAYROLL_TRANSACTIONS",
         "Descript DebitFund DebitDepartment DebitAccount CreditFund CreditDepartment "
         "CreditAccount"},
        {"PR_STATE_CODES", "StateCode StateNumericCode"},
        {"PR_TAX_TABLES", "TaxTableCode TaxTableDescription TaxTableCodeUpper"},
        {"PR_TAX_TABLE_DETAILS", ""},
        {"PR_TAX_TABLE_SAMPLES", "TaxTableCode TaxTableDescription TaxTableCodeUpper"},
        {"PR_LIST_PAY_VCHR_CHKS_VOID", "CheckType"},
        {"PR_PAY_VCHR_NOGL_GROUP_IDS", ""},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        // An empty expected text is a real case here: PR_CHECK_STUBS and the others listed with ""
        // must pass their check straight after creation, which means their defaults already
        // satisfy the column rules.
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
    }
}

// The options row has too many failing columns to list, so the test fixes their number and
// spot-checks names. Adding a column whose new value is blank but not admitted changes the 58 and
// has to be reflected here.
TEST(PrFamilies, OptionsRowFailsOnEveryBlankCodeAndNoOtherColumn)
{
    NewRow r = MakeRow("PR_OPTIONS");
    qor::StringList messages;
    EXPECT_FALSE(r.row->CheckFields(&messages));
    EXPECT_EQ(messages.count(), 58);
    const std::string failing = FailingProperties(*r.row);
    // These four names are looked up as substrings of the joined list, so their position among the
    // 58 does not matter.
    for (const char* p : {"PrAccountingBasis", "Imagecopymode", "Doccopymode", "AtmLeaveTimeComputed"})
        EXPECT_NE(failing.find(p), std::string::npos) << p;
    // Its codes admit the empty text.
    EXPECT_EQ(failing.find("AtmServerType"), std::string::npos);
}

TEST(PrFamilies, CheckMessagesNameTheIrregularProperties)
{
    NewRow cat = MakeRow("PR_LABOR_CATEGORIES");
    qor::StringList messages;
    cat.row->CheckFields(&messages);
    bool found = false;
    for (int i = 0; i < messages.count(); ++i) found = found || messages.at(i) == BlankMessage("SubAccountCode");
    // The new row starts with "000" in this column. It is replaced by a single space, which the
    // check is expected to report with the same message as an empty text.
    SetColumn(*cat.row, "SUB_ACCOUNT_CODE", " ");
    // The same message list is handed to one check after another in this test. CheckFields
    // replaces its contents and does not append, which is why the later counts of exactly 1 hold
    // although earlier calls had already left messages in it.
    cat.row->CheckFields(&messages);
    for (int i = 0; i < messages.count(); ++i) found = found || messages.at(i) == BlankMessage("SubAccountCode");
    EXPECT_TRUE(found);

    NewRow check = MakeRow("PR_CHECKS");
    for (const auto& [status, ok] :
         std::vector<std::pair<std::string, bool>>{{"c", true}, {"C", false}, {"i", true}, {"d", true}, {"x", false}}) {
        SetColumn(*check.row, "STATUS", status);
        // A new check row fails on Status alone, so once the status is admitted the joined list is
        // empty and the emptiness test is enough. The comparison respects case: "c" passes, "C"
        // does not.
        EXPECT_EQ(FailingProperties(*check.row).empty(), ok) << status;
    }
    // The loop ends with "x" in STATUS. A valid code has to go back in first, or the next check
    // would report two messages and the count of 1 would fail.
    SetColumn(*check.row, "STATUS", "c");
    // The list of entry states respects case as well. "VOIDED" is refused while "Voided", set a
    // few lines further down, is accepted and leaves EMAILED_YN as the sole complaint.
    SetColumn(*check.row, "ENTRY_STATUS", "VOIDED");
    check.row->CheckFields(&messages);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0), NotInListMessage("VOIDED", "EntryStatus"));
    SetColumn(*check.row, "ENTRY_STATUS", "Voided");
    // The flag starts empty, which its rule admits, but the capital "Y" is not in its list. The
    // message quotes the value as it was given and names the property, not the column.
    SetColumn(*check.row, "EMAILED_YN", "Y");
    check.row->CheckFields(&messages);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0), NotInListMessage("Y", "EmailedYn"));
}

// Tables whose keys come from the caller (or which have none) draw no
// provisional key; every other table draws one of its own counter.
TEST(PrFamilies, ProvisionalKeysOnlyForGeneratorKeyedTables)
{
    // Tables whose key is supplied by the caller. A new row of these starts with key 0, so a table
    // moved from caller keys to a generator must be taken out of this list and the count at the
    // end of the test raised by one.
    const char* noKey[] = {"PR_CHECK_ADJUSTS",
                           "PR_EINS",
                           "PR_EMPLOYEE_ACCUM_ADJUSTS",
                           "PR_LEAVE_CODE_SAMPLES",
                           "PR_PAY_TYPE_SAMPLES",
                           "PR_TAX_TABLE_SAMPLES",
                           "PR_W2_MAXIMUMS"};
    int drawing = 0;
    for (const kydao::TableInfo* info : KYDao::TStorage::Tables()) {
        // The suite's table list holds other modules too; the name prefix picks out the payroll
        // ones.
        if (std::string_view(info->name).substr(0, 3) != "PR_") continue;
        NewRow r = MakeRow(info->name);
        const bool caller = std::find_if(std::begin(noKey), std::end(noKey), [&](const char* n) {
                                return std::string_view(n) == info->name;
                            }) != std::end(noKey);
        // PR_OPTIONS is the single payroll table without a key. It has to be left before the key
        // checks below, since there is no key value that could be zero or negative.
        if (info->keyless()) {
            EXPECT_EQ(std::string_view(info->name), "PR_OPTIONS");
            continue;
        }
        if (caller) {
            EXPECT_EQ(r.row->KeyInt(), 0) << info->name;
        } else {
            // A negative key marks a row that has not received its generator value yet. The
            // cascades rely on this sign to tell provisional keys from stored ones, as the storage
            // tests further down check.
            EXPECT_LT(r.row->KeyInt(), 0) << info->name;
            ++drawing;
        }
    }
    // The numbers add up to the 72 payroll tables: 64 that draw a key, the 7 caller-keyed ones in
    // the list and the keyless PR_OPTIONS.
    EXPECT_EQ(drawing, 64);
}

TEST(PrFamilies, NonLedgerEntryKeyIs64BitAndSignExtended)
{
    TPrNoglEntries list;
    TCustomPrNoglEntry* e = list.AddModel();
    // A 32-bit -1 widened without its sign would arrive as a large positive number and fail this
    // first check; the second one bounds the key from below, so a value far from the start of the
    // counter is noticed too.
    EXPECT_LT(e->EntryId(), 0);
    EXPECT_GT(e->EntryId(), -100000);  // -1, -2, ... as 64-bit values, never 4294967295
    // The widths are checked at compile time: narrowing one of these getters to 32 bits stops the
    // build before a test can run. The check and option rows come from declval, so no object of
    // either type has to be created for it.
    static_assert(std::is_same_v<decltype(e->EntryId()), int64_t>);
    static_assert(std::is_same_v<decltype(std::declval<TCustomPrCheck>().BankAccountEntryId()), int64_t>);
    static_assert(std::is_same_v<decltype(std::declval<TCustomPrOption>().DdNextVoucherNbr()), int64_t>);
}

// Without a key there is nothing to search by, so both lookups answer with the first row, or with
// null while the list is empty. Even the second row's own key leads to the first one. The port
// number 25 is put on the second row to show that the two are separate objects: the first still
// reads 0.
TEST(PrFamilies, OptionsListAnswersItsFirstRowForAnyKey)
{
    TPrOptions list;
    EXPECT_EQ(list.FindByKey(), nullptr);
    TCustomPrOption* first = list.AddModel();
    TCustomPrOption* second = list.AddModel();
    second->SetDdPortNumber(25);
    EXPECT_EQ(list.FindByKey(), first);
    EXPECT_EQ(list.FindByModelKey(*second), first);
    EXPECT_EQ(first->DdPortNumber(), 0);
}

// Payroll texts of width 1 to 3 are cut before they are compared; wider ones
// are compared as given and cut when stored.
TEST(PrFamilies, NarrowTextsCutFirstWiderTextsCompareAsGiven)
{
    TPrStateCodes list;
    TCustomPrStateCode* st = list.AddModel();
    int changes = 0;
    // The counter stands for change notifications, not for changed contents. It is shared by the
    // lists of this test and set back to 0 before each group of assertions, because the preparing
    // setter calls raise notifications as well.
    list.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    st->SetStateNumericCode("26");
    st->SetStateCode("MI");
    changes = 0;
    st->SetStateNumericCode("261");  // text 2: cut to "26" first, nothing changes
    EXPECT_EQ(changes, 0);
    st->SetStateCode("MICHIG");
    // Two notifications are expected from three texts. "MI" to "MICHIG" is the first; "MICHIGA"
    // then differs from the stored "MICHIG" and raises the second, although cutting it to six
    // characters stores the same text again. Comparing after the cut would give 1.
    st->SetStateCode("MICHIGA");  // text 6: differs as given, stored cut to the same six
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(st->StateCode(), "MICHIG");

    TPrLaborCategories cats;
    TCustomPrLaborCategory* cat = cats.AddModel();  // SubAccountCode holds "000"
    cats.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    changes = 0;
    cat->SetSubAccountCode("0001");  // text 3: cut first, nothing changes
    EXPECT_EQ(changes, 0);

    TPrEmployeePayrates rates;
    TCustomPrEmployeePayrate* rate = rates.AddModel();
    rates.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    changes = 0;
    // A flag is one character wide, so "no" becomes "n" before the comparison and equals the
    // default. "yes" on the next call becomes "y", differs from "n" and raises the one expected
    // notification.
    rate->SetIsDefaultYn("no");  // holds "n" already
    EXPECT_EQ(changes, 0);
    rate->SetIsDefaultYn("yes");
    EXPECT_EQ(rate->IsDefaultYn(), "y");
    EXPECT_EQ(changes, 1);

    TPrEmployees emps;
    TCustomPrEmployee* e = emps.AddModel();
    e->SetNotes(std::string(5000, 'n'));
    EXPECT_EQ(e->Notes().size(), 5000u);  // long texts are kept whole
    // One character more than the column holds: 51 go in, 50 come back. The cut is silent, with
    // neither an exception nor a failed check involved.
    e->SetFirstName(std::string(51, 'F'));
    EXPECT_EQ(e->FirstName(), std::string(50, 'F'));

    // List rows follow the same rule: flags cut first, a text 15 compares as given.
    TPrListPayTypes list2;
    TCustomPrListPayType* pt = list2.AddModel();
    list2.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    changes = 0;
    // "nope" is cut to "n", which a new row already holds, so nothing is raised. For the pay type
    // that follows, 15 letters raise one notification and 20 letters a second, because the longer
    // text is compared before it is cut back to the same 15.
    pt->SetActiveYn("nope");
    EXPECT_EQ(changes, 0);
    pt->SetPayType(std::string(15, 'P'));
    pt->SetPayType(std::string(20, 'P'));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(pt->PayType(), std::string(15, 'P'));
}

// Table dates keep whole days; the pay type multiplier is the one float
// column and keeps its value; list rows keep the time of day.
TEST(PrFamilies, DatesKeepTheDayTheFloatAndListRowsKeepTheirValue)
{
    TPrPayTypes types;
    TCustomPrPayType* t = types.AddModel();
    // Nine decimals are used on purpose. A money column shows four of them, so a multiplier stored
    // as money could not give this value back unchanged.
    t->SetMultiplier(1.123456789);
    EXPECT_EQ(t->Multiplier(), 1.123456789);
    // The same number is used for the dates below. Here its fraction must survive, there it must
    // be dropped, which separates the float rule from the date rule.
    t->SetMultiplier(45000.75);
    EXPECT_EQ(t->Multiplier(), 45000.75);
    EXPECT_EQ(Table("PR_PAY_TYPES").column(Table("PR_PAY_TYPES").columnIndex("MULTIPLIER")).kind,
              kydao::ColKind::Float);
    // The samples hold it as money.
    EXPECT_EQ(Table("PR_PAY_TYPE_SAMPLES").column(Table("PR_PAY_TYPE_SAMPLES").columnIndex("MULTIPLIER")).kind,
              kydao::ColKind::Money);

    TPrChecks checks;
    TCustomPrCheck* c = checks.AddModel();
    // A table date loses its time of day when it is set: 45000.75 is read back as 45000. Code that
    // needs the hour cannot take it from a table row.
    c->SetEmailedDateTime(45000.75);
    EXPECT_EQ(c->EmailedDateTime(), 45000.0);
    // The fraction is cut towards zero and not rounded down: -1.5 gives -1, where rounding down
    // would give -2. This matters for days before day 0.
    c->SetStamp(-1.5);
    EXPECT_EQ(c->Stamp(), -1.0);
    c->SetCheckDate(-657434.0);
    EXPECT_EQ(c->CheckDate(), -657434.0);

    TPrListChecks list;
    TCustomPrListCheck* lc = list.AddModel();
    // List rows carry the keepDates mark in their description, which the register tests check for
    // the payroll list families, and so the quarter-day steps of the time survive here.
    lc->SetEmailedDateTime(45000.75);
    EXPECT_EQ(lc->EmailedDateTime(), 45000.75);
}

// ---------------------------------------------------------------------------
// Statement texts

struct PrMutatorTest : ::testing::Test {
    // The mutators need a storage to be built, but these tests merely ask them for statement
    // texts; no row is applied. Each test makes its own working and original lists, so rows of one
    // test are not seen by another even though the storage is shared.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
};

TEST_F(PrMutatorTest, InsertUpdateAndDeleteOfANullableKeyTable)
{
    TPrAtmBenefits working, original;
    TPrAtmBenefitsMutator m(storage, working, original);
    TCustomPrAtmBenefit* w = working.AddModel();
    // A new row holds a negative provisional key. A fixed one is set before the texts are built,
    // so that the expected statements can be written out in full.
    w->SetPrAtmBenefitsId(17);
    w->SetAtmBenefitName("DON'T USE");
    w->SetAtmBenefitId(5);
    // Two rules show in one text: a null number is written as the word null, and a quote inside a
    // text is doubled, turning DON'T into 'DON''T'.
    EXPECT_EQ(m.BuildInsertSql(*w),
              "insert into PR_ATM_BENEFITS     (PR_ATM_BENEFITS_ID,LEAVE_CODE_ID,ATM_BENEFIT_NAME,ATM_BENEFIT_ID)"
              "values (17,null,'DON''T USE',5)");
    TCustomPrAtmBenefit* o = original.AddModel();
    o->CopyValues(*w);
    // The pair is original first, working second. The original holds 3 and the working row null,
    // so the update has to write null. The remaining columns are equal after CopyValues and stay
    // out of the statement.
    o->SetLeaveCodeId(3);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update PR_ATM_BENEFITS    set LEAVE_CODE_ID = null  where  PR_ATM_BENEFITS_ID = 17");
    EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from PR_ATM_BENEFITS  where  PR_ATM_BENEFITS_ID = 17");
    // Both rows now agree on the leave code, which removes it from the next update and leaves the
    // name as the single difference.
    w->SetLeaveCodeId(3);
    w->SetAtmBenefitName("don't use");  // case counts
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update PR_ATM_BENEFITS    set ATM_BENEFIT_NAME = 'don''t use'  where  PR_ATM_BENEFITS_ID = 17");
}

TEST_F(PrMutatorTest, OnlyColumnsWithANullRuleWriteNull)
{
    TPrEmployees working, original;
    TPrEmployeesMutator m(storage, working, original);
    TCustomPrEmployee* e = working.AddModel();
    e->SetEmployeeId(12);
    // NullInteger is the number -2147483647. Columns with a null rule turn it into null in a
    // statement; the department has no such rule, so the bare number is written. Giving the column
    // a null rule would alter what is stored for rows without a department.
    e->SetDepartmentId(NullInteger);  // no null rule: written as the number
    const std::string insert = m.BuildInsertSql(*e);
    // The search is limited to position 0, which makes it a test for the beginning of the text.
    // The full insert is not compared because its later values include today's date.
    EXPECT_EQ(insert.rfind("insert into PR_EMPLOYEES     (EMPLOYEE_ID,EMPLOYEE_NBR,LAST_NAME,", 0), 0u);
    EXPECT_NE(insert.find("values (12,'','','','','','',-2147483647,"), std::string::npos) << insert;
    // No zero byte may get into the statement text. The new employee holds a null tax code at this
    // point, so the null texts are covered by this check as well.
    EXPECT_EQ(insert.find(std::string(1, '\0')), std::string::npos);

    TCustomPrEmployee* o = original.AddModel();
    o->CopyValues(*e);
    // The original receives real values where the working row holds nulls. The two columns
    // therefore have to appear in the update as null, next to the two names that are changed on
    // the working side.
    o->SetContributionTaxCode("a");
    o->SetHourlyStatusId(4);
    e->SetLastName("Smith");
    e->SetLastNameUpper("SMITH");
    EXPECT_EQ(m.BuildUpdateSql(*o, *e),
              "update PR_EMPLOYEES    set LAST_NAME = 'Smith',LAST_NAME_UPPER = 'SMITH',CONTRIBUTION_TAX_CODE = null,"
              "HOURLY_STATUS_ID = null  where  EMPLOYEE_ID = 12");

    // The pay type's W-2 box 12 code shares the key-or-null writer but has no null rule.
    TPrPayTypes types, typesOriginal;
    TPrPayTypesMutator pm(storage, types, typesOriginal);
    TCustomPrPayType* t = types.AddModel();
    t->SetPayTypeId(9);
    t->SetW2Box12CodeId(NullInteger);
    const std::string typeInsert = pm.BuildInsertSql(*t);
    EXPECT_NE(typeInsert.find("TOTALS_TYPES_RPT_CAT_ID,TOTALS_TYPES_HOURS_ID,TOTALS_TYPES_PAY_TYPE_ID,"),
              std::string::npos);
    EXPECT_NE(typeInsert.find(",-2147483647,"), std::string::npos) << typeInsert;
    TCustomPrPayType* to = typesOriginal.AddModel();
    // The copy is taken after the key and the W-2 code were set, so these agree on both sides and
    // the multiplier is the one difference. It is written as 2, without trailing decimals.
    to->CopyValues(*t);
    t->SetMultiplier(2);
    to->SetMultiplier(1.5);
    EXPECT_EQ(pm.BuildUpdateSql(*to, *t), "update PR_PAY_TYPES    set MULTIPLIER = 2  where  PAY_TYPE_ID = 9");
}

TEST_F(PrMutatorTest, CheckWritesItsNullableEntryKeyAsA64BitValue)
{
    TPrChecks working, original;
    TPrChecksMutator m(storage, working, original);
    TCustomPrCheck* c = working.AddModel();
    c->SetPaycheckId(3);
    TCustomPrCheck* o = original.AddModel();
    o->CopyValues(*c);
    EXPECT_NE(m.BuildInsertSql(*c).find(",null,"), std::string::npos);
    // 1 shifted by 33 is 8589934592, beyond the range of 32 bits. A writer that went through a
    // 32-bit field would lose the value entirely, since its lower 32 bits are zero.
    c->SetBankAccountEntryId(int64_t{1} << 33);
    EXPECT_EQ(m.BuildUpdateSql(*o, *c),
              "update PR_CHECKS    set BANK_ACCOUNT_ENTRY_ID = 8589934592  where  PAYCHECK_ID = 3");
    // Setting the 32-bit null number on this 64-bit column makes it equal to the original's null
    // again, so the entry key drops out of the next statement and the date remains.
    c->SetBankAccountEntryId(NullInteger);
    // Day 45000 is 15 March 2023. The fraction .6 is gone by the time the statement is built, and
    // the time part is written as midnight.
    c->SetEmailedDateTime(45000.6);
    EXPECT_EQ(m.BuildUpdateSql(*o, *c),
              "update PR_CHECKS    set EMAILED_DATE_TIME = '2023-03-15 00:00:00'  where  PAYCHECK_ID = 3");
}

TEST_F(PrMutatorTest, OptionsRowHasNoKeyCondition)
{
    TPrOptions working, original;
    TPrOptionsMutator m(storage, working, original);
    TCustomPrOption* w = working.AddModel();
    TCustomPrOption* o = original.AddModel();
    o->CopyValues(*w);
    // An empty text means there is nothing to update. Identical rows must produce it, since a
    // statement without a key condition would reach whatever rows the table holds.
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "");
    w->SetDdPortNumber(25);
    // With no key there is no where clause, and the text ends in a blank. The delete below works
    // the same way and empties the table.
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update PR_OPTIONS    set DD_PORT_NUMBER = 25 ");
    EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from PR_OPTIONS ");
    w->SetDdPortNumber(0);
    // The tax code starts as null in both rows. Both are given "a" first, so that setting the
    // working row to NullString is a real change from a value to null.
    w->SetEmployeeContributionTaxCode("a");
    o->SetEmployeeContributionTaxCode("a");
    w->SetEmployeeContributionTaxCode(NullString);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update PR_OPTIONS    set EMPLOYEE_CONTRIBUTION_TAX_CODE = null ");
    w->SetEmployeeContributionTaxCode("a");
    // The original holds 0 and the working row 4294967296. Their lower 32 bits are equal, so a
    // comparison at 32 bits would find no difference and drop the update.
    w->SetPrCheckingBankId(o->PrCheckingBankId() + (int64_t{1} << 32));  // upper bits only
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update PR_OPTIONS    set PR_CHECKING_BANK_ID = 4294967296 ");
    const std::string insert = m.BuildInsertSql(*w);
    EXPECT_EQ(insert.rfind("insert into PR_OPTIONS     (", 0), 0u);
    // The row has 109 columns, giving 108 commas in the column list and 108 between the values.
    // The count works because no default of this row contains a comma, and it has to follow when a
    // column is added.
    EXPECT_EQ(std::count(insert.begin(), insert.end(), ','), 2 * 108);
}

TEST_F(PrMutatorTest, NonLedgerEntryStampIsRefreshedNotCopied)
{
    TPrNoglEntries working, original;
    TPrNoglEntriesMutator m(storage, working, original);
    TCustomPrNoglEntry* w = working.AddModel();
    w->SetEntryId(int64_t{5} << 32);
    // The expected beginning stops right before the entry date, whose default is today. The key is
    // 5 shifted by 32, that is 21474836480, so its upper half must reach the text.
    EXPECT_EQ(m.BuildInsertSql(*w).rfind("insert into PR_NOGL_ENTRIES     (ENTRY_ID,FUND_CODE,ACTIVITY_CODE,"
                                         "ACCOUNT_CODE,SUBACCOUNT_CODE,ENTRY_DATE,AMOUNT,STAMP,DESCRIPTION)values "
                                         "(21474836480,'','','','000',",
                                         0),
              0u);
    EXPECT_NE(m.BuildInsertSql(*w).find(",current_timestamp,''"), std::string::npos);
    TCustomPrNoglEntry* o = original.AddModel();
    o->CopyValues(*w);
    // The working stamp is moved by two days to show that the difference is ignored. The database
    // clock supplies the stamp in a statement, whatever the row holds.
    w->SetStamp(w->Stamp() + 2);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "");  // the stamp alone is never compared
    w->SetFundCode("101");
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update PR_NOGL_ENTRIES    set FUND_CODE = '101',STAMP = current_timestamp  "
              "where  ENTRY_ID = 21474836480");
}

// Only a change before the stamp refreshes it: a row whose description alone
// changed is updated without a new time stamp.
TEST_F(PrMutatorTest, NonLedgerStampOnlyForColumnsBeforeIt)
{
    TPrNoglEntries working, original;
    TPrNoglEntriesMutator m(storage, working, original);
    TCustomPrNoglEntry* w = working.AddModel();
    w->SetEntryId(7);
    TCustomPrNoglEntry* o = original.AddModel();
    o->CopyValues(*w);
    // The columns stand in the order ... AMOUNT, STAMP, DESCRIPTION. Description comes after the
    // stamp, so changing it alone leaves the stamp out. The amount changed below comes before it
    // and brings current_timestamp into the same statement.
    w->SetDescription("Refund");
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update PR_NOGL_ENTRIES    set DESCRIPTION = 'Refund'  where  ENTRY_ID = 7");
    w->SetAmount(qor::Money::fromUnits(5));
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update PR_NOGL_ENTRIES    set AMOUNT = 5,STAMP = current_timestamp,"
              "DESCRIPTION = 'Refund'  where  ENTRY_ID = 7");
}

// ---------------------------------------------------------------------------
// Descriptions against the register of the payroll mutators and list rows

TEST(PrRegister, PayrollTablesStandAtTheirPlacesOfTheCommitOrder)
{
    // Places count from 1, and the gaps belong to tables of other modules. Within a run the names
    // follow ASCII order, where a letter sorts before the underscore: PR_EMPLOYEE_ACCUMS at 105
    // comes before PR_EMPLOYEE_ACCUM_ADJUSTS at 106. The array must stay sorted by place, because
    // the loop below walks it expecting rising positions.
    const std::pair<const char*, int> places[] = {
        {"PR_ATM_BENEFITS", 24},
        {"PR_ATM_PAY_DESIGNATIONS", 25},
        {"PR_DEPARTMENTS", 26},
        {"PR_DIRECT_DEPOSIT_BANKS", 27},
        {"PR_DIRECT_DEPOSIT_EFILES", 28},
        {"PR_EINS", 29},
        {"PR_EMPLOYEE_AUDITS", 30},
        {"PR_EMPLOYEE_BENEFIT_CLASSES", 31},
        {"PR_EMPLOYEE_CHECK_TYPES", 32},
        {"PR_EMPLOYEE_PAY_FREQUENCIES", 33},
        {"PR_FILING_STATUS_CODES", 34},
        {"PR_HOURLY_STATUS_CODES", 35},
        {"PR_LEAVE_CODES", 36},
        {"PR_NOGL_ENTRIES", 37},
        {"PR_OPTIONS", 38},
        {"PR_PAY_TYPE_CALC_AMT_CODES", 39},
        {"PR_PAY_TYPE_CATEGORY_CODES", 40},
        {"PR_RECUR_TYPE_CODES", 41},
        {"PR_STATE_CODES", 42},
        {"PR_TAX_TABLES", 43},
        {"PR_TAX_TYPE_ALLOWANCES", 44},
        {"PR_TAX_TYPE_DEDUCT_METHODS", 45},
        {"PR_TAX_TYPE_METHODS", 46},
        {"PR_UNIONS", 47},
        {"PR_W2_BOX_12_CODES", 48},
        {"PR_W2_MAXIMUMS", 49},
        {"PR_WORKMAN_COMP_CODES", 50},
        {"PR_EMPLOYEE_PAY_GROUPS", 68},
        {"PR_LABOR_CATEGORIES", 69},
        {"PR_LEAVE_ALLOTMENTS", 70},
        {"PR_RECUR_CODES", 71},
        {"PR_TAX_TABLE_DETAILS", 72},
        {"PR_EMPLOYEES", 93},
        {"PR_LEAVE_ALLOTMENT_DETAILS", 94},
        {"PR_PAY_TYPES", 95},
        {"PR_ATM_PAY_DESIG_TO_PAY_TYPES", 103},
        {"PR_CHECK_ADJUSTS", 104},
        {"PR_EMPLOYEE_ACCUMS", 105},
        {"PR_EMPLOYEE_ACCUM_ADJUSTS", 106},
        {"PR_EMPLOYEE_ATM_DESIG_PAYTYPES", 107},
        {"PR_EMPLOYEE_EMER_CONTACTS", 108},
        {"PR_EMPLOYEE_IMAGES", 109},
        {"PR_EMPLOYEE_PAYRATES", 110},
        {"PR_EMPLOYEE_PAYRATE_HISTORIES", 111},
        {"PR_EMPLOYEE_TAXES", 112},
        {"PR_EMPLOYEE_W4_ADJUSTMENTS", 113},
        {"PR_LABOR_TEMPLATES", 114},
        {"PR_PAY_TYPE_RATES", 115},
        {"PR_PAY_VOUCHERS", 116},
        {"PR_RECURS", 117},
        {"PR_W2S", 118},
        {"PR_PAY_VOUCHER_NOGL_ENTRIES", 121},
        {"PR_PAY_VOUCHER_TRANSACTIONS", 122},
        {"PR_PAY_VOUCHER_TRX_ENTRIES", 123},
        {"PR_PAY_VOUCHER_WARNINGS", 124},
        {"PR_W2_CODES", 125},
        {"PR_W2_LOCALITIES", 126},
        {"PR_W2_OTHERS", 127},
        {"PR_W2_STATES", 128},
        {"PR_W2_WARNINGS", 129},
        {"PR_CHECKS", 152},
        {"PR_CHECK_DD_STUBS", 154},
        {"PR_CHECK_HISTORIES", 155},
        {"PR_CHECK_STUBS", 156},
        {"PR_DIRECT_DEPOSIT_EFILE_CHECKS", 157},
        {"PR_EMPLOYEE_LEAVE_HIST_TRXS", 158},
        {"PR_PAYROLL_TRANSACTIONS", 159},
        {"PR_PAY_VOUCHER_CHECKS", 160},
    };
    const auto order = KYDao::TStorage::ApplyOrder();
    int payroll = 0;
    for (int id : order)
        if (std::string_view(KYDao::TStorage::Tables()[static_cast<size_t>(id)]->name).substr(0, 3) == "PR_") ++payroll;
    // 72 payroll tables less the four checked at the end of this test leaves 68, the number of
    // entries in the list of places.
    EXPECT_EQ(payroll, 68);
    // The places count every written table of the suite; while some module is
    // not described yet only the order among the payroll tables can be checked.
    const bool complete = order.size() == 160;
    int last = -1;
    for (const auto& [name, place] : places) {
        const int id = Table(name).id;
        const auto it = std::find(order.begin(), order.end(), id);
        ASSERT_NE(it, order.end()) << name;
        // The position in the order is 0-based and the places are 1-based, hence the added 1. It
        // must be larger than the previous one whatever else is registered, while the exact place
        // is compared just when the order has its full length of 160.
        const int at = static_cast<int>(it - order.begin()) + 1;
        EXPECT_GT(at, last) << name;
        last = at;
        if (complete) {
            EXPECT_EQ(at, place) << name;
        }
    }
    for (const char* never :
         {"PR_LEAVE_CODE_SAMPLES", "PR_PAY_TYPE_CALC_METHOD_CODES", "PR_PAY_TYPE_SAMPLES", "PR_TAX_TABLE_SAMPLES"}) {
        // A run of 0 keeps a table out of the commit order. These four have a mutator factory all
        // the same, so the presence of a factory must not be read as a sign that a table is
        // written.
        EXPECT_EQ(Table(never).applyRun, 0) << never;
        EXPECT_NE(Table(never).makeMutator, nullptr) << never;
    }
}

// The class names of the payroll list rows in slot order. The array runs in step with
// kListColumns: entry k there is the column count of the family named here, for instance 18 for
// TDefaultPrListCheck. An insertion or a move has to be made in both at the same index.
const char* const kListRegister[] = {
    "TDefaultPrEmpAllRecurTemplate",
    "TDefaultPrEmpCalcMethodTotal",
    "TDefaultPrEmpLaborTemplate",
    "TDefaultPrEmpPayTypeTotal",
    "TDefaultPrEmpRecurTemplate",
    "TDefaultPrEmpTaxesDetail",
    "TDefaultPrListAllempForPayVoucher",
    "TDefaultPrListAtmPayDesgPayType",
    "TDefaultPrListCheck",
    "TDefaultPrListCheckDdStub",
    "TDefaultPrListCheckStub",
    "TDefaultPrListDepartment",
    "TDefaultPrListDirectDepositBank",
    "TDefaultPrListEin",
    "TDefaultPrListEmployee",
    "TDefaultPrListEmployeeRecur",
    "TDefaultPrListEmpBenefitClasse",
    "TDefaultPrListEmpForPayVoucher",
    "TDefaultPrListEmpPayGroup",
    "TDefaultPrListHourlyStatusCode",
    "TDefaultPrListLaborCategory",
    "TDefaultPrListLaborTemplate",
    "TDefaultPrListLeaveAllotment",
    "TDefaultPrListPayType",
    "TDefaultPrListPayVchrChksVoid",
    "TDefaultPrListPayVoucher",
    "TDefaultPrListPayVoucherCheck",
    "TDefaultPrListRecurCode",
    "TDefaultPrListTaxTable",
    "TDefaultPrListUnion",
    "TDefaultPrListW2",
    "TDefaultPrListWorkmanCompCode",
    "TDefaultPrPayVchrNoglEntrsDetail",
    "TDefaultPrPayVchrNoglGroupId",
};
const int kListColumns[] = {26, 6, 21, 7, 25, 30, 11, 8, 18, 16, 10, 4, 4, 4,  15, 11, 4,
                            10, 6, 5,  9, 12, 5,  16, 7, 14, 7,  4,  4, 4, 21, 4,  39, 3};

// The slot of the first payroll list family; the one before it is the last ledger list.
int FirstPayrollListSlot()
{
    // Walks the slots upward and stops at the first class name whose ten leading characters are
    // "TDefaultPr". If there is none the result is -1, so callers have to check it before using it
    // as an index.
    KYDao::TStorage& s = KYDao::SuiteStorage();
    for (size_t i = 0; i < KYDao::TStorage::ListFamilies().size(); ++i)
        if (s.ListClass(static_cast<int>(i)).Name().substr(0, 10) == "TDefaultPr") return static_cast<int>(i);
    return -1;
}

TEST(PrRegister, ListRowFamiliesFillOneRunOfSlots)
{
    const auto families = KYDao::TStorage::ListFamilies();
    KYDao::TStorage& s = KYDao::SuiteStorage();
    const int first = FirstPayrollListSlot();
    // Requires at least 1 and not 0 because the slot before the first one is read on the next
    // line. The same check also catches the -1 for a run that was not found.
    ASSERT_GE(first, 1);
    EXPECT_EQ(s.ListClass(first - 1).Name(), "TDefaultGlListChtFund");
    // The whole run has to fit into the family list. This is checked with an assertion that ends
    // the test, because the loop reads slots up to the end of the run without testing them again.
    ASSERT_LE(first + static_cast<int>(std::size(kListRegister)), static_cast<int>(families.size()));
    for (size_t k = 0; k < std::size(kListRegister); ++k) {
        const std::string name = kListRegister[k];
        // The name is searched across the whole run, so this test accepts the families in whatever
        // order they stand there. The order itself is the subject of the next test, which keeps a
        // misplaced family apart from a missing one.
        int found = -1;
        for (int slot = first; slot < first + static_cast<int>(std::size(kListRegister)); ++slot)
            if (s.ListClass(slot).Name() == name) found = slot;
        ASSERT_GE(found, 0) << name;
        const kydao::TableInfo& info = *families[static_cast<size_t>(found)];
        EXPECT_EQ(info.columnCount(), kListColumns[k]) << name;
        // List rows come from queries and have no table to be written to, which is why they must
        // not have a mutator factory. Their dates keep the time of day, as the keepDates mark
        // says.
        EXPECT_EQ(info.makeMutator, nullptr) << name;
        EXPECT_TRUE(info.keepDates) << name;
    }
    const int after = first + static_cast<int>(std::size(kListRegister));
    // The slot after the run is compared only if it exists and belongs to the "TDefaultSy"
    // classes. A different neighbour, or the end of the list, is accepted.
    if (after < static_cast<int>(families.size()) && s.ListClass(after).Name().substr(0, 10) == "TDefaultSy") {
        EXPECT_EQ(s.ListClass(after).Name(), "TDefaultSyListRptColumnCollection");
    }
}

// The slots follow the families' names, so TDefaultPrListEmployee comes before
// TDefaultPrListEmpBenefitClasse.
TEST(PrRegister, ListRowFamiliesStandInRegisterOrder)
{
    KYDao::TStorage& s = KYDao::SuiteStorage();
    const int first = FirstPayrollListSlot();
    ASSERT_GE(first, 1);
    // Entry k must stand exactly k slots after the first payroll slot, so a foreign family inside
    // the run shifts the rest and is reported by index.
    for (size_t k = 0; k < std::size(kListRegister); ++k)
        EXPECT_EQ(s.ListClass(first + static_cast<int>(k)).Name(), kListRegister[k]) << k;
}

// ---------------------------------------------------------------------------
// Against an embedded suite database

class PrStorageTest : public SuiteDbTest {};

// Every key cascade that reaches a payroll column, the bank-book and shared
// code tables' included: a new parent row and one child row per child column
// holding its provisional key; the prepare step carries the generator value
// into each of them.
TEST_F(PrStorageTest, EveryCascadeIntoPayrollColumnsCarriesTheNewKey)
{
    int parents = 0;
    for (const kydao::TableInfo* parent : KYDao::TStorage::Tables()) {
        bool payroll = false;
        // One payroll child column is enough to take the parent in. After that the test fills its
        // other child columns too, so tables outside payroll are covered where they share a parent
        // with a payroll table.
        for (const kydao::ChildColumn& c : parent->children)
            payroll =
                payroll ||
                std::string_view(KYDao::TStorage::Tables()[static_cast<size_t>(c.table)]->name).substr(0, 3) == "PR_";
        if (!payroll) continue;
        ++parents;
        TTableModel* row = s.Working(parent->id).AddModel();
        // The key is remembered before the cascade, which overwrites it in the parent row. The
        // children must hold precisely this value, since it is how the cascade recognizes them.
        const int64_t provisional = row->KeyInt();
        ASSERT_LT(provisional, 0) << parent->name;
        std::vector<std::pair<TTableModel*, int>> kids;
        for (const kydao::ChildColumn& c : parent->children) {
            // One row is made per child column and not per child table. A table that refers to the
            // parent through two columns gets two rows, and a cascade that misses one of the
            // columns shows up under its own name.
            TTableModel* kid = s.Working(c.table).AddModel();
            kid->SetColInt(c.column, provisional);
            kids.emplace_back(kid, c.column);
        }
        // The generator is read beforehand because its absolute value depends on what has run
        // already. The new key just has to lie above it.
        const int64_t before = Generator(parent->generator);
        s.Cascade(parent->id, nullptr, row);
        EXPECT_GT(row->KeyInt(), before) << parent->name;
        for (const auto& [kid, column] : kids)
            EXPECT_EQ(kid->ColInt64(column), row->KeyInt())
                << parent->name << " -> " << kid->Info().name << "." << kid->Info().column(column).name;
        // The pending rows are dropped before the next parent is tried, so its cascade does not
        // meet rows left from this one. The pointers in kids are finished with at this point.
        s.CancelUpdates();
    }
    EXPECT_EQ(parents, 33);  // 28 payroll parents, two bank-book and three shared code tables
}

// Reference columns that no cascade corrects keep a provisional key.
TEST_F(PrStorageTest, ColumnsOutsideTheCascadesKeepProvisionalKeys)
{
    TCustomPrEmployee* e = s.PrEmployeesWorking().AddModel();
    TCustomPrEmployeeAccum* accum = s.PrEmployeeAccumsWorking().AddModel();
    accum->SetEmployeeId(e->EmployeeId());
    TCustomPrCheck* check = s.PrChecksWorking().AddModel();
    TCustomPrDirectDepositEfileCheck* efileCheck = s.PrDirectDepositEfileChecksWorking().AddModel();
    efileCheck->SetPaycheckId(check->PaycheckId());
    TCustomPrW2* w2 = s.PrW2sWorking().AddModel();
    TCustomPrW2* correction = s.PrW2sWorking().AddModel();
    correction->SetOriginalW2Id(w2->PrW2Id());
    TCustomPrPayType* pt = s.PrPayTypesWorking().AddModel();
    TCustomPrPayType* other = s.PrPayTypesWorking().AddModel();
    other->SetTotalsTypesPayTypeId(pt->PayTypeId());
    // The provisional keys are saved first because each cascade puts a new value into its parent
    // row. Afterwards the references are compared with the saved values; comparing them with the
    // parents would no longer tell what they held.
    const int32_t oldW2 = w2->PrW2Id();
    const int32_t oldEmp = e->EmployeeId();
    const int32_t oldCheck = check->PaycheckId();
    const int32_t oldPt = pt->PayTypeId();
    // Covers two kinds of reference the cascades leave alone: columns in another table, such as
    // the accumulator's employee, and references within the same table, such as the W-2 a
    // correction refers to or the pay type another one totals into. Code that creates such rows
    // together has to supply the real key itself.
    s.CascadePrEmployeesKey(nullptr, e);
    s.CascadePrChecksKey(nullptr, check);
    s.CascadePrW2sKey(nullptr, w2);
    s.CascadePrPayTypesKey(nullptr, pt);
    EXPECT_GT(e->EmployeeId(), 0);
    EXPECT_EQ(accum->EmployeeId(), oldEmp);
    EXPECT_EQ(efileCheck->PaycheckId(), oldCheck);
    EXPECT_EQ(correction->OriginalW2Id(), oldW2);
    EXPECT_EQ(other->TotalsTypesPayTypeId(), oldPt);
}

TEST_F(PrStorageTest, NewEmployeeWithPayRatesAndTaxesAppliesWithKeysAndCascades)
{
    TCustomKyEthnicBackground* eb = s.KyEthnicBackgroundsWorking().AddModel();
    eb->SetEthnicBgName("Other");
    TCustomPrDepartment* dept = s.PrDepartmentsWorking().AddModel();
    dept->SetDeptCode("ADM");
    TCustomPrPayTypeCalcAmtCode* amt = s.PrPayTypeCalcAmtCodesWorking().AddModel();
    amt->SetCode("HOURS");
    TCustomPrPayType* fica = s.PrPayTypesWorking().AddModel();
    fica->SetPayType("FICA");
    // Rows are linked by copying the provisional key of the parent into the child. The parent
    // therefore has to be added before the child's setter is called, and the real key arrives in
    // both during ApplyUpdates.
    fica->SetPayTypeCalcAmtCodeId(amt->PayTypeCalcAmtCodeId());
    fica->SetMultiplier(1.5);
    TCustomPrEmployee* e = s.PrEmployeesWorking().AddModel();
    e->SetEmployeeNbr("0000042");
    e->SetLastName("O'Neil");
    e->SetDepartmentId(dept->DepartmentId());
    e->SetEthnicBackgroundId(eb->EthnicBackgroundId());
    // Two rates share one provisional employee key, Regular at 20 and Overtime at 30. Both must be
    // corrected, so a cascade that stopped at the first match would be caught by the count of 2
    // further down.
    for (int i = 0; i < 2; ++i) {
        TCustomPrEmployeePayrate* rate = s.PrEmployeePayratesWorking().AddModel();
        rate->SetEmployeeId(e->EmployeeId());
        rate->SetRateDescr(i == 0 ? "Regular" : "Overtime");
        rate->SetRate(qor::Money::fromUnits(20 + 10 * i));
    }
    TCustomPrEmployeeTax* tax = s.PrEmployeeTaxesWorking().AddModel();
    tax->SetEmployeeId(e->EmployeeId());
    tax->SetPayTypeId(fica->PayTypeId());
    const int64_t employeesBefore = Generator("pr_employees_ids");

    // Recording has to start before the apply, since the order checks below work on the recorded
    // statements.
    RecordStatements();
    s.ApplyUpdates();

    // Parents first: department, ethnic background and code (run 1), employee and
    // pay type (run 3), then the employee's rows (run 4).
    const int deptAt = FirstStatement("insert into PR_DEPARTMENTS ");
    const int empAt = FirstStatement("insert into PR_EMPLOYEES ");
    const int typeAt = FirstStatement("insert into PR_PAY_TYPES ");
    const int rateAt = FirstStatement("insert into PR_EMPLOYEE_PAYRATES ");
    const int taxAt = FirstStatement("insert into PR_EMPLOYEE_TAXES ");
    // The department anchors the chain. Once its insert is known to be there, the comparisons that
    // follow also prove that the other four were found, because each must come later than one
    // already placed.
    ASSERT_GE(deptAt, 0);
    EXPECT_LT(deptAt, empAt);
    EXPECT_LT(empAt, typeAt);  // same run, ASCII order
    EXPECT_LT(typeAt, taxAt);
    EXPECT_LT(empAt, rateAt);
    EXPECT_LT(empAt, taxAt);
    // A provisional key written as the first value would show up as an opening bracket followed by
    // a minus sign, as in "values (-3,". No recorded statement may contain that pair of
    // characters.
    for (const std::string& sql : statements) EXPECT_EQ(sql.find("(-"), std::string::npos) << sql;

    const std::string emp = std::to_string(Count("select max(EMPLOYEE_ID) from PR_EMPLOYEES"));
    EXPECT_GT(std::stoll(emp), employeesBefore);
    EXPECT_EQ(Count("select count(*) from PR_EMPLOYEE_PAYRATES where EMPLOYEE_ID = " + emp), 2);
    // The join finds a row only if the tax row's pay type key equals the one the pay type was
    // stored with, so it checks the cascade from the pay type in addition to the one from the
    // employee.
    EXPECT_EQ(Count("select count(*) from PR_EMPLOYEE_TAXES t join PR_PAY_TYPES p on p.PAY_TYPE_ID = t.PAY_TYPE_ID "
                    "where t.EMPLOYEE_ID = " +
                    emp),
              1);
    EXPECT_EQ(Count("select count(*) from PR_EMPLOYEES e join PR_DEPARTMENTS d on d.DEPARTMENT_ID = e.DEPARTMENT_ID "
                    "join KY_ETHNIC_BACKGROUNDS k on k.ETHNIC_BACKGROUND_ID = e.ETHNIC_BACKGROUND_ID "
                    "where e.LAST_NAME = 'O''Neil' and e.HOURLY_STATUS_ID is null and e.CONTRIBUTION_TAX_CODE is null"),
              1);
    EXPECT_EQ(Count("select count(*) from PR_PAY_TYPES p join PR_PAY_TYPE_CALC_AMT_CODES c "
                    "on c.PAY_TYPE_CALC_AMT_CODE_ID = p.PAY_TYPE_CALC_AMT_CODE_ID where p.MULTIPLIER = 1.5 "
                    "and p.TOTALS_TYPES_HOURS_ID is null and p.W2_BOX_12_CODE_ID = 0"),
              1);
    // A successful apply empties the working collection. The row pointers set up above are not
    // used after this point, and the employee has to be read again before it can be deleted.
    EXPECT_EQ(s.PrEmployeesWorking().Count(), 0);

    // Deleting the employee takes the rows it owns.
    {
        // Reading a row places it in the working collection, which is where DeleteModel finds it
        // at index 0. The inner block ends the reader's life before the delete is applied.
        kydao::TTableEnumerator reader(
            s, Table("PR_EMPLOYEES"),
            kydao::TTableEnumerator::ByFilterLines(Table("PR_EMPLOYEES"), "EMPLOYEE_ID = " + emp));
        ASSERT_TRUE(reader.NextRow());
    }
    s.PrEmployeesWorking().DeleteModel(0);
    // The pay rates and taxes were not read back, so only the employee is marked as deleted here.
    // Their counts must drop to 0 nevertheless.
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from PR_EMPLOYEE_PAYRATES where EMPLOYEE_ID = " + emp), 0);
    EXPECT_EQ(Count("select count(*) from PR_EMPLOYEE_TAXES where EMPLOYEE_ID = " + emp), 0);
}

// A row that keeps a provisional key no cascade corrects is refused by the
// foreign key of the row's owner instead of being stored.
TEST_F(PrStorageTest, UncorrectedProvisionalOwnerKeyIsRefused)
{
    TCustomPrEmployee* e = s.PrEmployeesWorking().AddModel();
    e->SetLastName("New");
    TCustomPrEmployeeAccum* accum = s.PrEmployeeAccumsWorking().AddModel();
    // The accumulator's employee column lies outside the employee cascade, as the test on
    // uncorrected columns shows. The negative key is therefore still there when the row is
    // written, and no employee with that key exists.
    accum->SetEmployeeId(e->EmployeeId());
    // AccumType is the one property a new accumulator row fails on, so it is filled to leave the
    // owner key as the point of this test.
    accum->SetAccumType("y");
    const int64_t before = Count("select count(*) from PR_EMPLOYEES");
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    // PR_EMPLOYEES stands before PR_EMPLOYEE_ACCUMS in the commit order, at 93 against 105, so the
    // employee comes first and the failure later. An unchanged count shows that nothing of the
    // apply remains in the table.
    EXPECT_EQ(Count("select count(*) from PR_EMPLOYEES"), before);
    // The working row can still be read after the failed apply, and its key is still provisional.
    EXPECT_LT(accum->EmployeeId(), 0);
}

TEST_F(PrStorageTest, W2AndVoucherTreesAndTheNonLedgerEntryKey)
{
    TCustomPrW2* w2 = s.PrW2sWorking().AddModel();
    w2->SetW2Year(2026);
    TCustomPrW2State* st = s.PrW2StatesWorking().AddModel();
    st->SetPrW2Id(w2->PrW2Id());
    st->SetStateCode("MI");
    TCustomPrPayVoucher* v = s.PrPayVouchersWorking().AddModel();
    TCustomPrNoglEntry* nogl = s.PrNoglEntriesWorking().AddModel();
    nogl->SetFundCode("101");
    TCustomPrPayVoucherNoglEntry* ve = s.PrPayVoucherNoglEntriesWorking().AddModel();
    ve->SetPrPayVoucherId(v->PrPayVoucherId());
    ve->SetEntryId(nogl->EntryId());
    TCustomPrW2Maximum* max = s.PrW2MaximumsWorking().AddModel();
    max->SetW2Year(2026);
    max->SetSocSecTaxRate(qor::Money::fromRaw(620));

    RecordStatements();
    s.ApplyUpdates();
    // The voucher was added to its collection before the entry, yet the entry must be written
    // first. The commit order decides, with PR_NOGL_ENTRIES at 37 and PR_PAY_VOUCHERS at 116, and
    // not the order in which rows were created.
    EXPECT_LT(FirstStatement("insert into PR_NOGL_ENTRIES "), FirstStatement("insert into PR_PAY_VOUCHERS "));
    EXPECT_NE(statements[static_cast<size_t>(FirstStatement("insert into PR_NOGL_ENTRIES "))].find("current_timestamp"),
              std::string::npos);
    EXPECT_EQ(Count("select count(*) from PR_W2_STATES s join PR_W2S w on w.PR_W2_ID = s.PR_W2_ID "
                    "where w.W2_YEAR = 2026 and w.EMPLOYEE_ID is null and w.ORIGINAL_W2_ID is null"),
              1);
    // The voucher entry joins two parents with keys of different width, a 32-bit voucher and a
    // 64-bit ledger entry. The row is counted only if both cascades have reached it.
    EXPECT_EQ(Count("select count(*) from PR_PAY_VOUCHER_NOGL_ENTRIES e join PR_NOGL_ENTRIES n "
                    "on n.ENTRY_ID = e.ENTRY_ID join PR_PAY_VOUCHERS v on v.PR_PAY_VOUCHER_ID = e.PR_PAY_VOUCHER_ID "
                    "where e.PR_RECUR_ID is null and n.STAMP is not null"),
              1);
    EXPECT_EQ(Count("select count(*) from PR_W2_MAXIMUMS where W2_YEAR = 2026"), 1);
}

TEST_F(PrStorageTest, OptionsRowIsReadWholeAndUpdatedWithoutAKey)
{
    TCustomPrOption* o = s.PrOptionsWorking().AddModel();
    o->SetPrCheckingBankAccountCode("PAYROLL");
    o->SetPrFundCode("101");
    s.ApplyUpdates();
    // The 64-bit bank keys are read whole, not through a 32-bit field.
    db().db().execute("update PR_OPTIONS set DUE_TO_ACTIVITY_CODE = null, PR_CHECKING_BANK_ID = 8589934593");

    {
        auto reader = TPrOptionsEnumerator::OpenAll(s);
        // The loop body is empty on purpose. NextRow itself places what it reads in the
        // collections, so running to the end is all that is needed to load the table.
        while (reader->NextRow()) {
        }
    }
    TCustomPrOption* row = s.PrOptionsWorking().FindByKey();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->PrCheckingBankAccountCode(), "PAYROLL");
    EXPECT_EQ(row->SharedCheckingAcctsYn(), "n");
    EXPECT_EQ(row->EmployeeContributionTaxCode(), NullString);
    EXPECT_EQ(row->DdHeaderOriginNbr(), NullString);
    // A null read into a column without a null rule becomes the empty text, while the two columns
    // above keep it as NullString. The row alone can no longer tell this null from a stored empty
    // text.
    EXPECT_EQ(row->DueToActivityCode(), "");
    EXPECT_EQ(row->PrCheckingBankId(), 8589934593);
    // Reading fills the original collection next to the working one. The next apply needs that
    // copy to find out which columns were changed.
    ASSERT_NE(s.PrOptionsOriginal().FindByKey(), nullptr);

    RecordStatements();
    row->SetDdPortNumber(25);
    s.ApplyUpdates();
    EXPECT_NE(std::find(statements.begin(), statements.end(), "update PR_OPTIONS    set DD_PORT_NUMBER = 25 "),
              statements.end());
    // The activity code is still null in the database although the row holds "" for it. Both
    // copies hold the same text, so the update leaves the column out and the stored null is not
    // overwritten.
    EXPECT_EQ(Count("select count(*) from PR_OPTIONS where DD_PORT_NUMBER = 25 and DUE_TO_ACTIVITY_CODE is null"), 1);
    // The apply stored the row in the database, so the test takes it out again. The delete needs
    // no condition because the table has no key and this test's row is what it is meant to empty.
    db().db().execute("delete from PR_OPTIONS");
}

// A result list with the cache mirror adds its rows to the working collection;
// a caller-keyed table keeps the key 0, a generator-keyed one ends with the
// second key drawn.
TEST_F(PrStorageTest, CacheMirrorOfCallerAndGeneratorKeyedTables)
{
    TPrEins eins;
    // From here on the list passes its rows to the storage as well: an added row also appears in
    // the working collection, and a later setter call on the list's row is seen in the mirrored
    // one.
    eins.SetSyncCache(true);
    TCustomPrEin* ein = eins.AddModel();
    ASSERT_EQ(s.PrEinsWorking().Count(), 1);
    EXPECT_EQ(ein->FederalEinId(), 0);
    EXPECT_EQ(s.PrEinsWorking().ModelAt(0)->FederalEinId(), 0);
    ein->SetFederalEin("38-1234567");
    EXPECT_EQ(s.PrEinsWorking().ModelAt(0)->FederalEin(), "38-1234567");

    TPrDepartments depts;
    depts.SetSyncCache(true);
    // This call draws a key itself and so fixes the point to count from. If it returns -5, adding
    // the row draws -6 and then -7, and both copies end with -7, which is next - 2.
    const int32_t next = s.NextProvisionalPrDepartmentsKey();
    TCustomPrDepartment* dept = depts.AddModel();
    ASSERT_EQ(s.PrDepartmentsWorking().Count(), 1);
    EXPECT_EQ(dept->DepartmentId(), next - 2);
    EXPECT_EQ(s.PrDepartmentsWorking().ModelAt(0)->DepartmentId(), next - 2);
    // Deleting works through the mirror too: the working row disappears together with the row of
    // the list.
    depts.DeleteModel(0);
    EXPECT_EQ(s.PrDepartmentsWorking().Count(), 0);
}

TEST_F(PrStorageTest, SampleAndCalculationMethodTablesAreNeverWritten)
{
    // One row is placed in each of the four tables that have no place in the commit order. They
    // are complete enough to be written, so it is the missing run that keeps them out.
    s.PrLeaveCodeSamplesWorking().AddModel()->SetLeaveCodeId(1);
    s.PrPayTypeSamplesWorking().AddModel()->SetPayTypeId(1);
    s.PrTaxTableSamplesWorking().AddModel()->SetTaxTableId(1);
    s.PrPayTypeCalcMethodCodesWorking().AddModel()->SetCode("X");
    RecordStatements();
    s.ApplyUpdates();
    for (const std::string& sql : statements) {
        EXPECT_EQ(sql.find("SAMPLES"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("PR_PAY_TYPE_CALC_METHOD_CODES"), std::string::npos) << sql;
    }
    EXPECT_EQ(Count("select count(*) from PR_PAY_TYPE_SAMPLES"), 0);
    // The apply clears the working rows of these tables as well, although no statement was sent
    // for them. Their contents are gone afterwards and cannot be expected at the next apply.
    EXPECT_EQ(s.PrPayTypeSamplesWorking().Count(), 0);
}

}  // namespace
