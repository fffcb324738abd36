#include "QORBREditFrm.h"

#include <QAction>
#include <QPushButton>

#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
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

void TQORBREditForm::FormSaveActionExecute()
{
    FocusOrLeave(ui_->SaveButton);
    // The control being left refused: it keeps the focus and nothing is saved.
    if (TQorFocusExit::RefocusPending()) return;
    StartEditing();
    BeforeCommit();
    CommitChanges();
    done(mrOk);
}

void TQORBREditForm::FormCancelActionExecute()
{
    DiscardChanges();
    done(mrCancel);
}
