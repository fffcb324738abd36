#pragma once
// One user's claim on one instance of a feature (the reconciliation of one
// bank account for one statement date), kept as a row of SY_LOCKS so that
// every workstation on the database sees it at once.
//
// Every statement runs in a transaction of the lock's own, committed when
// the statement succeeded and rolled back when it failed; the lock never
// joins the storage's unit of work, so a claim survives a cancelled edit.
// The object asks nothing itself: where a user must decide, DoLockPrompt
// hands the question to OnLockPrompt, which the owning window answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QorDateTime.h"
#include "StringList.h"

class TQorIbxModelsStorage;
class TQorIbxQuery;
namespace fb {
class Transaction;
}

enum class TQorFeatureLockType : uint8_t { fltNone = 0, fltBankRecon = 1, fltCheckProcessing = 2 };

class TQorFeatureLock {
public:
    // (sender, reason text, details, holder, result in and out)
    using TLockPromptEvent =
        std::function<void(TQorFeatureLock& sender, const std::string& reason, const qor::StringList& details,
                           const std::string& holder, int& result)>;

    // The name of the key that refuses a second row of one lock.
    static constexpr const char* UniqueKeyName = "SY_LOCKS_REASON_DETAILS_UK";

    // On the given storage's database, the suite storage when none is given.
    explicit TQorFeatureLock(TQorIbxModelsStorage* storage = nullptr);
    virtual ~TQorFeatureLock();
    TQorFeatureLock(const TQorFeatureLock&) = delete;
    TQorFeatureLock& operator=(const TQorFeatureLock&) = delete;

    TLockPromptEvent OnLockPrompt;

    // "Invalid   Lock Type", "CR.BankRecon" or "KYS.CheckProcessing".
    static std::string ReasonText(TQorFeatureLockType type);
    std::string LockReasonText() const { return ReasonText(lockType_); }
    // The detail items joined with "~"; empty for no items.
    std::string LockDetailsText() const;
    // The details under which an earlier build kept the same lock (empty:
    // none). While no row stands under the current details, a row under
    // these counts as holding the lock; taking it over moves it to the
    // current details.
    void SetFormerDetails(const qor::StringList& details) { formerDetails_ = details; }
    std::string FormerDetailsText() const;

    TQorFeatureLockType LockType() const { return lockType_; }
    const qor::StringList& Details() const { return details_; }
    const std::string& Holder() const { return holder_; }
    qor::DateTime HolderTimeStamp() const { return holderTimeStamp_; }

    void RefreshLock(TQorFeatureLockType type, const qor::StringList* details = nullptr);
    void ReadLockHolder();
    bool IsLockForCurrentUser();
    // Decides on the holder last read; see the table in the source.
    int DecideLockAccess(bool lockWhenFree, bool confirmOwnLock);
    // Takes the lock or raises qor::EAbort (silently) when it is refused.
    void AcquireLock(TQorFeatureLockType type, const qor::StringList& details, bool lockWhenFree, bool confirmOwnLock);
    // Writes the lock for the current user over the holder last read only:
    // an insert when the read found no row, else an update of the row that
    // still names that holder. False, with nothing written, when another
    // workstation changed the lock since the read (the caller reads again).
    bool WriteLockRow();
    bool ConfirmLockHeld();
    void ReleaseOwnLock();
    void ReleaseLockUnchecked();
    void DeleteLockRow();

protected:
    virtual void DoLockPrompt(TQorFeatureLock& sender, const std::string& reason, const qor::StringList& details,
                              const std::string& holder, int& result);
    // The insert of a lock that the read found free; false when another
    // workstation inserted it first. A step of its own so that a test can
    // let another workstation in before it.
    virtual bool InsertLockRow();

private:
    std::string CurrentUser();
    // Prepares the statement with named parameters, binds the lock's values
    // to those it names, runs it and commits; rolls back when it fails.
    void RunStatement(const std::string& sql, const std::function<void(TQorIbxQuery&)>& afterRun = {});
    void BindLockParams(TQorIbxQuery& query);

    TQorIbxModelsStorage& storage_;
    std::unique_ptr<fb::Transaction> transaction_;
    std::unique_ptr<TQorIbxQuery> query_;
    TQorFeatureLockType lockType_ = TQorFeatureLockType::fltNone;
    qor::StringList details_;
    qor::StringList formerDetails_;
    std::string holder_;
    // The holder last read stands under the former details.
    bool holderUnderFormer_ = false;
    qor::DateTime holderTimeStamp_;
};

// True for the server's refusal of a second row of one lock: the text of a
// violated unique key together with the lock table's key name.
bool IsFeatureLockRaceError(const std::exception& error);
