/*
 * Implements three modal report filters that turn their controls into option structs for the
 * report runners. ReadInputOptions prepares a form from the caller's options, CloseQuery can
 * refuse OK, and WriteOutputOptions reads the controls into the result; the Run functions pass
 * both structs to CrRunFilterForm. The reason code and bank reconciliation filters also build a
 * where text, while the transmittal filter yields a deposit key. The bank reconciliation form
 * carries state besides its controls: its date list belongs to one account, remembered in
 * datesAccount_, and has to be read again when the account changes.
 */
#include "CRSmallFilterFrms.h"

#include <QEvent>

#include "BBComboBBBankAccounts.h"
#include "CRComboBankRecStatementDates.h"
#include "CRComboReasonCodes.h"
#include "CRComboTransmittals.h"
#include "CRFilterFormSupport.h"
#include "CRReportSearchCriteria.h"
#include "IncCombo.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "TestQorCheckBox.h"
#include "ui_CRBankRecReportFilterFrm.h"
#include "ui_CRReasonCodeFilterFrm.h"
#include "ui_CRTransmittalReportFilterFrm.h"

namespace {

// OK and Cancel close the form with their results.
template <typename Form, typename UiForm>
void smallFilterButtons(Form& form, UiForm& ui)
{
    // CloseQuery later receives these results and applies its input checks to mrOk alone.
    form.SetButtonModalResult(ui.OKButton, mrOk);
    form.SetButtonModalResult(ui.CancelButton, mrCancel);
    form.SetCancelButton(ui.CancelButton);
}

// Shown unchecked; hidden and unchecked when the caller does not allow it.
void smallFilterPrinterBox(QCheckBox& box, bool allowed)
{
    box.setChecked(false);
    box.setVisible(allowed);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reason codes

TCRReasonCodeFilterForm::TCRReasonCodeFilterForm(QWidget* parent)
    : TKysReportFilterForm(parent), ui_(std::make_unique<Ui::CRReasonCodeFilterForm>())
{
    ui_->setupUi(this);
    smallFilterButtons(*this, *ui_);
    CrReasonCodesNoAddConfigure().SetUpComboAllTypes(*ui_->cbBeginCode);
    CrReasonCodesNoAddConfigure().SetUpComboAllTypes(*ui_->cbEndCode);
    // Without this registration eventFilter would not see the end box gain focus.
    ui_->cbEndCode->installEventFilter(this);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it. The other two forms do the same.
TCRReasonCodeFilterForm::~TCRReasonCodeFilterForm() = default;

TIncCombo* TCRReasonCodeFilterForm::cbBeginCode() const
{
    return ui_->cbBeginCode;
}
TIncCombo* TCRReasonCodeFilterForm::cbEndCode() const
{
    return ui_->cbEndCode;
}
QCheckBox* TCRReasonCodeFilterForm::ckbToPrinter() const
{
    return ui_->ckbToPrinter;
}
QPushButton* TCRReasonCodeFilterForm::OKButton() const
{
    return ui_->OKButton;
}

// Qt calls this before the end box handles the event, so CrCopyBlankEnd works on both boxes before
// the user can type there. The event still goes on to the base class, so the focus change itself
// is not swallowed.
bool TCRReasonCodeFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->cbEndCode && event->type() == QEvent::FocusIn)
        CrCopyBlankEnd(*ui_->cbBeginCode, *ui_->cbEndCode);
    return TKysReportFilterForm::eventFilter(watched, event);
}

void TCRReasonCodeFilterForm::ReadInputOptions(const TCRReasonCodeInputOptions& input)
{
    smallFilterPrinterBox(*ui_->ckbToPrinter, input.AllowToPrinter);
}

void TCRReasonCodeFilterForm::WriteOutputOptions(TCRReasonCodeOutputOptions& output) const
{
    // isHidden tells whether the box itself was hidden by smallFilterPrinterBox. isVisible would
    // not do, as it is also false once the surrounding form has closed.
    output.ToPrinter =
        !ui_->ckbToPrinter->isHidden() && !ui_->ckbToPrinter->ReadOnly() && ui_->ckbToPrinter->isChecked();
    output.BeginCode = ui_->cbBeginCode->Text();
    output.EndCode = ui_->cbEndCode->Text();
    // With neither button checked the text is empty, which stands for all codes.
    output.ActiveText = ui_->rbActive->isChecked() ? "Active" : ui_->rbInactive->isChecked() ? "Inactive" : "";
    // Built from the three fields just written, so it has to come after them.
    output.WhereText = CrReasonCodeWhereText(output.BeginCode, output.EndCode, output.ActiveText);
}

bool RunReasonCodeFilterDialog(const TCRReasonCodeInputOptions& input, TCRReasonCodeOutputOptions& output)
{
    return CrRunFilterForm<TCRReasonCodeFilterForm>(input, output);
}

// ---------------------------------------------------------------------------
// Transmittals

TCRTransmittalReportFilterForm::TCRTransmittalReportFilterForm(QWidget* parent)
    : TKysReportFilterForm(parent), ui_(std::make_unique<Ui::CRTransmittalReportFilterForm>())
{
    ui_->setupUi(this);
    smallFilterButtons(*this, *ui_);
    CrTransmittalsConfigure().SetUpCombo(*ui_->cbTransmittal);
}

TCRTransmittalReportFilterForm::~TCRTransmittalReportFilterForm() = default;

TIncCombo* TCRTransmittalReportFilterForm::cbTransmittal() const
{
    return ui_->cbTransmittal;
}
QCheckBox* TCRTransmittalReportFilterForm::ckbToPrinter() const
{
    return ui_->ckbToPrinter;
}
QPushButton* TCRTransmittalReportFilterForm::OKButton() const
{
    return ui_->OKButton;
}

void TCRTransmittalReportFilterForm::ReadInputOptions(const TCRTransmittalInputOptions& input)
{
    smallFilterPrinterBox(*ui_->ckbToPrinter, input.AllowToPrinter);
}

// The base class may refuse first. Cancel then passes unchecked, while OK needs a transmittal: an
// empty box or one holding just spaces brings up the message and keeps the form open.
bool TCRTransmittalReportFilterForm::CloseQuery(int modalResult)
{
    if (!TKysReportFilterForm::CloseQuery(modalResult)) return false;
    if (modalResult != mrOk || !qor::TrimmedView(ui_->cbTransmittal->Text()).empty()) return true;
    ShowMsgDialog(kCrNeedTransmittal, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

void TCRTransmittalReportFilterForm::WriteOutputOptions(TCRTransmittalOutputOptions& output) const
{
    // The key comes from the chosen list entry, not from the text shown; the transmittal runner
    // binds it as cr_deposit_id.
    output.DepositKey = CrFilterKey(ui_->cbTransmittal->ChosenKey());
    output.ToPrinter = !ui_->ckbToPrinter->isHidden() && ui_->ckbToPrinter->isChecked();
}

bool RunTransmittalFilterDialog(const TCRTransmittalInputOptions& input, TCRTransmittalOutputOptions& output)
{
    return CrRunFilterForm<TCRTransmittalReportFilterForm>(input, output);
}

// ---------------------------------------------------------------------------
// Bank reconciliation

TCRBankRecReportFilterForm::TCRBankRecReportFilterForm(QWidget* parent)
    : TKysReportFilterForm(parent), ui_(std::make_unique<Ui::CRBankRecReportFilterForm>())
{
    ui_->setupUi(this);
    smallFilterButtons(*this, *ui_);
    // Nothing is chosen yet; FormUpdateUIActionExecute enables the button once both boxes have
    // text.
    ui_->OKButton->setEnabled(false);
    ui_->cbBankAcntToReconcile->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { BankAccountCloseUp(); }); };
    ui_->cbBankAcntToReconcile->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { BankAccountChange(); }); };
    // textChanged also fires when code sets the text, as ReadStatementDates does when it empties
    // the date, so the OK button does not depend on typing alone.
    for (TIncCombo* combo : {ui_->cbBankAcntToReconcile, ui_->cbStatementDate})
        connect(combo, &QLineEdit::textChanged, this, [this] { UpdateUI(); });
}

TCRBankRecReportFilterForm::~TCRBankRecReportFilterForm() = default;

TIncCombo* TCRBankRecReportFilterForm::cbBankAcntToReconcile() const
{
    return ui_->cbBankAcntToReconcile;
}
TIncCombo* TCRBankRecReportFilterForm::cbStatementDate() const
{
    return ui_->cbStatementDate;
}
QCheckBox* TCRBankRecReportFilterForm::ckbToPrinter() const
{
    return ui_->ckbToPrinter;
}
QPushButton* TCRBankRecReportFilterForm::OKButton() const
{
    return ui_->OKButton;
}

void TCRBankRecReportFilterForm::ReadInputOptions(const TCRBankRecInputOptions& input)
{
    smallFilterPrinterBox(*ui_->ckbToPrinter, input.AllowToPrinter);
    // The date box gets no list here, since its dates depend on an account.
    BBBankAccountsConfigure().SetUpCombo(*ui_->cbBankAcntToReconcile, false);
}

// Reads the dates even if the account is the same as before, unlike BankAccountChange, which skips
// an unchanged one.
void TCRBankRecReportFilterForm::BankAccountCloseUp()
{
    ReadStatementDates();
    UpdateUI();
}

// Moving past three accounts in the open list reads no dates; closing the list reads them once,
// for the account it ends on.
void TCRBankRecReportFilterForm::BankAccountChange()
{
    // Rows only moved to in the open list are settled when it closes up.
    if (ui_->cbBankAcntToReconcile->ListVisible()) return;
    FollowBankAccount();
}

// Both sides are trimmed, so an added space at either end does not cause another read.
void TCRBankRecReportFilterForm::FollowBankAccount()
{
    if (qor::Trimmed(ui_->cbBankAcntToReconcile->Text()) != datesAccount_) ReadStatementDates();
}

// Records the account and fills the date list from that same trimmed text, which keeps
// datesAccount_ and the list in step. FollowBankAccount relies on this to decide whether the list
// is still current.
void TCRBankRecReportFilterForm::ReadStatementDates()
{
    datesAccount_ = qor::Trimmed(ui_->cbBankAcntToReconcile->Text());
    CrBankRecStatementDatesConfigure().SetUpCombo(datesAccount_, ui_->cbStatementDate);
    // The box keeps a date this account's list holds; a date of another
    // account is no statement of this one.
    if (!ui_->cbStatementDate->HasSelectedKey()) ui_->cbStatementDate->AssignText("");
}

// Checks just that both boxes hold something, as it runs while the user types. Whether the date is
// really in the list is left to CloseQuery.
void TCRBankRecReportFilterForm::FormUpdateUIActionExecute()
{
    ui_->OKButton->setEnabled(!qor::TrimmedView(ui_->cbBankAcntToReconcile->Text()).empty() &&
                              !qor::TrimmedView(ui_->cbStatementDate->Text()).empty());
}

bool TCRBankRecReportFilterForm::CloseQuery(int modalResult)
{
    if (!TKysReportFilterForm::CloseQuery(modalResult)) return false;
    if (modalResult != mrOk) return true;
    // The date must be a statement of the account shown, whatever road
    // brought that account back.
    FollowBankAccount();
    // Return reaches OK without leaving the box: the typed date is taken
    // here as it is on leaving.
    TIncCombo& box = *ui_->cbStatementDate;
    const int row = TCrComboConfigureBankRecStatementDates::RowOfDate(box.Engine(), box.Text());
    if (row >= 0) {
        // Selecting the row gives the box a chosen key, which WriteOutputOptions reads instead of
        // the typed text.
        box.SelectItem(row);
        return true;
    }
    // A negative row means the date is not in the list; the form stays open with the focus back on
    // the date.
    ShowMsgDialog(kCrNoSuchStatementDate, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    box.setFocus();
    return false;
}

// Relies on CloseQuery having selected a statement row, since the date is converted from the
// chosen key. The where text uses the trimmed account, while BankAccountText keeps the text as
// shown.
void TCRBankRecReportFilterForm::WriteOutputOptions(TCRBankRecOutputOptions& output) const
{
    const qor::DateTime date = TextToDate(ui_->cbStatementDate->ChosenKey());
    const std::string account = qor::Trimmed(ui_->cbBankAcntToReconcile->Text());
    output.ToPrinter = !ui_->ckbToPrinter->isHidden() && ui_->ckbToPrinter->isChecked();
    output.BankAccountText = ui_->cbBankAcntToReconcile->Text();
    output.StatementDate = date;
    output.WhereText = CrBankRecWhereText(account, date);
}

bool RunBankRecFilterDialog(const TCRBankRecInputOptions& input, TCRBankRecOutputOptions& output)
{
    return CrRunFilterForm<TCRBankRecReportFilterForm>(input, output);
}
