/*
 * Shows the question and gives each of the three buttons its own modal result, so the caller
 * learns the answer from the way the dialog closed and reads the chosen age from ClearChecksIndex.
 */
#include "CRClearChecksPromptFrm.h"

#include <QStyle>

#include "QorDialogs.h"
#include "ui_CRClearChecksPromptFrm.h"

TCRClearChecksPromptForm::TCRClearChecksPromptForm(QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::CRClearChecksPromptForm>())
{
    ui_->setupUi(this);
    ui_->imgWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    SetButtonModalResult(ui_->btnYes, mrYes);
    SetButtonModalResult(ui_->btnNo, mrNo);
    // mrIgnore keeps this third answer apart from both yes and no.
    SetButtonModalResult(ui_->Button1, mrIgnore);
}

TCRClearChecksPromptForm::~TCRClearChecksPromptForm() = default;

QLabel* TCRClearChecksPromptForm::lblWarning() const
{
    return ui_->lblWarning;
}

QPushButton* TCRClearChecksPromptForm::btnYes() const
{
    return ui_->btnYes;
}

QPushButton* TCRClearChecksPromptForm::btnNo() const
{
    return ui_->btnNo;
}

QPushButton* TCRClearChecksPromptForm::Button1() const
{
    return ui_->Button1;
}

QGroupBox* TCRClearChecksPromptForm::rgClearChecks() const
{
    return ui_->rgClearChecks;
}

QRadioButton* TCRClearChecksPromptForm::rb60Days() const
{
    return ui_->rb60Days;
}

QRadioButton* TCRClearChecksPromptForm::rb90Days() const
{
    return ui_->rb90Days;
}

int TCRClearChecksPromptForm::ClearChecksIndex() const
{
    // Only rb90Days is asked, so the index is 0 whenever it is not checked, even if neither radio
    // is.
    return ui_->rb90Days->isChecked() ? 1 : 0;
}
