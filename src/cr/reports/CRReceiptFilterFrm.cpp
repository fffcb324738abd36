/*
 * Runs the receipt filter, used both for reports and as the search of windows, and writes the
 * clerk's choices into search criteria. The input options decide which parts show and what is
 * preset. Startup loads the lists, applies the presets and then loads the transaction codes for
 * the departments now checked. While the form is open, a change of department reloads those codes,
 * and a change of sort level refills the levels below it. CloseQuery checks the entries on OK, and
 * WriteOutputOptions copies them out afterwards.
 */
#include "CRReceiptFilterFrm.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <set>

#include "CRComboCodeTables.h"
#include "CRComboCustomer.h"
#include "CRComboReceiptStatus.h"
#include "CRComboReportingCats.h"
#include "CRComboTranCodes.h"
#include "CRDepartmentBusinessRules.h"
#include "CRFilterFormSupport.h"
#include "CRMRWSearchCriteria.h"
#include "CRReceiptUtils.h"
#include "CRUserOption.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSComboSyAthUsers.h"
#include "KysComboCycleCode.h"
#include "QORCalendarEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDecorations.h"
#include "QorDialogs.h"
#include "QorListBoxFilterFrame.h"
#include "QorSetControlEditMode.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "TestQorCheckBox.h"
#include "ui_CRReceiptFilterFrm.h"

namespace {

constexpr const char* kRfNone = "<None>";
// FormUpdateUIActionExecute recognises the sort choice by this caption, not by its key.
constexpr const char* kRfReceiptNumber = "Receipt Number";

// Takes the first row whose key matches without regard to case. With no match the selection is
// left alone, so callers test ItemIndex afterwards where they need a row.
void rfSelectKey(TIncCombo& combo, const std::string& key)
{
    for (size_t i = 0; i < combo.Keys().size(); ++i)
        if (qor::LowerAscii(combo.Keys()[i]) == qor::LowerAscii(key)) {
            combo.SelectItem(static_cast<int>(i));
            return;
        }
}

}  // namespace

TCRReceiptFilterForm::TCRReceiptFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRReceiptFilterPages>()), pages_(new QWidget(this))
{
    setObjectName(QStringLiteral("CRReceiptFilterForm"));
    ui_->setupUi(pages_);
    // The holder is a child of the form and would appear along with it if it were not hidden
    // explicitly.
    pages_->hide();
    // The criteria pages go before the Order page of the base; the fiscal
    // year sits beside the section label.
    AdoptPages(*ui_->pgcReceiptFilter);
    // Adding the panel to the layout moves it out of the hidden holder. It stays hidden until
    // ReadInputOptions decides whether the fiscal year is asked.
    if (auto* section = findChild<QHBoxLayout*>(QStringLiteral("laySection"))) section->addWidget(ui_->pnlFiscalYear);
    ui_->pnlFiscalYear->hide();

    CrFilterListCaptions(*ui_->frameUsers, "Selected Users", "All Users");
    CrFilterListCaptions(*ui_->framePayMethods, "Selected Pay Methods", "All Pay Methods");
    CrFilterListCaptions(*ui_->frameDepartments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*ui_->frameStatus, "Selected Statuses", "All Statuses");
    CrFilterListCaptions(*ui_->frameReportingCats, "Selected Reporting Categories", "All Reporting Categories");

    // Receipt numbers are typed as the receipts list shows them, prefix
    // included; OK refuses what is not one.
    for (QLineEdit* edit : {ui_->edtBeginReceiptNbr, ui_->edtEndReceiptNbr})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { leaveReceiptNumber(*edit); });
    // Only the fields listed here send their focus events to enterEndField. A new range needs its
    // end field here as well as a branch or pair there.
    for (QWidget* end : std::initializer_list<QWidget*>{ui_->edtEndPayDate, ui_->edtEndReceiptNbr, ui_->cbEndName,
                                                        ui_->edtEndTranDate, ui_->edtEndDocNbr, ui_->cbEndTranCode})
        end->installEventFilter(this);
    // The codes offered depend on the departments, so each change of selection reloads both code
    // combos.
    ui_->frameDepartments->OnSelectionChange = [this](QObject*) { qor::CallGuarded([this] { reloadTranCodes(); }); };

    // Levels 3 and 4 get no handler, since each offers a single row and nothing depends on them.
    // The lower levels are refilled before SortByIncComboChange runs, so it meets the new rows.
    for (int level = 1; level <= 2; ++level)
        SortByIncCombo(level)->OnCloseUp = [this, level](TIncCombo&) {
            qor::CallGuarded([this, level] {
                RefillSortLevelsBelow(level);
                SortByIncComboChange();
            });
        };
}

TCRReceiptFilterForm::~TCRReceiptFilterForm()
{
    // The codes are read afresh by the next filter.
    CrTranCodesConfigure().ClearCodeCache();
}

TQorListBoxFilterFrame* TCRReceiptFilterForm::frameUsers() const
{
    return ui_->frameUsers;
}
TQorListBoxFilterFrame* TCRReceiptFilterForm::framePayMethods() const
{
    return ui_->framePayMethods;
}
TQorListBoxFilterFrame* TCRReceiptFilterForm::frameDepartments() const
{
    return ui_->frameDepartments;
}
TQorListBoxFilterFrame* TCRReceiptFilterForm::frameStatus() const
{
    return ui_->frameStatus;
}
TQorListBoxFilterFrame* TCRReceiptFilterForm::frameReportingCats() const
{
    return ui_->frameReportingCats;
}
TTestQorCheckBox* TCRReceiptFilterForm::ckbSubTotal() const
{
    return ui_->ckbSubTotal;
}
TTestQorCheckBox* TCRReceiptFilterForm::ckbTotalsOnly() const
{
    return ui_->ckbTotalsOnly;
}
TIncCombo* TCRReceiptFilterForm::cbFiscalYear() const
{
    return ui_->cbFiscalYear;
}
TIncCombo* TCRReceiptFilterForm::cbBeginTranCode() const
{
    return ui_->cbBeginTranCode;
}
TIncCombo* TCRReceiptFilterForm::cbEndTranCode() const
{
    return ui_->cbEndTranCode;
}
QLineEdit* TCRReceiptFilterForm::edtBeginReceiptNbr() const
{
    return ui_->edtBeginReceiptNbr;
}

// ---------------------------------------------------------------------------
// Shaping the form

void TCRReceiptFilterForm::ReadInputOptions()
{
    // Works from input_, so SetInputOptions must have been called before.
    QTabWidget& tabs = *FilterPageControl();
    tabs.setCurrentIndex(0);
    // The page is only hidden. Its sort combos still exist, are still filled and still supply the
    // order keys on output.
    tabs.setTabVisible(tabs.indexOf(OrderTabSheet()), input_.ShowOrderPage);
    if (input_.ReportMode) {
        SetAllowPrinterChoice(input_.AllowToPrinter);
    } else {
        setWindowTitle(QStringLiteral("Receipt Filter"));
        // The label and the header are looked up by object name and passed over if the form has
        // none by that name.
        if (auto* label = findChild<QLabel*>(QStringLiteral("lblReportFilter")))
            label->setText(QStringLiteral("Receipt Filter"));
        if (auto* header = findChild<TJvGradientCaption*>(QStringLiteral("DialogHeaderGradientLabel")))
            header->SetCaption(QStringLiteral("  Receipt Filter"));
        SetAllowPrinterChoice(false);
    }
    ui_->pnlFiscalYear->setVisible(input_.ShowFiscalYear);
    ui_->ckbSubTotal->setVisible(input_.ShowSubTotal);
    ui_->ckbTotalsOnly->setVisible(input_.ShowTotalsOnly);
    // Disabling or hiding the list does not clear it: its checked statuses still reach the
    // criteria.
    ui_->frameStatus->setEnabled(!input_.StatusReadOnly);
    ui_->frameStatus->setVisible(input_.ShowStatus);
}

void TCRReceiptFilterForm::FormStartupActionExecute()
{
    // Names TKYSTabbedFilterForm directly, so a startup step placed in TCRTabbedFilterForm would
    // not run here.
    TKYSTabbedFilterForm::FormStartupActionExecute();
    LoadSavedFilterNames();
    // Loading must come before InitControlStates, which can only check keys that the lists already
    // hold.
    LoadLists(true);
    InitControlStates();
    // If OrderFields gives no usable first field, level 1 has no selection; its first row,
    // Department Name, is then taken.
    if (SortByIncCombo(1)->ItemIndex() < 0 && SortByIncCombo(1)->Items().Count() > 0) SortByIncCombo(1)->SelectItem(0);
    // This second call reloads only the transaction codes, now that InitControlStates may have
    // checked a default department.
    LoadLists(false);
}

// Builds the map from payment type to payment code that InitControlStates uses to find a group and
// CloseQuery uses to compare the checked types. An exception rolls the transaction back and goes
// on to the caller; the query is local to the try block, so it is destroyed before the rollback.
void TCRReceiptFilterForm::loadPaymentCodes()
{
    paymentCodes_.clear();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        query->prepare("select CR_PAYMENT_TYPE_ID, CR_PAYMENT_CODE_ID from CR_PAYMENT_TYPES");
        // A type with no code is stored under code 0. In CloseQuery it therefore counts as a code
        // of its own: one type without a code and one with code 5 make two codes.
        for (query->open(); !query->eof(); query->next())
            paymentCodes_[query->field(0u).asInt32()] = query->field(1u).isNull() ? 0 : query->field(1u).asInt32();
        query->close();
        transaction->commit();
    } catch (...) {
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
}

// The first call fills every list; later calls only bring the transaction codes into line with the
// departments.
void TCRReceiptFilterForm::LoadLists(bool firstTime)
{
    if (firstTime) {
        KysCycleCodeConfigure().SetUpCombo(*ui_->cbFiscalYear);
        CrLoadDepartmentsAndStatuses(*ui_->frameDepartments, *ui_->frameStatus, true);
        std::vector<std::string> items, keys;
        CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbBeginName);
        CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbEndName);
        CrPaymentTypesConfigure().SetUpFilterList(items, keys);
        CrFillFilterList(*ui_->framePayMethods, items, keys);
        // Has to be done before InitControlStates, or a payment group would find no types to
        // check.
        loadPaymentCodes();
        // The vectors still hold the payment types and are emptied before they take the reporting
        // categories.
        items.clear(), keys.clear();
        CrReportingCatsNoAddConfigure().SetUpFilterList(items, keys);
        CrFillFilterList(*ui_->frameReportingCats, items, keys);
        KysSyAthUsersConfigure().SetUpFilterList(*ui_->frameUsers, kCrReceiptRightsForUsers);
    }
    reloadTranCodes();
}

void TCRReceiptFilterForm::reloadTranCodes()
{
    // "All" counts as no department checked, whatever the list still shows.
    std::string keys;
    if (ui_->frameDepartments->rbSelected()->isChecked()) ui_->frameDepartments->CheckedKeys(keys);
    const std::vector<int32_t> departments = CrDepartmentKeys(keys);
    // Both combos get the same departments, so a code chosen as the beginning can be shown by its
    // key in the end combo.
    CrTranCodesConfigure().ConfigureForDepartments(*ui_->cbBeginTranCode, departments);
    CrTranCodesConfigure().ConfigureForDepartments(*ui_->cbEndTranCode, departments);
}

// Sets every list back to All and then checks the presets, so a list without a preset remains at
// All. The lists and the payment codes must already be loaded.
void TCRReceiptFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    for (TQorListBoxFilterFrame* frame :
         {ui_->frameUsers, ui_->framePayMethods, ui_->frameDepartments, ui_->frameStatus, ui_->frameReportingCats})
        frame->ResetToAll();

    // Payment methods: a payment-code group, or the user's default type.
    const qor::StringList& payKeys = ui_->framePayMethods->ItemKeys();
    std::string payList;
    // The group is turned into an index by dropping the sign and subtracting one: -2 gives 2 - 1 =
    // 1, which is pcCredit. A value above 0 or below -3 presets no payment method.
    if (input_.PayMethodGroup <= -1 && input_.PayMethodGroup >= -3) {
        static constexpr TCrPaymentCodesEnum groups[] = {TCrPaymentCodesEnum::pcCashDrawer,
                                                         TCrPaymentCodesEnum::pcCredit, TCrPaymentCodesEnum::pcLockBox};
        const int code = TCrConvertEnum::PaymentCodeKey(groups[-input_.PayMethodGroup - 1]);
        for (int i = 0; i < payKeys.count(); ++i) {
            // A listed type missing from the map is skipped, as it cannot be matched to a code.
            const auto found = paymentCodes_.find(CrFilterKey(payKeys[i]));
            if (found != paymentCodes_.end() && found->second == code) AppendSeparated(payList, payKeys[i], ",");
        }
    } else if (input_.PayMethodGroup == 0) {
        // Group 0 means the user's own default type, checked only if it is a real key that the
        // list holds.
        const int key = TCRUserOption::DefaultPaymentTypeKey();
        if (key > 0 && CrFilterListHolds(*ui_->framePayMethods, key)) payList = std::to_string(key);
    }
    if (!payList.empty()) ui_->framePayMethods->CheckKeys(payList);

    if (input_.PresetDefaultDepartment) CrCheckDefaultDepartment(*ui_->frameDepartments);

    std::string statuses;
    const qor::StringList& statusKeys = ui_->frameStatus->ItemKeys();
    // This option takes precedence over the three preset statuses. All statuses but esSummary are
    // checked one by one, because leaving the list at All would include it.
    if (input_.AllButSummary) {
        for (int i = 0; i < statusKeys.count(); ++i)
            if (TCrConvertEnum::ReceiptStatusFromKey(CrFilterKey(statusKeys[i])) != TCrReceiptStatusEnum::esSummary)
                AppendSeparated(statuses, statusKeys[i], ",");
    } else {
        // The helper checks the statuses itself, so the local text stays empty and the check below
        // does nothing in this case.
        CrCheckPresetStatuses(*ui_->frameStatus, {input_.PresetStatus1, input_.PresetStatus2, input_.PresetStatus3});
    }
    if (!statuses.empty()) ui_->frameStatus->CheckKeys(statuses);

    // Level 1 is emptied first so that FillSortChoices finds no earlier choice there to keep and
    // takes the one from OrderFields.
    SortByIncCombo(1)->ClearItemsAndKeys();
    FillSortChoices(1);
    UpdateUI();
    // A read-only box means the second sort level is Receipt Number, for which no subtotal is
    // offered, so it is not checked.
    if (input_.ShowSubTotal && !ui_->ckbSubTotal->ReadOnly()) ui_->ckbSubTotal->setChecked(true);
}

// ---------------------------------------------------------------------------
// Sort levels

void TCRReceiptFilterForm::FillSortChoices(int level)
{
    // Rebuilds the sort levels from the given one downwards, each depending on the choice above
    // it. OrderFields supplies defaults only when it has one or two entries: "dep_name_upper,
    // payment_date" presets levels 1 and 2, while three or more entries are ignored altogether.
    qor::StringList fields;
    SplitList(input_.OrderFields, ",", fields);
    std::string firstField, secondField;
    if (fields.count() == 1 || fields.count() == 2) firstField = qor::Trimmed(fields[0]);
    if (fields.count() == 2) secondField = qor::Trimmed(fields[1]);

    TIncCombo& first = *SortByIncCombo(1);
    TIncCombo& second = *SortByIncCombo(2);
    TIncCombo& third = *SortByIncCombo(3);
    TIncCombo& fourth = *SortByIncCombo(4);
    // Level 1 is rebuilt only when asked for, so a change at level 2 leaves it as it is.
    if (level <= 1) {
        // The choice is remembered before the rows go, and it wins over the default from
        // OrderFields.
        const std::string shown = first.ChosenKey();
        first.ClearItemsAndKeys();
        first.AddItemWithKey("Department Name", "dep_name_upper");
        first.AddItemWithKey("Receipt Date", "payment_date");
        first.AddItemWithKey("Payor Name", "customer_name_upper");
        first.AddItemWithKey(kRfReceiptNumber, "receipt_num");
        first.AddItemWithKey("Transaction Date", "transaction_date");
        rfSelectKey(first, shown.empty() ? firstField : shown);
    }

    const std::string firstKey = qor::LowerAscii(first.ChosenKey());
    const std::string shownSecond = second.ChosenKey();
    second.ClearItemsAndKeys();
    // The first level decides the second: Receipt Number leaves only <None>, Department Name
    // offers four choices, and any other field is followed by Receipt Number alone.
    if (firstKey == "receipt_num") {
        second.AddItemWithKey(kRfNone, kRfNone);
        second.SelectItem(0);
    } else if (firstKey != "dep_name_upper") {
        second.AddItemWithKey(kRfReceiptNumber, "receipt_num");
        second.SelectItem(0);
    } else {
        second.AddItemWithKey("Receipt Date", "payment_date");
        second.AddItemWithKey("Payor Name", "customer_name_upper");
        second.AddItemWithKey(kRfReceiptNumber, "receipt_num");
        second.AddItemWithKey("Transaction Date", "transaction_date");
        rfSelectKey(second, shownSecond.empty() ? secondField : shownSecond);
        // Rows count from 0, so 2 is Receipt Number, the fallback when neither the earlier choice
        // nor the default is among the rows.
        if (second.ItemIndex() < 0) second.SelectItem(2);
    }

    // Read only now, since the second level has just been given its selection. Department Name
    // followed by Payor Name gives Receipt Number as the third level; Receipt Number followed by
    // <None> gives <None>.
    const std::string secondKey = qor::LowerAscii(second.ChosenKey());
    third.ClearItemsAndKeys();
    if (secondKey != "receipt_num" && secondKey != "<none>")
        third.AddItemWithKey(kRfReceiptNumber, "receipt_num");
    else
        third.AddItemWithKey(kRfNone, kRfNone);
    third.SelectItem(0);

    // The fourth level has no choice but <None>, whatever stands above it.
    fourth.ClearItemsAndKeys();
    fourth.AddItemWithKey(kRfNone, kRfNone);
    fourth.SelectItem(0);

    // Applied on each refill. Nothing here switches the combo on again, so the lock lasts as long
    // as the form.
    if (input_.LockFirstSort) ModeSetter().SwitchControls(&first, false);
}

// Level 3 and beyond have nothing below them that varies. FillSortChoices also refills the level
// it is given, keeping a choice that is still offered.
void TCRReceiptFilterForm::RefillSortLevelsBelow(int level)
{
    if (level <= 2) FillSortChoices(level);
}

// Keeps the subtotal box in step with the second sort level, which is the field subtotals are made
// by. With Payor Name there, the box reads "Subtotal by Payor Name".
void TCRReceiptFilterForm::FormUpdateUIActionExecute()
{
    TCRTabbedFilterForm::FormUpdateUIActionExecute();
    if (!input_.ShowSubTotal) return;
    TTestQorCheckBox& box = *ui_->ckbSubTotal;
    const std::string caption = SortByIncCombo(2)->Text();
    if (caption == kRfReceiptNumber) {
        // The check is removed as well as locked, so a subtotal chosen for another field is not
        // carried over. Leaving Receipt Number unlocks the box but does not check it again.
        box.SetReadOnly(true);
        box.setChecked(false);
    } else {
        box.SetReadOnly(false);
    }
    const QString text = qor::ansiToQString("Subtotal by " + caption);
    box.setText(text);
    // The caption changes length with the sort field, so the minimum width is measured afresh each
    // time: the text's width plus 24.
    box.setMinimumWidth(box.fontMetrics().horizontalAdvance(text) + 24);
}

// ---------------------------------------------------------------------------
// Field handlers

bool TCRReceiptFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    // The field is only prepared here; the event still goes to the base class, so focus works as
    // usual.
    if (event->type() == QEvent::FocusIn) qor::CallGuarded([this, watched] { enterEndField(watched); });
    return TCRTabbedFilterForm::eventFilter(watched, event);
}

// Fills a blank end field from its begin field when the clerk enters it. A field that already has
// text is left alone, so a range typed earlier survives a second visit.
void TCRReceiptFilterForm::enterEndField(QObject* field)
{
    if (field == ui_->cbEndTranCode) {
        // A beginning code that names no row leaves the end alone.
        if (qor::Trimmed(ui_->cbEndTranCode->Text()).empty() && !qor::Trimmed(ui_->cbBeginTranCode->Text()).empty() &&
            ui_->cbBeginTranCode->HasSelectedKey())
            ui_->cbEndTranCode->ShowKeyOrText(ui_->cbBeginTranCode->SelectedKey());
        // Transaction codes are copied by selected key rather than by text, so they must not go on
        // to the text copying below.
        return;
    }
    if (field == ui_->cbEndName) CrCopyBlankEnd(*ui_->cbBeginName, *ui_->cbEndName);
    const std::pair<QLineEdit*, QLineEdit*> pairs[] = {{ui_->edtBeginPayDate, ui_->edtEndPayDate},
                                                       {ui_->edtBeginReceiptNbr, ui_->edtEndReceiptNbr},
                                                       {ui_->edtBeginTranDate, ui_->edtEndTranDate},
                                                       {ui_->edtBeginDocNbr, ui_->edtEndDocNbr}};
    for (const auto& [begin, end] : pairs)
        if (field == end) CrCopyBlankEnd(*begin, *end);
}

namespace {

// A receipt number taken apart. The prefix and number are meant for use together with Valid, which
// tells whether the text could be read.
struct TRfReceiptNumber {
    bool Valid = false;
    std::string Prefix;  // upper case
    int32_t Number = 0;
};

TRfReceiptNumber rfReceiptNumber(const QLineEdit& edit)
{
    TRfReceiptNumber n;
    n.Valid = TCrReceiptUtils::ParseReceiptNumberText(qor::qStringToAnsi(edit.text()), n.Prefix, n.Number);
    // Upper case lets prefixes be compared directly, so "ab" and "AB" count as the same.
    n.Prefix = CrUpperName(n.Prefix);
    return n;
}

}  // namespace

void TCRReceiptFilterForm::leaveReceiptNumber(QLineEdit& edit)
{
    const TRfReceiptNumber typed = rfReceiptNumber(edit);
    // What is not a receipt number stays as typed, for OK to name.
    if (!typed.Valid) return;
    // The text is rewritten in one form: a number 12 typed with the prefix "ab" becomes "AB"
    // followed by the padded 12.
    edit.setText(qor::ansiToQString(typed.Prefix + TCrReceiptUtils::PaddedReceiptNumber(typed.Number)));
}

// The begin number's prefix is preferred, and the end number's is used if the begin has none. One
// prefix can stand for the whole range because receiptNumberProblem refuses two different ones.
std::string TCRReceiptFilterForm::receiptNumberPrefix() const
{
    const TRfReceiptNumber begin = rfReceiptNumber(*ui_->edtBeginReceiptNbr);
    return begin.Valid && !begin.Prefix.empty() ? begin.Prefix : rfReceiptNumber(*ui_->edtEndReceiptNbr).Prefix;
}

// Gives the message for the first problem found, or an empty text if there is none. The texts are
// tested before the prefixes, as a prefix means something only when its number could be read.
std::string TCRReceiptFilterForm::receiptNumberProblem() const
{
    for (const QLineEdit* edit : {ui_->edtBeginReceiptNbr, ui_->edtEndReceiptNbr})
        if (!rfReceiptNumber(*edit).Valid)
            return qor::Trimmed(qor::qStringToAnsi(edit->text())) +
                   " is not a receipt number.  Please enter the receipt number as the receipts list shows it.";
    const std::string begin = rfReceiptNumber(*ui_->edtBeginReceiptNbr).Prefix;
    const std::string end = rfReceiptNumber(*ui_->edtEndReceiptNbr).Prefix;
    // A prefix on one side only is accepted and then applies to both numbers.
    if (!begin.empty() && !end.empty() && begin != end)
        return "The beginning and ending receipt numbers must have the same prefix.";
    const std::string prefix = receiptNumberPrefix();
    if (!prefix.empty() && CrDepartmentsWithPrefix(prefix)->Count() == 0)
        return "No department has the receipt prefix " + prefix + ".";
    return {};
}

// Gives the quoted department keys for the criteria, narrowed by the receipt prefix if there is
// one. With departments 3 and 7 checked and the prefix belonging to 7 and 9, the result is '7';
// with none checked it is '7','9'.
std::string TCRReceiptFilterForm::departmentList()
{
    const std::string checked = CrCheckedKeys(*ui_->frameDepartments);
    const std::string prefix = receiptNumberPrefix();
    if (prefix.empty()) return checked;
    // A number with a prefix is a number of the departments with that prefix
    // (among those checked): the digits alone are every department's.
    const qor::StringList& keys = ui_->frameDepartments->CheckedKeysList();
    TCrDepartments* departments = CrDepartmentsWithPrefix(prefix);
    std::string list;
    for (int i = 0; i < departments->Count(); ++i) {
        const std::string key = std::to_string(departments->ModelAt(i)->CrDeptId());
        // An empty list of checked keys means All, so then no department is skipped.
        if (keys.count() > 0 && keys.indexOf(key) < 0) continue;
        list += (list.empty() ? "'" : ",'") + key + "'";
    }
    // No department has the key -1: nothing is found.
    return list.empty() ? "'-1'" : list;
}

// ---------------------------------------------------------------------------
// Saved filters

void TCRReceiptFilterForm::CollectControlValues()
{
    // Writes keys for restoring a filter and captions for showing it. The entry names have to
    // match those in ApplyControlValues.
    qor::StringList& values = shScreenContents();
    values.add("PAYMETHODIDS=" + CrCheckedKeys(*ui_->framePayMethods));
    values.add("DEPARTMENTIDS=" + CrCheckedKeys(*ui_->frameDepartments));
    values.add("REPORTINGCATIDS=" + CrCheckedKeys(*ui_->frameReportingCats));
    values.add("DEPARTMENTNAMES=" + CrCheckedCaptions(*ui_->frameDepartments));
    values.add("STATUSCODES=" + CrCheckedKeys(*ui_->frameStatus));
    values.add("STATUSNAMES=" + CrCheckedCaptions(*ui_->frameStatus));
    values.add("PAYMETHODS=" + CrCheckedCaptions(*ui_->framePayMethods));
    values.add("USERNAMES=" + CrCheckedCaptions(*ui_->frameUsers));
    values.add("REPORTINGCATNAMES=" + CrCheckedCaptions(*ui_->frameReportingCats));
}

// Each list is reset before its saved keys are checked, so a list whose entry is blank goes back
// to All. Of the captions only USERNAMES is read back; the other lists are restored from their key
// entries.
void TCRReceiptFilterForm::ApplyControlValues()
{
    const qor::StringList& values = shScreenContents();
    CrApplyCheckedKeys(*ui_->frameDepartments, values.value("DEPARTMENTIDS"));
    CrApplyCheckedKeys(*ui_->frameStatus, values.value("STATUSCODES"));
    const std::pair<TQorListBoxFilterFrame*, const char*> lists[] = {{ui_->framePayMethods, "PAYMETHODIDS"},
                                                                     {ui_->frameUsers, "USERNAMES"},
                                                                     {ui_->frameReportingCats, "REPORTINGCATIDS"}};
    for (const auto& [frame, name] : lists) CrApplyCheckedKeys(*frame, values.value(name));
}

// ---------------------------------------------------------------------------
// OK

bool TCRReceiptFilterForm::CloseQuery(int modalResult)
{
    // A refusal by the base class ends the matter before any message of this form appears.
    if (!TCRTabbedFilterForm::CloseQuery(modalResult)) return false;
    // Leaving without OK skips the checks, so wrong entries cannot keep the clerk in the dialog.
    if (modalResult != mrOk) return true;
    // Each failed check shows its message and the next one still runs, so the clerk hears of every
    // kind of problem in one attempt.
    bool close = true;
    if (input_.ShowFiscalYear && !ui_->cbFiscalYear->HasSelectedKey()) {
        ShowMsgDialog(kCrNeedCycleCode, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        close = false;
    }
    if (input_.OnePaymentCode) {
        qor::StringList keys = ui_->framePayMethods->CheckedKeysList();
        // Nothing checked means all payment methods, so the codes of all listed types are
        // compared.
        if (keys.count() == 0) keys = ui_->framePayMethods->ItemKeys();
        // A set keeps each code once. Types 4 and 6 that share code 2 pass; adding type 9 with
        // code 3 makes two codes and OK is refused.
        std::set<int> codes;
        for (int i = 0; i < keys.count(); ++i) {
            const int key = CrFilterKey(keys[i]);
            const auto found = paymentCodes_.find(key);
            // A payment type that no longer exists does not count.
            if (key > 0 && found != paymentCodes_.end()) codes.insert(found->second);
        }
        if (codes.size() > 1) {
            ShowMsgDialog(kCrOnePaymentMethod, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            close = false;
        }
    }
    if (const std::string problem = receiptNumberProblem(); !problem.empty()) {
        ShowMsgDialog(problem, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        close = false;
    }
    return close;
}

void TCRReceiptFilterForm::WriteOutputOptions(TReceiptOutputOptions& output)
{
    // Everything is read before anything is written: a date the clerk
    // mistyped leaves the criteria as they were.
    const qor::DateTime beginPay = ui_->edtBeginPayDate->DateValue();
    const qor::DateTime endPay = ui_->edtEndPayDate->DateValue();
    const qor::DateTime beginTran = ui_->edtBeginTranDate->DateValue();
    const qor::DateTime endTran = ui_->edtEndTranDate->DateValue();

    std::string screen;
    CaptureScreenValues(screen);
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    SortKeyOrderBy(output.OrderByKeys);
    SortCaptionOrderBy(output.OrderByCaptions);
    TIncCombo& second = *SortByIncCombo(2);
    // Subtotals follow the second sort level, so its key and caption are handed out even when the
    // box is not checked.
    output.SubTotalKey = second.ChosenKey();
    output.SubTotalCaption = second.Text();
    output.ToPrinter = ckbToPrinter()->isChecked();

    // The criteria are optional: a caller that leaves the pointer null gets only the screen
    // values, order, statuses and check box results.
    if (TCRMRWSearchCriteria* criteria = output.Criteria) {
        // The reset comes first, so a criterion not set below has its default and nothing remains
        // of an earlier search.
        criteria->ResetToDefaults();
        criteria->BeginPayorName = ui_->cbBeginName->Text();
        criteria->EndPayorName = ui_->cbEndName->Text();
        // Only the digits go in here. The prefix takes effect through DepartmentList, so the two
        // must be set together.
        criteria->BeginReceiptNbr = rfReceiptNumber(*ui_->edtBeginReceiptNbr).Number;
        criteria->EndReceiptNbr = rfReceiptNumber(*ui_->edtEndReceiptNbr).Number;
        criteria->BeginPayDate = beginPay;
        criteria->EndPayDate = endPay;
        criteria->BeginTranDate = beginTran;
        criteria->EndTranDate = endTran;
        criteria->DepartmentList = departmentList();
        criteria->StatusList = CrCheckedKeys(*ui_->frameStatus);
        // The lists now carry the departments, statuses and payment methods, so the single-value
        // criteria are set to their neutral values and do not narrow the search a second time.
        criteria->FilterByDefaultDepartment = false;
        criteria->ReceiptStatus = TCrReceiptStatusEnum::esAll;
        criteria->PaymentMethodID = 0;
        criteria->PaymentMethodList = CrCheckedKeys(*ui_->framePayMethods);
        criteria->UserList = CrCheckedKeys(*ui_->frameUsers);
        criteria->BeginTranCode = ui_->cbBeginTranCode->Text();
        criteria->EndTranCode = ui_->cbEndTranCode->Text();
        criteria->BeginDocNbr = qor::qStringToAnsi(ui_->edtBeginDocNbr->text());
        criteria->EndDocNbr = qor::qStringToAnsi(ui_->edtEndDocNbr->text());
        criteria->ReportingCatList = CrCheckedKeys(*ui_->frameReportingCats);
        // Without the fiscal year panel the cycle code stays empty, whatever the hidden combo
        // holds.
        criteria->CycleCode = input_.ShowFiscalYear ? ui_->cbFiscalYear->ChosenKey() : std::string();
    }

    const qor::StringList& statuses = ui_->frameStatus->CheckedKeysList();
    // Exactly one checked status is returned as itself. None or several give esAll, and the full
    // choice is then found only in StatusList.
    output.SingleStatus = statuses.count() == 1 ? TCrConvertEnum::ReceiptStatusFromKey(CrFilterKey(statuses[0]))
                                                : TCrReceiptStatusEnum::esAll;
    // A box that was not offered counts as unchecked, even if a saved filter or an earlier state
    // has set it.
    output.SubTotalChecked = input_.ShowSubTotal && ui_->ckbSubTotal->isChecked();
    output.TotalsOnlyChecked = input_.ShowTotalsOnly && ui_->ckbTotalsOnly->isChecked();
}

// The options must be stored before ReadInputOptions shapes the form, and both come before it is
// shown. On anything but OK the output is not touched. The form is local, so its destructor clears
// the transaction code cache on every way out.
bool RunReceiptFilterDialog(const TReceiptInputOptions& input, TReceiptOutputOptions& output)
{
    TCRReceiptFilterForm form;
    form.SetInputOptions(input);
    form.ReadInputOptions();
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    form.WriteOutputOptions(output);
    return true;
}
