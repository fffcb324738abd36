#pragma once
// The receipts' test database with a ledger for deposits and their postings:
// the chart of funds 10, 20 and 30, fiscal years, the due-to and due-from
// accounts, a stored deposit 900 of "GEN", the fiscal-cycle procedures and
// the user in department 5. Shared by the consolidation, strategy and run
// tests.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CRListReceipts.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "KYSStoredProcDM.h"
#include "QorTransactionDateRule.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace crtest {

inline const qor::DateTime kConsolidationToday = qor::DateTime::fromDate(2025, 12, 14);

class ConsolidationTestDateRule : public IQorTransactionDateValidator {
public:
    void Validate(const std::string&, qor::DateTime) override {}
    bool InPriorYear() const override { return false; }
};

// The ledger chart of funds 10, 20 and 30 (cycle "01", fiscal years from
// July 2024 and July 2025), due-from 100-130 and due-to 100-230 with blank
// subaccounts, department 5 numbering with prefix "A", and the
// fiscal-cycle procedures on the storage's connection.
class CrConsolidationDb : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        CrReceiptsDbTest::SetUp();
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'A' where CR_DEPT_ID = 5");
        for (const char* fund : {"10", "20", "30"})
            Exec(std::string("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('") + fund +
                 "', 'Fund " + fund + "', '01')");
        Exec(
            "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2024-07-01', "
            "'2025-07-01')");
        Exec(
            "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
            "'2026-07-01')");
        for (const char* activity : {"000", "100"})
            Exec(std::string("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('") + activity +
                 "', 'Activity')");
        for (const char* account : {"101", "4100", "130", "230", "10300", "10100", "40000", "20000"})
            Exec(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
                 "', 'Account')");
        for (const char* fund : {"10", "20", "30", "100", "200"})
            for (const char* account :
                 {"100-101.000", "000-4100.000", "100-130.10", "100-130.20", "100-130.30", "100-230.10", "100-230.20",
                  "100-230.30", "000-10300.000", "000-10100.000", "000-40000.000", "000-20000.000"}) {
                const std::string text = account;
                Exec(
                    "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
                    "DESCRIPTION) values ('" +
                    std::string(fund) + "', '" + text.substr(0, 3) + "', '" + text.substr(4, text.find('.') - 4) +
                    "', '" + text.substr(text.find('.') + 1) + "', 'Sub')");
            }
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, "
            "CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN, CR_DEPT_ID) values (900, 1, 'GEN', '2025-12-14', 80, 'd', "
            "'n', 5)");
        storage.FixServerDate(kConsolidationToday);
        procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
        // The user works in department 5 ("Clerk").
        user = std::make_unique<TVelnorIniFile>(dir.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
    }
    void TearDown() override
    {
        TCRUserOption::SetFile(nullptr);
        TCrConsolidationFactory::Register(nullptr);
        procedures.reset();
        storage.FixServerDate(qor::DateTime(0));
        CrReceiptsDbTest::TearDown();
    }
    // Posting option, shared checking, and the due-to and due-from accounts.
    void Options(const char* posting, bool shared = false, const char* dueFromSub = "", const char* dueToSub = "")
    {
        SetOptions(posting, shared);
        TCROption* options = CurrentCrOption();
        options->SetDueFromActivityCodeStr("100");
        options->SetDueFromAccountCodeStr("130");
        options->SetDueFromSubAcctCodeStr(dueFromSub);
        options->SetDueToActivityCodeStr("100");
        options->SetDueToAccountCodeStr("230");
        options->SetDueToSubAcctCodeStr(dueToSub);
    }
    TCRDepartment& Department() { return *TCRDepartment::FindByKey(5); }
    // A receipt of department 5 numbered `number`, with a NONE line.
    TCRReceipt& Receipt(int number, const std::string& payer)
    {
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(number);
        receipt.SetCustomerName(payer);
        receipt.SetTransactionDate(kConsolidationToday.days());
        AddLine(receipt, "NONE", CrMoney("50"));
        return receipt;
    }
    // A clearing move under receipt posting: receipt 12 of SMITH begun in a
    // fresh consolidation, and its source line of 25.00 to `creditFund`.
    struct ClearingMove {
        std::unique_ptr<TCrConsolidation> consolidation;
        TCRReceipt* receipt = nullptr;
        TCrReceiptDetailDistEntries scratch, source;
        TCrReceiptDetailDistEntry* line = nullptr;
    };
    std::unique_ptr<ClearingMove> StartClearingMove(const std::string& creditFund)
    {
        Options("r");
        auto move = std::make_unique<ClearingMove>();
        move->consolidation = TCrConsolidationFactory::ForDepartment(&Department(), false);
        move->consolidation->DepositDate = kConsolidationToday;
        move->receipt = &Receipt(12, "SMITH");
        move->consolidation->BeginReceiptTransaction(*move->receipt);
        move->line = move->source.AddEntry();
        move->line->Amount = CrMoney("25");
        move->line->CreditFund = creditFund;
        move->line->SetPerReceiptDepositDebitAccntNbr("10-100-101.000");
        return move;
    }
    // A receipt of department 5 on one line of `code`, paid by check by
    // `payer` (on `paid` when given), saved through the receipt rules under the posting
    // option `savedUnder` and applied; the options end as `posting`.
    int SaveReceipt(TCrReceiptStatusEnum status, const char* savedUnder, const char* posting, const char* code = "NONE",
                    const char* amount = "25.00", const std::string& payer = "SMITH",
                    qor::DateTime paid = qor::DateTime(0))
    {
        Options(savedUnder);
        TCRReceipt& receipt = NewReceipt(status);
        receipt.SetReceiptNum(0);
        if (paid.days() != 0) receipt.SetPaymentDate(paid.days());
        receipt.SetTransactionDate(kConsolidationToday.days());
        receipt.SetCustomerName(payer);
        AddLine(receipt, code, CrMoney(amount));
        receipt.SetCheckNumbers("1234");
        receipt.SetCheckAmountPaid(CrMoney(amount));
        receipt.SetTotalAmountPaid(CrMoney(amount));
        receipt.SetAmountDue(CrMoney(amount));
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
        Options(posting);
        return id;
    }
    // The receipts deposited on `date` by the strategies in a deposit run's
    // order, with the consolidation of department 5 and the run's poster,
    // then applied; the deposit of each receipt in createdDeposits.
    void Deposit(const std::vector<int>& ids, int32_t paymentMethod, qor::DateTime date)
    {
        std::string where;
        for (const int id : ids) where += (where.empty() ? "" : ", ") + std::to_string(id);
        TCrReceipts& rows = *storage.FetchCrReceiptsFirstPage(INT32_MAX, "CR_RECEIPT_ID in (" + where + ")", "");
        TCrReceiptsList receipts(rows);
        std::unique_ptr<TCrDepositStrategy> strategy = TCrDepositFactory::ForDepartment(&Department(), paymentMethod);
        std::unique_ptr<TCrConsolidation> consolidation = TCrConsolidationFactory::ForDepartment(&Department(), false);
        std::unique_ptr<TCrPostToGL> poster = TCrPostToGLFactory::ForDepositRun();
        consolidation->DepositDate = date;
        strategy->BeginRun(date);
        std::unique_ptr<TCrUpdateReceipt> updater;
        TCrReceiptLinkIds links;
        createdDeposits.clear();
        for (int i = 0; i < receipts.ReceiptCount(); ++i) {
            TCRReceipt& receipt = *receipts.ReceiptAt(i);
            TCrUpdateReceiptFactory::Prepare(updater, receipt, *strategy);
            consolidation->BeginReceiptTransaction(receipt);
            strategy->AddReceiptToDeposits(receipt, *consolidation);
            poster->PostReceipt(receipt, *consolidation);
            updater->SetReceipt(&receipt);
            updater->UpdateStatus();
            consolidation->LinkToDeposit(strategy->CurrentDepositId());
            createdDeposits.push_back(strategy->CurrentDepositId());
            if (consolidation->LinkRow)
                links.emplace_back(std::to_string(receipt.CrReceiptId()), consolidation->LinkRow->CrDepositGlTrxId());
        }
        if (!links.empty()) strategy->LinkLedgerTransactions(receipts, links);
        strategy->FinishRun();
        consolidation->RemoveZeroEntries();
        consolidation->BeforeApply();
        storage.ApplyUpdates();
    }
    std::string Transactions()
    {
        return Value(
            "select list(s, ' | ') from (select TRANSACTION_CYCLE_CODE || '/' || REFERENCE || '/' || DESCRIPTION || "
            "'/' || SOURCE_CODE as s from GL_TRX_TRANSACTIONS order by TRANSACTION_CYCLE_NBR)");
    }
    std::string Entries()
    {
        return Value(
            "select list(s, ' ') from (select e.FUND_CODE || '-' || e.ACTIVITY_CODE || '-' || e.ACCOUNT_CODE || '.' "
            "|| e.SUBACCOUNT_CODE || '=' || e.AMOUNT as s from GL_TRX_ENTRIES e order by e.TRANSACTION_CYCLE_NBR, "
            "e.ENTRY_ID desc)");
    }
    std::string Count(const std::string& table) { return Value("select count(*) from " + table); }

    std::unique_ptr<TKYSStoredProcDataModule> procedures;
    std::vector<int32_t> createdDeposits;
    qortest::TempDir dir;
    std::unique_ptr<TVelnorIniFile> user;
};

}  // namespace crtest
