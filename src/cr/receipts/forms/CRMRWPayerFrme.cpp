#include "CRMRWPayerFrme.h"

#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "CRComboCustomer.h"
#include "CRComboCustomerAddr.h"
#include "CRCustomerBusinessRules.h"
#include "IncCombo.h"
#include "IncRowText.h"
#include "KYDao.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorText.h"
#include "QorZipCodeEdit.h"
#include "ui_CRMRWPayerFrme.h"

namespace {

// Payer names as typed on receipts: a new name is kept.
TCrComboConfigureCustomers& payerNamesConfigure()
{
    return CrCustomersConfigure(true, true);
}

}  // namespace

TCRMRWPayerFrame::TCRMRWPayerFrame(QWidget* parent) : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMRWPayerFrame>())
{
    ui_->setupUi(this);
    setObjectName("framePayer");
    connect(ui_->edtState, &QLineEdit::textEdited, ui_->edtState, [edit = ui_->edtState](const QString& text) {
        if (text != text.toUpper()) edit->setText(text.toUpper());
    });
    ui_->cbCustomerName->OnExit = [this](TIncCombo&) { cbCustomerNameExit(); };
    ui_->cbAddress1->OnEnter = [this](TIncCombo&) { qor::CallGuarded([this] { cbAddress1Enter(); }); };
    ui_->cbAddress1->OnCloseUp = [this](TIncCombo& combo) {
        // The row the clerk took in the list (a click, or moved to and
        // Return or Tab). Return on the list only opened, or on a text typed,
        // takes none.
        if (combo.CloseUpChoseRow() && combo.Engine().RowFromList() && combo.HasSelectedKey())
            pickedAddressKey_ = combo.SelectedKey();
    };
    ui_->cbAddress1->OnExit = [this](TIncCombo&) { cbAddress1Exit(); };
    if (KYDao::SuiteStorage().Active()) LoadCombos();
}

TCRMRWPayerFrame::~TCRMRWPayerFrame()
{
    if (listening_) {
        payerNamesConfigure().RemoveReloadListener(this);
        CrCustomerAddrsConfigure().RemoveReloadListener(this);
    }
}

void TCRMRWPayerFrame::LoadCombos()
{
    payerNamesConfigure().SetUpCombo(*ui_->cbCustomerName);
    setUpAddresses();
    if (listening_) return;
    listening_ = true;
    payerNamesConfigure().AddReloadListener(this);
}

void TCRMRWPayerFrame::ComboSourceChanged(const IQorTableObserver& observer)
{
    if (observer.EventName() != "cr_customers") return;
    payerNamesConfigure().SetUpCombo(*ui_->cbCustomerName);
    setUpAddresses();
}

void TCRMRWPayerFrame::RefreshControlMetadata(QObject* sender)
{
    TKYSUIFrame::RefreshControlMetadata(sender);
    if (KYDao::SuiteStorage().Active()) setUpAddresses();
}

void TCRMRWPayerFrame::SwitchEditMode(bool editing)
{
    editMode_.SwitchControls(this, editing);
}

void TCRMRWPayerFrame::setUpAddresses()
{
    // The list is rebuilt under the address shown, which keeps its payer.
    CrCustomerAddrsConfigure().SetUpCombo(*ui_->cbAddress1, ui_->cbCustomerName->Text());
}

void TCRMRWPayerFrame::cbCustomerNameExit()
{
    // A name passed through unchanged keeps the address shown: the one typed
    // on the receipt, or the payer picked among namesakes, perhaps one made
    // inactive since.
    if (ui_->cbCustomerName->Text() == ui_->cbCustomerName->Engine().EntryText()) return;
    CrCustomerAddrsConfigure().SetUpCombo(*ui_->cbAddress1, ui_->cbCustomerName->Text());
    if (ui_->cbAddress1->Keys().size() == 1) {
        // The key of the one listed address is that payer's: a second,
        // inactive payer of the same name never lends its address.
        const int32_t id = static_cast<int32_t>(std::stol(ui_->cbAddress1->Keys().front()));
        if (TCRCustomer::FindCustomer(id)) {
            ui_->cbAddress1->SelectItem(0);
            copyAddressOf(id);
            pushAddress();
            return;
        }
    }
    emptyAddress();
    pushAddress();
}

void TCRMRWPayerFrame::cbAddress1Enter()
{
    pickedAddressKey_.clear();
    ui_->cbAddress1->Engine().StartVisitOnRow(rowOfShownAddress());
}

int TCRMRWPayerFrame::rowOfShownAddress() const
{
    // Several payers of one name may share a street: the row is the payer
    // whose city, state and zip code the fields show as well.
    const TIncCombo& box = *ui_->cbAddress1;
    const std::string street = box.Text();
    if (qor::TrimmedView(street).empty()) return -1;
    const auto same = [](const std::string& stored, const QString& shown) {
        return qor::SameText1252(qor::TrimmedView(stored), qor::TrimmedView(qor::qStringToAnsi(shown)));
    };
    const int rows = std::min(box.Engine().Items().Count(), static_cast<int>(box.Engine().Keys().size()));
    for (int row = 0; row < rows; ++row) {
        if (!qor::SameText1252(qor::RowFirstCell(box.Engine().Items()[row]), street)) continue;
        const std::string& key = box.Engine().Keys()[static_cast<size_t>(row)];
        const TCRCustomer* payer = TCRCustomer::FindCustomer(static_cast<int32_t>(std::atol(key.c_str())));
        if (payer && same(payer->City(), ui_->edtCity->text()) && same(payer->State(), ui_->edtState->text()) &&
            TQorZipCodeEdit::ShownZipCode(qor::ansiToQString(payer->Zipcode())) ==
                TQorZipCodeEdit::ShownZipCode(ui_->edtZipCode->text()))
            return row;
    }
    return -1;
}

void TCRMRWPayerFrame::cbAddress1Exit()
{
    // The visit began on the receipt's own row (or none): a row the clerk
    // took in the list, or a text typed to a row, brings that payer's whole
    // address. A pass through the box, and a text typed back to what it
    // held, keep the fields as they are (the receipt's own, or the clerk's
    // corrections), whatever row the text names.
    TIncCombo& box = *ui_->cbAddress1;
    const std::string picked = std::exchange(pickedAddressKey_, std::string());
    if (!box.HasSelectedKey()) return;
    const std::string key = box.SelectedKey();
    if (key.empty() || key == "-1" || key == box.Engine().EntryKey()) return;
    if (key != picked && box.Text() == box.Engine().EntryText()) return;
    copyAddressOf(static_cast<int32_t>(std::stol(key)));
    pushAddress();
}

void TCRMRWPayerFrame::emptyAddress()
{
    ui_->cbAddress1->SelectItem(-1);
    ui_->cbAddress1->AssignText("");
    for (QLineEdit* edit :
         std::initializer_list<QLineEdit*>{ui_->edtAddress2, ui_->edtCity, ui_->edtState, ui_->edtZipCode})
        edit->clear();
}

void TCRMRWPayerFrame::copyAddressOf(int32_t customerId)
{
    const TCRCustomer* payer = TCRCustomer::FindCustomer(customerId);
    if (!payer) {
        emptyAddress();
        return;
    }
    ui_->edtAddress2->setText(qor::ansiToQString(payer->Address2()));
    ui_->edtCity->setText(qor::ansiToQString(payer->City()));
    ui_->edtState->setText(qor::ansiToQString(payer->State()));
    ui_->edtZipCode->setText(qor::ansiToQString(payer->Zipcode()));
}

void TCRMRWPayerFrame::pushAddress()
{
    // Inside the receipt editor the editor's binder holds these controls.
    TQORUIFrame* bound = nullptr;
    for (QWidget* w = this; w && !bound; w = w->parentWidget())
        if (auto* frame = qobject_cast<TQORUIFrame*>(w); frame && frame->BoundRules()) bound = frame;
    if (!bound) return;
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->cbAddress1, ui_->edtAddress2, ui_->edtCity,
                                                            ui_->edtState, ui_->edtZipCode})
        bound->BindPropAndValidate(control);
}

TIncCombo* TCRMRWPayerFrame::cbCustomerName() const
{
    return ui_->cbCustomerName;
}
TIncCombo* TCRMRWPayerFrame::cbAddress1() const
{
    return ui_->cbAddress1;
}
QLineEdit* TCRMRWPayerFrame::edtAddress2() const
{
    return ui_->edtAddress2;
}
QLineEdit* TCRMRWPayerFrame::edtCity() const
{
    return ui_->edtCity;
}
QLineEdit* TCRMRWPayerFrame::edtState() const
{
    return ui_->edtState;
}
QLineEdit* TCRMRWPayerFrame::edtZipCode() const
{
    return ui_->edtZipCode;
}
