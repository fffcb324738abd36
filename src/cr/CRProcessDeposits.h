#pragma once
// The deposit run: the undeposited receipts a search criteria selects become
// bank deposits (or transmittals for a sending department) with their
// ledger postings, written by one apply of the storage or not at all.
//
// The run keeps three promises a finance office relies on:
// - every ledger transaction it made balances in total and within each fund
//   before anything is written; otherwise it is cancelled and raises;
// - inside the apply's transaction, before any row is written, its receipts
//   are read again under a row lock: a receipt another workstation deposited,
//   voided, returned or is applying refuses the whole run, so the same
//   receipts are never deposited twice;
// - any failure cancels every buffered change (generator values and ledger
//   cycle numbers stay used).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CRProcessDepositsStrategies.h"
#include "QorDateTime.h"

class TCRDepartment;
class TCRMRWSearchCriteria;
class TCrReceipts;
class TCrReceiptsList;

inline constexpr const char* kCrPreferenceHeading =
    "One or more validation errors occurred prior to deposit processing";
inline constexpr const char* kCrPreferenceUndefined =
    "The %1 segment for %2 in C/R Preferences has a value of \"%3\" which is not defined in G/L.  Please change your "
    "C/R Preferences.";
inline constexpr const char* kCrPreferenceBlank =
    "The %1 segment for %2 in C/R Preferences does not have a value setup.  Please change your C/R Preferences.";
inline constexpr const char* kCrReceiptChangedByOtherUser =
    "Receipt %s has been deposited or changed by another user.  Nothing was processed.";

class TCRProcessDeposits {
public:
    // Copies the criteria; nothing is read yet.
    explicit TCRProcessDeposits(const TCRMRWSearchCriteria& criteria);
    virtual ~TCRProcessDeposits();
    TCRProcessDeposits(const TCRProcessDeposits&) = delete;
    TCRProcessDeposits& operator=(const TCRProcessDeposits&) = delete;

    // The processor's own copy of the criteria.
    TCRMRWSearchCriteria& Criteria() { return *criteria_; }

    // Ids of the deposits the run added a receipt to (for every bank total
    // of each receipt), each once, in first-touch order.
    std::vector<int32_t> CreatedDepositIds;
    // Receipt id (decimal text) -> key of the link row recorded for it.
    TCrReceiptLinkIds ReceiptLinkIds;
    // The run's department (set by the selection check; not owned).
    TCRDepartment* Department = nullptr;
    // The deposit date; the dialog sets it just before the run (a run
    // without one is dated today).
    qor::DateTime DepositDate;
    // Told of an out-of-balance transaction before the run is cancelled;
    // whatever it answers in `abort`, nothing unbalanced is written.
    std::function<void(TCRProcessDeposits& sender, const std::exception& error, bool& abort)> OnError;
    // Told the progress of the run, 0 to 100.
    std::function<void(TCRProcessDeposits& sender, float percent)> OnProgress;
    float Percent = 0;

    // The receipts of the run: every CR_RECEIPTS row the criteria's
    // condition selects, in key order, read once on first use.
    TCrReceiptsList& SelectedReceipts();

    // The preferences, the selection, then the run's department.
    void CheckSelection();
    void CheckLedgerPreferences();
    void ChooseRunDepartment();
    // A selected receipt has warning rows.
    bool HasReceiptWarnings();
    // False when the user's department sends transmittals and a selected
    // receipt belongs to another department.
    bool AllReceiptsFromUserDepartment();

    // The run and its one apply; on any failure every buffered change is
    // cancelled and the error raised again.
    void ProcessAll();
    // The body of the run without the apply.
    void BuildDepositsAndPostings();

    virtual void NotifyProgress();
    // Fires OnError with a flag that starts false; false without a handler.
    virtual bool NotifyError(const std::exception& error);

    static std::string PreferenceSegmentMessage(const std::string& segment, const std::string& purpose,
                                                const std::string& code);

private:
    struct ReadState {
        int32_t status = 0;
        std::string returned;
    };
    void addCreatedDeposit(int32_t depositId);
    // Bad input refused before the receipt's rows are touched.
    void checkReceiptLines(TCRReceipt& receipt);
    // The receipts read again under a row lock in the apply's transaction.
    void refuseChangedReceipts();
    void dropSelection();

    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    TCrReceipts* receipts_ = nullptr;  // in the storage's model heap
    std::unique_ptr<TCrReceiptsList> selected_;
    std::unordered_set<int32_t> createdIndex_;
    // The receipts as the run read them, in list order.
    std::vector<std::pair<int32_t, ReadState>> asRead_;
};
