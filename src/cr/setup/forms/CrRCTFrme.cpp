/*
 * Holds the reason-code detail controls and hands them out through accessors, so that the tool
 * window and the New Reason Code dialog can share them. Building the frame sets the captions but
 * does not fill the combos; each user calls LoadCombos before a code is shown.
 */
#include "CrRCTFrme.h"

#include "IncCombo.h"
#include "KYSAccountLabels.h"
#include "KysComboAccounts.h"
#include "QorAnsi.h"
#include "ui_CrRCTFrme.h"

TCrRCTFrame::TCrRCTFrame(QWidget* parent) : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrRCTFrame>())
{
    ui_->setupUi(this);
    LoadAccountLabels();
}

TCrRCTFrame::~TCrRCTFrame() = default;

// Replaces a label only when its caption is set; with no label object, or an empty caption, the
// present text stays. It can be called again, which the dialog does after setting its own
// fallback.
void TCrRCTFrame::LoadAccountLabels()
{
    const TKYSAccountLabels* labels = KYSAccountLabels();
    if (!labels) return;
    if (!labels->LongDepartmentCaptionWithColon.empty())
        ui_->lblActivityCode->setText(qor::ansiToQString(labels->LongDepartmentCaptionWithColon));
    if (!labels->LongAccountCaption.empty())
        ui_->lblAccountCode->setText(qor::ansiToQString(labels->LongAccountCaption + ":"));
    if (!labels->LongSubAccountCaptionWithColon.empty())
        ui_->lblASubaccountCode->setText(qor::ansiToQString(labels->LongSubAccountCaptionWithColon));
}

void TCrRCTFrame::LoadCombos()
{
    KysActivityCodeConfigure().SetUpCombo(*ui_->cbActivityCode, false);
    // Accounts of every type are offered, not just those of one kind.
    KysAccountCodeConfigure().SetUpCombo(*ui_->cbAccountCode, TKysAccountTypes::All(), false);
}

QLineEdit* TCrRCTFrame::cbReasonCodeName() const
{
    return ui_->cbReasonCodeName;
}
QRadioButton* TCrRCTFrame::ckbReasonCodeTypeBankCreditBool() const
{
    return ui_->ckbReasonCodeTypeBankCreditBool;
}
QRadioButton* TCrRCTFrame::ckbReasonCodeTypeBankDebitBool() const
{
    return ui_->ckbReasonCodeTypeBankDebitBool;
}
QCheckBox* TCrRCTFrame::ckbActiveYnBool() const
{
    return ui_->ckbActiveYnBool;
}
QCheckBox* TCrRCTFrame::ckbUseGLynBool() const
{
    return ui_->ckbUseGLynBool;
}
TIncCombo* TCrRCTFrame::cbActivityCode() const
{
    return ui_->cbActivityCode;
}
TIncCombo* TCrRCTFrame::cbAccountCode() const
{
    return ui_->cbAccountCode;
}
QLineEdit* TCrRCTFrame::edtSubAccountStrBlank() const
{
    return ui_->edtSubAccountStrBlank;
}
QLabel* TCrRCTFrame::lblActivityCode() const
{
    return ui_->lblActivityCode;
}
QLabel* TCrRCTFrame::lblAccountCode() const
{
    return ui_->lblAccountCode;
}
QLabel* TCrRCTFrame::lblASubaccountCode() const
{
    return ui_->lblASubaccountCode;
}
QLabel* TCrRCTFrame::lblInfo() const
{
    return ui_->lblInfo;
}
