/*
 * Sets up the payer's input fields and turns a double-click on the e-mail field into a new
 * message. The constructor applies the phone masks, the upper-casing of the state and the category
 * list; afterwards the accessors hand the controls to the owning window, and the event filter
 * watches the e-mail field.
 */
#include "CRMCWDetailFrme.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

#include "CRComboCustomerCategory.h"
#include "IncCombo.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorInternetSites.h"
#include "ui_CRMCWDetailFrme.h"

TCRMCWDetailFrame::TCRMCWDetailFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMCWDetailFrame>())
{
    ui_->setupUi(this);
    for (QLineEdit* phone : {ui_->edtPhone, ui_->edtFax, ui_->edtMobilePhone}) phone->setInputMask(kCrPhoneMask);
    // textEdited is emitted for typing but not for setText, so the correction does not call itself
    // again, and a state filled in by code is left as it is. Typing "tx" ends as "TX".
    connect(ui_->edtState, &QLineEdit::textEdited, ui_->edtState, [edit = ui_->edtState](const QString& text) {
        if (text != text.toUpper()) edit->setText(text.toUpper());
    });
    ui_->edtEmail->setCursor(Qt::PointingHandCursor);
    ui_->edtEmail->installEventFilter(this);
    CrCustomerCategoriesConfigure().SetUpCombo(*ui_->cbCrCustomerCategoryID);
}

TCRMCWDetailFrame::~TCRMCWDetailFrame() = default;

QLineEdit* TCRMCWDetailFrame::edtCustomerName() const
{
    return ui_->edtCustomerName;
}
QLineEdit* TCRMCWDetailFrame::edtState() const
{
    return ui_->edtState;
}
QLineEdit* TCRMCWDetailFrame::edtZipcode() const
{
    return ui_->edtZipcode;
}
QLineEdit* TCRMCWDetailFrame::edtPhone() const
{
    return ui_->edtPhone;
}
QLineEdit* TCRMCWDetailFrame::edtEmail() const
{
    return ui_->edtEmail;
}
TIncCombo* TCRMCWDetailFrame::cbCrCustomerCategoryID() const
{
    return ui_->cbCrCustomerCategoryID;
}
QCheckBox* TCRMCWDetailFrame::ckbActiveYnBool() const
{
    return ui_->ckbActiveYnBool;
}

void TCRMCWDetailFrame::edtEmailDblClick()
{
    THourglassScope hourglass;
    MailViaBrowser(qor::qStringToAnsi(ui_->edtEmail->text()), "", "", "", "");
}

bool TCRMCWDetailFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double-click, so the edit does not select the word under the
    // mouse. Qt does not support exceptions leaving an event handler, hence the guarded call.
    if (watched == ui_->edtEmail && event->type() == QEvent::MouseButtonDblClick) {
        qor::CallGuarded([this] { edtEmailDblClick(); });
        return true;
    }
    return TKYSUIFrame::eventFilter(watched, event);
}
