#pragma once
// Receipt operations several windows and rules share.
class TCustomCrReceipt;
class TCrReceiptDetailDistEntry;

class TCrReceiptUtils {
public:
    TCrReceiptUtils() = delete;
    // The first receipt of the working collection with a line of the
    // distribution's detail key (lines read on first use); null when none.
    static TCustomCrReceipt* ReceiptOfDistribution(const TCrReceiptDetailDistEntry& entry);
};
