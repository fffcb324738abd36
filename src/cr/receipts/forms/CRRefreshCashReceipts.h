#pragma once
// The refresh of open receipts after code changes: the stored distributions
// and bank rows of each chosen receipt are rebuilt from the current
// transaction and summary codes, its warnings recorded again, and the
// receipt committed on its own (one receipt, one apply). A failing receipt
// is rolled back whole and ends the pass; the ones before it stay.
//
// TCrRefreshCashReceipts is what the code windows and the data imports call;
// it counts the receipts, asks (when asked to) and runs the "Refresh
// Receipts" dialog, which runs the pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CRMRWSearchCriteria.h"

class TCRReceipt;

inline constexpr const char* kCrRefreshQuestion =
    "There are open receipts that may need to be updated to reflect changes "
    "that were just saved. Do you want to "
    "refresh the receipts?";
// Firebird 3 refuses an IN list of more than 1,500 items.
inline constexpr size_t kCrRefreshKeysPerChunk = 1500;

// The receipts a refresh works on: those of the criteria, or exactly the
// listed keys (no other condition).
struct TCrRefreshSelection {
    TCrRefreshSelection();
    TCRMRWSearchCriteria Criteria;
    bool Listed = false;
    std::vector<int32_t> Keys;

    void CopyFrom(const TCrRefreshSelection& other);
    // The conditions over cr_receipts, run one after the other ("" is every
    // receipt): the criteria's condition, or the keys in chunks.
    std::vector<std::string> Conditions() const;
    // The receipts they select, counted in a transaction of their own.
    int Count() const;
    bool SelectsImported() const;
};

// What the pass tells its window: the receipt in hand with the number done
// and the count (before its commit), and whether a cancel was asked for.
struct TCrRefreshPassEvents {
    std::function<void(int done, int count, const TCRReceipt& receipt)> OnProgress;
    std::function<bool()> Cancelled;
};

// Refreshes the selected receipts in the order the database returns them;
// answers the number committed. An exception leaves the receipt in hand as
// it was (its pending rows discarded) and ends the pass.
int CrRefreshReceiptsPass(const TCrRefreshSelection& selection, bool refreshDescriptions,
                          const TCrRefreshPassEvents& events = {});

class TCrRefreshCashReceipts {
public:
    // The selection starts at the default receipt search.
    TCrRefreshCashReceipts();
    ~TCrRefreshCashReceipts();

    TCrRefreshSelection& Selection() { return selection_; }
    bool AskFirst = true;
    std::string Question = kCrRefreshQuestion;

    // The default receipt search, with the confirmation dialog.
    void RefreshOpenReceipts();
    // After an import, without the confirmation dialog; the lines keep the
    // descriptions the import stored. Every imported receipt of any
    // department and payment type:
    void RefreshImportedReceipts();
    // or exactly the receipts with these keys.
    void RefreshListedReceipts(const std::vector<int32_t>& keys);

private:
    void run(bool afterImport);
    TCrRefreshSelection selection_;
};

// Installs RefreshOpenReceipts as the refresh the code windows call.
void RegisterCrRefreshOpenReceipts();
