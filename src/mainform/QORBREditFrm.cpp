/*
 * Drives the Save and Cancel of a dialog whose values live in rules objects attached to its
 * binding manager. EditRules connects rules and controls; Save then passes through focus exit,
 * reading back, validation, saving and commit, and each stage must succeed before the next one
 * starts. The dialog closes only at the end of that path or after a cancel.
 */
#include "QORBREditFrm.h"

#include <QAction>
#include <QPushButton>

#include "QorApplicationExceptions.h"
#include "QorBindingManager.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFocusExit.h"
#include "QorForms.h"
#include "QorWizardPages.h"
#include "ui_QORBREditFrm.h"

TQORBREditForm::TQORBREditForm(QWidget* parent) : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QORBREditForm>())
{
    ui_->setupUi(this);
    FormSaveAction = NewNamedAction(this, "FormSaveAction", QStringLiteral("&Save"));
    FormCancelAction = NewNamedAction(this, "FormCancelAction", QStringLiteral("&Cancel"));
    connect(FormSaveAction, &QAction::triggered, this,
            [this] { qor::CallGuarded([this] { FormSaveActionExecute(); }); });
    connect(FormCancelAction, &QAction::triggered, this,
            [this] { qor::CallGuarded([this] { FormCancelActionExecute(); }); });
    LinkButtonToAction(ui_->SaveButton, FormSaveAction);
    LinkButtonToAction(ui_->CancelButton, FormCancelAction);
    SetCancelButton(ui_->CancelButton);
}

TQORBREditForm::~TQORBREditForm() = default;

QWidget* TQORBREditForm::ClientArea() const
{
    return ui_->pnlClient;
}

bool TQORBREditForm::SuppressesExitCheck(QWidget* focusing)
{
    return focusing == ui_->CancelButton || TQorSecondaryForm::SuppressesExitCheck(focusing);
}

void TQORBREditForm::FormStartupActionExecute()
{
    QWidget* last = nullptr;
    // The focus chain is a ring, so the walk ends when it comes back to the dialog. Only
    // descendants that take the Tab key count, and the last one found is where the buttons are
    // hooked on.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) last = w;
    if (last && last != ui_->SaveButton && last != ui_->CancelButton) {
        // Qt leaves an order alone that is right once it wraps around; the
        // dialog taking the Tab for a moment marks where the chain starts.
        const Qt::FocusPolicy own = focusPolicy();
        setFocusPolicy(Qt::TabFocus);
        setTabOrder(last, ui_->SaveButton);
        setTabOrder(ui_->SaveButton, ui_->CancelButton);
        setFocusPolicy(own);
    }
    TQorSecondaryForm::FormStartupActionExecute();
}

void TQORBREditForm::EditRules(TQORCustomBindableBusinessRules* rules)
{
    TQORBindingManager& manager = FormBindingManager();
    // The frames are detached while the set of rules changes and attached again afterwards, so
    // that they bind against the new rules too.
    manager.DetachUI(this);
    if (!manager.AttachRules(rules)) throw qor::EAbort("Operation aborted");
    manager.AttachUI(this);
    if (FormCore().Started()) manager.RefreshUIs();
}

void TQORBREditForm::FormSaveActionExecute()
{
    // Leaving the edited control runs its exit check, which has to happen before the values are
    // pulled below.
    FocusOrLeave(ui_->SaveButton);
    // The control being left refused: it keeps the focus and nothing is saved.
    if (TQorFocusExit::RefocusPending()) return;
    TQORBindingManager& manager = FormBindingManager();
    manager.PullControlValues();
    // Validation comes before StartEditing, so invalid values end the save with no edit begun.
    if (!manager.ValidateAll(false)) return;
    StartEditing();
    manager.SaveAll();
    BeforeCommit();
    CommitChanges();
    // Reached only when every step above has returned; an exception from one of them leaves the
    // dialog open.
    done(mrOk);
}

void TQORBREditForm::FormCancelActionExecute()
{
    // The rules prepare while the changes still exist; DiscardChanges drops them afterwards.
    FormBindingManager().PrepareCancelAll();
    DiscardChanges();
    done(mrCancel);
}
