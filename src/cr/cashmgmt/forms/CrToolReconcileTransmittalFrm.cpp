/*
 * Runs the dialog that confirms one received transmittal. TakeTransmittal makes a new row and
 * binds it to the dialog; from then on a refresh of the frame comes back through OnRefreshed and
 * decides the colour of the difference and whether Save is on. The saved_ flag settles how the row
 * ends: CommitChanges sets it, and DiscardChanges and the destructor delete the row only while it
 * is false.
 */
#include "CrToolReconcileTransmittalFrm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include "CRDepositBusinessRules.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrToolReconcileTransmittalFrme.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBindingManager.h"
#include "QorDebug.h"
#include "QorFormRegistry.h"

// The style constant already opens html and body, so only the closing tags are added. The text
// goes in unescaped: markup in it takes effect.
std::string CrHelpHtml(const std::string& text)
{
    return std::string(kCrHelpStyle) + text + "</body></html>";
}

TCrToolReconcileTransmittalForm::TCrToolReconcileTransmittalForm(QWidget* parent)
    : TQORBREditForm(parent),
      frame_(new TCrToolReconcileTransmittalFrame(ClientArea())),
      help_(new QTextBrowser(ClientArea()))
{
    setObjectName("CrToolReconcileTransmittalForm");
    setWindowTitle("Transmittal Reconciliation");
    help_->setObjectName("wbHelp");
    help_->setHtml(qor::ansiToQString(CrHelpHtml(kCrReconcileTransmittalHelp)));
    help_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    help_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    help_->setFrameShape(QFrame::NoFrame);
    help_->setStyleSheet("QTextBrowser { background-color: #FAF8CC; }");
    help_->setFixedHeight(40);
    ClientArea()->layout()->addWidget(help_);
    ClientArea()->layout()->addWidget(frame_);
    // A refresh can come before TakeTransmittal has made the rules; UpdateBalanceDisplay returns
    // early then.
    frame_->OnRefreshed = [this] { UpdateBalanceDisplay(); };
    resize(420, 380);
}

TCrToolReconcileTransmittalForm::~TCrToolReconcileTransmittalForm()
{
    // Null when no transmittal was taken or DiscardChanges has already dropped the row.
    if (!rules_) return;
    // The screens let go of the rules before they go.
    FormBindingManager().DetachRules(rules_.get());
    // Closed without a save: the new row goes.
    if (!saved_) qor::CallGuarded([this] { rules_->DeleteData(); });
}

// Searched by object name on each call, so the result is null while no such button exists.
QWidget* TCrToolReconcileTransmittalForm::SaveButton() const
{
    return findChild<QPushButton*>("SaveButton");
}

QWidget* TCrToolReconcileTransmittalForm::CancelButton() const
{
    return findChild<QPushButton*>("CancelButton");
}

// The row gets its transmittal before EditRules binds it, and the balance is shown last because it
// reads that row. A null deposit leaves the id at 0.
void TCrToolReconcileTransmittalForm::TakeTransmittal(TCRDeposit* deposit)
{
    rules_ = TCrDepositRecTransmittalBusinessRules::CreateWithNewRow();
    rules_->SetTransmittal(deposit);
    transmittalId_ = deposit ? deposit->CrDepositId() : 0;
    EditRules(rules_.get());
    UpdateBalanceDisplay();
}

// Only an exact zero counts as balanced: a difference of 10.00 and one of -10.00 both turn the
// label red and Save off.
void TCrToolReconcileTransmittalForm::UpdateBalanceDisplay()
{
    if (!rules_ || !rules_->Row()) return;
    const bool balanced = rules_->Row()->BalanceAmt().isZero();
    frame_->lblBalance()->setStyleSheet(balanced ? "color: green;" : "color: red;");
    FormSaveAction->setEnabled(balanced);
    if (QWidget* save = SaveButton()) save->setEnabled(balanced);
}

// Runs after the base class, so the balance has the last word on Save when the dialog appears.
void TCrToolReconcileTransmittalForm::showEvent(QShowEvent* event)
{
    TQORBREditForm::showEvent(event);
    UpdateBalanceDisplay();
}

void TCrToolReconcileTransmittalForm::CommitChanges()
{
    // Set before the receipt is shown, so the row is kept even if the preview throws.
    saved_ = true;
    if (auto show = FindEntryPoint<void(int)>("ShowTransmittalReceipt"))
        show(transmittalId_);
    else
        ShowNotAvailable("Transmittal Receipt");
}

// The controls are detached before the row is deleted. Resetting rules_ makes the destructor
// return early, so the row is not deleted twice.
void TCrToolReconcileTransmittalForm::DiscardChanges()
{
    if (!rules_) return;
    FormBindingManager().DetachRules(rules_.get());
    if (!saved_) rules_->DeleteData();
    rules_.reset();
}
