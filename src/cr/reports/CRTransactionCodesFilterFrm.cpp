/*
 * Lets the user narrow the transaction codes and hands the choice to the caller twice, as search
 * criteria and as named screen values. Start-up fills the lists through LoadLists and then sets
 * the opening state through InitControlStates, which relies on the options kept by
 * ReadInputOptions. The checked departments drive the summary codes and both code combos, which
 * LoadListsByDepartment reloads when the department list reports a change. CollectControlValues
 * and ApplyControlValues have to agree on the entry names, because a saved filter is written by
 * one and restored by the other.
 */
#include "CRTransactionCodesFilterFrm.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "CRComboCodeTables.h"
#include "CRComboReportingCats.h"
#include "CRComboSummaryCodes.h"
#include "CRComboTranCodes.h"
#include "CRFilterFormSupport.h"
#include "CRMTWSearchCriteria.h"
#include "IncCombo.h"
#include "QorApplicationExceptions.h"
#include "QorDecorations.h"
#include "QorListBoxFilterFrame.h"
#include "QorRadioGroup.h"
#include "QorStrUtils.h"
#include "ui_CRTransactionCodesFilterFrm.h"

TCRTransactionCodesFilterForm::TCRTransactionCodesFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRTransactionCodesFilterPages>())
{
    setObjectName(QStringLiteral("CRTransactionCodesFilterForm"));
    // The pages are built on a hidden child and then taken out of pgcPages, so from here on they
    // are reached through FilterPageControl().
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    // The Selection page follows the Order page.
    QTabWidget& tabs = *FilterPageControl();
    // AdoptPages has put this page before the existing tabs, so it is found by its widget, taken
    // out and added at the end. removeTab does not delete the page, but the title goes with the
    // tab and has to be read first.
    const int selection = tabs.indexOf(ui_->tsSelection);
    const QString title = tabs.tabText(selection);
    tabs.removeTab(selection);
    tabs.addTab(ui_->tsSelection, title);
    tabs.setCurrentIndex(0);
    CrFilterListCaptions(*ui_->frameDepartments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*ui_->frameSummaryCodes, "Selected Summary Codes", "All Summary Codes");
    CrFilterListCaptions(*ui_->frameReportingCategories, "Selected Reporting Categories", "All Reporting Categories");
    CrFilterListCaptions(*ui_->frameCalcTypes, "Selected Calculation Types", "All Calculation Types");
    ui_->rgSummaryDetail->SetItems({QStringLiteral("Summary"), QStringLiteral("Detail")});
    ui_->rgStatus->SetCaption(QStringLiteral("Status"));
    ui_->rgStatus->SetItems({QStringLiteral("Active"), QStringLiteral("Inactive"), QStringLiteral("All")});
    ui_->rgStatus->SetColumns(3);
    ui_->frameDepartments->OnSelectionChange = [this](QObject*) {
        qor::CallGuarded([this] { LoadListsByDepartment(); });
    };
    // Without this call eventFilter would not see the focus events of the end code.
    ui_->edtEndTranCode->installEventFilter(this);
}

// Defined here because deleting ui_ needs the complete Ui class, which the header only declares.
TCRTransactionCodesFilterForm::~TCRTransactionCodesFilterForm() = default;

TIncCombo* TCRTransactionCodesFilterForm::edtBeginTranCode() const
{
    return ui_->edtBeginTranCode;
}
TIncCombo* TCRTransactionCodesFilterForm::edtEndTranCode() const
{
    return ui_->edtEndTranCode;
}
TQorListBoxFilterFrame* TCRTransactionCodesFilterForm::frameDepartments() const
{
    return ui_->frameDepartments;
}
TQorListBoxFilterFrame* TCRTransactionCodesFilterForm::frameSummaryCodes() const
{
    return ui_->frameSummaryCodes;
}
TQorListBoxFilterFrame* TCRTransactionCodesFilterForm::frameReportingCategories() const
{
    return ui_->frameReportingCategories;
}
TQorListBoxFilterFrame* TCRTransactionCodesFilterForm::frameCalcTypes() const
{
    return ui_->frameCalcTypes;
}
TQorRadioGroup* TCRTransactionCodesFilterForm::rgSummaryDetail() const
{
    return ui_->rgSummaryDetail;
}
TQorRadioGroup* TCRTransactionCodesFilterForm::rgStatus() const
{
    return ui_->rgStatus;
}

void TCRTransactionCodesFilterForm::ReadInputOptions(const TCRTransactionCodesInputOptions& input)
{
    // Kept for later: InitControlStates reads PresetDefaultDepartment from this copy, so the
    // options have to arrive before the opening state is set.
    input_ = input;
    FilterPageControl()->setCurrentIndex(0);
    if (input_.ReportMode) {
        SetAllowPrinterChoice(input_.AllowToPrinter);
    } else {
        setWindowTitle(QStringLiteral("Transaction Code Filter"));
        // Both captions are looked up by object name, and one that is not found is passed over.
        if (auto* label = findChild<QLabel*>(QStringLiteral("lblReportFilter")))
            label->setText(QStringLiteral("Transaction Code Filter"));
        if (auto* header = findChild<TJvGradientCaption*>(QStringLiteral("DialogHeaderGradientLabel")))
            header->SetCaption(QStringLiteral("  Transaction Code Filter"));
        // Outside report mode the printer choice is off whatever AllowToPrinter says.
        SetAllowPrinterChoice(false);
    }
    ui_->rgSummaryDetail->setVisible(input_.ShowDetailSummary);
}

void TCRTransactionCodesFilterForm::LoadLists()
{
    std::vector<std::string> items, keys;
    CrDepartmentsFreeTextConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(*ui_->frameDepartments, items, keys);
    // The same two vectors serve the next list, so the department entries are cleared first.
    items.clear(), keys.clear();
    CrReportingCatsNoAddConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(*ui_->frameReportingCategories, items, keys);
    // Captions and keys are matched by position: "Enter GL Summary in Receipt" has key 4, "Flat"
    // 1, "None" 3 and "Percent" 2. A new type needs an entry at the same place in both lists.
    CrFillFilterList(*ui_->frameCalcTypes, {"Enter GL Summary in Receipt", "Flat", "None", "Percent"},
                     {"4", "1", "3", "2"});
    // Comes after the department list is filled, because it reads the departments checked there.
    LoadListsByDepartment();
}

void TCRTransactionCodesFilterForm::LoadListsByDepartment()
{
    // "All" counts as no department checked, whatever the list still shows.
    std::string checked;
    if (ui_->frameDepartments->rbSelected()->isChecked()) checked = CrCheckedKeys(*ui_->frameDepartments);
    const std::vector<int32_t> departments = CrDepartmentKeys(checked);
    std::vector<std::string> items, keys;
    LoadSummaryCodeLists(nullptr, nullptr, &items, departments, "", 0, 0, nullptr, &keys);
    // The checked keys are read before the refill replaces the entries and are checked again after
    // the reset, so a change of department does not throw away the user's summary codes. With
    // nothing checked the list stays on "All".
    const std::string summaryChecked = CrCheckedKeys(*ui_->frameSummaryCodes);
    CrFillFilterList(*ui_->frameSummaryCodes, items, keys);
    ui_->frameSummaryCodes->ResetToAll();
    if (!summaryChecked.empty()) ui_->frameSummaryCodes->CheckKeys(summaryChecked);
    CrTranCodesSearchConfigure().ConfigureForDepartments(*ui_->edtBeginTranCode, departments);
    CrTranCodesSearchConfigure().ConfigureForDepartments(*ui_->edtEndTranCode, departments);
}

void TCRTransactionCodesFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    // LoadLists has already run at start-up, so the resets work on filled lists.
    ui_->frameDepartments->ResetToAll();
    // The default department is checked after the reset, which would otherwise undo it. The
    // dependent lists are then reloaded for that department before their own reset below.
    if (input_.PresetDefaultDepartment) {
        CrCheckDefaultDepartment(*ui_->frameDepartments);
        LoadListsByDepartment();
    }
    for (TQorListBoxFilterFrame* frame : {ui_->frameSummaryCodes, ui_->frameReportingCategories, ui_->frameCalcTypes})
        frame->ResetToAll();
    // Opens on "Active" (index 0) and "Detail" (index 1), by the order of the items set in the
    // constructor.
    ui_->rgStatus->SetItemIndex(0);
    ui_->rgSummaryDetail->SetItemIndex(1);
    UpdateUI();
}

void TCRTransactionCodesFilterForm::CollectControlValues()
{
    // The entries are added to the list that the base's capture has already worked on. Each list
    // is stored as keys and as captions; ApplyControlValues reads back only the keys.
    qor::StringList& values = shScreenContents();
    values.add("DEPARTMENTIDS=" + CrCheckedKeys(*ui_->frameDepartments));
    values.add("DEPARTMENTNAMES=" + CrCheckedCaptions(*ui_->frameDepartments));
    values.add("REPORTINGCATIDS=" + CrCheckedKeys(*ui_->frameReportingCategories));
    values.add("REPORTINGCATNAMES=" + CrCheckedCaptions(*ui_->frameReportingCategories));
    values.add("SUMMARYCODEIDS=" + CrCheckedKeys(*ui_->frameSummaryCodes));
    values.add("SUMMARYCODENAMES=" + CrCheckedCaptions(*ui_->frameSummaryCodes));
    values.add("CALCTYPENAMES=" + CrCheckedCaptions(*ui_->frameCalcTypes));
    values.add("CALCTYPEIDS=" + CrCheckedKeys(*ui_->frameCalcTypes));
}

void TCRTransactionCodesFilterForm::ApplyScreenValues()
{
    // The base call reaches ApplyControlValues, which checks the saved departments and summary
    // codes. The reload after it brings the summary codes and code combos in line with those
    // departments and keeps the checked summary codes.
    TCRTabbedFilterForm::ApplyScreenValues();
    LoadListsByDepartment();
}

void TCRTransactionCodesFilterForm::ApplyControlValues()
{
    const qor::StringList& values = shScreenContents();
    CrApplyCheckedKeys(*ui_->frameDepartments, values.value("DEPARTMENTIDS"));
    CrApplyCheckedKeys(*ui_->frameReportingCategories, values.value("REPORTINGCATIDS"));
    CrApplyCheckedKeys(*ui_->frameSummaryCodes, values.value("SUMMARYCODEIDS"));
    CrApplyCheckedKeys(*ui_->frameCalcTypes, values.value("CALCTYPEIDS"));
}

bool TCRTransactionCodesFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    // Both combos go to CrCopyBlankEnd as the end code gains the focus. The event is not consumed:
    // the base still handles it below.
    if (watched == ui_->edtEndTranCode && event->type() == QEvent::FocusIn)
        CrCopyBlankEnd(*ui_->edtBeginTranCode, *ui_->edtEndTranCode);
    return TCRTabbedFilterForm::eventFilter(watched, event);
}

void TCRTransactionCodesFilterForm::WriteOutputOptions(TCRTransactionCodesOutputOptions& output)
{
    // A caller without criteria still gets the screen values and the flags.
    if (TCRMTWSearchCriteria* criteria = output.Criteria) {
        // The lists are checked before anything changes.
        TCRMTWSearchCriteria chosen;
        // All work is done on a copy, so an exception from one of the key setters leaves the
        // caller's criteria as they were.
        chosen.CopyFrom(*criteria);
        chosen.ResetToDefault();
        chosen.DepartmentPrefix.clear();
        chosen.BeginCode = ui_->edtBeginTranCode->Text();
        chosen.EndCode = ui_->edtEndTranCode->Text();
        chosen.SetDepartmentKeys(CrCheckedKeys(*ui_->frameDepartments));
        chosen.SetReportingCatKeys(CrCheckedKeys(*ui_->frameReportingCategories));
        chosen.SetSummaryCodeKeys(CrCheckedKeys(*ui_->frameSummaryCodes));
        chosen.SetCalcTypeKeys(CrCheckedKeys(*ui_->frameCalcTypes));
        const int state = ui_->rgStatus->ItemIndex();
        // Index 1 gives Inactive and 2 gives All; 0 and also "nothing selected" give Active.
        chosen.State = state == 1   ? TCRMTWSearchCriteria::Inactive
                       : state == 2 ? TCRMTWSearchCriteria::All
                                    : TCRMTWSearchCriteria::Active;
        criteria->CopyFrom(chosen);
    }
    std::string screen;
    // The saved-filter text is split again into named entries, so the caller gets the same values
    // that a saved filter would hold.
    CaptureScreenValues(screen);
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    output.ToPrinter = ckbToPrinter()->isChecked();
    // Exactly one of the two flags is true. When the group is hidden it keeps the index 1 set by
    // InitControlStates, so the result is Detail.
    output.DetailChecked = ui_->rgSummaryDetail->ItemIndex() == 1;
    output.SummaryChecked = !output.DetailChecked;
}

bool RunTransactionCodeFilterDialog(const TCRTransactionCodesInputOptions& input,
                                    TCRTransactionCodesOutputOptions& output)
{
    return CrRunFilterForm<TCRTransactionCodesFilterForm>(input, output);
}
