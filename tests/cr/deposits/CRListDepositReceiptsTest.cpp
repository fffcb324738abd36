// The receipts of a deposit as the list view gives them to every reader that
// asks by deposit alone (the cash-management report, the deposit's detail):
// a receipt split over two bank accounts is held by a deposit of each, and
// each deposit lists it once, with its own account's share. Bank deposits,
// transmittals and the deposits of a returned item, made by the real deposit
// run and return.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CrDepositsTestDb.h"

namespace {

using crtest::ConsolidationTestDateRule;
using crtest::CrConsolidationDb;
using crtest::CrMoney;

const qor::DateTime kListDepositReceiptsDate = qor::DateTime::fromDate(2025, 12, 12);

class CrListDepositReceiptsView : public CrConsolidationDb {
protected:
    void SetUp() override
    {
        CrConsolidationDb::SetUp();
        // A sewer code of one row on the SEW account.
        AddCode(17, "SEWR", 3);
        AddCodeRow(171, 17, 2, "0");
        TCrConsolidationFactory::RegisterLedgerConsolidations();
    }
    // A receipt of `payer`: 15.00 on GEN (NONE) and 10.00 on SEW (SEWR), or
    // 40.00 on GEN alone; saved and applied.
    int Save(const std::string& payer, bool split)
    {
        Options("d");
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(0);
        receipt.SetTransactionDate(crtest::kConsolidationToday.days());
        receipt.SetCustomerName(payer);
        const qor::Money total = CrMoney(split ? "25.00" : "40.00");
        AddLine(receipt, "NONE", CrMoney(split ? "15.00" : "40.00"));
        if (split) AddLine(receipt, "SEWR", CrMoney("10.00"));
        receipt.SetCheckNumbers("1234");
        receipt.SetCheckAmountPaid(total);
        receipt.SetTotalAmountPaid(total);
        receipt.SetAmountDue(total);
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
        return id;
    }
    // "account payer share" of each row the view gives for each deposit of
    // the status, one deposit after the other, read by deposit alone.
    std::string Listed(TCrDepositStatus status)
    {
        std::string out;
        for (const std::string& deposit :
             Rows("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = '" +
                  TCrConvertEnum::DepositStatusCode(status) + "' and CR_DEPOSIT_ID <> 900 order by BANK_ACCOUNT_CODE")) {
            const std::string rows = Value(
                "select coalesce(list(s, ', '), '') from (select BANK_ACCOUNT_CODE || ' ' || CUSTOMER_NAME || ' ' || DEPOSIT_AMT "
                "as s from CR_LIST_DEPOSIT_RECEIPTS where CR_DEPOSIT_ID = " +
                deposit + " order by CUSTOMER_NAME, DEPOSIT_AMT)");
            out += (out.empty() ? "" : " | ") + rows;
        }
        return out;
    }
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> out;
        const std::string all = Value("select coalesce(list(x, '|'), '') from (" + sql + ") as t(x)");
        for (size_t start = 0; !all.empty();) {
            const size_t bar = all.find('|', start);
            out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        return out;
    }
};

TEST_F(CrListDepositReceiptsView, EachDepositListsASplitReceiptOnceWithItsOwnShare)
{
    struct Case {
        const char* what;
        bool transmits;
        TCrDepositStatus status;
    } cases[] = {
        {"bank deposits", false, TCrDepositStatus::dsDeposit},
        {"transmittals", true, TCrDepositStatus::dsTransmittal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentCrOption()->SetUseTransmittalBool(c.transmits);
        Department().SetTransmittalRole(c.transmits ? TCrTransmittalTypeEnum::ttSend : TCrTransmittalTypeEnum::ttNone);
        const int cole = Save("Cole", true);
        const int baker = Save("Baker", false);
        Deposit({cole, baker}, 0, kListDepositReceiptsDate);
        EXPECT_EQ(Listed(c.status), "GEN Baker 40.0000, GEN Cole 15.0000 | SEW Cole 10.0000");
        Exec("delete from CR_DEPOSIT_DETAILS");
        Exec("delete from CR_DEPOSIT_GL_TRXS");
        Exec("delete from CR_DEPOSITS where CR_DEPOSIT_ID <> 900");
    }
}

TEST_F(CrListDepositReceiptsView, EachDepositOfAReturnedItemListsItOnceWithItsOwnShare)
{
    const int cole = Save("Cole", true);
    Deposit({cole}, 0, kListDepositReceiptsDate);
    TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(cole), std::make_unique<ConsolidationTestDateRule>());
    rules.AskVoidReason = [](std::string&, qor::DateTime&) { return true; };
    ASSERT_TRUE(rules.VoidOrReturn());
    // The returned-item deposits hold the reversing receipt, the deposits
    // made before still hold the returned one.
    EXPECT_EQ(Listed(TCrDepositStatus::dsNSFVoid), "GEN Cole -15.0000 | SEW Cole -10.0000");
    EXPECT_EQ(Listed(TCrDepositStatus::dsDeposit), "GEN Cole 15.0000 | SEW Cole 10.0000");
}

}  // namespace
