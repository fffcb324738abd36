// The list windows page in their sort orders through an index: the server's
// plan of each page statement the storage sends walks the (sort column, key)
// index of the order's direction instead of sorting the whole table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_CrTestDb.h"

namespace {

using qortest::CrDbTest;

class ListIndexPlans : public CrDbTest {
protected:
    // The plan of the one statement a page read sends.
    std::string PlanOfPage(const std::function<void()>& read)
    {
        std::vector<std::string> sent;
        s.Database().setTraceHook([&](const fb::TraceEvent& e) {
            if (e.kind == fb::TraceKind::Execute && e.text.rfind("       select first ", 0) == 0)
                sent.push_back(e.text);
        });
        read();
        s.Database().setTraceHook(nullptr);
        if (sent.size() != 1) return "statements sent: " + std::to_string(sent.size());
        fb::Attachment other;
        other.connect(db().params());
        fb::Transaction tr(other);
        tr.start();
        fb::Statement q(tr);
        q.prepare(sent[0]);
        const std::string plan = q.plan();
        tr.commit();
        return plan;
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
        const std::string asc = std::string("ORDER ") + c.ascending + ",";
        const std::string desc = std::string("ORDER ") + c.descending + ",";
        const std::string first = PlanOfPage([&] { s.FetchCrListReceiptsFirstPage(61, "1=1", column); });
        const std::string next =
            PlanOfPage([&] { s.FetchCrListReceiptsNextPage(500, 61, Pattern(column, c.literal, true), column); });
        const std::string prior =
            PlanOfPage([&] { s.FetchCrListReceiptsPriorPage(500, 61, Pattern(column, c.literal, false), inverted); });
        const std::string last = PlanOfPage([&] { s.FetchCrListReceiptsLastPage(61, "1=1", inverted); });
        EXPECT_NE(first.find(asc), std::string::npos) << first;
        EXPECT_NE(next.find(asc), std::string::npos) << next;
        EXPECT_NE(prior.find(desc), std::string::npos) << prior;
        EXPECT_NE(last.find(desc), std::string::npos) << last;
        for (const std::string* plan : {&first, &next, &prior, &last})
            EXPECT_EQ(plan->find("SORT"), std::string::npos) << *plan;
    }
    // The receipts window's own order, latest payment first, pages forward
    // through the prior-page reader (key descending too).
    const std::string compound = PlanOfPage([&] {
        s.FetchCrListReceiptsPriorPage(500, 61, Pattern("PAYMENT_DATE", "'2021/06/01'", false),
                                       "Payment_Date desc, Receipt_Num desc");
    });
    EXPECT_NE(compound.find("ORDER IX_CR_RECEIPTS_PAYDATE_NUM_DESC,"), std::string::npos) << compound;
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

}  // namespace
