/*
 * Builds the window for maintaining transaction codes, together with its list form and its quick
 * search form. The search form fills its own criteria object and passes it to the window, which
 * keeps a copy and turns it into the SQL condition for the list. The detail frame is bound to the
 * rules of the current code, and the New, Edit, Save and Cancel actions run the base action and
 * then set the window mode on those rules. Saves and deletes only set flags; the destructor reads
 * them to drop the combo cache and start the receipt refresh. The form classes must be registered
 * first, because the list and search forms are asked for by class name.
 */
#include "CRMTWFrm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CRAuthenticationDefs.h"
#include "CRComboCodeTables.h"
#include "CRComboTranCodes.h"
#include "CRCopyTransactionCode.h"
#include "CRListRows.h"
#include "CRMTWDetailFrme.h"
#include "CRMTWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CRTranCodeComboLink.h"
#include "CRTransactionCodeLists.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CrCodeTableSupport.h"
#include "CrToolCTCFrm.h"
#include "IncCombo.h"
#include "KysComboStatus.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorFocusExit.h"
#include "QorFormRegistry.h"
#include "QorPropInfo.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// These names serve both to ask for the forms and to unregister them, so they must stay equal to
// the registered class names.
constexpr const char* kMtwListFormClass = "TCRMTWListViewForm";
constexpr const char* kMtwQuickSearchClass = "TCRMTWQuickSearchForm";

// Finds the button by the action it carries, so it does not depend on the button's earlier object
// name or position. A footer without a button for the action raises an assertion error, so the
// caller never gets null.
QToolButton* mtwFooterButton(QWidget* footer, QAction* action, const char* name, const char* caption)
{
    for (QToolButton* button : footer->findChildren<QToolButton*>())
        if (button->defaultAction() == action) {
            button->setObjectName(name);
            // The caption goes on the action because a tool button takes its text from its default
            // action.
            action->setText(QString::fromLatin1(caption));
            return button;
        }
    throw qor::EAssertionFailed("Assertion failure");
}

}  // namespace

// The two flags act independently: after a delete without a save, cacheStale is true and
// codesChanged false, so the cache is dropped and the result is false. The ledger option is read
// only when codes were saved and the user may refresh.
bool CrMtwWindowClosing(bool cacheStale, bool codesChanged, bool userMayRefreshReceipts)
{
    if (cacheStale) CrDropPlainTranCodeCache();
    if (!codesChanged || !userMayRefreshReceipts || CurrentCrOption()->PosttoGLViaReceipts()) return false;
    if (CrRefreshOpenReceiptsHook()) CrRefreshOpenReceiptsHook()();
    return true;
}

// --- List form --------------------------------------------------------------------

TCRMTWListViewForm::TCRMTWListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRMTWListViewForm");
    // The column order here is the contract for the indexes in FillListItem and the case numbers
    // in ColumnFieldAndProperty; change all three together.
    SetColumns(
        {{"Department", 150}, {"Transaction Code", 120}, {"Description", 250}, {"Calc Type", 80}, {"Status", 65}});
    auto* line = new QHBoxLayout();
    auto* label = new QLabel(QStringLiteral("Go To Transaction Code:"), this);
    label->setObjectName("lblGoToTranCode");
    goTo_ = new TIncCombo(this);
    goTo_->setObjectName("cbGoToTranCode");
    goTo_->setMinimumWidth(220);
    label->setBuddy(goTo_);
    line->addWidget(label);
    line->addWidget(goTo_);
    line->addStretch(1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addLayout(line);
    else
        layout()->addItem(line);
    CrSetUpGoToTranCodeCombo(*goTo_);
    goTo_->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { cbGoToTranCodeCloseUp(); }); };
}

// The form holds no pointer to its window; it climbs the parent chain and uses the first rollup
// form it meets. Blank text does nothing. The text is trimmed and upper-cased, so " ab1 " looks
// for "AB1".
void TCRMTWListViewForm::cbGoToTranCodeCloseUp()
{
    const QString text = qor::ansiToQString(qor::Trimmed(goTo_->Text()));
    if (text.isEmpty()) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* window = dynamic_cast<TQORBusinessRollupForm*>(w)) {
            window->GoToValue(text.toUpper(), true);
            if (window->ListView()) window->ListView()->setFocus();
            return;
        }
}

// --- Quick search -----------------------------------------------------------------

TCRMTWQuickSearchForm::TCRMTWQuickSearchForm(QWidget* parent)
    : TCRQuickSearchForm(parent), criteria_(std::make_unique<TCRMTWSearchCriteria>())
{
    setObjectName("CRMTWQuickSearchForm");
    auto* form = new QFormLayout(CriteriaArea());
    form->setContentsMargins(6, 6, 6, 6);
    const auto combo = [this, form](const char* name, const char* caption) {
        auto* c = new TIncCombo(CriteriaArea());
        c->setObjectName(name);
        auto* label = new QLabel(QString::fromLatin1(caption), CriteriaArea());
        label->setBuddy(c);
        form->addRow(label, c);
        return c;
    };
    department_ = combo("cbDepartmentName", "Department Name:");
    code_ = combo("cbTransactionCode", "Transaction Code:");
    status_ = combo("cbStatus", "Status:");
    CrDepartmentsConfigure().SetUpCombo(*department_);
    // The destructor must take this registration back, or the department source would keep a
    // pointer to a destroyed form.
    CrDepartmentsConfigure().AddReloadListener(this);
    // Remembers which department the code combo was filled for, so that cbDepartmentNameExit
    // refills it only on a real change.
    codeDepartment_ = CrDefaultDepartmentKey();
    CrSetUpSearchTranCodeCombo(*code_, codeDepartment_);
    KysStatusConfigure().SetUpCombo(*status_);
    status_->SelectItem(0);
    department_->AssignText(CrDefaultDepartmentName());
    department_->OnExit = [this](TIncCombo&) { qor::CallGuarded([this] { cbDepartmentNameExit(); }); };
    // The transaction-code filter comes with the reports.
    btnAdvanced->setVisible(static_cast<bool>(CrTranCodeFilterDialogHook()));
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAdvancedClick(); }); });
}

// Returns a reference to one process-wide function, so callers can assign it as well as test it.
// It is created on first use and therefore does not depend on the order of static initialisation.
std::function<bool(TCRMTWSearchCriteria& criteria)>& CrTranCodeFilterDialogHook()
{
    static std::function<bool(TCRMTWSearchCriteria & criteria)> hook;
    return hook;
}

// The dialog edits this form's criteria in place, starting from what the last search left there.
// The window receives them and searches only when the dialog returns true.
void TCRMTWQuickSearchForm::btnAdvancedClick()
{
    auto* owner = dynamic_cast<ICRMTWSearchHandler*>(RelatedForm());
    if (!owner || !CrTranCodeFilterDialogHook() || !CrTranCodeFilterDialogHook()(*criteria_)) return;
    owner->AssignSearchCriteria(criteria_.get());
    owner->RunSearch();
}

TCRMTWQuickSearchForm::~TCRMTWQuickSearchForm()
{
    CrDepartmentsConfigure().RemoveReloadListener(this);
}

// Only a change of the departments table matters here; the code combo is not refilled.
void TCRMTWQuickSearchForm::ComboSourceChanged(const IQorTableObserver& observer)
{
    if (observer.EventName() == "cr_departments") CrDepartmentsConfigure().SetUpCombo(*department_);
}

// Going from department 5 to 7 clears the typed code and fills the code combo for 7. With key 0
// the typed code stays and the combo is set up for 0. Leaving with the key unchanged touches
// nothing.
void TCRMTWQuickSearchForm::cbDepartmentNameExit()
{
    const int32_t key = CrComboKey(*department_);
    if (key == codeDepartment_) return;
    if (key != 0) code_->AssignText("");
    codeDepartment_ = key;
    CrSetUpSearchTranCodeCombo(*code_, key);
}

void TCRMTWQuickSearchForm::CheckAndSearch()
{
    TCRQuickSearchForm::CheckAndSearch();
    auto* owner = dynamic_cast<ICRMTWSearchHandler*>(RelatedForm());
    if (!owner) return;
    // The reset removes anything an earlier advanced search put into the criteria, so only the
    // three boxes count.
    criteria_->ResetToDefault();
    criteria_->DepartmentPrefix = qor::Trimmed(department_->Text());
    criteria_->CodePrefix = qor::Trimmed(code_->Text());
    const std::string status = status_->Text();
    // Any text other than exactly "Active" or "Inactive", an empty box included, searches all
    // codes.
    criteria_->State = status == "Active"     ? TCRMTWSearchCriteria::Active
                       : status == "Inactive" ? TCRMTWSearchCriteria::Inactive
                                              : TCRMTWSearchCriteria::All;
    owner->AssignSearchCriteria(criteria_.get());
    owner->RunSearch();
}

// --- The window -------------------------------------------------------------------

TCRMTWForm::TCRMTWForm(QWidget* parent)
    : TCRBusinessRollupForm(parent), criteria_(std::make_unique<TCRMTWSearchCriteria>())
{
    setObjectName("CRMTWForm");
    setWindowTitle("Manage Transaction Codes");
    ListCaption = FormatWinMessage(ListCaption, {"Transaction Codes", "transaction code"});
    SetHeaderCaption("Transaction Codes");
    // The button members must be set before the frame is given btnSave below and before the
    // rollout overrides use btnDelete.
    btnNew = mtwFooterButton(FooterPanel(), actNew, "btnNew", "&New");
    btnEdit = mtwFooterButton(FooterPanel(), actEdit, "btnEdit", "E&dit");
    btnDelete = mtwFooterButton(FooterPanel(), actDelete, "btnDelete", "Dele&te");
    btnSave = mtwFooterButton(FooterPanel(), actSave, "btnSave", "&Save");
    btnCancel = mtwFooterButton(FooterPanel(), actCancel, "btnCancel", "&Cancel");

    auto* layout = new QVBoxLayout(DetailArea());
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new TCRMTWDetailFrame(DetailArea());
    layout->addWidget(frame_, 1);
    frame_->SetSaveButton(btnSave);

    // The search comes first because both services below are built on it.
    SetSearch(std::make_unique<TCRListTransactionCodeSearch>());
    SetViewService(std::make_unique<TCRListTransactionCodeViewService>(Search()));
    auto service = std::make_unique<TCRListTransactionCodeFromListViewService>(Search());
    // Questions raised by the list service are answered through the window, which writes the reply
    // into the answer argument.
    service->OnQuestion = [this](const void* sender, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        AnswerQuestion(sender, text, answer, buttons);
    };
    BindListService(std::move(service));
    BindingManager().AttachUI(frame_);
    UseListForm(kMtwListFormClass);
    // A code the database refuses stays on the screen to be put right.
    KeepEditingOnError = true;
}

// The rules are cleared while the window's own members still exist. The receipt right is looked up
// only if something was saved.
TCRMTWForm::~TCRMTWForm()
{
    if (ListService()) ListService()->ClearRules();
    CrMtwWindowClosing(cacheStale_, codesChanged_, codesChanged_ && UserCanRefreshReceipts());
}

bool TCRMTWForm::MayOpen()
{
    return UserCanManageTranCodes();
}

// Null when there is no list service or when its current rules are of another type; callers must
// test for it.
TCRTransactionCodeBusinessRules* TCRMTWForm::Rules() const
{
    return ListService() ? dynamic_cast<TCRTransactionCodeBusinessRules*>(ListService()->CurrentRules()) : nullptr;
}

// Mode 2 follows New, 1 follows Edit and 0 follows Save or Cancel. Without a loaded code the call
// does nothing.
void TCRMTWForm::setWindowMode(int mode)
{
    if (TCRTransactionCodeBusinessRules* rules = Rules(); rules && rules->HasTransactionCode())
        rules->SetWindowMode(mode);
}

QWidget* TCRMTWForm::CurrentView()
{
    return frame_;
}

QWidget* TCRMTWForm::ViewAt(int index)
{
    return index == 0 ? frame_ : nullptr;
}

// Reads the row the view service currently stands on. The cast is to a reference, so a row of
// another type throws instead of giving blank cells.
void TCRMTWForm::FillListItem(QTreeWidgetItem& item)
{
    const auto& row = dynamic_cast<const TCRListTransactionCode&>(*ViewService()->CurrentRules()->DataObject());
    item.setText(0, qor::ansiToQString(row.DeptName()));
    item.setText(1, qor::ansiToQString(row.TransCode()));
    item.setText(2, qor::ansiToQString(row.TransDescr()));
    item.setText(3, qor::ansiToQString(row.CalcDesc()));
    item.setText(4, qor::ansiToQString(row.ActiveStr()));
}

// Sorting by department and by code gives the same order, that of the upper-case code. The
// property name set here is what RememberTopItemKey later compares and looks up, so field and
// property must describe the same value.
void TCRMTWForm::ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties)
{
    switch (column) {
        case 0:
        case 1:
            sortFields = "TRANS_CODE_UPPER", sortProperties = "TransCodeUpper";
            return;
        case 2:
            sortFields = "TRANS_DESCR", sortProperties = "TransDescr";
            return;
        case 3:
            sortFields = "CR_CALC_TYPE_DESC", sortProperties = "CrCalcTypeDesc";
            return;
        case 4:
            sortFields = "ACTIVE_YN", sortProperties = "ActiveYn";
            return;
        default:
            TCRBusinessRollupForm::ColumnFieldAndProperty(column, sortFields, sortProperties);
    }
}

void TCRMTWForm::ResetFilterText()
{
    TCRBusinessRollupForm::ResetFilterText();
    criteria_->ResetToDefault();
    const std::string where = criteria_->WhereClause(true);
    // An empty clause becomes "1=1", which holds for every row and keeps the filter a valid SQL
    // condition.
    ListFilter = where.empty() ? "1=1" : where;
}

void TCRMTWForm::AddNewKeyToQuery()
{
    TCRBusinessRollupForm::AddNewKeyToQuery();
    const auto* code = ListService() ? dynamic_cast<const TCRTransactionCode*>(ListService()->CurrentModel()) : nullptr;
    if (!code) return;
    // The key goes into the criteria as well as into the running search, because RunSearch builds
    // its filter from the criteria again. For key 42 the appended condition ends in
    // "cr_transaction_code_id = 42".
    criteria_->AddKeyId(code->CrTransactionCodeId());
    ListFilter = criteria_->WhereClause(true);
    Search()->AppendCondition(
        "cr_list_transaction_codes.cr_transaction_code_id = " + std::to_string(code->CrTransactionCodeId()), true);
}

void TCRMTWForm::RememberTopItemKey(QTreeWidgetItem* item)
{
    TCRBusinessRollupForm::RememberTopItemKey(item);
    const auto* row = dynamic_cast<const TCRListTransactionCode*>(ModelOfItem(item));
    if (!row) return;
    // A separate copy is kept, so the remembered values do not depend on the list row staying
    // alive.
    TopModel = TCRListTransactionCode::Class.Create();
    TopModel->CopyValues(*const_cast<TCRListTransactionCode*>(row));
    // One below the row's own key: 41 for code 42.
    TopKeyValue = row->CrTransactionCodeId() - 1;
    // The upper-case sort value is computed from the code itself; other sort columns are read by
    // property name. If no such property exists, TopSortValue stays as the base call left it.
    if (SortProperties == "TransCodeUpper")
        TopSortValue = qor::ansiToQString(CrUpper(row->TransCode()));
    else if (const TPropInfo* prop = GetPropInfo(row, SortProperties))
        TopSortValue = prop->Get(*row);
}

void TCRMTWForm::UpdateControlStates(bool editing)
{
    TCRBusinessRollupForm::UpdateControlStates(editing);
    frame_->SwitchEditMode(editing);
}

void TCRMTWForm::RefreshAfterToolWindow()
{
    // With an unsaved record nothing is refreshed, so the user's entries are not disturbed.
    if (HoldsUnsavedRecord()) return;
    TCRBusinessRollupForm::RefreshAfterToolWindow();
    frame_->ArrangeGridColumns();
}

void TCRMTWForm::QuickSearchFormClassName(std::string& name)
{
    name = kMtwQuickSearchClass;
}

void TCRMTWForm::RolloutExpand()
{
    TCRBusinessRollupForm::RolloutExpand();
    // Delete is offered only while the rollout is collapsed. The state is read after the base
    // call, which may have changed it.
    btnDelete->setVisible(Rollout().Collapsed());
}

void TCRMTWForm::RolloutCollapse()
{
    TCRBusinessRollupForm::RolloutCollapse();
    btnDelete->setVisible(Rollout().Collapsed());
}

void TCRMTWForm::actNewExecute()
{
    TCRBusinessRollupForm::actNewExecute();
    // Set after the base action, since the mode goes to the rules of the record then current.
    setWindowMode(2);
    if (frame_->HasDepartment())
        frame_->edtTranscode()->setFocus();
    else
        frame_->cbCrdeptid()->setFocus();
}

void TCRMTWForm::actEditExecute()
{
    TCRBusinessRollupForm::actEditExecute();
    setWindowMode(1);
    TCRTransactionCodeBusinessRules* rules = Rules();
    TCRTransactionCode* code = rules && rules->HasTransactionCode() ? &rules->TransactionCode() : nullptr;
    // Focus skips the department only when both department and bank account are locked; with just
    // one of them locked it still goes to the department combo.
    if (code && code->IsPropertyLocked("CrDeptID") && code->IsPropertyLocked("BankAccountCode"))
        frame_->edtTranscode()->setFocus();
    else
        frame_->cbCrdeptid()->setFocus();
}

void TCRMTWForm::actSaveExecute()
{
    // The box being edited first, before the code is read and confirmed;
    // the base save's own hand-over answers the same.
    const TQorFocusExit::TCommand command;
    // Stops before anything is confirmed or marked as changed if the box being edited did not hand
    // over its value.
    if (!command.HandedOver()) return;
    if (TCRTransactionCodeBusinessRules* rules = Rules(); rules && rules->HasTransactionCode()) {
        // The screen values must reach the record before ConfirmSave, which would otherwise judge
        // the old ones.
        BindForUpdate();
        if (!rules->ConfirmSave()) return;
    }
    // A line left blank is no line: it would be written with no summary code.
    frame_->DropBlankRows();
    // A refused grid row ends the save here, with the flags and the window mode untouched.
    if (!frame_->PostGridRow()) return;
    // Both flags are set before the base save, so they stay set even if that save throws.
    codesChanged_ = true;
    cacheStale_ = true;
    TCRBusinessRollupForm::actSaveExecute();
    setWindowMode(0);
}

void TCRMTWForm::actCancelExecute()
{
    TCRBusinessRollupForm::actCancelExecute();
    setWindowMode(0);
}

void TCRMTWForm::actDeleteExecute()
{
    TCRBusinessRollupForm::actDeleteExecute();
    // Only the cache flag is set, so a delete alone does not lead to a receipt refresh on closing.
    cacheStale_ = true;
}

void TCRMTWForm::RunSearch()
{
    if (!ListForm()) return;
    // A collapsed rollout is expanded only when there is a current record.
    if (Rollout().Collapsed() && ListService() && ListService()->CurrentModel()) Rollout().Expand();
    THourglassScope hourglass;
    const std::string where = criteria_->WhereClause(true);
    ApplyListFilter(where.empty() ? "1=1" : where);
}

QObject* TCRMTWForm::SearchCriteria()
{
    return criteria_.get();
}

void TCRMTWForm::AssignSearchCriteria(QObject* criteria)
{
    // Copies the values, so the caller keeps its own object. Null or an object of another type
    // leaves the present criteria unchanged.
    if (const auto* given = dynamic_cast<const TCRMTWSearchCriteria*>(criteria)) criteria_->CopyFrom(*given);
}

void RegisterCrTranCodeWindows()
{
    // Saved, deleted or copied codes leave the plain combos' cache stale.
    CrPlainTranCodeCacheDropHook() = [] { CrTranCodesConfigure().ClearCodeCache(); };
    RegisterFormClass(QorFormClassOf<TCRMTWForm>());
    RegisterFormClass(QorFormClassOf<TCRMTWListViewForm>());
    RegisterFormClass(QorFormClassOf<TCRMTWQuickSearchForm>());
    RegisterCrCopyTranCodeTool();
}

// Undoes the form and tool registrations made above; each name must match the class registered
// there.
void UnregisterCrTranCodeWindows()
{
    UnregisterFormClass("TCRMTWForm");
    UnregisterFormClass(kMtwListFormClass);
    UnregisterFormClass(kMtwQuickSearchClass);
    UnregisterCrCopyTranCodeTool();
}
