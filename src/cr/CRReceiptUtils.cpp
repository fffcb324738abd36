/*
 * Finds the receipt behind a ledger distribution by walking the working receipts and comparing
 * each line's detail key, stopping at the first match.
 */
#include "CRReceiptUtils.h"

#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "KYDao.h"

TCustomCrReceipt* TCrReceiptUtils::ReceiptOfDistribution(const TCrReceiptDetailDistEntry& entry)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Closed collections give the same null as no match, so a caller cannot tell the two apart.
    if (!storage.CollectionsOpen()) return nullptr;
    TCrReceipts& receipts = storage.CrReceiptsWorking();
    for (int i = 0; i < receipts.Count(); ++i) {
        auto* receipt = dynamic_cast<TCRReceipt*>(receipts.ModelAt(i));
        if (!receipt) continue;
        TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
        for (int j = 0; j < lines.Count(); ++j)
            if (lines.ItemAt(j)->Crreceiptdetailid == entry.Crreceiptdetailid) return receipt;
    }
    return nullptr;
}
