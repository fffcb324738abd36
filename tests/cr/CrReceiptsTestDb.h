#pragma once
// The code-rules database with what receipts need: the receipt classes in
// their slots, payment type 6 "Cash", a second bank account "SEW" of fund
// 200 with summary code 2 "SEWER", and transaction codes of department 5:
// 10 "FLAT" (2.50 a unit on WATER), 11 "PCT" (50 % + 50 % on WATER),
// 12 "WIN" (typed in the window, WATER), 13 "NONE" (one row on WATER),
// 14 "SPLIT" (None, WATER and SEWER: two bank accounts), 15 "CRED" (None on
// summary 3 "FINES", which has only a credit account), 16 "XFER" (None on
// WATER with its own credit account in fund 200: two funds).
#include <memory>
#include <string>

#include "CRReceiptBusinessRules.h"
#include "CrCodesTestDb.h"
#include "Money.h"

class TCrReceiptDetailEntry;

namespace crtest {

class CrReceiptsDbTest : public CrCodesDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new receipt of department 5 in the working collection with a real key.
    TCRReceipt& NewReceipt(TCrReceiptStatusEnum status = TCrReceiptStatusEnum::esNotDeposited);
    // A line of the receipt with that code and amount, filled as the reader
    // fills a stored line: the receipt does not recalculate for it.
    TCrReceiptDetailEntry& AddLine(TCRReceipt& receipt, const std::string& code, qor::Money amount);
    // The same line typed by the clerk: the receipt recalculates.
    TCrReceiptDetailEntry& TypeLine(TCRReceipt& receipt, const std::string& code, qor::Money amount);
    // A not-deposited receipt of the payer, of transaction date `date`,
    // paid in cash: 25.00 on "NONE" and, when `secondCode` is given, 25.00
    // on that code too; saved through its rules (dates judged by `dateRule`)
    // and applied. Its key.
    int SaveCashReceipt(const char* payer, double date, const char* secondCode,
                        std::unique_ptr<IQorTransactionDateValidator> dateRule);
    // A transaction code of the department (5 unless given).
    void AddCode(int id, const std::string& code, int calcType, int department = 5);
    // The row's own accounts ("" leaves them to the summary code).
    void AddCodeRow(int id, int codeId, int summaryId, const std::string& amtPct, const std::string& debit = "",
                    const std::string& credit = "");
    // An amount the query reads, as "12.3400".
    std::string AmountOf(const std::string& sql);
    // Sums over the stored rows of a receipt, as "12.3400" texts.
    std::string StoredDistTotal(int receiptId);
    std::string StoredBankTotal(int receiptId);
    // What is wrong with the links of a receipt's stored distributions to
    // its bank rows, as "dist N on X, its code deposits to Y" for each
    // distribution that does not name the receipt's row of its summary
    // code's account, and "row X named by none" for each bank row no
    // distribution names; empty when each was sent where its code says.
    std::string BankLinkFaults(int receiptId);
};

qor::Money CrMoney(const char* text);

}  // namespace crtest
