#include "QorFeatureLock.h"

#include <algorithm>

#include "FbError.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorIbxModels.h"
#include "QorStrUtils.h"

namespace {

constexpr const char* kFeatureLockReadSql =
    "select lock_by_user, lock_timestamp from SY_LOCKS "
    "where lock_reason_code = :lock_reason_code and lock_details = :lock_details";
// Only over the holder last read: a row another workstation took since
// is left alone (no row changes) and decided again.
constexpr const char* kFeatureLockUpdateSql =
    "update SY_LOCKS set lock_by_user = :lock_by_user "
    "where lock_reason_code = :lock_reason_code and lock_details = :lock_details and lock_by_user = :lock_holder";
constexpr const char* kFeatureLockReadFormerSql =
    "select lock_by_user, lock_timestamp from SY_LOCKS "
    "where lock_reason_code = :lock_reason_code and lock_details = :former_details";
// A takeover of a row under the former details moves it to the current ones.
constexpr const char* kFeatureLockMoveSql =
    "update SY_LOCKS set lock_by_user = :lock_by_user, lock_details = :lock_details "
    "where lock_reason_code = :lock_reason_code and lock_details = :former_details and lock_by_user = :lock_holder";
constexpr const char* kFeatureLockInsertSql =
    "insert into SY_LOCKS (lock_by_user, lock_reason_code, lock_details) "
    "values (:lock_by_user, :lock_reason_code, :lock_details)";
constexpr const char* kFeatureLockDeleteSql =
    "delete from SY_LOCKS where lock_reason_code = :lock_reason_code and lock_details = :lock_details "
    "and lock_by_user = :lock_by_user";

constexpr const char* kFeatureLockUniqueText = "violation of PRIMARY or UNIQUE KEY constraint";

}  // namespace

bool IsFeatureLockRaceError(const std::exception& error)
{
    const std::string text = error.what();
    if (text.find(kFeatureLockUniqueText) == std::string::npos) return false;
    if (const auto* fbError = dynamic_cast<const fb::Error*>(&error))
        if (fbError->constraintName() == TQorFeatureLock::UniqueKeyName) return true;
    return text.find(TQorFeatureLock::UniqueKeyName) != std::string::npos;
}

TQorFeatureLock::TQorFeatureLock(TQorIbxModelsStorage* storage) : storage_(storage ? *storage : KYDao::SuiteStorage())
{
}

TQorFeatureLock::~TQorFeatureLock()
{
    query_.reset();
    if (transaction_ && transaction_->inTransaction()) {
        try {
            transaction_->rollback();
        } catch (...) {
        }
    }
}

std::string TQorFeatureLock::ReasonText(TQorFeatureLockType type)
{
    switch (type) {
        case TQorFeatureLockType::fltBankRecon:
            return "CR.BankRecon";
        case TQorFeatureLockType::fltCheckProcessing:
            return "KYS.CheckProcessing";
        default:
            return "Invalid   Lock Type";
    }
}

std::string TQorFeatureLock::LockDetailsText() const
{
    return JoinStrings(details_, "~");
}

std::string TQorFeatureLock::FormerDetailsText() const
{
    return JoinStrings(formerDetails_, "~");
}

std::string TQorFeatureLock::CurrentUser()
{
    return storage_.ConnectedUser();
}

void TQorFeatureLock::BindLockParams(TQorIbxQuery& query)
{
    const auto& names = query.paramNames();
    auto hasParam = [&](const char* name) {
        return std::find(names.begin(), names.end(), std::string(name)) != names.end();
    };
    // The statement keeps its parameter names upper-cased.
    if (hasParam("LOCK_REASON_CODE")) query.param(std::string_view("lock_reason_code")).set(LockReasonText());
    if (hasParam("LOCK_DETAILS")) query.param(std::string_view("lock_details")).set(LockDetailsText());
    if (hasParam("LOCK_BY_USER")) query.param(std::string_view("lock_by_user")).set(CurrentUser());
    if (hasParam("LOCK_HOLDER")) query.param(std::string_view("lock_holder")).set(holder_);
    if (hasParam("FORMER_DETAILS")) query.param(std::string_view("former_details")).set(FormerDetailsText());
}

void TQorFeatureLock::RunStatement(const std::string& sql, const std::function<void(TQorIbxQuery&)>& afterRun)
{
    // The connection may have been closed and opened again since the last
    // statement: a fresh transaction and query each time follow it.
    query_.reset();
    transaction_ = storage_.CreateTransaction();
    query_ = storage_.CreateQuery(transaction_.get());
    transaction_->start();
    try {
        query_->prepare(sql, fb::ParamStyle::Named);
        BindLockParams(*query_);
        query_->execute();
        if (afterRun) afterRun(*query_);
        query_->close();
        transaction_->commit();
    } catch (...) {
        query_->close();
        if (transaction_->inTransaction()) transaction_->rollback();
        throw;
    }
}

void TQorFeatureLock::RefreshLock(TQorFeatureLockType type, const qor::StringList* details)
{
    lockType_ = type;
    if (details)
        details_ = *details;
    else
        details_.clear();
    ReadLockHolder();
}

void TQorFeatureLock::ReadLockHolder()
{
    std::string holder;
    qor::DateTime stamp;
    bool found = false;
    const auto read = [&](TQorIbxQuery& query) {
        if (query.eof()) return;  // execute stands on the first row
        found = true;
        holder = query.field(0).asString();
        stamp = query.field(1).asDateTime();
    };
    RunStatement(kFeatureLockReadSql, read);
    const bool former = !found && !formerDetails_.empty() && FormerDetailsText() != LockDetailsText();
    if (former) RunStatement(kFeatureLockReadFormerSql, read);
    holder_ = holder;
    holderTimeStamp_ = stamp;
    holderUnderFormer_ = former && found;
}

bool TQorFeatureLock::IsLockForCurrentUser()
{
    ReadLockHolder();
    return holder_ == CurrentUser();
}

// Holder last read | LockWhenFree | ConfirmOwnLock | result  | asks
// empty            | true         | any            | Yes     | no
// empty            | false        | any            | No      | yes
// current user     | any          | false          | Yes     | no
// current user     | any          | true           | Ignore  | yes
// another user     | true         | any            | Retry   | yes
// another user     | false        | any            | No      | yes
int TQorFeatureLock::DecideLockAccess(bool lockWhenFree, bool confirmOwnLock)
{
    int result = mrNo;
    bool ask = true;
    if (holder_.empty()) {
        result = lockWhenFree ? mrYes : mrNo;
        ask = !lockWhenFree;
    } else if (holder_ == CurrentUser()) {
        result = confirmOwnLock ? mrIgnore : mrYes;
        ask = confirmOwnLock;
    } else {
        result = lockWhenFree ? mrRetry : mrNo;
    }
    if (ask) DoLockPrompt(*this, LockReasonText(), details_, holder_, result);
    return result;
}

void TQorFeatureLock::AcquireLock(TQorFeatureLockType type, const qor::StringList& details, bool lockWhenFree,
                                  bool confirmOwnLock)
{
    RefreshLock(type, &details);
    // Another workstation may take, move or free the lock between our read
    // and our write: then it is read again and decided again, question
    // included, as if it had stood so from the start.
    for (;;) {
        if (DecideLockAccess(lockWhenFree, confirmOwnLock) != mrYes) throw qor::EAbort("");
        if (WriteLockRow()) return;
        ReadLockHolder();
    }
}

bool TQorFeatureLock::WriteLockRow()
{
    SendTraceFmt("SetLock for %s, LockReason: %s, LockDetails:%s",
                 {CurrentUser(), LockReasonText(), LockDetailsText()});
    bool written = false;
    if (holder_.empty()) {
        written = InsertLockRow();
    } else if (holderUnderFormer_) {
        try {
            RunStatement(kFeatureLockMoveSql, [&](TQorIbxQuery& query) { written = query.rowsAffected() > 0; });
        } catch (const std::exception& error) {
            // Another workstation took the lock under the current details first.
            if (!IsFeatureLockRaceError(error)) throw;
        }
    } else {
        // A take-over the user confirmed moves the row in place, so a lock
        // left behind by a workstation that stopped can still be freed.
        RunStatement(kFeatureLockUpdateSql, [&](TQorIbxQuery& query) { written = query.rowsAffected() > 0; });
    }
    if (written) SendTrace("Lock set");
    return written;
}

bool TQorFeatureLock::InsertLockRow()
{
    try {
        RunStatement(kFeatureLockInsertSql);
        return true;
    } catch (const std::exception& error) {
        // Another workstation inserted the lock first.
        if (IsFeatureLockRaceError(error)) return false;
        throw;
    }
}

bool TQorFeatureLock::ConfirmLockHeld()
{
    if (IsLockForCurrentUser()) return true;
    return DecideLockAccess(false, false) == mrYes;
}

void TQorFeatureLock::ReleaseOwnLock()
{
    const qor::StringList details = details_;
    RefreshLock(lockType_, &details);
    if (holder_.empty()) return;
    if (holder_ == CurrentUser()) {
        DeleteLockRow();
        return;
    }
    throw qor::Exception(LockReasonText() + ":" + LockDetailsText() + "Currently locked by " + holder_);
}

void TQorFeatureLock::ReleaseLockUnchecked()
{
    DeleteLockRow();
}

void TQorFeatureLock::DeleteLockRow()
{
    RunStatement(kFeatureLockDeleteSql);
}

void TQorFeatureLock::DoLockPrompt(TQorFeatureLock& sender, const std::string& reason, const qor::StringList& details,
                                   const std::string& holder, int& result)
{
    if (OnLockPrompt) OnLockPrompt(sender, reason, details, holder, result);
}
