/*
 * Builds the quick-code tool window on a generic list-and-detail popup form. The constructor puts
 * the detail frame into the form's detail area and creates one search object that both the view
 * service and the list service use. New, Edit, Save and Cancel each set the frame's Mode before
 * the base class acts, and SwitchDetailControls then hands the edit state to the frame, which
 * reads that Mode to decide whether the department may be changed.
 */
#include "CRMTWToolQuickCodeFrm.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CRAuthenticationDefs.h"
#include "CRListRows.h"
#include "CRMTWToolQuickCodeFrme.h"
#include "CRQuickCodeBusinessRules.h"
#include "IncCombo.h"
#include "QorBusinessRules.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"

namespace {

// Must equal the class name of the list form, because UseListForm and UnregisterFormClass both go
// by this string.
constexpr const char* kCrQuickCodeListForm = "TCRMTWToolQuickCodeListViewForm";

}  // namespace

TCRMTWToolQuickCodeListViewForm::TCRMTWToolQuickCodeListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRMTWToolQuickCodeListViewForm");
    SetColumns({{"Department", 120}, {"Description", 150}, {"Status", 50}});
}

TCRMTWToolQuickCodeForm::TCRMTWToolQuickCodeForm(QWidget* parent) : TKysViewPopupToolWindowWithNavForm(parent)
{
    setObjectName("CRMTWToolQuickCodeForm");
    setWindowTitle("Quick Codes");
    ListHeight = 376;
    ListCaption = "Quick Codes &List (Double-Click the quick code you wish to view/edit)";
    OrderBy = "QUICK_CODE_DESCR_UPPER";
    auto* layout = new QVBoxLayout(DetailArea());
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new TCRMTWToolQuickCodeFrame(DetailArea());
    frame_->setObjectName("frameQuickCodes");
    layout->addWidget(frame_);
    SetSearch(std::make_unique<TCRListQuickCodeSearch>());
    SetViewService(std::make_unique<TCRListQuickCodeViewService>(Search()));
    // Both services are built on Search(), so SetSearch has to come before them.
    listService_ = std::make_unique<TCRListQuickCodeFromListViewService>(Search());
    // The service has no window of its own: its questions go to AskUser, and the user's choice
    // returns through the answer reference.
    listService_->OnQuestion = [this](const void*, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        AskUser(text, answer, buttons);
    };
    BindViewService(listService_.get());
    UseListForm(kCrQuickCodeListForm);
}

TCRMTWToolQuickCodeForm::~TCRMTWToolQuickCodeForm()
{
    // The rules go before the service that relays their questions.
    if (listService_) listService_->ClearRules();
}

bool TCRMTWToolQuickCodeForm::MayOpen()
{
    return UserCanEditTools();
}

void TCRMTWToolQuickCodeForm::FillListItem(QTreeWidgetItem& item)
{
    const auto& row = static_cast<const TCustomCrListQuickCode&>(*ViewService()->CurrentRules()->DataObject());
    // The texts are in the order of the columns set in the list form: department, description,
    // status.
    int column = 0;
    for (const std::string& text : {row.DeptName(), row.QuickCodeDescr(), CrActiveText(row.ActiveYn())})
        item.setText(column++, QString::fromLatin1(text.c_str()));
}

void TCRMTWToolQuickCodeForm::actNewExecute()
{
    // A refused New leaves the frame's mode as it was.
    BeforeChanges();
    // Set before the base call, so that a SetEditing made during it sees 2 and leaves the
    // department open.
    frame_->Mode = 2;
    TKysViewPopupToolWindowWithNavForm::actNewExecute();
    // A department that is already filled in needs no typing, so the cursor goes on to the
    // description.
    if (!qor::TrimmedView(frame_->cbCrdeptid->Text()).empty())
        frame_->edtQuickcodedescr->setFocus();
    else
        frame_->cbCrdeptid->setFocus();
}

void TCRMTWToolQuickCodeForm::actEditExecute()
{
    BeforeChanges();
    frame_->Mode = 1;
    TKysViewPopupToolWindowWithNavForm::actEditExecute();
}

void TCRMTWToolQuickCodeForm::ApplyChanges()
{
    frame_->Mode = 0;
    TKysViewPopupToolWindowWithNavForm::ApplyChanges();
}

void TCRMTWToolQuickCodeForm::CancelChanges()
{
    frame_->Mode = 0;
    TKysViewPopupToolWindowWithNavForm::CancelChanges();
}

void TCRMTWToolQuickCodeForm::SwitchDetailControls(bool editing)
{
    TKysViewPopupToolWindowWithNavForm::SwitchDetailControls(editing);
    // Comes after the base call, so the frame has the last word on the department's read-only
    // state.
    frame_->SetEditing(editing);
}

void RegisterCrQuickCodeToolForms()
{
    RegisterFormClass(QorFormClassOf<TCRMTWToolQuickCodeForm>());
    RegisterFormClass(QorFormClassOf<TCRMTWToolQuickCodeListViewForm>());
}

void UnregisterCrQuickCodeToolForms()
{
    UnregisterFormClass("TCRMTWToolQuickCodeForm");
    UnregisterFormClass(kCrQuickCodeListForm);
}
