#pragma once
// The receipts' test database with what the receipt reports print: three
// departments (5 "Clerk" prefix C, 6 "Treasurer" prefix T, 7 "Parks" prefix
// P), payment types Cash, Visa and Check, and 60 receipts written through
// the receipt classes (lines and their distributions) with mixed tenders:
// cash with change, checks with check rows, cards, cash and check. Payers
// include Windows-1252 letters ("MUÑOZ, ELENA", "Zoë Hart"). Receipts 1, 16,
// 31 and 46 have warnings; receipt 8 is voided and receipt 12 returned,
// each with its reversing receipt (keys 61 and 62).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CRReceiptDetailsIO.h"
#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "CrTypes.h"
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
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'C' where CR_DEPT_ID = 5");
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T' where CR_DEPT_ID = 6");
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'P' where CR_DEPT_ID = 7");
        Exec("insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
             "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        Exec("insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
             "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Check', 'Checks', 'y', 'CHECK', 1)");
        userFile = std::make_unique<TVelnorIniFile>(dir.file("user.ini"), "Usr");
        TCRUserOption::SetFile(userFile.get());
        for (int i = 1; i <= 60; ++i) AddReceipt(i);
        storage.ApplyUpdates();
        for (const Check& check : checks)
            Exec("insert into CR_RECEIPT_CHECK_DETAILS (CR_RECEIPT_CHECK_DETAIL_ID, CR_RECEIPT_ID, CHECK_NUMBER, "
                 "AMOUNT) values (" +
                 std::to_string(check.receipt) + ", " + std::to_string(check.receipt) + ", '" + check.number +
                 "', " + check.amount + ")");
        for (int i : {1, 16, 31, 46})
            Exec("insert into CR_RECEIPTS_WARNINGS (CR_RECEIPT_WARNING_ID, CR_RECEIPT_ID, DESCR) values (" +
                 std::to_string(i) + ", " + std::to_string(i) + ", 'Receipt " + std::to_string(i) +
                 ": the check total differs from the amount due.')");
        Reverse(8, 61, TCrReceiptStatusEnum::esVoided, "Voided by CLERK");
        Reverse(12, 62, TCrReceiptStatusEnum::esReturned, "NSF check");
        Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " + Status(TCrReceiptStatusEnum::esVoided) +
             " where CR_RECEIPT_ID = 8");
        Exec("update CR_RECEIPTS set HASBEENRETURNED_YN = 'y' where CR_RECEIPT_ID = 12");
    }
    void TearDown() override
    {
        TCRUserOption::SetFile(nullptr);
        CrReceiptsDbTest::TearDown();
    }

    static int Department(int i) { return 5 + i % 3; }
    static std::string Payer(int i) { return kRptPayers[i % 10]; }
    static std::string Status(TCrReceiptStatusEnum status)
    {
        return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
    }

    // Receipt i (key and number i) of department 5 + i % 3, one line of
    // 10 + i dollars and 25 cents, every fifth deposited.
    void AddReceipt(int i)
    {
        const qor::Money amount = CrMoney((std::to_string(10 + i) + ".25").c_str());
        TCRReceipt& receipt = NewReceipt(i % 5 == 4 ? TCrReceiptStatusEnum::esDeposited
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
        TypeLine(receipt, i % 2 ? "NONE" : "XFER", amount);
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
                checks.push_back({i, std::to_string(1000 + i), amount.toString()});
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
        auto writer = TCrReceiptDetailWriterFactory::CreateWriter(&receipt);
        writer->Execute(receipt, receipt.CRReceiptDetails());
    }
    // The reversing receipt `key` of receipt `original` as the void and the
    // returned item write it: the original's key, negative amounts, reason.
    void Reverse(int original, int key, TCrReceiptStatusEnum status, const std::string& reason)
    {
        Exec("insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
             "AMOUNT_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, "
             "HASBEENRETURNED_YN, CR_ORIG_RECEIPT_RETURNED_ID, VOID_REASON, TOTAL_AMOUNT_PAID, MODIFIEDBY) "
             "select " + std::to_string(key) + ", " + std::to_string(key) +
             ", PAYMENT_DATE + 3, TRANSACTION_DATE + 3, CR_DEPT_ID, -AMOUNT_DUE, CUSTOMER_NAME, "
             "CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, " + Status(status) + ", 'n', CR_RECEIPT_ID, '" + reason +
             "', -TOTAL_AMOUNT_PAID, MODIFIEDBY from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(original));
    }

    struct Check {
        int receipt;
        std::string number;
        std::string amount;
    };
    std::vector<Check> checks;
    qortest::TempDir dir;
    std::unique_ptr<TVelnorIniFile> userFile;
};

}  // namespace crtest
