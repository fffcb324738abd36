#include "QorWizardFrm.h"

#include <QAction>

#include "QorDialogs.h"
#include "QorWizardPages.h"
#include "ui_QorWizardFrm.h"

TQorWizardForm::TQorWizardForm(QWidget* parent) : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorWizardForm>())
{
    ui_->setupUi(this);
    BackAction = NewNamedAction(this, "BackAction", QStringLiteral("<&Back"));
    NextAction = NewNamedAction(this, "NextAction", QStringLiteral("&Next >"));
    connect(BackAction, &QAction::triggered, this, &TQorWizardForm::BackActionExecute);
    connect(NextAction, &QAction::triggered, this, &TQorWizardForm::NextActionExecute);
    LinkButtonToAction(ui_->BackButton, BackAction);
    LinkButtonToAction(ui_->NextButton, NextAction);
    SetButtonModalResult(ui_->FinishButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
    HideWizardTabs(ui_->PageControl);
    UpdateUI();
}

TQorWizardForm::~TQorWizardForm() = default;

QTabWidget* TQorWizardForm::Pages() const
{
    return ui_->PageControl;
}

QWidget* TQorWizardForm::AddPage(const QString& objectName, const QString& caption)
{
    return AddWizardPage(ui_->PageControl, objectName, caption);
}

void TQorWizardForm::FormUpdateUIActionExecute()
{
    SetWizardButtonStates(ui_->PageControl, BackAction, NextAction, ui_->NextButton, ui_->FinishButton);
    setWindowTitle(WizardCaptionFor(1, QString(), ui_->PageControl));
}

void TQorWizardForm::NextActionExecute()
{
    const int index = ui_->PageControl->currentIndex();
    if (index < ui_->PageControl->count() - 1) ui_->PageControl->setCurrentIndex(index + 1);
    UpdateUI();
}

void TQorWizardForm::BackActionExecute()
{
    const int index = ui_->PageControl->currentIndex();
    if (index > 0) ui_->PageControl->setCurrentIndex(index - 1);
    UpdateUI();
}
