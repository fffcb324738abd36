#pragma once
// The stored lines and distributions of many receipts read in a few
// statements (the receipt keys in lists of a few hundred) instead of a few
// statements per receipt. While one of these is alive, a receipt it read
// builds its lines from these rows the first time they are asked for; any
// other receipt reads its own as before.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "KYDao_Models.h"

class TCRReceipt;
class TCRReceiptDetail;

class TCrReceiptDetailPrefetch {
public:
    // Reads the rows of the receipts with these keys (a key given twice is
    // read once). The rows belong to the storage's model heap.
    explicit TCrReceiptDetailPrefetch(const std::vector<int32_t>& receiptIds);
    ~TCrReceiptDetailPrefetch();
    TCrReceiptDetailPrefetch(const TCrReceiptDetailPrefetch&) = delete;
    TCrReceiptDetailPrefetch& operator=(const TCrReceiptDetailPrefetch&) = delete;

    // The prefetch the receipts' readers use now; null when none is alive.
    static TCrReceiptDetailPrefetch* Current();

    // The receipt's rows were read here (also when it has none).
    bool Holds(int32_t receiptId) const { return details_.count(receiptId) != 0; }
    // The receipt's detail rows in key order.
    const std::vector<TCRReceiptDetail*>& DetailsOf(int32_t receiptId) const;
    // The distribution rows of a detail row in key order.
    const std::vector<const TCustomCrReceiptDetailDist*>& DistributionsOf(int32_t detailId) const;

private:
    std::unordered_map<int32_t, std::vector<TCRReceiptDetail*>> details_;
    std::unordered_map<int32_t, std::vector<const TCustomCrReceiptDetailDist*>> dists_;
    TCrReceiptDetailPrefetch* previous_ = nullptr;
};
