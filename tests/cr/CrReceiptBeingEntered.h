#pragma once
// A receipt being entered in the receipts window, held as that window holds
// it: the shared storage claimed with the window's text, and the receipt's
// rows buffered in the working collections until Save (the window's own
// apply) or Cancel. For the tests of writers that run beside the window
// without driving it.
#include <functional>

#include "CRMRWFrm.h"
#include "KYDao.h"

namespace crtest {

class ReceiptBeingEntered {
public:
    // Claims the storage as the window's New does; `enter` adds the
    // receipt's rows within the window's own work.
    explicit ReceiptBeingEntered(const std::function<void()>& enter)
    {
        storage_.ClaimWork(this, kCrMrwReceiptBeingEntered);
        claimed_ = true;
        const KYDao::TStorage::TOwnWork own(storage_);
        enter();
    }
    ~ReceiptBeingEntered()
    {
        try {
            Cancel();
        } catch (...) {
            storage_.ReleaseWork(this);
        }
    }
    ReceiptBeingEntered(const ReceiptBeingEntered&) = delete;
    ReceiptBeingEntered& operator=(const ReceiptBeingEntered&) = delete;

    void Save()
    {
        {
            const KYDao::TStorage::TOwnWork own(storage_);
            storage_.ApplyUpdates();
        }
        release();
    }
    void Cancel()
    {
        if (!claimed_) return;
        {
            const KYDao::TStorage::TOwnWork own(storage_);
            storage_.CancelUpdates();
        }
        release();
    }

private:
    void release()
    {
        storage_.ReleaseWork(this);
        claimed_ = false;
    }

    KYDao::TStorage& storage_ = KYDao::SuiteStorage();
    bool claimed_ = false;
};

}  // namespace crtest
