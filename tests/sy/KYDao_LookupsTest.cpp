// Table lookups, keyset-paged list-view readers and the stored-procedure
// calls of the suite storage, against a suite database made by the schema
// manager.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KYDao_Lookups.h"
#include "KYDao_Procedures.h"
#include "KYDao_StorageLookups.h"
#include "QorExceptions.h"
#include "SchemaTestDb.h"

namespace {

using kydao::Domain;
using kydao::PageKind;
using kydao::TListViewEnumerator;

// The result carries its own quotes, with those inside the name doubled, so callers put it
// straight after a comparison operator.
std::string nameLit(const std::string& name)
{
    return kydao::toSql(Domain::SyAllNameDomain, std::string_view(name));
}

// The tests work on one schema database through the shared suite storage. Rows inserted in
// SetUpTestSuite stay for the whole run and several tests count them, so a test that adds rows
// which others could see deletes them again at its end.
class LookupsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The loop makes 53 receipts with keys 1000 to 1156 in departments 0, 1 and 2, holding 18,
        // 18 and 17 rows. The eleven customer names come from 7 * i modulo 11, so neighbouring
        // keys have different names and each name occurs several times.
        db_ = new qortest::SchemaDatabase();
        // Receipts 1000, 1003, ... (gaps in the keys), in three departments,
        // with customer names that repeat and one that holds apostrophes.
        db_->execute(
            "execute block as declare i integer = 0; begin "
            "while (i < 53) do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
            "CUSTOMER_NAME_UPPER, ADDRESS1_UPPER, PAYMENT_DATE) values (1000 + 3 * :i, :i, mod(:i, 3), 1.25, "
            "'Name ' || mod(:i * 7, 11), 'NAME ' || mod(:i * 7, 11), 'MAIN ST', date '2024-01-01' + :i); "
            "i = i + 1; end end");
        // The 54th receipt stands apart in department 9 with an amount of 7. Its name reads like a
        // condition that is true for each row, should a quote in it end the literal.
        db_->execute(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
            "CUSTOMER_NAME_UPPER) values (2000, 1, 9, 7, 'O''Brien'' or ''1''=''1', 'O''BRIEN')");
        // This key does not fit in 32 bits, so a reader or writer that narrows it will miss the
        // row.
        db_->execute("insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR) values (5000000001, 'Big Bank', '123')");
        db_->execute("insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR) values (7, 'Small Bank', '456')");
        db_->execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, BANK_ACCOUNT_NBR, ACTIVE_YN) values (5000000001, 'OPERATING-ACCOUNT-0123456', '100', "
            "'000', '101', '00', '9988776655', 'y')");
        db_->execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, BANK_ACCOUNT_NBR, ACTIVE_YN) values (7, 'O''NEIL', '200', '000', '101', '00', '1', 'y')");
        // The storage opens its own connection to the test database and needs the parameters
        // before Open.
        KYDao::SuiteStorage().SetConnectParams(db_->params());
        KYDao::SuiteStorage().Open();
    }
    static void TearDownTestSuite()
    {
        // The storage lets go of its connection before the database it is connected to is deleted.
        KYDao::SuiteStorage().Close();
        delete db_;
        db_ = nullptr;
    }
    void TearDown() override
    {
        // Cancelling empties the working rows and the heap of fetched collections, so the next
        // test starts with none of them. Pointers obtained from the storage do not outlive their
        // test.
        if (s.Active()) s.CancelUpdates();
    }

    // The keys come in the order of the page, which lets the paging tests check the order as well
    // as the contents.
    static std::vector<int32_t> Keys(const TCrListReceipts* page)
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < page->Count(); ++i) keys.push_back(page->ModelAt(i)->CrReceiptId());
        return keys;
    }
    // This reads the expected keys with a plain statement on the test's own attachment, past the
    // storage, so that paging is compared with an independent result. Both arguments go into the
    // statement unescaped.
    static std::vector<int32_t> DbKeys(const std::string& where, const std::string& order)
    {
        std::vector<int32_t> keys;
        fb::Transaction tr(db_->attachment());
        tr.start();
        fb::Statement q(tr);
        q.prepare("select CR_RECEIPT_ID from CR_LIST_RECEIPTS" + (where.empty() ? "" : " where " + where) +
                  " order by " + order);
        for (q.open(); !q.eof(); q.next()) keys.push_back(q.field(0u).asInt32());
        q.close();
        tr.commit();
        return keys;
    }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    static inline qortest::SchemaDatabase* db_ = nullptr;
};

// ---------------------------------------------------------------------------
// Statement texts

TEST(ListViewStatements, PageLinesAreTheSpecifiedTexts)
{
    // Just the text is checked here, without a connection. A page statement has four lines, or
    // five when a where line stands third; the last line is the order, in lower case and with the
    // key added as a tie breaker.
    const auto& view = kydao::info::view_CR_LIST_RECEIPTS;
    // The key sorts and compares in the direction of the order's last item.
    EXPECT_EQ(
        TListViewEnumerator::PageLines(view, "CR_RECEIPT_ID", PageKind::Next, 1234, 15, "",
                                       "CR_LIST_RECEIPTS.RECEIPT_NUM DESC"),
        (std::vector<std::string>{"       select first 15 *", "         from CR_LIST_RECEIPTS",
                                  "      where (((CR_RECEIPT_ID < 1234)))", "        order by ",
                                  "        cr_list_receipts.receipt_num desc,cr_list_receipts.cr_receipt_id desc"}));

    // An empty whereLine means that the statement must have no where line. All cases use the
    // boundary key 77. First and Last take no key comparison, while Next and Prior put theirs
    // where the pattern has %s. A caller's order is used as given, so for Prior it arrives already
    // inverted and the key is compared with < under desc.
    struct Case {
        PageKind kind;
        std::string where, order, whereLine, orderLine;
    } cases[] = {
        {PageKind::First, "", "", "", "        cr_list_receipts.cr_receipt_id"},
        {PageKind::Last, "CR_DEPT_ID = 1", "", "      where (CR_DEPT_ID = 1)",
         "        cr_list_receipts.cr_receipt_id desc"},
        // The caller's order already is the key order: not appended twice.
        {PageKind::First, "", "cr_list_receipts.CR_RECEIPT_ID", "", "        cr_list_receipts.cr_receipt_id"},
        // Nor after an order that ends with the bare key column, which the
        // key's own index serves.
        {PageKind::Last, "", "CR_RECEIPT_ID DESC", "", "        cr_receipt_id desc"},
        {PageKind::First, "", "RECEIPT_NUM, CR_RECEIPT_ID", "", "        receipt_num,cr_receipt_id"},
        // asc disappears, desc stays.
        {PageKind::First, "", "CR_LIST_RECEIPTS.CUSTOMER_NAME ASC", "",
         "        cr_list_receipts.customer_name,cr_list_receipts.cr_receipt_id"},
        {PageKind::Prior, "(CR_DEPT_ID = 2) and (%s)", "CR_LIST_RECEIPTS.CUSTOMER_NAME desc",
         "      where ((CR_DEPT_ID = 2) and (((CR_RECEIPT_ID < 77))))",
         "        cr_list_receipts.customer_name desc,cr_list_receipts.cr_receipt_id desc"},
        // A doubled percent sign is the pattern's own literal percent.
        {PageKind::Next, "NAME like 'A%%' and %s", "", "      where (NAME like 'A%' and ((CR_RECEIPT_ID > 77)))",
         "        cr_list_receipts.cr_receipt_id"},
    };
    for (const Case& c : cases) {
        const auto lines = TListViewEnumerator::PageLines(view, "CR_RECEIPT_ID", c.kind, 77, 60, c.where, c.order);
        const bool hasWhere = !c.whereLine.empty();
        // The count is asserted first, because the next check indexes the third line.
        ASSERT_EQ(lines.size(), hasWhere ? 5u : 4u) << c.where << " " << c.order;
        if (hasWhere) {
            EXPECT_EQ(lines[2], c.whereLine);
        }
        EXPECT_EQ(lines.back(), c.orderLine) << c.order;
    }
}

// A keyset clause is an "or" over the rows tied with the boundary and the rows beyond it.
// PageStatements splits it into one statement per branch, ties first, so reading them in turn
// keeps the sort order. The range that the filter repeats becomes 1=1, since each branch already
// implies it: a date equal to or later than 2021/06/01 satisfies >= by itself.
TEST(ListViewStatements, AKeysetClauseIsReadInBoundedPartsAnythingElseWhole)
{
    const auto& view = kydao::info::view_CR_LIST_RECEIPTS;
    // This keeps the where line of each statement, so the size of the result is the number of
    // statements the page is split into.
    const auto wheres = [&](PageKind kind, const std::string& pattern, const std::string& order) {
        std::vector<std::string> found;
        for (const auto& lines :
             TListViewEnumerator::PageStatements(view, "CR_RECEIPT_ID", kind, 77, 60, pattern, order))
            found.push_back(lines.at(2));
        return found;
    };
    // The one-column clause of a sort value: the rows at the value beyond the
    // key, then those beyond the value; the filter keeps its place.
    EXPECT_EQ(wheres(PageKind::Next,
                     "( (PAYMENT_DATE = '2021/06/01' and (%s)) or (PAYMENT_DATE > '2021/06/01' )) and (1=1 and "
                     "(PAYMENT_DATE >= '2021/06/01'))",
                     "PAYMENT_DATE"),
              (std::vector<std::string>{
                  "      where ((PAYMENT_DATE = '2021/06/01' and ((CR_RECEIPT_ID > 77))) and (1=1 and (1=1)))",
                  "      where ((PAYMENT_DATE > '2021/06/01') and (1=1 and (1=1)))"}));
    // An edge row's clause for two descending items, read backwards in the
    // inverted order; a literal holding " and ", quotes and a percent sign.
    const std::string name = "'A and ''B'' 5%%'";
    // Two sort items give three branches: same name and number with a key above 77, same name with
    // a number above 4, and a greater name. The order passed in ascends although the page is
    // Prior, hence the > on the key. The department conditions stay in each branch, and the " and
    // " inside the name must not be taken for a place to split.
    EXPECT_EQ(wheres(PageKind::Prior,
                     "( (CUSTOMER_NAME = " + name + " and RECEIPT_NUM = 4 and (%s)) or ((CUSTOMER_NAME > " + name +
                         "  or ((CUSTOMER_NAME = " + name +
                         ") and (RECEIPT_NUM > 4 ))))) and (CR_DEPT_ID = 1 or "
                         "CR_DEPT_ID = 2 and ((CUSTOMER_NAME = " +
                         name + " and RECEIPT_NUM = 4) or (CUSTOMER_NAME > " + name + "  or ((CUSTOMER_NAME = " + name +
                         ") and (RECEIPT_NUM > 4 )))))",
                     "CUSTOMER_NAME ASC , RECEIPT_NUM ASC "),
              (std::vector<std::string>{"      where ((CUSTOMER_NAME = 'A and ''B'' 5%' and RECEIPT_NUM = 4 and "
                                        "((CR_RECEIPT_ID > 77))) and (CR_DEPT_ID = 1 or CR_DEPT_ID = 2 and (1=1)))",
                                        "      where ((CUSTOMER_NAME = 'A and ''B'' 5%' and RECEIPT_NUM > 4) and "
                                        "(CR_DEPT_ID = 1 or CR_DEPT_ID = 2 and (1=1)))",
                                        "      where ((CUSTOMER_NAME > 'A and ''B'' 5%') and (CR_DEPT_ID = 1 or "
                                        "CR_DEPT_ID = 2 and (1=1)))"}));
    // Read whole: no pattern, a pattern of another form, operators against
    // the order, sort items other than the clause's, first and last pages.
    const std::string clause = "( (RECEIPT_NUM = 4 and (%s)) or (RECEIPT_NUM > 4 )) and (1=1 and (RECEIPT_NUM >= 4))";
    EXPECT_EQ(wheres(PageKind::Next, "", "RECEIPT_NUM").size(), 1u);
    EXPECT_EQ(wheres(PageKind::Next, "(RECEIPT_NUM > 4) or (RECEIPT_NUM = 4 and %s)", "RECEIPT_NUM").size(), 1u);
    // Under a descending order the rows above 4 come before those equal to 4, so branches read
    // with the ties first would come out in the wrong order.
    EXPECT_EQ(wheres(PageKind::Next, clause, "RECEIPT_NUM desc").size(), 1u);
    // Rows with the same number would still have to be sorted by customer name, which the clause
    // does not compare.
    EXPECT_EQ(wheres(PageKind::Next, clause, "RECEIPT_NUM, CUSTOMER_NAME").size(), 1u);
    EXPECT_EQ(wheres(PageKind::Next, clause, "AMOUNT_DUE").size(), 1u);
    EXPECT_EQ(wheres(PageKind::First, clause, "RECEIPT_NUM").size(), 1u);
}

// A page statement that walks one index of a twin pair and also reads the
// other twin into a bitmap gets the server's plan less that bitmap; any other
// plan is left to the server.
TEST(ListViewStatements, PlansLoseTheBitmapOfTheTwinOfTheIndexTheyWalk)
{
    // An empty expected text means that no plan is to be written into the statement.
    struct Case {
        const char* plan;
        const char* expected;
    };
    // Twins are two indexes whose names differ by the ending _DESC, compared without regard to
    // case. In the second case IX_A is walked, so ix_a_desc leaves the list and IX_B and IX_C
    // remain; where the twin was the sole entry, the whole INDEX part goes with it.
    const Case cases[] = {
        // The twin alone: the bitmap goes.
        {"\nPLAN JOIN (CR_LIST_RECEIPTS R ORDER IX_CR_RECEIPTS_DEPT_NAME_DESC INDEX (IX_CR_RECEIPTS_DEPT_NAME), "
         "CR_LIST_RECEIPTS S INDEX (CR_RECEIPT_STATUS_CODES_PK))",
         "PLAN JOIN (CR_LIST_RECEIPTS R ORDER IX_CR_RECEIPTS_DEPT_NAME_DESC, CR_LIST_RECEIPTS S INDEX "
         "(CR_RECEIPT_STATUS_CODES_PK))"},
        // Beside other bitmaps, and the other way round.
        {"PLAN (T ORDER IX_A INDEX (IX_B, ix_a_desc, IX_C))", "PLAN (T ORDER IX_A INDEX (IX_B, IX_C))"},
        // A sub-select's plan comes first; the main select's is the last.
        {"PLAN (CR_PAYMENT_TYPES INDEX (IX_X))\nPLAN (CR_LIST_RECEIPTS R ORDER IX_N INDEX (IX_N_DESC))",
         "PLAN (CR_LIST_RECEIPTS R ORDER IX_N)"},
        // No twin in a bitmap, no walk, or no plan: nothing to write.
        {"PLAN (T ORDER IX_A INDEX (IX_B))", ""},
        {"PLAN (T ORDER IX_A_DESC)", ""},
        {"PLAN SORT (T INDEX (IX_A, IX_A_DESC))", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kydao::PlanWithoutTwinBitmaps(c.plan), c.expected) << c.plan;
}

TEST(ListViewStatements, APatternWithAStrayDirectiveFails)
{
    // The pattern takes one text argument. A percent sign followed by something else, a second %s
    // with nothing left to fill it, a number directive and a percent sign at the very end are all
    // conversion errors.
    for (const char* pattern : {"A = 5% and %s", "%s and %s", "%d", "x %"})
        EXPECT_THROW(kydao::FormatPattern(pattern, "k"), qor::EConvertError) << pattern;
    // Without a directive the argument is simply not used, so a pattern that lacks %s raises no
    // error and gets no key comparison.
    EXPECT_EQ(kydao::FormatPattern("no directive", "k"), "no directive");
}

// ---------------------------------------------------------------------------
// Keyset paging

TEST_F(LookupsDb, PagingInKeyOrderForwardAndBackNeitherLosesNorRepeatsARow)
{
    // 54 rows in pages of ten make five full pages and one of four; the loops end at the empty
    // page after that.
    const std::vector<int32_t> all = DbKeys("", "CR_RECEIPT_ID");
    ASSERT_EQ(all.size(), 54u);

    std::vector<int32_t> forward;
    TCrListReceipts* page = s.FetchCrListReceiptsFirstPage(10, "", "");
    while (page->Count() > 0) {
        const auto keys = Keys(page);
        forward.insert(forward.end(), keys.begin(), keys.end());
        // The last key shown is the boundary for the next page. The comparison is strict, so that
        // row is not read again.
        page = s.FetchCrListReceiptsNextPage(keys.back(), 10, "", "");
    }
    EXPECT_EQ(forward, all);

    std::vector<int32_t> backward;
    page = s.FetchCrListReceiptsLastPage(10, "", "");
    EXPECT_EQ(Keys(page).back(), all.back());
    while (page->Count() > 0) {
        const auto keys = Keys(page);  // display order: ascending inside the page
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        backward.insert(backward.begin(), keys.begin(), keys.end());
        // The prior page is read backwards but delivered in display order, so its first key is the
        // next boundary and whole pages are put in front of what was collected.
        page = s.FetchCrListReceiptsPriorPage(keys.front(), 10, "", "");
    }
    EXPECT_EQ(backward, all);
}

// Departments 0 and 2 hold 35 rows, five pages of seven. The third page ends inside the run of
// Name 5, at key 1087; the next must start with key 1153 of the same name. That row is found by
// the equal-name branch with the key comparison, and comparing names alone would lose it.
TEST_F(LookupsDb, PagingByACallersOrderAndWherePatternNeitherLosesNorRepeatsARow)
{
    // Receipts of two departments by customer name, then key; the pattern
    // compares the boundary row's name, written by the literal writer.
    const std::string filter = "CR_DEPT_ID in (0, 2)";
    const std::vector<int32_t> all = DbKeys(filter, "CUSTOMER_NAME, CR_RECEIPT_ID");
    ASSERT_GT(all.size(), 20u);
    // The pattern replaces the whole where text of the page, so it has to repeat the filter. %s
    // receives the key comparison. The literal passes through the pattern too, which is why a
    // percent sign in a name would have to be doubled; the names used here have none.
    const auto pattern = [&](const TCustomCrListReceipt* boundary, const char* cmp) {
        const std::string lit = nameLit(boundary->CustomerName());
        return "(" + filter + ") and ((CUSTOMER_NAME " + cmp + " " + lit + ") or (CUSTOMER_NAME = " + lit + " and %s))";
    };

    std::vector<int32_t> forward;
    TCrListReceipts* page = s.FetchCrListReceiptsFirstPage(7, filter, "CR_LIST_RECEIPTS.CUSTOMER_NAME");
    while (page->Count() > 0) {
        for (int32_t k : Keys(page)) forward.push_back(k);
        const auto* last = page->ModelAt(page->Count() - 1);
        page =
            s.FetchCrListReceiptsNextPage(last->CrReceiptId(), 7, pattern(last, ">"), "CR_LIST_RECEIPTS.CUSTOMER_NAME");
    }
    EXPECT_EQ(forward, all);

    std::vector<int32_t> backward;
    // For the last and prior pages the caller inverts the order, and the pattern's operator turns
    // to < with it. The key comparison follows the desc by itself, and the pages still arrive in
    // ascending display order.
    page = s.FetchCrListReceiptsLastPage(7, filter, "CR_LIST_RECEIPTS.CUSTOMER_NAME desc");
    while (page->Count() > 0) {
        const auto keys = Keys(page);
        backward.insert(backward.begin(), keys.begin(), keys.end());
        const auto* first = page->ModelAt(0);
        page = s.FetchCrListReceiptsPriorPage(first->CrReceiptId(), 7, pattern(first, "<"),
                                              "CR_LIST_RECEIPTS.CUSTOMER_NAME desc");
    }
    EXPECT_EQ(backward, all);
}

TEST_F(LookupsDb, AValueWithApostrophesStaysInsideItsLiteral)
{
    const std::string name = "O'Brien' or '1'='1";
    TCrListReceipts* page = s.FetchCrListReceiptsFirstPage(100, "CUSTOMER_NAME = " + nameLit(name), "");
    // One row, not all 54: the quotes in the name were compared as text and added no condition.
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->ModelAt(0)->CustomerName(), name);

    // The same through a table lookup's WHERE text.
    TBbBankAccounts* accounts = s.FetchBbBankAccountsByFilter(
        "BANK_ACCOUNT_CODE = " + kydao::toSql(Domain::BbBankAccountCodeDomain, std::string_view("O' or 'a'='a")));
    EXPECT_EQ(accounts->Count(), 0);
    accounts = s.FetchBbBankAccountsByFilter("BANK_ACCOUNT_CODE = " +
                                             kydao::toSql(Domain::BbBankAccountCodeDomain, std::string_view("O'NEIL")));
    ASSERT_EQ(accounts->Count(), 1);
    EXPECT_EQ(accounts->ModelAt(0)->BankId(), 7);
}

TEST_F(LookupsDb, PagesAreDetachedCopiesOwnedByTheHeap)
{
    // Each fetch adds one collection to the heap, even when it finds no rows, so the counts are
    // checked relative to this starting value.
    const int heap = s.HeapCount();
    TCrListReceipts* empty = s.FetchCrListReceiptsNextPage(999999, 10, "", "");
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_EQ(s.HeapCount(), heap + 1);

    // A failing pattern leaves its empty collection in the heap.
    EXPECT_THROW(s.FetchCrListReceiptsNextPage(1, 10, "50% off %s", ""), qor::EConvertError);
    EXPECT_EQ(s.HeapCount(), heap + 2);

    TCrListReceipts* a = s.FetchCrListReceiptsFirstPage(1, "", "");
    TCrListReceipts* b = s.FetchCrListReceiptsFirstPage(1, "", "");
    // Both pages hold the same first receipt. The change shows in one of them alone, because
    // list-view rows are separate copies that are not tied to a shared working row.
    a->ModelAt(0)->SetCustomerName("changed");
    EXPECT_NE(b->ModelAt(0)->CustomerName(), "changed");
    EXPECT_EQ(s.CrReceiptsWorking().Count(), 0);  // the identity map is not touched
    EXPECT_TRUE(s.ReleaseHeapObject(a));
}

TEST_F(LookupsDb, ViewsReadSixtyFourBitKeysAtFullWidth)
{
    // The page size is the largest 32-bit number, which must not overflow on its way into the
    // statement. Cut to 32 bits, the second key would read 705032705.
    TBbListBanks* banks = s.FetchBbListBanksFirstPage(2147483647, "", "");
    ASSERT_EQ(banks->Count(), 2);
    EXPECT_EQ(banks->ModelAt(1)->BankId(), 5000000001LL);
    EXPECT_EQ(banks->ModelAt(1)->Name(), "Big Bank");
}

// ---------------------------------------------------------------------------
// Table lookups

TEST_F(LookupsDb, FindAndFetchShareTheWorkingRow)
{
    // A key that is not found gives a null pointer and leaves nothing behind; the counts of 1
    // below come from receipt 1003 alone.
    EXPECT_EQ(s.FindCrReceipt(424242), nullptr);
    TCustomCrReceipt* found = s.FindCrReceipt(1003);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(s.CrReceiptsWorking().Count(), 1);
    // Loading a row puts it in two lists, the working one that the program edits and the original
    // one.
    EXPECT_EQ(s.CrReceiptsOriginal().Count(), 1);
    found->SetCustomerName("Edited");

    // The edited model in memory wins over the database row, and fetched
    // items share its values.
    EXPECT_EQ(s.FindCrReceipt(1003), found);
    TCrReceipts* fetched = s.FetchCrReceiptsByKey(1003);
    ASSERT_EQ(fetched->Count(), 1);
    EXPECT_EQ(fetched->ModelAt(0)->CustomerName(), "Edited");
    EXPECT_EQ(fetched->ModelAt(0)->SyncKeyID(), found->SyncKeyID());
    fetched->ModelAt(0)->SetAmountDue(qor::Money::fromUnits(9));
    // The fetched model and the working one share their values, so a change made through either is
    // seen through the other.
    EXPECT_EQ(found->AmountDue(), qor::Money::fromUnits(9));

    const int heap = s.HeapCount();
    // A fetch without rows still returns a collection, which counts in the heap, whereas Find
    // returns null.
    EXPECT_EQ(s.FetchCrReceiptsByKey(424242)->Count(), 0);
    EXPECT_EQ(s.HeapCount(), heap + 1);

    // After this the pointers found and fetched must not be used, since the storage has dropped
    // both lists and heap.
    s.CancelUpdates();
    EXPECT_EQ(s.HeapCount(), 0);
    EXPECT_EQ(s.CrReceiptsWorking().Count(), 0);
}

// Rows of a first-page lookup are paired with working rows and carry the same SyncKeyID, so edits
// to them reach the working list. Rows read by the BySql form get an identity of their own, even
// when the same row is also loaded by Find.
TEST_F(LookupsDb, FirstPageLookupsPairAndFirstPageBySqlDoesNot)
{
    TCrReceipts* page = s.FetchCrReceiptsFirstPage(5, "CR_DEPT_ID = 1", "CR_RECEIPTS.RECEIPT_NUM desc");
    ASSERT_EQ(page->Count(), 5);
    EXPECT_GT(page->ModelAt(0)->ReceiptNum(), page->ModelAt(1)->ReceiptNum());
    for (int i = 0; i < page->Count(); ++i) {
        const auto* w = s.CrReceiptsWorking().FindByKey(page->ModelAt(i)->CrReceiptId());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(page->ModelAt(i)->SyncKeyID(), w->SyncKeyID());
    }

    db_->execute(
        "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "BANK_ACCOUNT_ENTRY_NBR, ENTRY_STATUS, AMOUNT) values (6000000002, 7, 'O''NEIL', 6000000003, "
        "'Open', 10)");
    TBbBankAccountEntries* entries =
        s.FetchBbBankAccountEntriesFirstPageBySql(" from BB_BANK_ACCOUNT_ENTRIES where BANK_ID = 7", 10, "");
    ASSERT_EQ(entries->Count(), 1);
    EXPECT_EQ(entries->ModelAt(0)->BankAccountEntryId(), 6000000002LL);
    EXPECT_EQ(entries->ModelAt(0)->BankAccountEntryNbr(), 6000000003LL);
    const auto* w = s.FindBbBankAccountEntry(6000000002LL);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(entries->ModelAt(0)->SyncKeyID(), w->SyncKeyID());
    // The row is removed again because the database outlives this test.
    db_->execute("delete from BB_BANK_ACCOUNT_ENTRIES where BANK_ACCOUNT_ENTRY_ID = 6000000002");
}

TEST_F(LookupsDb, SixtyFourBitKeysAndLoadAll)
{
    TCustomBbBankAccount* account = s.FindBbBankAccount(5000000001LL, "OPERATING-ACCOUNT-0123456");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->BankId(), 5000000001LL);
    // The remainder is 705032705, the low 32 bits of the bank's key. Finding an account here would
    // mean that the key is narrowed somewhere on the way.
    EXPECT_EQ(s.FindBbBankAccount(5000000001LL % 4294967296LL, "OPERATING-ACCOUNT-0123456"), nullptr);
    TBbBanks* banks = s.FetchBbBanksByKey(5000000001LL);
    ASSERT_EQ(banks->Count(), 1);
    EXPECT_EQ(banks->ModelAt(0)->Name(), "Big Bank");
    EXPECT_EQ(s.FetchBbBankAccountsByBankId(5000000001LL)->Count(), 1);
    EXPECT_EQ(s.FetchBbBanksBySql(" from BB_BANKS order by BANK_ID desc")->ModelAt(0)->BankId(), 5000000001LL);

    db_->execute("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('FY', 'Fiscal')");
    TGlAcyCycles& cycles = s.LoadAllGlAcyCycles();
    // LoadAll hands out the working list itself and not a heap copy, so what is done to the
    // returned list is done to the storage.
    EXPECT_EQ(&cycles, &s.GlAcyCyclesWorking());
    ASSERT_EQ(cycles.Count(), 1);
    EXPECT_EQ(cycles.ModelAt(0)->Description(), "Fiscal");
    db_->execute("delete from GL_ACY_CYCLES");
}

// Keys can change after a row was added, in several ways that bypass the list. A lookup must go by
// the key a row has now, and any index kept for speed has to notice each of these changes.
TEST(TableKeyIndex, FindsRowsByTheirCurrentKeyInIndexOrder)
{
    TCrPaymentCodes list;
    TCustomCrPaymentCode* a = list.AddModel();
    a->SetCrPaymentCodeId(5);
    EXPECT_EQ(list.FindByKey(5), a);
    a->SetCrPaymentCodeId(6);  // the old key no longer finds it
    EXPECT_EQ(list.FindByKey(5), nullptr);
    EXPECT_EQ(list.FindByKey(6), a);
    TCustomCrPaymentCode* first = list.InsertModel(0);
    first->SetCrPaymentCodeId(6);  // two rows with one key: the first in index order
    EXPECT_EQ(list.FindByKey(6), first);
    EXPECT_EQ(list.FindByModelKey(*a), first);
    // With the first of the two rows gone, the same key must lead to the remaining one; the
    // pointer first is no longer valid.
    list.DeleteModel(0);
    EXPECT_EQ(list.FindByKey(6), a);
    // A holder taken over from another model brings its key along.
    TCrPaymentCodes other;
    TCustomCrPaymentCode* b = other.AddModel();
    b->SetCrPaymentCodeId(9);
    // From here on a and b share one holder, though they belong to different lists. The key of a
    // becomes 9 without a call to its key setter.
    a->SetModelState(b->GetModelState());
    EXPECT_EQ(list.FindByKey(9), a);
    // A key changed through another model that shares the holder.
    b->SetCrPaymentCodeId(10);
    // The change was made through b, in the other list. The lookup here has to see it although
    // neither this list nor a took part.
    EXPECT_EQ(list.FindByKey(10), a);
    EXPECT_EQ(list.FindByKey(9), nullptr);
    list.ClearModels();
    EXPECT_EQ(list.FindByKey(10), nullptr);
}

// ---------------------------------------------------------------------------
// Stored procedures

TEST_F(LookupsDb, ReceiptTotalsAndTotalsByBank)
{
    // The argument is the tail of a select, from the word from onwards, with or without a where
    // condition.
    TCrReceiptTotalsResult* all = s.SelectCrReceiptTotals(" from cr_list_receipts ");
    EXPECT_EQ(all->ReceiptCount, 54);
    EXPECT_EQ(all->TotalTrans, qor::Money::parse("73.25"));  // 53 x 1.25 + 7
    TCrReceiptTotalsResult* none = s.SelectCrReceiptTotals(" from cr_list_receipts WHERE CR_DEPT_ID = 99");
    // No matching receipts gives a result object with zeros, not a null pointer or a null
    // sentinel.
    EXPECT_EQ(none->ReceiptCount, 0);
    EXPECT_EQ(none->TotalTrans, qor::Money());

    db_->execute(
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "DEPOSIT_AMT) values (1, 1000, 5000000001, 'OPERATING-ACCOUNT-0123456', 1.25)");
    db_->execute(
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "DEPOSIT_AMT) values (2, 1003, 5000000001, 'OPERATING-ACCOUNT-0123456', 1.25)");
    db_->execute(
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "DEPOSIT_AMT) values (3, 2000, 7, 'O''NEIL', 7)");
    TCrReceiptTotalByBankResultSet* byBank =
        s.SelectCrReceiptTotalByBank(" from cr_list_receipts WHERE CR_RECEIPT_ID in (1000, 1003, 2000)");
    // The three bank rows collapse to two, one per bank account. The two deposits of 1.25 for
    // receipts 1000 and 1003 add up to 2.5.
    ASSERT_EQ(byBank->Count(), 2);
    EXPECT_EQ(byBank->Items(0)->BankAccountCode, "O'NEIL");
    EXPECT_EQ(byBank->Items(1)->BankAccountCode, "OPERATING-ACCOUNT-0123456");
    // The account number is not part of the inserted receipt rows; it comes from the bank account
    // they refer to.
    EXPECT_EQ(byBank->Items(1)->BankAccountNumber, "9988776655");
    EXPECT_EQ(byBank->Items(1)->DepositAmt, qor::Money::parse("2.5"));
    const int heap = s.HeapCount();
    EXPECT_EQ(s.SelectCrReceiptTotalByBank(" from cr_list_receipts WHERE CR_DEPT_ID = 99")->Count(), 0);
    EXPECT_EQ(s.HeapCount(), heap + 1);

    // Deleting a receipt's bank row commits with the procedure bracket.
    s.BeginProcedures();
    s.ExecCrDeleteReceiptBank(3);
    s.CommitProcedures(false);
    // Row 3 was the sole deposit for O'NEIL, so with it deleted one account remains.
    EXPECT_EQ(s.SelectCrReceiptTotalByBank(" from cr_list_receipts ")->Count(), 1);
    db_->execute("delete from CR_RECEIPT_BANKS");
    s.CancelUpdates();
    // Procedure results live in the same heap as fetched collections and go with them, so all,
    // none and byBank are invalid from here on.
    EXPECT_EQ(s.HeapCount(), 0);
}

TEST_F(LookupsDb, CustomerAnyReceipts)
{
    // The arguments are compared with the upper-case columns, so they are passed in upper case.
    // The name has receipts in both calls; the different street alone turns the answer to n.
    TCrCustomerAnyReceiptsResult* any = s.SelectCrCustomerAnyReceipts("NAME 3", "MAIN ST", "", "", "", "");
    EXPECT_EQ(any->AnyReceipts, "y");
    EXPECT_GT(any->ReceiptCount, 0);
    TCrCustomerAnyReceiptsResult* other = s.SelectCrCustomerAnyReceipts("NAME 3", "ELM ST", "", "", "", "");
    EXPECT_EQ(other->AnyReceipts, "n");
    EXPECT_EQ(other->ReceiptCount, 0);
}

TEST_F(LookupsDb, BankReconciliationProcedures)
{
    db_->execute(
        "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "STATEMENT_DATE, STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS, IGNORE_SUB_ACCOUNTS_YN) values "
        "(1, 7, 'O''NEIL', date '2024-03-31', 0, 80, 's', 'n')");
    db_->execute(
        "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "BANK_ACCOUNT_ENTRY_NBR, ENTRY_STATUS, AMOUNT, PAY_TO) values (11, 7, 'O''NEIL', 501, 'Open', 20, "
        "'Alice')");
    db_->execute(
        "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "BANK_ACCOUNT_ENTRY_NBR, ENTRY_STATUS, AMOUNT, PAY_TO) values (12, 7, 'O''NEIL', 502, 'Voided', 30, "
        "'Bob')");
    // The id serves as both the withdrawal's key and the key of the bank entry it refers to, so
    // withdrawal 11 belongs to the open check and 12 to the voided one.
    for (int id : {11, 12})
        db_->execute(
            "insert into CR_BANK_REC_WITHDRAWALS (CR_BANK_REC_WITHDRAWAL_ID, CR_BANK_RECONCILIATION_ID, "
            "BANK_ID, BANK_ACCOUNT_CODE, BANK_ACCOUNT_ENTRY_ID, SELECTED_YN, AMOUNT) values (" +
            std::to_string(id) + ", 1, 7, 'O''NEIL', " + std::to_string(id) + ", 'y', 1)");
    TCrBankRecVoidedChecks* voided =
        s.FetchCrBankRecVoidedChecksBySql(" from CR_BANK_REC_VOIDED_CHECKS where CR_BANK_RECONCILIATION_ID = 1");
    // Both withdrawals are selected in the reconciliation, but just the one whose entry is voided
    // appears in the view.
    ASSERT_EQ(voided->Count(), 1);
    EXPECT_EQ(voided->ModelAt(0)->BankAccountEntryNbr(), 502);

    // Both calls run in one bracket and are committed together. The voided check's withdrawal is
    // taken out first, so the reconciliation is finished with the open check alone.
    s.BeginProcedures();
    s.ExecCrDelVoidChksFrmBnkRec(1);
    s.ExecCrBankRecFinish(1);
    s.CommitProcedures(true);

    // None of these models was loaded before the procedures ran, so the lookups read the rows as
    // the procedures left them. A model already in memory would win over the database and show the
    // old values.
    TCustomCrBankReconciliation* rec = s.FindCrBankReconciliation(1);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->BankRecStatus(), "r");
    EXPECT_EQ(s.FetchCrBankRecWithdrawalsBySql(" from CR_BANK_REC_WITHDRAWALS")->Count(), 1);
    EXPECT_EQ(s.FindBbBankAccountEntry(11)->EntryStatus(), "Cleared");
    TCustomBbBankAccount* account = s.FindBbBankAccount(7, "O'NEIL");
    // Finishing carries the ending balance of 80 from the reconciliation over to the bank account
    // and marks the open entry as cleared.
    EXPECT_EQ(account->LastReconcileBalance(), qor::Money::fromUnits(80));
    EXPECT_EQ(account->ReconcileDoneYn(), "y");
    db_->execute("delete from CR_BANK_RECONCILIATIONS");
    db_->execute("delete from BB_BANK_ACCOUNT_ENTRIES");
}

TEST_F(LookupsDb, LedgerBalancesOfTheCashAccountsAsOfTheStatementDate)
{
    // The amount is passed as text and goes into the statement as a number, so no conversion from
    // floating point can blur the cents.
    const auto entry = [](int id, const char* fund, const char* sub, const char* date, const char* amount) {
        db_->execute(std::string("insert into GL_TRX_ENTRIES (ENTRY_ID, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                                 "SUBACCOUNT_CODE, TRANSACTION_DATE_DN, AMOUNT) values (") +
                     std::to_string(id) + ", '" + fund + "', '000', '101', '" + sub + "', date '" + date + "', " +
                     amount + ")");
    };
    entry(1, "100", "00", "2024-01-05", "100");
    entry(2, "100", "00", "2024-02-05", "-25.5");
    entry(3, "100", "01", "2024-01-05", "7");
    entry(4, "100", "00", "2024-05-05", "1000");  // after the statement date
    entry(5, "300", "00", "2024-01-05", "50");
    // This ties fund 300 to the bank account, whose own fund is 100. Its ledger entry can then
    // appear among the shared balances.
    db_->execute(
        "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) "
        "values (1, 5000000001, 'OPERATING-ACCOUNT-0123456', '300')");

    // The code arrives cut to its 25 characters, the flags to 1.
    const std::string code = "OPERATING-ACCOUNT-0123456-EXTRA";
    const qor::DateTime date(qor::DateTime::fromDate(2024, 3, 31));
    TCrBankrecGlaccountBalResultSet* own = s.SelectCrBankrecGlaccountBal("nn", code, date, "n");
    ASSERT_EQ(own->Count(), 1);
    EXPECT_EQ(own->Items(0)->AccountNbr, "100-000-101.00");
    // 100 - 25.5 is 74.5. The 1000 of May lies after the statement date, and the 7 of subaccount
    // 01 is not included while the flags are off.
    EXPECT_EQ(own->Items(0)->Amount, qor::Money::parse("74.5"));

    TCrBankrecGlaccountBalResultSet* shared = s.SelectCrBankrecGlaccountBal("y", code, date, "yes");
    // With both flags on, the account's own balance is joined by one for subaccount 01 and one for
    // fund 300, each as a separate item. The flags are switched together here, so the test does
    // not show which of them adds which item.
    ASSERT_EQ(shared->Count(), 3);
    EXPECT_EQ(shared->Items(1)->SubaccountCode, "01");
    EXPECT_EQ(shared->Items(2)->FundCode, "300");
    EXPECT_EQ(shared->Items(2)->Amount, qor::Money::fromUnits(50));
    db_->execute("delete from GL_TRX_ENTRIES");
    db_->execute("delete from BB_BANK_ACCOUNT_FUNDS");
}

}  // namespace
