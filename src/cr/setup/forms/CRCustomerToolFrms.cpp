/*
 * Two tool windows of the same build let users edit reporting categories and customer categories.
 * Each constructor sets caption and sort field, places a detail frame, and then connects a search
 * with two services: the view service supplies the rows of the list, the list service is bound to
 * the detail. FillListItem copies the view service's current row into the list item. The list
 * forms only define the columns, and the windows find them by registered class name.
 */
#include "CRCustomerToolFrms.h"

#include <QTreeWidget>

#include "CRAuthenticationDefs.h"
#include "CRCodeTableLists.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRListRows.h"
#include "CRMCWToolCustomerCategoriesFrme.h"
#include "CRMTWToolReportingCatFrme.h"
#include "CRReportingCatBusinessRules.h"
#include "CRToolWindowSupport.h"
#include "QorAnsi.h"
#include "QorFormRegistry.h"
#include "QorStrUtils.h"

namespace {

// Used both to select the list form and to unregister it, so the text must stay equal to the class
// name under which the form is registered.
constexpr const char* kCrRepCatListForm = "TCRMTWToolReportingCatListViewForm";
constexpr const char* kCrCustCatListForm = "TCRMCWToolCustomerCategoriesListviewForm";

}  // namespace

// --- Reporting categories ---------------------------------------------------------

TCRMTWToolReportingCatListViewForm::TCRMTWToolReportingCatListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRMTWToolReportingCatListViewForm");
    // The order of the columns must match the order of the texts that FillListItem passes for this
    // window.
    SetColumns({{"Code", 50}, {"Description", 175}, {"Status", 55}});
}

TCRMTWToolReportingCatForm::TCRMTWToolReportingCatForm(QWidget* parent) : TKYSViewPopupToolWindowForm(parent)
{
    setObjectName("CRMTWToolReportingCatForm");
    setWindowTitle("Reporting Category");
    ListHeight = 147;
    ListCaption = FormatWinMessage(kCrToolListCaption, {"Reporting Category", "reporting category"});
    OrderBy = "REPORTING_CAT_CODE_UPPER";
    frame_ = CrPlaceToolFrame<TCRMTWToolReportingCatFrame>(DetailArea(), "frameReportingCat", true);
    // The search has to be set first, because both services are constructed on Search(). The
    // window keeps ownership of the list service and hands BindViewService only a pointer.
    SetSearch(std::make_unique<TCRListReportingCatSearch>());
    SetViewService(std::make_unique<TCRListReportingCatViewService>(Search()));
    listService_ = std::make_unique<TCRListReportingCatFromListViewService>(Search());
    CrRelayToolQuestions(*this, *listService_);
    BindViewService(listService_.get());
    UseListForm(kCrRepCatListForm);
}

TCRMTWToolReportingCatForm::~TCRMTWToolReportingCatForm()
{
    // The rules go before the service that relays their questions.
    if (listService_) listService_->ClearRules();
}

bool TCRMTWToolReportingCatForm::MayOpen()
{
    return UserCanEditTools();
}

void TCRMTWToolReportingCatForm::FillListItem(QTreeWidgetItem& item)
{
    // The row comes from the view service's current rules, not from the item, so those rules must
    // already stand on the row being shown. The cast is unchecked and relies on the view service
    // set in the constructor.
    const auto& row = static_cast<const TCRListReportingCat&>(*ViewService()->CurrentRules()->DataObject());
    CrToolListText(item, {row.ReportingCatCode(), row.ReportingCatDescr(), row.ActiveYnStr()});
}

// --- Customer categories ----------------------------------------------------------

TCRMCWToolCustomerCategoriesListviewForm::TCRMCWToolCustomerCategoriesListviewForm(QWidget* parent)
    : TKYSListViewForm(parent)
{
    setObjectName("CRMCWToolCustomerCategoriesListviewForm");
    SetColumns({{"Category", 175}, {"Status", 65}});
}

TCRMCWToolCustomerCategoriesForm::TCRMCWToolCustomerCategoriesForm(QWidget* parent)
    : TKYSViewPopupToolWindowForm(parent)
{
    setObjectName("CRMCWToolCustomerCategoriesForm");
    setWindowTitle("Customer Categories");
    ListHeight = 138;
    ListCaption = FormatWinMessage(kCrToolListCaption, {"Categories", "category"});
    OrderBy = "CUSTOMER_CATEGORY_UPPER";
    frame_ = CrPlaceToolFrame<TCRMCWToolCustomerCategoriesFrame>(DetailArea(), "frameCustomerCategories", true);
    SetSearch(std::make_unique<TCRListCustomerCategorySearch>());
    SetViewService(std::make_unique<TCRListCustomerCategoryViewService>(Search()));
    // Built on the same Search() as the view service, so this line must stay below SetSearch.
    listService_ = std::make_unique<TCRListCustomerCategoryFromListViewService>(Search());
    CrRelayToolQuestions(*this, *listService_);
    BindViewService(listService_.get());
    UseListForm(kCrCustCatListForm);
}

TCRMCWToolCustomerCategoriesForm::~TCRMCWToolCustomerCategoriesForm()
{
    if (listService_) listService_->ClearRules();
}

bool TCRMCWToolCustomerCategoriesForm::MayOpen()
{
    return UserCanEditTools();
}

void TCRMCWToolCustomerCategoriesForm::FillListItem(QTreeWidgetItem& item)
{
    const auto& row = static_cast<const TCrListCustomerCategory&>(*ViewService()->CurrentRules()->DataObject());
    CrToolListText(item, {row.CustomerCategory(), row.ActiveStr()});
}

void RegisterCrCategoryToolForms()
{
    RegisterFormClass(QorFormClassOf<TCRMTWToolReportingCatForm>());
    RegisterFormClass(QorFormClassOf<TCRMTWToolReportingCatListViewForm>());
    RegisterFormClass(QorFormClassOf<TCRMCWToolCustomerCategoriesForm>());
    RegisterFormClass(QorFormClassOf<TCRMCWToolCustomerCategoriesListviewForm>());
}

void UnregisterCrCategoryToolForms()
{
    // Registration takes the names from the classes, while removal needs them as text; renaming a
    // window class means changing its literal here as well.
    UnregisterFormClass("TCRMTWToolReportingCatForm");
    UnregisterFormClass(kCrRepCatListForm);
    UnregisterFormClass("TCRMCWToolCustomerCategoriesForm");
    UnregisterFormClass(kCrCustCatListForm);
}
