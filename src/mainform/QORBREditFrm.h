#pragma once
// A modal dialog that edits business-rules objects: Save moves the focus to
// the Save button through the focus-exit mechanism (so the control being
// left runs its exit validation) and then saves between the descendant's
// StartEditing, BeforeCommit and CommitChanges; Cancel drops the changes.
// The dialog stays open when the control being left refuses or a step
// fails (the failure goes to the application's exception handler).
//
// Binding the rules objects to the controls (EditRules, the read-back and
// validation before the save) comes with the form's binding manager.
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class QORBREditForm;
}

class TQORBREditForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORBREditForm(QWidget* parent = nullptr);
    ~TQORBREditForm() override;

    // The area above the buttons where descendants put their controls.
    QWidget* ClientArea() const;

    // True for the Cancel button: leaving a control for Cancel runs no
    // validation.
    bool SuppressesExitCheck(QWidget* focusing) override;

    // What Save and Cancel run; failures go to the caller.
    void FormSaveActionExecute();
    void FormCancelActionExecute();

    QAction* FormSaveAction;
    QAction* FormCancelAction;

protected:
    virtual void StartEditing() {}
    virtual void CommitChanges() {}
    virtual void DiscardChanges() {}
    virtual void BeforeCommit() {}

    std::unique_ptr<Ui::QORBREditForm> ui_;
};
