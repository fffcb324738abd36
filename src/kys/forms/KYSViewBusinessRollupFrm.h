#pragma once
// The suite's list-and-detail window with views: apply and cancel go to the
// suite storage, the list position survives saves and deletes (found again
// by the row's key), a failed delete is reported as a delete error with the
// storage left as before, a window can open as a secondary window filtered
// to one record, and Page Up / Page Down page the list while it has the
// focus.
#include <functional>
#include <string>
#include <string_view>

#include "QorViewBusinessRollupFrm.h"

namespace KYDao {
class TStorage;
}

inline constexpr const char* kSavedRowOffPageText =
    "The record that was just saved is no longer within the search results for this page. The first record for "
    "this page will be displayed instead.";
inline constexpr const char* kSavedRowOffSearchText =
    "The record that was just saved is no longer within the search results, and no other records are within the "
    "search results. Please change the quick search settings to search for other records.";

class TKYSViewBusinessRollupForm : public TQorViewBusinessRollupForm {
    Q_OBJECT

public:
    explicit TKYSViewBusinessRollupForm(QWidget* parent = nullptr);

    int SavedIndex = -1;
    int SavedKey = -1;
    bool Cancelling = false;
    bool Adding = false;
    // After a delete: 0 the first row, 1 the row before the deleted one, 2
    // the same index.
    int DeletePositioning = 0;
    // No warning when the saved row is no longer in the list.
    bool QuietRepositioning = false;

    void ApplyListFilter(const std::string& filterText) override;
    void UpdateControlStates(bool editing) override;
    void ReturnToSavedRow() override;
    void RememberRow() override;
    // Also the chosen row's key, so that the page read again finds it.
    void RememberReleasedPosition() override;
    void SwitchDetailControls(bool editing) override;
    void BindForDisplay() override;
    void BindForUpdate() override;
    void BindBeforeApply() override;
    void ApplyRecordChanges() override;
    void CancelRecordChanges() override;

    void actNewExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actDeleteExecute() override;

    virtual void ApplyStorage();
    virtual void CancelStorage();
    virtual void RefreshControlMetadata();
    // The mode the main window holds; none here.
    virtual int ModeFromMainWindow() { return 0; }
    // A descendant adds a new row's key to its list query, so that the saved
    // row is found again.
    virtual void AddNewKeyToQuery() {}
    // Opens filtered to one record: `keyFilter` is a WHERE fragment built
    // from a column name and a literal ("CR_RECEIPT_ID = 12").
    virtual void ShowAsSecondary(std::string_view keyFilter);

    // The storage apply and cancel go to (the suite storage by default).
    KYDao::TStorage& Storage() const;
    void SetStorage(KYDao::TStorage* storage) { storage_ = storage; }

protected:
    void RolloutExpand() override;
    void RolloutCollapse() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A warning with OK through the dialog presenter.
    static void warn(const char* text);
    // Save or cancel: the edited control's value handed over first, Adding
    // cleared afterwards, also when the action fails unless a refused save
    // left the new record open.
    void endEditing(bool cancelling, const std::function<void()>& action);

    KYDao::TStorage* storage_ = nullptr;
};
