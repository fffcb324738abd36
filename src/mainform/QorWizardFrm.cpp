/*
 * Steps through the pages of a tab widget whose tabs are hidden, with Back and Next as actions
 * that the buttons follow. Both handlers move by at most one page and then ask for a UI update.
 * FormUpdateUIActionExecute derives the button states, the caption and the list of steps from the
 * current page, so no separate step counter has to be kept in line.
 */
#include "QorWizardFrm.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorWizardPages.h"
#include "ui_QorWizardFrm.h"

TQorWizardForm::TQorWizardForm(QWidget* parent) : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorWizardForm>())
{
    ui_->setupUi(this);
    BackAction = NewNamedAction(this, "BackAction", QStringLiteral("<&Back"));
    NextAction = NewNamedAction(this, "NextAction", QStringLiteral("&Next >"));
    connect(BackAction, &QAction::triggered, this, &TQorWizardForm::BackActionExecute);
    connect(NextAction, &QAction::triggered, this, &TQorWizardForm::NextActionExecute);
    // The actions must exist by now, because linking copies their enabled state to the buttons at
    // once.
    LinkButtonToAction(ui_->BackButton, BackAction);
    LinkButtonToAction(ui_->NextButton, NextAction);
    SetButtonModalResult(ui_->FinishButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
    HideWizardTabs(ui_->PageControl);
    // ShowWizardSteps writes HTML into this label, so the format is fixed instead of being
    // detected from the text.
    ui_->WizardImage->setTextFormat(Qt::RichText);
    ui_->WizardImage->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    ui_->WizardImage->setWordWrap(true);
    ui_->WizardImage->setMargin(10);
    UpdateUI();
}

TQorWizardForm::~TQorWizardForm() = default;

QTabWidget* TQorWizardForm::Pages() const
{
    return ui_->PageControl;
}

QWidget* TQorWizardForm::AddPage(const QString& objectName, const QString& caption)
{
    // Adding a page does not refresh the buttons or the steps; they take it in at the next
    // FormUpdateUIActionExecute.
    return AddWizardPage(ui_->PageControl, objectName, caption);
}

void TQorWizardForm::FormUpdateUIActionExecute()
{
    SetWizardButtonStates(ui_->PageControl, BackAction, NextAction, ui_->NextButton, ui_->FinishButton);
    // Mode 1 uses the page caption alone, so the empty wizard caption never shows.
    setWindowTitle(WizardCaptionFor(1, QString(), ui_->PageControl));
    ShowWizardSteps();
}

QLabel* TQorWizardForm::WizardImage() const
{
    return ui_->WizardImage;
}

void TQorWizardForm::ShowWizardSteps()
{
    // The picture beside the pages: the program, and the wizard's steps with
    // the current one marked, so that the user sees where he is.
    QString html = QStringLiteral("<p style=\"color:#1f3a5f; font-size:large\"><b>%1</b></p>")
                       .arg(qor::ansiToQString(VersionInfoValue(ProgramFileName(), "ProductName")).toHtmlEscaped());
    const QTabWidget* pages = ui_->PageControl;
    for (int i = 0; i < pages->count(); ++i) {
        // The caption is escaped because it becomes part of the HTML, and it goes in last so that
        // a percent sign with a digit in it is not taken for a placeholder. The second page,
        // captioned Files, gives "2. Files".
        const QString step = QStringLiteral("%1. %2").arg(i + 1).arg(pages->tabText(i).toHtmlEscaped());
        html += i == pages->currentIndex()
                    ? QStringLiteral("<p style=\"color:#1f3a5f\"><b>&#9656; %1</b></p>").arg(step)
                    : QStringLiteral("<p style=\"color:#5a6b80\">&nbsp;&nbsp;&nbsp;%1</p>").arg(step);
    }
    ui_->WizardImage->setText(html);
}

void TQorWizardForm::NextActionExecute()
{
    const int index = ui_->PageControl->currentIndex();
    // On the last of 3 pages the index is 2, which is not below 2, so the page stays.
    if (index < ui_->PageControl->count() - 1) ui_->PageControl->setCurrentIndex(index + 1);
    UpdateUI();
}

void TQorWizardForm::BackActionExecute()
{
    const int index = ui_->PageControl->currentIndex();
    if (index > 0) ui_->PageControl->setCurrentIndex(index - 1);
    UpdateUI();
}
