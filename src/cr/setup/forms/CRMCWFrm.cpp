/*
 * Runs the payer window: a sortable, paged list of payers with a detail frame for the chosen one.
 * PrepareBusinessObjects connects one search to two services, the view service for the rows of the
 * list and the list service for the payer being edited. Sorting and paging depend on two methods
 * that must agree: ColumnFieldAndProperty names the sort of a column, and RememberTopItemKey uses
 * that name to note where the page is to start again. The criteria object holds the filter, which
 * is reset to defaults or widened by the key of a new payer.
 */
#include "CRMCWFrm.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "CRAuthenticationDefs.h"
#include "CRCodeTableLists.h"
#include "CRCustomerBusinessRules.h"
#include "CRListRows.h"
#include "CRMCWDetailFrme.h"
#include "CRMCWListViewFrm.h"
#include "CRMCWQuickSearchFrm.h"
#include "CRMCWSearchCriteria.h"
#include "CRMainFrm.h"
#include "CRMainWindowContext.h"
#include "CrCodeTableSupport.h"
#include "QorBusinessRules.h"
#include "QorFormRegistry.h"
#include "QorText.h"
#include "ui_CRMCWFrm.h"

namespace {

constexpr const char* kCrMCWListForm = "TCRMCWListViewForm";
constexpr const char* kCrMCWQuickSearchForm = "TCRMCWQuickSearchForm";
// The search reads everything until the list has been sized.
constexpr int kCrMCWUnsizedPageSize = 2147483647;

QString mcwText(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

}  // namespace

TCRMCWForm::TCRMCWForm(QWidget* parent)
    : TCRBusinessRollupForm(parent),
      ui_(std::make_unique<Ui::CRMCWForm>()),
      criteria_(std::make_unique<TCrMCWSearchCriteria>())
{
    setObjectName("CRMCWForm");
    setWindowTitle("Manage Payers");
    ui_->setupUi(DetailArea());
    KeepEditingOnError = true;
    ProportionalColumns = true;
    ListCaption = "Payers &List (Double-Click the payer you wish to view/edit)";
    SetHeaderCaption("Manage Payers");
    InitialSortColumn = 0;
    RollupSortState() = TQorRollupSortState{0, true};
    // Buttons are found through the action they carry, so the footer must already hold them at
    // this point; an action without a button still gets its caption.
    const auto name = [this](QAction* action, const char* button, const char* caption) {
        action->setText(QString::fromLatin1(caption));
        if (QToolButton* b = buttonOf(action)) b->setObjectName(button);
    };
    name(actNew, "btnNew", "&New Payer");
    name(actEdit, "btnEdit", "&Edit Payer");
    name(actSave, "btnSave", "&Save");
    name(actCancel, "btnCancel", "&Cancel");
    name(actDelete, "btnDelete", "&Delete Payer");
    // Has to come after setupUi, because it attaches the detail frame to the binding manager.
    // Called from the constructor, it runs this class's version even if a further class overrides
    // it.
    PrepareBusinessObjects();
}

TCRMCWForm::~TCRMCWForm()
{
    // The rules go before the service that relays their questions.
    if (ListService()) ListService()->ClearRules();
}

bool TCRMCWForm::MayOpen()
{
    return UserCanManageCustomers();
}

TCRMCWDetailFrame* TCRMCWForm::frameCustomers() const
{
    return ui_->frameCustomers;
}

QToolButton* TCRMCWForm::buttonOf(QAction* action) const
{
    // Compares the default action, not the object name, so it also works before the constructor
    // has named the buttons. The result is null when no footer button carries the action, and
    // callers must check for that.
    for (QToolButton* button : FooterPanel()->findChildren<QToolButton*>())
        if (button->defaultAction() == action) return button;
    return nullptr;
}

QToolButton* TCRMCWForm::btnNew() const
{
    return buttonOf(actNew);
}
QToolButton* TCRMCWForm::btnEdit() const
{
    return buttonOf(actEdit);
}
QToolButton* TCRMCWForm::btnSave() const
{
    return buttonOf(actSave);
}
QToolButton* TCRMCWForm::btnCancel() const
{
    return buttonOf(actCancel);
}
QToolButton* TCRMCWForm::btnDelete() const
{
    return buttonOf(actDelete);
}

void TCRMCWForm::PrepareBusinessObjects()
{
    TCRBusinessRollupForm::PrepareBusinessObjects();
    auto search = std::make_unique<TCRListCustomerSearch>();
    // The page size is set before the search is handed over, and the search before the services,
    // since both are constructed on Search().
    search->SetPageSize(kCrMCWUnsizedPageSize);
    SetSearch(std::move(search));
    SetViewService(std::make_unique<TCRListCustomerViewService>(Search()));
    auto service = std::make_unique<TCRListCustomerFromListViewService>(Search());
    // The edit rules' questions (the delete warning) go to the user as the
    // list rules' do.
    service->OnQuestion = [this](const void* sender, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        AnswerQuestion(sender, text, answer, buttons);
    };
    BindListService(std::move(service));
    BindingManager().AttachUI(ui_->frameCustomers);
    UseListForm(kCrMCWListForm);
}

void TCRMCWForm::QuickSearchFormClassName(std::string& name)
{
    name = kCrMCWQuickSearchForm;
}

QWidget* TCRMCWForm::CurrentView()
{
    return ui_->frameCustomers;
}

QWidget* TCRMCWForm::ViewAt(int index)
{
    // The detail frame is the one view of this window; an index other than 0 gives null.
    return index == 0 ? ui_->frameCustomers : nullptr;
}

int TCRMCWForm::RecordsPerPage()
{
    QTreeWidget* list = ListView();
    // Without a visible list of some height there is nothing to measure, so the base class
    // decides.
    if (!list || !list->isVisible() || list->viewport()->height() <= 0) return TCRBusinessRollupForm::RecordsPerPage();
    // The first row gives the real height; an empty list is estimated from the font. With a font
    // height of 13 the row counts as 17, and a viewport of 300 holds 300 / 17 = 17 whole rows. The
    // result is at least 1, even when the viewport is lower than a row.
    int rowHeight = list->topLevelItemCount() > 0 ? list->visualItemRect(list->topLevelItem(0)).height() : 0;
    if (rowHeight <= 0) rowHeight = list->fontMetrics().height() + 4;
    return std::max(1, list->viewport()->height() / rowHeight);
}

void TCRMCWForm::FillListItem(QTreeWidgetItem& item)
{
    // A cast to a reference throws std::bad_cast if the current row is of another type, so a wrong
    // view service shows up here at once. The column numbers are the ones ColumnFieldAndProperty
    // sorts by.
    const auto& row = dynamic_cast<const TCRListCustomer&>(*ViewService()->CurrentRules()->DataObject());
    item.setText(0, mcwText(row.CustomerName()));
    item.setText(1, mcwText(row.Address1()));
    item.setText(2, mcwText(row.CitySTZipStr()));
    item.setText(3, mcwText(row.ActiveStr()));
}

void TCRMCWForm::ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties)
{
    // The first name is the database field, the second the row property. RememberTopItemKey
    // compares the property in lower case, so a new sortable column needs a branch there too.
    switch (column) {
        case 0:
            sortFields = "CUSTOMER_NAME_UPPER";
            sortProperties = "Customernameupper";
            break;
        case 1:
            sortFields = "Address1_Upper";
            sortProperties = "Address1Upper";
            break;
        case 2:
            // City, state and zip shown, ordered and paged by the city alone
            // (the key breaks ties), so that paging neither loses nor repeats
            // a row.
            sortFields = "CITY_UPPER";
            sortProperties = "CityUpper";
            break;
        case 3:
            // Paged by the stored flag: the shown text ("Active") is no value
            // of the column.
            sortFields = "ActiveYn";
            sortProperties = "Activeyn";
            break;
        default:
            TCRBusinessRollupForm::ColumnFieldAndProperty(column, sortFields, sortProperties);
    }
}

void TCRMCWForm::ResetFilterText()
{
    TCRBusinessRollupForm::ResetFilterText();
    criteria_->ResetToDefaults();
    // Set after the base class's reset, so that the filter of the default criteria is the one that
    // stays.
    ListFilter = criteria_->WhereClause();
}

void TCRMCWForm::AddNewKeyToQuery()
{
    TCRBusinessRollupForm::AddNewKeyToQuery();
    const auto* customer = ListService() ? dynamic_cast<const TCRCustomer*>(ListService()->CurrentModel()) : nullptr;
    if (!customer) return;
    const int32_t key = customer->CrCustomerId();
    // The key goes into the criteria, from which ListFilter is built again, and also into the
    // search already in place. With only one of the two, the filter kept by the window and the
    // search in use would differ. Without a current payer both stay unchanged.
    criteria_->AddKey(key);
    ListFilter = criteria_->WhereClause();
    if (Search()) Search()->AppendCondition("cr_list_customers.cr_customer_id = " + std::to_string(key), true);
}

void TCRMCWForm::RememberTopItemKey(QTreeWidgetItem* item)
{
    TCRBusinessRollupForm::RememberTopItemKey(item);
    int32_t key = 0;
    std::string name, address, city, active;
    // In mode 2 the values come from the payer being edited instead of a list row. If neither
    // source gives a payer, the method returns and leaves what the base class has set.
    if (RollupMode() != 2) {
        const auto* row = dynamic_cast<const TCRListCustomer*>(item ? ModelOfItem(item) : nullptr);
        if (!row) return;
        key = row->CrCustomerId();
        name = row->CustomerName(), address = row->Address1(), city = row->City(), active = row->Activeyn();
    } else {
        // Adding: the page is found again from the new payer.
        const auto* customer =
            ListService() ? dynamic_cast<const TCRCustomer*>(ListService()->CurrentModel()) : nullptr;
        if (!customer) return;
        key = customer->CrCustomerId();
        name = customer->CustomerName(), address = customer->Address1(), city = customer->City();
        active = customer->Activeyn();
    }
    // The start of the page is a pair of sort value and key. Sorted by city with payer 42 of
    // Denver on top, TopSortValue becomes "DENVER" and TopKeyValue 41, so payer 42 is the first
    // row after that pair. Names, addresses and cities are upper-cased because the list is sorted
    // by the upper-case fields; the flag is taken as stored.
    const std::string property = qor::LowerAscii(SortProperties);
    if (property == "customernameupper")
        TopSortValue = mcwText(CrUpper(name));
    else if (property == "address1upper")
        TopSortValue = mcwText(CrUpper(address));
    else if (property == "cityupper")
        TopSortValue = mcwText(CrUpper(city));
    else if (property == "activeyn")
        TopSortValue = mcwText(active);
    else
        return;
    // The page read again starts with this row: the rows after the key just
    // below it.
    TopKeyValue = key - 1;
}

void TCRMCWForm::SwitchView(int index)
{
    // A negative index is no view of this window but the way to the receipts window, opened for
    // the current payer or with 0 when there is none. If the main window context is not a
    // TCRMainForm, nothing happens.
    if (index >= 0) {
        TCRBusinessRollupForm::SwitchView(index);
        return;
    }
    const auto* customer = ListService() ? dynamic_cast<const TCRCustomer*>(ListService()->CurrentModel()) : nullptr;
    if (auto* mainWindow = dynamic_cast<TCRMainForm*>(CRMainWindowContext()))
        mainWindow->OpenReceiptsWindow(customer ? customer->CrCustomerId() : 0, 0);
}

void TCRMCWForm::RolloutExpand()
{
    // The base class goes first, since showDeleteForDetail reads the rollout's state and must see
    // it after the change.
    TCRBusinessRollupForm::RolloutExpand();
    showDeleteForDetail();
}

void TCRMCWForm::RolloutCollapse()
{
    TCRBusinessRollupForm::RolloutCollapse();
    showDeleteForDetail();
}

void TCRMCWForm::showDeleteForDetail()
{
    // The delete button shows only while the rollout is collapsed; both rollout handlers end here,
    // so the button follows each change.
    if (QToolButton* button = btnDelete()) button->setVisible(Rollout().Collapsed());
}

void RegisterCrPayerWindowForms()
{
    // The list and quick-search forms are requested by class name elsewhere in this window, so
    // they are registered together with it.
    RegisterFormClass(QorFormClassOf<TCRMCWForm>());
    RegisterFormClass(QorFormClassOf<TCRMCWListViewForm>());
    RegisterFormClass(QorFormClassOf<TCRMCWQuickSearchForm>());
}

void UnregisterCrPayerWindowForms()
{
    // These names must equal the class names registered above; the two constants are the same ones
    // the window uses to request its forms.
    UnregisterFormClass("TCRMCWForm");
    UnregisterFormClass(kCrMCWListForm);
    UnregisterFormClass(kCrMCWQuickSearchForm);
}
