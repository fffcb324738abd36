#pragma once
// The consolidation database with a transmittal sent by a deposit run, as
// the transmittal reports print it; shared by the transmittal report tests
// and the report tree test of the bank-side reports.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CRDepositBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CRProcessDeposits.h"
#include "CRReportDispatch.h"
#include "CRRptTransmittalExec.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrDepositsTestDb.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "ReportSetupEnvironment.h"

namespace crtest {

inline const qor::DateTime kTransmittalSentOn = qor::DateTime::fromDate(2025, 12, 12);

// Department 5 ("Clerk", caption "Clerk of Courts") sends transmittals.
// Summary code 1 WATER debits fund 100 (General) on bank account GEN,
// summary code 2 SEWER fund 200 (Water) on SEW, both at First National;
// code "SEWR" goes to SEWER. Three receipts of department 5 are sent by one
// deposit run: Abbott Farms NONE 40.00 paid with 50.00 cash (10.00 change),
// O'Brien Plumbing NONE 25.00 and SEWR 60.50 by check 4410, Baker, Susan
// NONE 30.00 by Visa card. The run makes the transmittal of GEN (all three
// receipts, 95.00) and that of SEW (O'Brien only).
class CrTransmittalDb : public CrConsolidationDb {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrDepositRecTransmittalClass(storage);
        CrConsolidationDb::SetUp();
        env = std::make_unique<qortest::ReportSetupEnvironment>();
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        Exec("update CR_DEPARTMENTS set RECEIPT_CAPTION = 'Clerk of Courts' where CR_DEPT_ID = 5");
        Exec("update or insert into GL_CHT_OPTIONS (ORGANIZATION) values ('Velnor County') matching (ORGANIZATION)");
        AddCode(17, "SEWR", 3);
        AddCodeRow(171, 17, 2, "0");
        Options("d");
        storage.ApplyUpdates();
        Stored({{"NONE", "40.00"}}, "Abbott Farms", "50.00", "10.00", "0", "0");
        Stored({{"NONE", "25.00"}, {"SEWR", "60.50"}}, "O'Brien Plumbing", "0", "0", "85.50", "0");
        Stored({{"NONE", "30.00"}}, "Baker, Susan", "0", "0", "0", "30.00", 7);
        SendOpenReceipts(kTransmittalSentOn);
        transmittal =
            std::stoi(Value("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and BANK_ACCOUNT_CODE = 'GEN'"));
        RegisterCRTransmittalReportRunner();
    }
    void TearDown() override
    {
        qor::reports::TQorReportBuilderDataModule::DefaultPrinterOutputFile().clear();
        for (const std::string& key : qor::reports::RegisteredReportRunnerKeys())
            qor::reports::UnregisterReportRunner(key);
        UnregisterFixedDocumentRunner(kCrRptTransmittalKey);
        env.reset();
        CrConsolidationDb::TearDown();
    }

    // A receipt of department 5 with one line per (code, amount) and the
    // tenders given, saved through the receipt rules and applied.
    void Stored(const std::vector<std::pair<const char*, const char*>>& lines, const std::string& payer,
                const char* cash, const char* change, const char* check, const char* card, int paymentType = 6)
    {
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(0);
        receipt.SetCrPaymentTypeId(paymentType);
        receipt.SetTransactionDate(kConsolidationToday.days());
        receipt.SetCustomerName(payer);
        qor::Money due;
        for (const auto& [code, amount] : lines) {
            AddLine(receipt, code, CrMoney(amount));
            due += CrMoney(amount);
        }
        receipt.SetAmountDue(due);
        receipt.SetCashAmountPaid(CrMoney(cash));
        receipt.SetCheckAmountPaid(CrMoney(check));
        if (!CrMoney(check).isZero()) receipt.SetCheckNumbers("4410");
        receipt.SetElectronicAmountPaid(CrMoney(card));
        receipt.SetTotalAmountPaid(CrMoney(cash) + CrMoney(check) + CrMoney(card));
        receipt.SetChangeDue(CrMoney(change));
        TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
    }
    // A deposit run of department 5 on `sentOn` sends its open receipts:
    // one transmittal per bank account.
    void SendOpenReceipts(qor::DateTime sentOn)
    {
        TCRMRWSearchCriteria criteria;
        criteria.DepartmentList = "5";
        criteria.StatusList = "3";
        criteria.PaymentMethodID = 0;
        TCRProcessDeposits run(criteria);
        run.DepositDate = sentOn;
        CurrentCrOption()->SetUseTransmittalBool(true);
        Department().SetTransmittalRole(TCrTransmittalTypeEnum::ttSend);
        run.CheckSelection();
        run.ProcessAll();
    }
    // The receiving department counts the transmittal as the reconciliation
    // tool records it: the tool saves only what balances to the amount.
    void Receive(int deposit, const char* cash, const char* checks, const char* card)
    {
        auto rules = TCrDepositRecTransmittalBusinessRules::CreateWithNewRow();
        rules->SetTransmittal(TCRDeposit::FindDeposit(deposit));
        rules->Row()->SetTotalCash(CrMoney(cash));
        rules->Row()->SetTotalChecks(CrMoney(checks));
        rules->Row()->SetTotalCreditCard(CrMoney(card));
        rules->Row()->SetCheckNumbers("4410");
        rules->Row()->SetReceivedBy("Treasurer's office");
        ASSERT_TRUE(rules->Row()->BalanceAmt().isZero()) << rules->Row()->Balance();
        rules->CheckAll();
        rules->SaveData();
    }

    std::unique_ptr<qortest::ReportSetupEnvironment> env;
    int transmittal = 0;
};

}  // namespace crtest
