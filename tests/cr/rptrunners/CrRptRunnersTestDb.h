#pragma once
// The receipts' test database with what the receipt reports print: three
// departments (5 "Clerk" prefix C, 6 "Treasurer" prefix T, 7 "Parks" prefix
// P), each with the transaction codes NONE and XFER (the treasurer also
// CRED), payment types Cash, Visa and Check, a ledger chart that has every
// account but the fines' credit 100-000-40100.000, and 60 receipts saved
// through the receipt classes (lines, distributions, banks, check rows and
// warnings) with mixed tenders: cash with change, one check, card, cash and
// check. Payers include Windows-1252 letters ("MUÑOZ, ELENA", "Zoë Hart").
// Receipts 1, 16, 31 and 46 take their line on CRED and so carry the
// warning of the missing account. Receipt 8 is voided (its reversing
// receipt P0000061, key 61) and the deposited receipt 12 returned (its
// reversing receipt C0000062, key 62) by the receipt rules.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "CrTypes.h"
#include "QorTransactionDateRule.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace crtest {

inline const char* const kRptPayers[] = {"Abbott Farms",     "Baker, Susan",  "Cole Hardware", "MU\xD1OZ, ELENA",
                                         "O'Brien Plumbing", "Zo\xEB Hart",   "Delgado Auto",  "Evans Dairy",
                                         "Fischer Homes",    "Grant, Walter"};

class CrRptRunnersDb : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (7, 'Parks', "
             "'PARKS', 'Y')");
        CrReceiptsDbTest::SetUp();
        // The reversing receipts take the next numbers of their departments.
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'C', NEXT_RCPT_NUM = 62 where CR_DEPT_ID = 5");
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T', NEXT_RCPT_NUM = 61 where CR_DEPT_ID = 6");
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'P', NEXT_RCPT_NUM = 61 where CR_DEPT_ID = 7");
        Exec("insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
             "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        Exec("insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
             "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Check', 'Checks', 'y', 'CHECK', 1)");
        // A department's lines take the codes of that department.
        for (const int department : {6, 7}) {
            const int none = department * 10 + 3, xfer = department * 10 + 6;
            AddCode(none, "NONE", 3, department);
            AddCodeRow(none * 10 + 1, none, 1, "0");
            AddCode(xfer, "XFER", 3, department);
            AddCodeRow(xfer * 10 + 1, xfer, 1, "0", "", "200-000-40000.000");
        }
        AddCode(65, "CRED", 3, 6);
        AddCodeRow(651, 65, 3, "0", "100-000-10100.000");
        Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'General')");
        for (const char* account : {"10100", "40000", "40100"})
            Exec(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
                 "', 'Account " + account + "')");
        for (const char* fund : {"100", "200"})
            for (const char* account : {"10100", "40000"})
                Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                                 "SUBACCOUNT_CODE, DESCRIPTION) values ('") +
                     fund + "', '000', '" + account + "', '000', 'Sub')");
        userFile = std::make_unique<TVelnorIniFile>(dir.file("user.ini"), "Usr");
        TCRUserOption::SetFile(userFile.get());
        storage.FixServerDate(qor::DateTime(kRptToday));
        for (int i = 1; i <= 60; ++i) AddReceipt(i);
        // The void and the return, each applied by the rules.
        {
            TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(8), std::make_unique<DateRule>());
            ASSERT_TRUE(rules.VoidOrReturn());
        }
        {
            TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(12), std::make_unique<DateRule>());
            ASSERT_TRUE(rules.ReturnDepositedReceipt("NSF check", qor::DateTime(kRptToday + 2)));
        }
    }
    void TearDown() override
    {
        storage.FixServerDate(qor::DateTime(0));
        TCRUserOption::SetFile(nullptr);
        CrReceiptsDbTest::TearDown();
    }

    static int Department(int i) { return 5 + i % 3; }
    static std::string Payer(int i) { return kRptPayers[i % 10]; }
    static std::string Status(TCrReceiptStatusEnum status)
    {
        return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
    }

    // The code of receipt i's line: CRED for the receipts with warnings,
    // else NONE for odd and XFER for even receipts.
    static bool HasWarning(int i) { return i % 15 == 1; }
    static std::string Code(int i) { return HasWarning(i) ? "CRED" : i % 2 ? "NONE" : "XFER"; }

    // Receipt i (key and number i) of department 5 + i % 3, one line of
    // 10 + i dollars and 25 cents, every fifth deposited (and receipt 12,
    // to be returned), saved as the receipt window saves it and applied.
    void AddReceipt(int i)
    {
        const qor::Money amount = CrMoney((std::to_string(10 + i) + ".25").c_str());
        TCRReceipt& receipt = NewReceipt(i % 5 == 4 || i == 12 ? TCrReceiptStatusEnum::esDeposited
                                                               : TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetCrReceiptId(i);
        receipt.SetReceiptNum(i);
        receipt.SetCrDeptId(Department(i));
        receipt.SetCustomerName(Payer(i));
        receipt.SetAddress1(std::to_string(100 + i) + " Main Street");
        receipt.SetCity("Millbrook");
        receipt.SetState("OH");
        receipt.SetZipcode("44101");
        receipt.SetModifiedby("CLERK");
        receipt.SetPaymentDate(46000 + i % 7);
        receipt.SetTransactionDate(46000 + i % 7);
        TypeLine(receipt, Code(i), amount);
        receipt.SetAmountDue(amount);
        const qor::Money five = CrMoney("5");
        receipt.SetChangeDue(qor::Money());
        switch (i % 4) {
            case 0:  // cash with change
                receipt.SetCrPaymentTypeId(6);
                receipt.SetCashAmountPaid(amount + five);
                receipt.SetTotalAmountPaid(amount + five);
                receipt.SetChangeDue(five);
                break;
            case 1:  // one check
                receipt.SetCrPaymentTypeId(8);
                receipt.SetCheckAmountPaid(amount);
                receipt.SetTotalAmountPaid(amount);
                receipt.SetCheckNumbers(std::to_string(1000 + i));
                break;
            case 2:  // card
                receipt.SetCrPaymentTypeId(7);
                receipt.SetElectronicAmountPaid(amount);
                receipt.SetTotalAmountPaid(amount);
                break;
            default:  // cash and check
                receipt.SetCrPaymentTypeId(8);
                receipt.SetCashAmountPaid(five);
                receipt.SetCheckAmountPaid(amount - five);
                receipt.SetTotalAmountPaid(amount);
                receipt.SetCheckNumbers(std::to_string(2000 + i));
                break;
        }
        receipt.SaveTransactions();
        receipt.SaveCheckDetails();
        receipt.RecordWarnings();
        storage.ApplyUpdates();
    }

    // Today for the storage: the void is dated 46010, the return 46012.
    static constexpr double kRptToday = 46010;
    class DateRule : public IQorTransactionDateValidator {
    public:
        void Validate(const std::string&, qor::DateTime) override {}
        bool InPriorYear() const override { return false; }
    };

    qortest::TempDir dir;
    std::unique_ptr<TVelnorIniFile> userFile;
};

}  // namespace crtest
