/*
 * Builds the reason-code tool window by joining a list, its search and a detail frame. The search
 * feeds two services: one reads the rows that FillListItem shows, the other supplies the rules of
 * the chosen row to the frame. Permission to open is a separate static check, and the classes
 * become known by name through the register function.
 */
#include "CrRCTFrm.h"

#include "CRAuthenticationDefs.h"
#include "CRListRows.h"
#include "CRReasonCodeAddFrm.h"
#include "CRReasonCodeBusinessRules.h"
#include "CRToolWindowSupport.h"
#include "CrRCTFrme.h"
#include "QorBusinessRules.h"
#include "QorFormRegistry.h"
#include "QorStrUtils.h"

namespace {
constexpr const char* kCrReasonListForm = "TCRRCTListviewForm";
}  // namespace

TCrRCTListViewForm::TCrRCTListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CrRCTListViewForm");
    // FillListItem writes its texts by position, so a change of columns here needs the same change
    // there.
    SetColumns({{"Reason Code Name", 130}, {"Reason Code Type", 120}, {"Status", 55}});
}

TCrRCTForm::TCrRCTForm(QWidget* parent) : TKYSViewPopupToolWindowForm(parent)
{
    setObjectName("CrRCTForm");
    setWindowTitle("Reason Codes");
    ListHeight = 281;
    // Gives "Reason Codes &List (Double-Click the reason code you wish to view/edit)".
    ListCaption = FormatWinMessage(kCrToolListCaption, {"Reason Codes", "reason code"});
    OrderBy = "REASON_CODE_NAME_UPPER";
    frame_ = CrPlaceToolFrame<TCrRCTFrame>(DetailArea(), "frameReasonCodes", true);
    // The ledger combos hold their rows before the first code is shown: a
    // combo without rows would show its account blank.
    frame_->LoadCombos();
    // The search must be set before the services, as both are built on Search().
    SetSearch(std::make_unique<TCRListReasonCodeSearch>());
    SetViewService(std::make_unique<TCRListReasonCodeViewService>(Search()));
    listService_ = std::make_unique<TCRListReasonCodeFromListViewService>(Search());
    CrRelayToolQuestions(*this, *listService_);
    // Only a raw pointer is handed over; the window keeps the ownership in listService_.
    BindViewService(listService_.get());
    UseListForm(kCrReasonListForm);
}

TCrRCTForm::~TCrRCTForm()
{
    // The rules go before the service that relays their questions.
    if (listService_) listService_->ClearRules();
}

bool TCrRCTForm::MayOpen()
{
    return UserCanEditTools();
}

void TCrRCTForm::FillListItem(QTreeWidgetItem& item)
{
    // The cast is unchecked: the current data object must be a row of the view service set in the
    // constructor.
    const auto& row = static_cast<const TCRListReasonCode&>(*ViewService()->CurrentRules()->DataObject());
    CrToolListText(item, {row.ReasonCodeName(), row.ReasonCodeTypeStr(), row.ActiveYnStr()});
}

void TCrRCTForm::ChangeMode(int mode)
{
    TKYSViewPopupToolWindowForm::ChangeMode(mode);
    // Mode 0 is the only one that leaves the frame out of edit mode.
    frame_->EditMode = mode != 0;
}

void RegisterCrReasonCodeToolForms()
{
    RegisterFormClass(QorFormClassOf<TCrRCTForm>());
    RegisterFormClass(QorFormClassOf<TCrRCTListViewForm>());
    RegisterFormClass(QorFormClassOf<TCRReasonCodeAddForm>());
}

void UnregisterCrReasonCodeToolForms()
{
    UnregisterFormClass("TCrRCTForm");
    UnregisterFormClass("TCrRCTListViewForm");
    UnregisterFormClass("TCRReasonCodeAddForm");
}
