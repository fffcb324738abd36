#pragma once
// The result objects of the cash-receipts stored procedures that the suite
// storage selects from (KYDao::TStorage::SelectCr...). Every one lives in
// the storage's model heap that was current when it was made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Money.h"

class TCrReceiptTotalsResult {
public:
    int64_t ReceiptCount = 0;
    qor::Money TotalTrans;
};

class TCrCustomerAnyReceiptsResult {
public:
    std::string AnyReceipts;  // at most 1 character
    int32_t ReceiptCount = 0;
};

class TCrReceiptTotalByBankResult {
public:
    std::string BankAccountCode;    // at most 25 characters
    std::string BankAccountNumber;  // at most 25 characters
    qor::Money DepositAmt;
};

class TCrBankrecGlaccountBalResult {
public:
    std::string FundCode;        // 5
    std::string ActivityCode;    // 5
    std::string AccountCode;     // 5
    std::string SubaccountCode;  // 3
    std::string AccountNbr;      // 30
    qor::Money Amount;
};

// An owned collection of result rows: Add answers the new item.
template <class Item>
class TResultSet {
public:
    Item* Add()
    {
        items_.push_back(std::make_unique<Item>());
        return items_.back().get();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    Item* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<Item>> items_;
};

class TCrReceiptTotalByBankResultSet : public TResultSet<TCrReceiptTotalByBankResult> {};
class TCrBankrecGlaccountBalResultSet : public TResultSet<TCrBankrecGlaccountBalResult> {};
