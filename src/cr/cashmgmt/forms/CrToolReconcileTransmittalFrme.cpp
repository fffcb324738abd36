/*
 * Hosts the generated layout of the received-transmittal fields and hands its controls to other
 * code. The pointers it returns belong to the frame and are valid only as long as it lives. Both
 * refresh overrides let the base class do its work first and then tell the owner through
 * OnRefreshed.
 */
#include "CrToolReconcileTransmittalFrme.h"

#include <QLabel>
#include <QLineEdit>

#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "ui_CrToolReconcileTransmittalFrme.h"

TCrToolReconcileTransmittalFrame::TCrToolReconcileTransmittalFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrToolReconcileTransmittalFrame>())
{
    ui_->setupUi(this);
    // Set after setupUi, so this name stands whatever the generated code chose.
    setObjectName("frameReconcileTransmittal");
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TCrToolReconcileTransmittalFrame::~TCrToolReconcileTransmittalFrame() = default;

TQORCalendarEdit* TCrToolReconcileTransmittalFrame::edtReceivedDate() const
{
    return ui_->edtReceivedDate;
}
TQORCurrencyEdit* TCrToolReconcileTransmittalFrame::edtTotalCash() const
{
    return ui_->edtTotalCash;
}
QLineEdit* TCrToolReconcileTransmittalFrame::edtCheckNumbers() const
{
    return ui_->edtCheckNumbers;
}
TQORCurrencyEdit* TCrToolReconcileTransmittalFrame::edtTotalChecks() const
{
    return ui_->edtTotalChecks;
}
TQORCurrencyEdit* TCrToolReconcileTransmittalFrame::edtTotalCreditCard() const
{
    return ui_->edtTotalCreditCard;
}
QLineEdit* TCrToolReconcileTransmittalFrame::edtReceivedBy() const
{
    return ui_->edtReceivedBy;
}
QLabel* TCrToolReconcileTransmittalFrame::lblTransmittalAmt() const
{
    return ui_->lblTransmittalAmt;
}
QLabel* TCrToolReconcileTransmittalFrame::lblCashAndChecks() const
{
    return ui_->lblCashAndChecks;
}
QLabel* TCrToolReconcileTransmittalFrame::lblBalance() const
{
    return ui_->lblBalance;
}

// The hook comes last, so its owner acts on refreshed controls. It is tested first because calling
// an empty std::function throws.
void TCrToolReconcileTransmittalFrame::RefreshControls(QObject* sender, const qor::StringList* names)
{
    TKYSUIFrame::RefreshControls(sender, names);
    if (OnRefreshed) OnRefreshed();
}

// Calls the same hook, so the owner can set again what it controls itself, such as the colour of
// lblBalance.
void TCrToolReconcileTransmittalFrame::RefreshControlMetadata(QObject* sender)
{
    TKYSUIFrame::RefreshControlMetadata(sender);
    if (OnRefreshed) OnRefreshed();
}
