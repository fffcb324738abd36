#pragma once
// A modal dialog that edits one or more business-rules objects through the
// form's binding manager. Save moves the focus to the Save button through
// the focus-exit mechanism (so the control being left runs its exit
// validation), reads the controls back, validates every rules object and
// saves them in the order they were attached, between the descendant's
// StartEditing and BeforeCommit, CommitChanges; Cancel lets every rules
// object prepare the cancel and drops the changes. The dialog stays open
// when the control being left refuses, a rules object is not valid or a
// step fails (the failure goes to the application's exception handler).
//
// The dialog's controls sit in bindable frames (TQORUIFrame) placed in the
// client area. The rules handed to EditRules are not owned and must outlive
// the dialog.
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class QORBREditForm;
}
class TQORCustomBindableBusinessRules;

class TQORBREditForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORBREditForm(QWidget* parent = nullptr);
    ~TQORBREditForm() override;

    // Binds a rules object to the dialog's frames (showing its values once
    // the dialog has started); rules whose creation messages the user
    // refuses end the call with the silent abort.
    void EditRules(TQORCustomBindableBusinessRules* rules);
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
    // The buttons go last in the tab order (descendants place their frames
    // after the dialog's own controls), then the secondary form's start-up.
    void FormStartupActionExecute() override;

    virtual void StartEditing() {}
    virtual void CommitChanges() {}
    virtual void DiscardChanges() {}
    virtual void BeforeCommit() {}

    std::unique_ptr<Ui::QORBREditForm> ui_;
};
