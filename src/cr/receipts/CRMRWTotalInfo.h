#pragma once
// The count and total amount of the receipts that a criteria object selects,
// as the process-deposits list shows them. The count is 64-bit: the totals
// procedure answers a BIGINT.
#include <cstdint>
#include <memory>

#include "Money.h"

class TCRMRWSearchCriteria;

class TCRMRWTotalInfo {
public:
    TCRMRWTotalInfo();
    ~TCRMRWTotalInfo();

    TCRMRWSearchCriteria& Criteria() const { return *criteria_; }
    void TakeCriteria(const TCRMRWSearchCriteria& criteria);
    // Asks CR_RECEIPT_TOTALS for the receipts of the criteria.
    void Recompute();

    int64_t ReceiptCount() const { return receiptCount_; }
    qor::Money TotalAmount() const { return totalAmount_; }

private:
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    int64_t receiptCount_ = 0;
    qor::Money totalAmount_;
};
