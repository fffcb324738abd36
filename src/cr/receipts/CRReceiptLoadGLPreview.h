#pragma once
// The journal entries a receipt will cause, as the clerk sees them before
// saving: one debit and one credit entry per distribution (the account in
// the debit fields, debits positive, credits negative), diverted to the
// clearing account when the ledger is posted per receipt, with the due-to
// and due-from entries that balance each fund. Also builds one line's
// distributions from its transaction code, and rewrites the stored
// distributions of saved receipts after their codes changed.
#include <cstdint>

#include "Money.h"

class TCrReceiptDetailEntry;
class TCrReceiptDetailEntries;
class TCrReceiptDetailDistEntries;

class TCrReceiptLoadGLPreview {
public:
    TCrReceiptDetailDistEntries* Target = nullptr;  // not owned
    TCrReceiptDetailEntries* Source = nullptr;      // not owned

    // Target := the preview of every Source line.
    void Rebuild();
    // Fills Target (the line's own distributions) from the line's code.
    void BuildDistributions(const TCrReceiptDetailEntry& line);
    bool IsOutOfBalance() const;
    bool HasDebitAmount() const;
    bool HasFundOutOfBalance() const;
    // Rebuilds the distributions of the Source lines from their codes and
    // writes them and the receipts' bank rows as pending rows, with the bank
    // deletions (and the description refresh) inside the storage's update
    // bracket: the caller's apply commits all of it or none.
    void Refresh(bool refreshDescriptions);

private:
    void AddLineForDeposits(const TCrReceiptDetailEntry& line);
    void AddLineForReceipts(const TCrReceiptDetailEntry& line);
    void BalanceAndMerge(const TCrReceiptDetailEntry& line, TCrReceiptDetailDistEntries& entries,
                         const class TCrReceiptDetailDistEntry& distribution);
};
