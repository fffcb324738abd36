#pragma once
// The cash-receipts preferences dialog: the framework's preferences dialog
// plus a binder that edits the organisation's options row through its
// rules. The accounts panel is bound to those rules and edits the row in
// the storage at once; OK validates the row, saves it in one apply and then
// applies the other panels; Cancel drops the storage's changes.
#include <memory>

#include "QorBindingManager.h"
#include "QorPreferencesFrm.h"

class QTreeWidget;
class TCROptionBusinessRules;

class TCRPrefsBinder {
public:
    // Rules over the options row only while the suite storage is open.
    TCRPrefsBinder();
    ~TCRPrefsBinder();

    static bool IsBoundPanel(const QWidget* panel);
    void BindPanel(QWidget* panel);
    // False when a message stopped the save (the messages were shown).
    bool ValidateOptions();
    void SaveOptions();
    void ApplyOtherPanels(TQorCategoryDetailForm& dialog);
    void CancelOtherPanels(TQorCategoryDetailForm& dialog);
    void DropChanges();

    TCROptionBusinessRules* Rules() const { return rules_.get(); }

private:
    std::unique_ptr<TQORBindingManager> manager_;
    std::unique_ptr<TCROptionBusinessRules> rules_;
};

class TCRPreferencesForm : public TQorPreferencesForm {
    Q_OBJECT

public:
    explicit TCRPreferencesForm(QWidget* parent = nullptr);
    ~TCRPreferencesForm() override;

    TCRPrefsBinder& Binder() const { return *binder_; }

    void CRCategoryTreeViewChange(QTreeWidgetItem* node);
    void CROkButtonClick();
    void CRCancelButtonClick();

private:
    std::unique_ptr<TCRPrefsBinder> binder_;
};

// Registers the dialog and the cash-receipts preference panels by class name.
void RegisterCrPreferencesForms();
void UnregisterCrPreferencesForms();
