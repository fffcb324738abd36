#pragma once
// The popup tool window bound to a view service and to a list view service.
// The list view service (the suite shell's, whose rules are attached to the
// window's binding manager) is reached only through IQorListViewService.
#include "QorPopuptoolWIndowFrm.h"

class TCustomModel;
class TQORBindingManager;

// What the popup tool windows use of a list view service.
class IQorListViewService {
public:
    virtual ~IQorListViewService() = default;
    // Detaches its rules from the related binding manager, frees them and
    // clears the inserting flag.
    virtual void ClearRules() = 0;
    // Moves to the page model with the model's key (rebuilding its rules);
    // false when none has it.
    virtual bool PositionOnKey(TCustomModel& model) = 0;
    // The manager its rules are attached to from now on.
    virtual void RelateBindingManager(TQORBindingManager* manager) = 0;
    virtual bool Inserting() const = 0;
    virtual void SetInserting(bool inserting) = 0;
    virtual TCustomModel* CurrentModel() const = 0;
};

class TQorViewPopupToolWindowForm : public TQorPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TQorViewPopupToolWindowForm(QWidget* parent = nullptr);

    void BindViewService(IQorListViewService* service);
    IQorListViewService* ListViewService() const { return listViewService_; }
    bool Filling() const { return filling_; }

    // Drops the rules of the view service and of the list view service.
    void DropAllRules();
    void AfterApplyChanges() override;
    void AfterCancelChanges() override;
    void SyncListService() override;
    void ShowSelectedRecord() override;
    void FillListView() override;
    void SwitchDetailControls(bool editing) override;
    void RefreshAfterEnable() override;
    // The list view service's rules wrap a row of the page the reload
    // replaces: they go first.
    void ReloadList() override;

private:
    IQorListViewService* listViewService_ = nullptr;
    bool filling_ = false;
};
