// The list windows page in their sort orders through an index: the server's
// plan of each page statement the storage sends walks the (sort column, key)
// index of the order's direction instead of sorting the whole table, and a
// page after or before an edge row reads bounded index ranges only, however
// many rows share the edge row's sort value. Paging through rows with many
// ties, forwards and backwards, in ascending and descending orders, neither
// loses nor repeats a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FbAttachment.h"
#include "FbIndexStatistics.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_CrTestDb.h"
#include "KYDao_StorageLookups.h"

namespace {

using kydao::PageKind;
using qortest::CrDbTest;

class ListIndexPlans : public CrDbTest {
protected:
    // The plans of the statements a page read sends, one a line.
    std::string PlanOfPage(const std::function<void()>& read)
    {
        std::vector<std::string> sent;
        s.Database().setTraceHook([&](const fb::TraceEvent& e) {
            if (e.kind == fb::TraceKind::Execute && e.text.rfind("       select first ", 0) == 0)
                sent.push_back(e.text);
        });
        read();
        s.Database().setTraceHook(nullptr);
        if (sent.empty()) return "no statement sent";
        fb::Attachment other;
        other.connect(db().params());
        fb::Transaction tr(other);
        tr.start();
        std::string plans;
        for (const std::string& text : sent) {
            fb::Statement q(tr);
            q.prepare(text);
            plans += q.plan() + "\n";
        }
        tr.commit();
        return plans;
    }
    // Every statement walks the index and sorts nothing; the receipts or
    // deposits are read through that index alone (a second index of the
    // table would collect a whole range of keys into a bitmap first).
    static void ExpectIndexWalk(const std::string& plans, const std::string& index, const std::string& table)
    {
        size_t lines = 0;
        for (size_t at = 0; (at = plans.find("PLAN ", at)) != std::string::npos; ++at) ++lines;
        size_t walks = 0;
        for (size_t at = 0; (at = plans.find("ORDER " + index + ",", at)) != std::string::npos; ++at) ++walks;
        EXPECT_EQ(walks, lines) << plans;
        EXPECT_EQ(plans.find("SORT"), std::string::npos) << plans;
        EXPECT_EQ(plans.find("INDEX (IX_" + table), std::string::npos) << plans;
    }
};

// The keyset condition the list searches build around the boundary value.
std::string Pattern(const std::string& column, const std::string& literal, bool forward)
{
    const std::string strict = forward ? ">" : "<";
    const std::string inclusive = forward ? ">=" : "<=";
    return "( (" + column + " = " + literal + " and (%s)) or (" + column + " " + strict + " " + literal +
           " )) and (1=1 and (" + column + " " + inclusive + " " + literal + "))";
}

TEST_F(ListIndexPlans, ReceiptPagesByPayerNameAndPaymentDateWalkTheirIndexes)
{
    struct Case {
        const char* column;
        const char* literal;
        const char* ascending;
        const char* descending;
    };
    const Case cases[] = {
        {"CUSTOMER_NAME_UPPER", "'SMITH'", "IX_CR_RECEIPTS_NAME_ID", "IX_CR_RECEIPTS_NAME_ID_DESC"},
        {"PAYMENT_DATE", "'2021/06/01'", "IX_CR_RECEIPTS_PAYDATE_ID", "IX_CR_RECEIPTS_PAYDATE_ID_DESC"},
        {"RECEIPT_NUM", "105", "IX_CR_RECEIPTS_NUM_ID", "IX_CR_RECEIPTS_NUM_ID_DESC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string column = c.column, inverted = column + " DESC ";
        const std::string first = PlanOfPage([&] { s.FetchCrListReceiptsFirstPage(61, "1=1", column); });
        const std::string next =
            PlanOfPage([&] { s.FetchCrListReceiptsNextPage(500, 61, Pattern(column, c.literal, true), column); });
        const std::string prior =
            PlanOfPage([&] { s.FetchCrListReceiptsPriorPage(500, 61, Pattern(column, c.literal, false), inverted); });
        const std::string last = PlanOfPage([&] { s.FetchCrListReceiptsLastPage(61, "1=1", inverted); });
        ExpectIndexWalk(first, c.ascending, "CR_RECEIPTS");
        ExpectIndexWalk(next, c.ascending, "CR_RECEIPTS");
        ExpectIndexWalk(prior, c.descending, "CR_RECEIPTS");
        ExpectIndexWalk(last, c.descending, "CR_RECEIPTS");
    }
    // The receipts window's own order, latest payment first, pages forward
    // through the prior-page reader (key descending too).
    const std::string compound = PlanOfPage([&] {
        s.FetchCrListReceiptsPriorPage(500, 61, Pattern("PAYMENT_DATE", "'2021/06/01'", false),
                                       "Payment_Date desc, Receipt_Num desc");
    });
    EXPECT_NE(compound.find("ORDER IX_CR_RECEIPTS_PAYDATE_NUM_DESC,"), std::string::npos) << compound;
    // Its last page reads the order inverted, earliest payment first.
    const std::string compoundLast =
        PlanOfPage([&] { s.FetchCrListReceiptsLastPage(61, "1=1", "Payment_Date ASC , Receipt_Num ASC "); });
    ExpectIndexWalk(compoundLast, "IX_CR_RECEIPTS_PAYDATE_NUM", "CR_RECEIPTS");
}

TEST_F(ListIndexPlans, PayerAndTransactionCodePagesWalkTheirIndexes)
{
    const std::string payers = PlanOfPage([&] {
        s.FetchCrListCustomersNextPage(10, 61, Pattern("CUSTOMER_NAME_UPPER", "'SMITH'", true), "CUSTOMER_NAME_UPPER");
    });
    EXPECT_NE(payers.find("ORDER IX_CR_CUSTOMERS_NAME_ID"), std::string::npos) << payers;
    const std::string payersBack = PlanOfPage([&] {
        s.FetchCrListCustomersPriorPage(10, 61, Pattern("CITY_UPPER", "'SPRINGFIELD'", false),
                                        "CITY_UPPER DESC , STATE_UPPER DESC , ZIPCODE_UPPER DESC ");
    });
    EXPECT_NE(payersBack.find("ORDER IX_CR_CUSTOMERS_CITY_ID_DESC"), std::string::npos) << payersBack;
    const std::string codes =
        PlanOfPage([&] { s.FetchCrListTransactionCodesLastPage(61, "1=1", "TRANS_CODE_UPPER DESC "); });
    EXPECT_NE(codes.find("ORDER IX_CR_TRANSCODES_CODE_ID_DESC"), std::string::npos) << codes;
    const std::string deposits = PlanOfPage([&] { s.FetchCrListDepositsFirstPage(61, "1=1", "Cr_Deposit_amount"); });
    EXPECT_NE(deposits.find("ORDER IX_CR_DEPOSITS_AMOUNT_ID"), std::string::npos) << deposits;
}

// Descending orders (latest first, largest first) walk the descending index
// forwards and the ascending one backwards: the key sorts with the order.
TEST_F(ListIndexPlans, DescendingOrdersWalkTheirIndexesBothWays)
{
    using Read = std::function<void(PageKind, const std::string&, const std::string&)>;
    const Read receipts = [&](PageKind kind, const std::string& where, const std::string& order) {
        if (kind == PageKind::First) s.FetchCrListReceiptsFirstPage(61, where, order);
        if (kind == PageKind::Next) s.FetchCrListReceiptsNextPage(500, 61, where, order);
        if (kind == PageKind::Prior) s.FetchCrListReceiptsPriorPage(500, 61, where, order);
        if (kind == PageKind::Last) s.FetchCrListReceiptsLastPage(61, where, order);
    };
    const Read deposits = [&](PageKind kind, const std::string& where, const std::string& order) {
        if (kind == PageKind::First) s.FetchCrListDepositsFirstPage(61, where, order);
        if (kind == PageKind::Next) s.FetchCrListDepositsNextPage(500, 61, where, order);
        if (kind == PageKind::Prior) s.FetchCrListDepositsPriorPage(500, 61, where, order);
        if (kind == PageKind::Last) s.FetchCrListDepositsLastPage(61, where, order);
    };
    struct Case {
        const Read* read;
        const char* column;
        const char* literal;
        const char* ascending;
        const char* descending;
        const char* table;
    };
    const Case cases[] = {
        {&receipts, "PAYMENT_DATE", "'2021/06/01'", "IX_CR_RECEIPTS_PAYDATE_ID", "IX_CR_RECEIPTS_PAYDATE_ID_DESC",
         "CR_RECEIPTS"},
        {&receipts, "RECEIPT_NUM", "105", "IX_CR_RECEIPTS_NUM_ID", "IX_CR_RECEIPTS_NUM_ID_DESC", "CR_RECEIPTS"},
        {&deposits, "CR_DEPOSIT_DATE", "'2021/06/01'", "IX_CR_DEPOSITS_DATE_ID", "IX_CR_DEPOSITS_DATE_ID_DESC",
         "CR_DEPOSITS"},
        {&deposits, "CR_DEPOSIT_AMOUNT", "12.50", "IX_CR_DEPOSITS_AMOUNT_ID", "IX_CR_DEPOSITS_AMOUNT_ID_DESC",
         "CR_DEPOSITS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string column = c.column, shown = column + " desc", inverted = column + " ASC ";
        // Displayed descending, the rows after an edge row sort before its value.
        ExpectIndexWalk(PlanOfPage([&] { (*c.read)(PageKind::First, "1=1", shown); }), c.descending, c.table);
        ExpectIndexWalk(PlanOfPage([&] { (*c.read)(PageKind::Next, Pattern(column, c.literal, false), shown); }),
                        c.descending, c.table);
        ExpectIndexWalk(PlanOfPage([&] { (*c.read)(PageKind::Prior, Pattern(column, c.literal, true), inverted); }),
                        c.ascending, c.table);
        ExpectIndexWalk(PlanOfPage([&] { (*c.read)(PageKind::Last, "1=1", inverted); }), c.ascending, c.table);
    }
}

// The receipts window's default list, one department's receipts of one
// status, on a table that holds many departments and whose index figures were
// counted after it filled (as the schema update and the DOS conversion leave
// them): every page walks the department's part of a department-led index,
// and no statement collects the department's keys into a bitmap first.
class ListIndexDepartmentPlans : public ListIndexPlans {
protected:
    static void SetUpTestSuite()
    {
        ListIndexPlans::SetUpTestSuite();
        Exec(
            "execute block as declare i integer = 0; begin while (i < 5000) do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
            "CUSTOMER_NAME_UPPER, PAYMENT_DATE, CR_RECEIPT_STATUS_CODE_ID) values (:i + 1, :i + 1, mod(:i, 50) + 1, "
            "1, 'Payer ' || mod(:i * 7919, 997), 'PAYER ' || mod(:i * 7919, 997), date '2020-01-01' + mod(:i * 37, "
            "1500), mod(:i, 5) + 1); i = i + 1; end end");
        fb::Attachment a;
        a.connect(db().params());
        fb::Transaction tr(a);
        tr.start();
        fb::RecountIndexStatistics(tr, "CR_");
        tr.commit();
    }
};

TEST_F(ListIndexDepartmentPlans, TheDefaultListWalksTheDepartmentsPartOfItsIndexInBothOrders)
{
    const std::string where = "cr_receipt_status_code_id = 3 and  cr_dept_id = 3";
    const auto in = [&](const std::string& keyset) { return "(" + where + ") and " + keyset; };
    struct Case {
        const char* fields;
        const char* inverted;
        const char* column;
        const char* literal;
        const char* forward;
        const char* backward;
    };
    const Case cases[] = {
        {"Customer_Name_Upper", "Customer_Name_Upper DESC ", "Customer_Name_Upper", "'PAYER 500'",
         "IX_CR_RECEIPTS_DEPT_NAME", "IX_CR_RECEIPTS_DEPT_NAME_DESC"},
        // Latest payment first: forwards through the descending index.
        {"Payment_Date desc, Receipt_Num desc", "Payment_Date ASC , Receipt_Num ASC ", "Payment_Date", "'2021-06-01'",
         "IX_CR_RECEIPTS_DEPT_DATE_DESC", "IX_CR_RECEIPTS_DEPT_DATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const bool latestFirst = std::string(c.fields).find("desc") != std::string::npos;
        const std::string first = PlanOfPage([&] { s.FetchCrListReceiptsFirstPage(61, where, c.fields); });
        const std::string last = PlanOfPage([&] { s.FetchCrListReceiptsLastPage(61, where, c.inverted); });
        const std::string next = PlanOfPage([&] {
            if (latestFirst)
                s.FetchCrListReceiptsPriorPage(2503, 61, in(Pattern(c.column, c.literal, false)), c.fields);
            else
                s.FetchCrListReceiptsNextPage(2503, 61, in(Pattern(c.column, c.literal, true)), c.fields);
        });
        // (A next page's statement of the edge row's own value may sort the
        // one receipt the department's number finds.)
        for (const std::string& plans : {first, last}) {
            EXPECT_EQ(plans.find("RECEIPTS_CRDEPTID_RECEIPTNUM"), std::string::npos) << plans;
            EXPECT_EQ(plans.find("SORT"), std::string::npos) << plans;
        }
        // The index by its whole name (the ascending one's is a prefix of its twin's).
        const auto walks = [](const std::string& plans, const std::string& index) {
            for (size_t at = 0; (at = plans.find("ORDER " + index, at)) != std::string::npos; ++at) {
                const char after = plans[at + 6 + index.size()];
                if (after != '_' && !std::isalnum(static_cast<unsigned char>(after))) return true;
            }
            return false;
        };
        EXPECT_TRUE(walks(first, c.forward)) << first;
        EXPECT_TRUE(walks(next, c.forward)) << next;
        EXPECT_TRUE(walks(last, c.backward)) << last;
    }
}

// A page before an edge row by payer name walks the department's part of the
// descending index without reading its ascending twin into a bitmap (the
// server would, with the department equal and the name bounded).
TEST_F(ListIndexDepartmentPlans, ThePriorPageByPayerNameReadsNoTwinBitmap)
{
    const std::string where = "cr_receipt_status_code_id = 3 and  cr_dept_id = 3";
    const std::string plans = PlanOfPage([&] {
        s.FetchCrListReceiptsPriorPage(2503, 61,
                                       "(" + where + ") and " + Pattern("Customer_Name_Upper", "'PAYER 500'", false),
                                       "Customer_Name_Upper DESC ");
    });
    EXPECT_NE(plans.find("ORDER IX_CR_RECEIPTS_DEPT_NAME_DESC"), std::string::npos) << plans;
    EXPECT_EQ(plans.find("IX_CR_RECEIPTS_DEPT_NAME)"), std::string::npos) << plans;
    EXPECT_EQ(plans.find("IX_CR_RECEIPTS_DEPT_NAME,"), std::string::npos) << plans;
    // The same rows as the server's own plan gives.
    const TCrListReceipts* page = s.FetchCrListReceiptsPriorPage(
        2503, 61, "(" + where + ") and " + Pattern("Customer_Name_Upper", "'PAYER 500'", false),
        "Customer_Name_Upper DESC ");
    // The page comes in display order, the nearest row to the edge last.
    std::string keys;
    for (int i = page->Count(); i-- > 0;)
        keys += (keys.empty() ? "" : ",") + std::to_string(page->ModelAt(i)->CrReceiptId());
    const std::string expected =
        Rows("select list(CR_RECEIPT_ID, ',') from (select first 61 CR_RECEIPT_ID from CR_LIST_RECEIPTS where " +
             where +
             " and (CUSTOMER_NAME_UPPER < 'PAYER 500' or (CUSTOMER_NAME_UPPER = 'PAYER 500' and CR_RECEIPT_ID < 2503)) "
             "order by CUSTOMER_NAME_UPPER desc, CR_RECEIPT_ID desc)")
            .at(0);
    EXPECT_EQ(keys, expected);
}

// Receipts whose payment dates, payer names and receipt numbers repeat many
// times (more often than a page holds), with gaps in the keys.
class ListPagingTies : public CrDbTest {
protected:
    static void SetUpTestSuite()
    {
        CrDbTest::SetUpTestSuite();
        Exec(
            "execute block as declare i integer = 0; begin while (i < 47) do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
            "CUSTOMER_NAME_UPPER, PAYMENT_DATE) values (10 + 3 * :i, mod(:i * 5, 4), :i, 1, "
            "'O''Hara ' || mod(:i * 7, 3), 'O''HARA ' || mod(:i * 7, 3), date '2024-03-01' + mod(:i * 11, 5)); "
            "i = i + 1; end end");
    }

    struct SortItem {
        std::string column;
        bool descending;
    };

    // The edge row's value of a column as an SQL literal.
    static std::string LiteralOf(const std::string& column, int32_t key)
    {
        const std::string text = column == "RECEIPT_NUM"
                                     ? "cast(RECEIPT_NUM as varchar(20))"
                                     : "'''' || replace(cast(" + column + " as varchar(60)), '''', '''''') || ''''";
        return Rows("select " + text + " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(key)).at(0);
    }

    // The clause a list search writes for the rows after (forward) or before
    // an edge row in the display order: equal on every sort item and beyond
    // the key (left to the reader), or beyond the edge on a sort item and
    // equal on the ones before it.
    static std::string EdgeClause(const std::vector<SortItem>& items, int32_t edge, bool forward,
                                  const std::string& filter)
    {
        std::string equal, chain;
        std::vector<std::string> literals;
        for (const SortItem& item : items) {
            literals.push_back(LiteralOf(item.column, edge));
            equal += (equal.empty() ? "" : " and ") + item.column + " = " + literals.back();
        }
        for (size_t i = items.size(); i-- > 0;) {
            const char* op = forward != items[i].descending ? ">" : "<";
            if (!chain.empty()) chain = " or ((" + items[i].column + " = " + literals[i] + ") and " + chain + ")";
            chain = "(" + items[i].column + " " + op + " " + literals[i] + " " + chain + ")";
        }
        return "( (" + equal + " and (%s)) or (" + chain + ")) and (" + filter + " and ((" + equal + ") or " + chain +
               "))";
    }

    static std::string OrderText(const std::vector<SortItem>& items, bool inverted)
    {
        std::string order;
        for (const SortItem& item : items)
            order += (order.empty() ? "" : ", ") + item.column + (item.descending != inverted ? " DESC " : " ASC ");
        return order;
    }

    static std::vector<int32_t> Keys(const TCrListReceipts* page)
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < page->Count(); ++i) keys.push_back(page->ModelAt(i)->CrReceiptId());
        return keys;
    }
};

TEST_F(ListPagingTies, PagesInEveryOrderNeitherLoseNorRepeatARowEitherWay)
{
    const std::vector<std::vector<SortItem>> orders = {
        {{"PAYMENT_DATE", false}},
        {{"PAYMENT_DATE", true}},
        {{"CUSTOMER_NAME_UPPER", false}},
        {{"CUSTOMER_NAME_UPPER", true}},
        {{"PAYMENT_DATE", true}, {"RECEIPT_NUM", true}},
        {{"PAYMENT_DATE", false}, {"RECEIPT_NUM", false}},
        {{"PAYMENT_DATE", false}, {"RECEIPT_NUM", true}},
    };
    // A filter with a top-level "or" stays whole inside the clause.
    for (const std::string filter : {"1=1", "CR_DEPT_ID <> 4 or AMOUNT_DUE > 5"}) {
        for (const auto& items : orders) {
            const std::string order = OrderText(items, false), inverted = OrderText(items, true);
            SCOPED_TRACE(order + " where " + filter);
            std::vector<int32_t> all;
            for (const std::string& row :
                 Rows("select CR_RECEIPT_ID from CR_LIST_RECEIPTS where " + filter + " order by " + order +
                      ", CR_RECEIPT_ID" + (items.back().descending ? " desc" : "")))
                all.push_back(std::stoi(row));
            ASSERT_EQ(all.size(), filter == "1=1" ? 47u : 46u);

            std::vector<int32_t> forward;
            size_t sent = 0;
            s.Database().setTraceHook([&](const fb::TraceEvent& e) {
                if (e.kind == fb::TraceKind::Execute && e.text.rfind("       select first 7", 0) == 0) ++sent;
            });
            TCrListReceipts* page = s.FetchCrListReceiptsFirstPage(7, filter, order);
            size_t reads = 1;
            for (int pages = 0; page->Count() > 0 && pages < 20; ++pages, ++reads) {
                const auto keys = Keys(page);
                forward.insert(forward.end(), keys.begin(), keys.end());
                page =
                    s.FetchCrListReceiptsNextPage(keys.back(), 7, EdgeClause(items, keys.back(), true, filter), order);
            }
            s.Database().setTraceHook(nullptr);
            EXPECT_EQ(forward, all);
            // The pages after an edge row were read in bounded parts.
            EXPECT_GT(sent, reads);

            std::vector<int32_t> backward;
            page = s.FetchCrListReceiptsLastPage(7, filter, inverted);
            for (int pages = 0; page->Count() > 0 && pages < 20; ++pages) {
                const auto keys = Keys(page);
                backward.insert(backward.begin(), keys.begin(), keys.end());
                page = s.FetchCrListReceiptsPriorPage(keys.front(), 7, EdgeClause(items, keys.front(), false, filter),
                                                      inverted);
            }
            EXPECT_EQ(backward, all);
        }
    }
}

}  // namespace
