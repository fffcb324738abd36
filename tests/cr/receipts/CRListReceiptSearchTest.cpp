// The receipts list search: a thousand receipts paged forward from the first
// page and back from the last, in each list order the receipts window offers,
// as the window reads them (one look-ahead row, reversed pages filled from
// the bottom up): every receipt exactly once and in the server's order, also
// where many receipts share a payment date and numbers run against keys;
// a LIKE filter that pages intact; the clauses of the one-column orders; the
// two view services.
#include "CRListReceiptSearch.h"

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CRListReceipts.h"
#include "CRMRWSearchCriteria.h"
#include "CRReceiptBusinessRules.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "QorCustomModels.h"
#include "QorExposePkInterface.h"
#include "QorViewService.h"

namespace {

struct CrRsOrder {
    const char* fields;
    const char* property;
};

// The receipts window's five list orders.
const CrRsOrder kCrRsOrders[] = {{"Payment_Date desc, Receipt_Num desc", "Paymentdate"},
                                 {"Receipt_Num", "ReceiptNbrstr"},
                                 {"Customer_Name_Upper", "CustomerName"},
                                 {"Status_Code", "StatusStr"},
                                 {"Amount_Due", "AmountDue"}};

class CrReceiptSearch : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        crtest::CrReceiptsDbTest::SetUp();
    }

    // 1,000 receipts: department 5 numbers them with their keys, department 6
    // against them (the same numbers in both); 400 share one payment date; names differ in case only.
    void StoreThousand()
    {
        Exec(R"(execute block as
declare i integer = 1;
declare dept integer;
declare num integer;
begin
  while (i <= 1000) do
  begin
    dept = iif(mod(i, 2) = 0, 5, 6);
    num = iif(dept = 5, i, 1001 - i);
    insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE,
      CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, CHECK_NUMBERS)
    values (:i, :num, iif(mod(:i, 5) < 2, date '2025-07-01', dateadd(mod(:i, 11) day to date '2025-06-01')),
      :dept, mod(:i, 13) * 1.25,
      decode(mod(:i, 4), 0, 'smith', 1, 'Smith', 2, 'O''Brien', 'Ng 100%'),
      decode(mod(:i, 4), 0, 'SMITH', 1, 'SMITH', 2, 'O''BRIEN', 'NG 100%'), 6,
      decode(mod(:i, 3), 0, 2, 1, 3, 4), iif(mod(:i, 7) = 0, 'A%' || :i, 'B' || :i));
    i = i + 1;
  end
end)");
    }

    // The keys of the whole list as the server orders it.
    std::vector<int> ServerOrder(const std::string& where, const std::string& fields)
    {
        const bool descending = fields.find("desc") != std::string::npos;
        const std::string text = Value(
            "select list(CR_RECEIPT_ID, ',') from (select CR_RECEIPT_ID from "
            "cr_list_receipts where " +
            where + " order by " + fields + ", CR_RECEIPT_ID" + (descending ? " desc" : "") + ")");
        std::vector<int> keys;
        size_t at = 0;
        while (at < text.size()) {
            const size_t comma = text.find(',', at);
            keys.push_back(std::stoi(text.substr(at, comma - at)));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return keys;
    }

    // One move as the window makes it: a page and one row more; the rows in
    // display order; true when the list ends in the move's direction.
    template <class Move>
    bool Read(TCRListReceiptSearch& search, int size, std::vector<TCustomModel*>& rows, Move move)
    {
        search.SetPageSize(size + 1);
        move();
        search.SetPageSize(size);
        const bool end = search.DropLookAhead(size);
        rows.clear();
        for (int i = 0; i < search.PageCount(); ++i) rows.push_back(search.DisplayModel(i));
        return end;
    }

    static int Key(const TCustomModel* model) { return dynamic_cast<const IQorExposePK&>(*model).PrimaryKeyValue(); }

    static std::string KeyList(const std::vector<int32_t>& keys)
    {
        std::string text;
        for (const int32_t key : keys) text += (text.empty() ? "" : ",") + std::to_string(key);
        return text;
    }

    // Every page forward from the first, then back from the last; receipts
    // in `shown` are listed whatever the filter says.
    void ExpectPagesCoverTheList(const std::string& where, const CrRsOrder& order, int size,
                                 const std::vector<int32_t>& shown = {})
    {
        SCOPED_TRACE(std::string(order.fields) + " pages of " + std::to_string(size));
        const std::vector<int> expected = ServerOrder(
            shown.empty() ? where : "(" + where + ") or cr_receipt_id in (" + KeyList(shown) + ")", order.fields);
        TCRListReceiptSearch search(&storage);
        search.SetAlwaysShown(shown);
        std::vector<TCustomModel*> rows;
        std::vector<int> forward;
        bool end = Read(search, size, rows, [&] { search.ApplyFilter(where, order.fields); });
        for (int pages = 0;; ++pages) {
            ASSERT_LT(pages, 100);
            ASSERT_TRUE(end || static_cast<int>(rows.size()) == size);
            for (TCustomModel* row : rows) forward.push_back(Key(row));
            if (end) break;
            TCustomModel* edge = rows.back();
            end = Read(search, size, rows, [&] { search.NextPageWhere(*edge, order.property, order.fields); });
        }
        EXPECT_EQ(forward, expected);

        std::vector<int> backward;
        end = Read(search, size, rows, [&] { search.LastPageWhere(order.fields); });
        for (int pages = 0;; ++pages) {
            ASSERT_LT(pages, 100);
            std::vector<int> page;
            for (TCustomModel* row : rows) page.push_back(Key(row));
            backward.insert(backward.begin(), page.begin(), page.end());
            if (end) break;
            TCustomModel* edge = rows.front();
            end = Read(search, size, rows, [&] { search.PriorPageWhere(*edge, order.property, order.fields); });
        }
        EXPECT_EQ(backward, expected);
    }
};

TEST_F(CrReceiptSearch, EveryReceiptOnceInEveryOrderBothWays)
{
    StoreThousand();
    for (const CrRsOrder& order : kCrRsOrders)
        for (int size : {40, 60}) ExpectPagesCoverTheList("1=1", order, size);
}

TEST_F(CrReceiptSearch, ALikeFilterPagesIntact)
{
    StoreThousand();
    TCRMRWSearchCriteria criteria;
    criteria.CheckNumber = "A%";
    criteria.AddReceiptId(3);
    const std::string where = criteria.WhereClause();
    ASSERT_EQ(ServerOrder(where, "Receipt_Num").size(), 143u);
    for (const CrRsOrder& order : kCrRsOrders) ExpectPagesCoverTheList(where, order, 40);
}

TEST_F(CrReceiptSearch, MovesRecordTheirOrderAndDirection)
{
    StoreThousand();
    TCRListReceiptSearch search(&storage);
    search.SetPageSize(5);
    search.ApplyFilter("1=1", "Payment_Date desc, Receipt_Num desc");
    EXPECT_FALSE(search.PageLoadedReversed());
    EXPECT_EQ(search.LastMove(), TCRListReceiptSearch::mvFirst);
    TCustomModel* edge = search.DisplayModel(4);
    search.NextPageWhere(*edge, "Paymentdate", "Payment_Date desc, Receipt_Num desc");
    EXPECT_TRUE(search.PageLoadedReversed());
    EXPECT_TRUE(search.CompoundOrder());
    EXPECT_EQ(search.LastMove(), TCRListReceiptSearch::mvNext);
    edge = search.DisplayModel(0);
    search.PriorPageWhere(*edge, "Paymentdate", "Payment_Date desc, Receipt_Num desc");
    EXPECT_TRUE(search.PageLoadedReversed());
    EXPECT_EQ(search.LastMove(), TCRListReceiptSearch::mvPrior);

    // After a prior move in the compound order the operators turn once more.
    std::string inclusive, strict;
    search.CompareOperators(TQORSearchDirection::Forward, false, inclusive, strict);
    EXPECT_EQ(strict + inclusive, "<<=");
    EXPECT_TRUE(search.IsCompoundDateOrder("payment_date desc, receipt_num desc"));
    EXPECT_FALSE(search.IsCompoundDateOrder("Payment_Date desc"));
    search.CompareOperators(TQORSearchDirection::Forward, false, inclusive, strict);
    EXPECT_EQ(strict + inclusive, ">>=");

    // A one-column order after the compound one: the integer clause of the
    // number, the page in display order.
    search.ApplyFilter("1=1", "Receipt_Num");
    TCustomModel* last = search.DisplayModel(4);
    const auto& row = dynamic_cast<const TCRListReceipt&>(*last);
    search.PriorPageWhere(*search.DisplayModel(0), "Paymentdate", "Payment_Date desc, Receipt_Num desc");
    search.NextPageWhere(*last, "ReceiptNbrstr", "Receipt_Num");
    const std::string n = std::to_string(row.ReceiptNum());
    EXPECT_EQ(search.PageClause(), "( (Receipt_Num = " + n + " and (%s)) or (Receipt_Num > " + n +
                                       " )) and (1=1 and (Receipt_Num >= " + n + "))");
    EXPECT_FALSE(search.PageLoadedReversed());
    search.PriorPageWhere(*search.DisplayModel(0), "ReceiptNbrstr", "Receipt_Num");
    EXPECT_NE(search.PageClause().find("Receipt_Num < "), std::string::npos) << search.PageClause();

    // The payer's name bounds the upper-case column it is sorted by.
    search.ApplyFilter("1=1", "Customer_Name_Upper");
    search.NextPageWhere(*search.DisplayModel(4), "CustomerName", "Customer_Name_Upper");
    EXPECT_NE(search.PageClause().find("Customer_Name_Upper = 'NG 100%%'"), std::string::npos) << search.PageClause();
}

// Receipts the window saved are read by key beside each page: in every
// order, both ways, the pages hold the filter's receipts and those together,
// each once and in the server's order of the whole list.
TEST_F(CrReceiptSearch, AlwaysShownReceiptsJoinThePagesOnceInListOrder)
{
    StoreThousand();
    // Department 6's receipts (odd keys) outside the filter, one of the
    // filter's own, a repeat and a key no receipt has.
    const std::vector<int32_t> shown = {7, 333, 999, 500, 1, 4000, 7};
    for (const CrRsOrder& order : kCrRsOrders)
        for (int size : {40, 60}) ExpectPagesCoverTheList("cr_dept_id = 5", order, size, shown);
    // A filter that lists nothing shows those receipts alone.
    ExpectPagesCoverTheList("1=0", kCrRsOrders[0], 3, shown);
}

// After a save the window reads the page again from its top row's payment
// date and the key beside it: the saved receipts beyond that place join it.
TEST_F(CrReceiptSearch, APageFromASortValueTakesTheShownReceiptsBeyondIt)
{
    StoreThousand();
    const char* fields = "Payment_Date desc, Receipt_Num desc";
    const std::vector<int32_t> shown = {7, 333, 999, 501};
    TCRListReceiptSearch search(&storage);
    search.SetAlwaysShown(shown);
    search.SetPageSize(20);
    search.ApplyFilter("cr_dept_id = 5", fields);
    const QDate day(2025, 6, 8);  // receipt 7's payment date
    search.NextPageWhereForKey(8, day, fields, "Paymentdate");
    std::vector<int> keys;
    for (int i = 0; i < search.PageCount(); ++i) keys.push_back(Key(search.DisplayModel(i)));
    std::vector<int> expected;
    const std::string text = Value(
        "select list(CR_RECEIPT_ID, ',') from (select first 20 CR_RECEIPT_ID from cr_list_receipts where "
        "(cr_dept_id = 5 or cr_receipt_id in (7, 333, 999, 501)) and (payment_date < '2025-06-08' or "
        "(payment_date = '2025-06-08' and cr_receipt_id < 8)) order by payment_date desc, receipt_num desc, "
        "cr_receipt_id desc)");
    for (size_t at = 0; at < text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        expected.push_back(std::stoi(text.substr(at, comma - at)));
        at = comma + 1;
    }
    ASSERT_EQ(expected.size(), 20u);
    EXPECT_EQ(keys, expected);
    EXPECT_NE(std::find(keys.begin(), keys.end(), 7), keys.end());
}

// Coming back to the page after a save asks with the window's one shown
// property, also in the two-column date order.
TEST_F(CrReceiptSearch, ReturnToTheSavedPageInEveryOrder)
{
    StoreThousand();
    for (const CrRsOrder& order : kCrRsOrders) {
        SCOPED_TRACE(order.fields);
        TCRListReceiptSearch search(&storage);
        search.SetPageSize(5);
        search.ApplyFilter("1=1", order.fields);
        EXPECT_NO_THROW(search.KeyedPageWhere(*search.DisplayModel(0), order.property, order.fields));
        ASSERT_GT(search.PageCount(), 0);
        EXPECT_NO_THROW(search.PriorPageExists(*search.DisplayModel(0), order.property, order.fields));
    }
}

TEST_F(CrReceiptSearch, ViewServicesOverARowAndItsReceipt)
{
    StoreThousand();
    TCRListReceiptSearch search(&storage);
    search.SetPageSize(3);
    search.ApplyFilter("cr_receipt_id in (10, 11, 12)", "Receipt_Num");
    TCustomModel* row = search.DisplayModel(0);
    ASSERT_NE(row, nullptr);

    TCRListReceiptViewService list(&search);
    auto listRules = list.CreateRulesFor(row);
    EXPECT_EQ(listRules->DataObject(), row);

    TCRListReceiptFromListViewService bound(&search, &storage);
    auto rules = bound.RulesForModel(row);
    auto* receiptRules = dynamic_cast<TCRReceiptBusinessRules*>(rules.get());
    ASSERT_NE(receiptRules, nullptr);
    EXPECT_EQ(receiptRules->Receipt().CrReceiptId(), 10);
    EXPECT_TRUE(receiptRules->Receipt().OwnReadOnly());

    bound.GiveEmptyRules = true;
    EXPECT_EQ(bound.RulesForModel(row)->DataObject(), nullptr);
    bound.GiveEmptyRules = false;

    // Gone under the list.
    Exec("delete from CR_RECEIPTS where CR_RECEIPT_ID = 11");
    TCustomModel* gone = nullptr;
    for (int r = 0; r < search.PageCount(); ++r)
        if (ListRowKey(*search.DisplayModel(r)) == 11) gone = search.DisplayModel(r);
    ASSERT_NE(gone, nullptr);
    const std::string number = std::to_string(dynamic_cast<const TCRListReceipt&>(*gone).ReceiptNum());
    try {
        bound.RulesForModel(gone);
        ADD_FAILURE() << "no error";
    } catch (const EQorViewServiceException& e) {
        EXPECT_EQ(std::string(e.what()), "Receipt with ID of 11, number of " + number + " has been deleted");
    }
}

}  // namespace
