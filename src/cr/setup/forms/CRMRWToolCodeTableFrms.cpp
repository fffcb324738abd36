/*
 * Builds two maintenance windows, departments and payment methods, each a list above a detail
 * frame, and registers them and their list forms by class. Both constructors follow one sequence:
 * place the frame, set the search, build the view service and the list service on that search,
 * connect questions and rules, and last name the list form to use. FillListItem then turns the
 * view service's current row into list texts. The departments window also questions the user on
 * closing when the transmittal roles are incomplete.
 */
#include "CRMRWToolCodeTableFrms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "CRAuthenticationDefs.h"
#include "CRComboCodeTables.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRToolWindowSupport.h"
#include "IncCombo.h"
#include "QorBusinessRules.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "ui_CRMRWToolDepartmentFrme.h"
#include "ui_CRMRWToolPaymentTypesFrme.h"

namespace {

// These names must match the class names of the list forms, since the windows ask for their lists
// by them and the unregistration below uses them too.
constexpr const char* kCrDepartmentListForm = "TCRMRWToolDepartmentListViewForm";
constexpr const char* kCrPaymentTypesListForm = "TCRMRWToolPaymentTypesListViewForm";

}  // namespace

// --- Departments --------------------------------------------------------------------

TCRMRWToolDepartmentListViewForm::TCRMRWToolDepartmentListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRMRWToolDepartmentListViewForm");
    SetColumns({{"Department Name", 180}, {"Receipt Prefix", 100}, {"Status", 55}});
}

TCRMRWToolDepartmentFrame::TCRMRWToolDepartmentFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMRWToolDepartmentFrame>())
{
    ui_->setupUi(this);
    // The prefix is one character, entered in upper case.
    connect(ui_->edtDeptprefix, &QLineEdit::textEdited, ui_->edtDeptprefix,
            [edit = ui_->edtDeptprefix](const QString& text) {
                // A typed "a" becomes "A". textEdited does not fire for changes made by setText,
                // so this handler does not call itself again; the comparison avoids a needless
                // setText, which would move the cursor to the end.
                if (text != text.toUpper()) edit->setText(text.toUpper());
            });
    // Accepts zero to twelve digits, so the field may be left empty, while a sign, a space or a
    // thirteenth digit cannot be typed.
    ui_->edtNextrcptnum->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,12}"), ui_->edtNextrcptnum));
    CrDepartmentTransmittalTypesConfigure().SetUpCombo(*ui_->cbCrTransmittalTypeId);
}

// Defined here because unique_ptr needs the complete generated Ui class to delete it, and the
// header only forward-declares that class.
TCRMRWToolDepartmentFrame::~TCRMRWToolDepartmentFrame() = default;

QLineEdit* TCRMRWToolDepartmentFrame::edtDeptname() const
{
    return ui_->edtDeptname;
}
QLineEdit* TCRMRWToolDepartmentFrame::edtDeptprefix() const
{
    return ui_->edtDeptprefix;
}
QLineEdit* TCRMRWToolDepartmentFrame::edtNextrcptnum() const
{
    return ui_->edtNextrcptnum;
}
QLineEdit* TCRMRWToolDepartmentFrame::edtReceiptcaption() const
{
    return ui_->edtReceiptcaption;
}
QCheckBox* TCRMRWToolDepartmentFrame::ckbActiveYnBool() const
{
    return ui_->ckbActiveYnBool;
}
QCheckBox* TCRMRWToolDepartmentFrame::ckbConsjrnlenriesynBool() const
{
    return ui_->ckbConsjrnlenriesynBool;
}
TIncCombo* TCRMRWToolDepartmentFrame::cbCrTransmittalTypeId() const
{
    return ui_->cbCrTransmittalTypeId;
}

TCRMRWToolDepartmentForm::TCRMRWToolDepartmentForm(QWidget* parent) : TKysViewPopupToolWindowWithNavForm(parent)
{
    setObjectName("CRMRWToolDepartmentForm");
    setWindowTitle("Departments");
    ListHeight = 330;
    ListCaption = "Departments &List (Double-Click the department you wish to view/edit)";
    OrderBy = "DEP_NAME_UPPER";
    frame_ = CrPlaceToolFrame<TCRMRWToolDepartmentFrame>(DetailArea(), "frameDepartments");
    // Both services below are built from Search(), so the search has to be handed over first.
    SetSearch(std::make_unique<TCRListDepartmentSearch>());
    SetViewService(std::make_unique<TCRListDepartmentViewService>(Search()));
    listService_ = std::make_unique<TCRListDepartmentFromListViewService>(Search());
    CrRelayToolQuestions(*this, *listService_);
    // The form keeps ownership of the list service and passes on a plain pointer, so the service
    // must outlive its use by the base window.
    BindViewService(listService_.get());
    UseListForm(kCrDepartmentListForm);
}

TCRMRWToolDepartmentForm::~TCRMRWToolDepartmentForm()
{
    // The rules go before the service that relays their questions.
    if (listService_) listService_->ClearRules();
}

bool TCRMRWToolDepartmentForm::MayOpen()
{
    return UserCanEditTools();
}

void TCRMRWToolDepartmentForm::FillListItem(QTreeWidgetItem& item)
{
    // The cast is unchecked and relies on the view service set in the constructor yielding
    // department rows; another kind of service there would make it read the wrong type without any
    // error.
    const auto& row = static_cast<const TCustomCrListDepartment&>(*ViewService()->CurrentRules()->DataObject());
    // The texts go in column order, so this list and the SetColumns call of the list form have to
    // be changed together.
    CrToolListText(item, {row.DeptName(), row.DeptPrefix(), CrActiveText(row.ActiveYn())});
}

std::string CrDepartmentCloseQuestion(const std::string& problems)
{
    return problems + "\n\r\n\r" +
           "Process transmittals and process deposits will not work until the departments are configured to " +
           "have at least one department send transmittals, and one department to " + "receive transmittals." + "\n\r" +
           "Do you want to close the departments tool? ";
}

bool TCRMRWToolDepartmentForm::CloseQuery(int modalResult)
{
    // The base class may refuse first, so the transmittal question is put only when the window
    // would otherwise close.
    if (!TKysViewPopupToolWindowWithNavForm::CloseQuery(modalResult)) return false;
    if (!CrUsesTransmittals()) return true;
    std::string problems;
    // Only the kCrCheckErrors result leads to the question; with any other result the window
    // closes. The text in problems becomes the opening of the message.
    if (TCrTransmittalUtils::VerifyDepartmentRoles(problems) != kCrCheckErrors) return true;
    // Only Yes lets the window close; any other result keeps it open.
    return ShowMsgDialog(CrDepartmentCloseQuestion(problems), TMsgDlgType::mtWarning,
                         TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

// --- Payment types ------------------------------------------------------------------

TCRMRWToolPaymentTypesListViewForm::TCRMRWToolPaymentTypesListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRMRWToolPaymentTypesListViewForm");
    SetColumns({{"Payment Method Code", 110}, {"Description", 145}, {"Status", 55}});
}

TCRMRWToolPaymentTypesFrame::TCRMRWToolPaymentTypesFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMRWToolPaymentTypesFrame>())
{
    ui_->setupUi(this);
    CrPaymentCodesConfigure().SetUpCombo(*ui_->cbCRPaymentCodeID);
}

TCRMRWToolPaymentTypesFrame::~TCRMRWToolPaymentTypesFrame() = default;

QLineEdit* TCRMRWToolPaymentTypesFrame::edtPaymenttypecode() const
{
    return ui_->edtPaymenttypecode;
}
QLineEdit* TCRMRWToolPaymentTypesFrame::edtPaymenttypedescr() const
{
    return ui_->edtPaymenttypedescr;
}
TIncCombo* TCRMRWToolPaymentTypesFrame::cbCRPaymentCodeID() const
{
    return ui_->cbCRPaymentCodeID;
}
QCheckBox* TCRMRWToolPaymentTypesFrame::ckbActiveynBool() const
{
    return ui_->ckbActiveynBool;
}

TCRMRWToolPaymentTypesForm::TCRMRWToolPaymentTypesForm(QWidget* parent) : TKYSViewPopupToolWindowForm(parent)
{
    setObjectName("CRMRWToolPaymentTypesForm");
    setWindowTitle("Payment Methods");
    ListHeight = 182;
    ListCaption = "Payment Methods &List (Double-Click the payment method you wish to view/edit)";
    OrderBy = "PAYMENT_TYPE_CODE_UPPER";
    frame_ = CrPlaceToolFrame<TCRMRWToolPaymentTypesFrame>(DetailArea(), "framePaymentTypes");
    SetSearch(std::make_unique<TCRListPaymentTypeSearch>());
    SetViewService(std::make_unique<TCRListPaymentTypeViewService>(Search()));
    listService_ = std::make_unique<TCRListPaymentTypeFromListViewService>(Search());
    CrRelayToolQuestions(*this, *listService_);
    BindViewService(listService_.get());
    UseListForm(kCrPaymentTypesListForm);
}

TCRMRWToolPaymentTypesForm::~TCRMRWToolPaymentTypesForm()
{
    // Members are destroyed after this body, so the rules are cleared here while the service still
    // exists, as in the departments window.
    if (listService_) listService_->ClearRules();
}

bool TCRMRWToolPaymentTypesForm::MayOpen()
{
    return UserCanEditTools();
}

void TCRMRWToolPaymentTypesForm::FillListItem(QTreeWidgetItem& item)
{
    // As with departments, the unchecked cast holds only while the constructor sets a view service
    // for payment type rows.
    const auto& row = static_cast<const TCustomCrListPaymentType&>(*ViewService()->CurrentRules()->DataObject());
    CrToolListText(item, {row.PaymentTypeCode(), row.PaymentTypeDescr(), CrActiveText(row.ActiveYn())});
}

// --- Registration -------------------------------------------------------------------

void RegisterCrCodeTableToolForms()
{
    RegisterFormClass(QorFormClassOf<TCRMRWToolDepartmentForm>());
    RegisterFormClass(QorFormClassOf<TCRMRWToolDepartmentListViewForm>());
    RegisterFormClass(QorFormClassOf<TCRMRWToolPaymentTypesForm>());
    RegisterFormClass(QorFormClassOf<TCRMRWToolPaymentTypesListViewForm>());
}

void UnregisterCrCodeTableToolForms()
{
    // Removes by name the same four classes that are registered above; a form added there needs
    // its line here as well.
    UnregisterFormClass("TCRMRWToolDepartmentForm");
    UnregisterFormClass(kCrDepartmentListForm);
    UnregisterFormClass("TCRMRWToolPaymentTypesForm");
    UnregisterFormClass(kCrPaymentTypesListForm);
}
