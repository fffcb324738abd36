/*
 * Fills the filter pages of the bank deposit report and turns the user's choices into search
 * criteria. RunBankDepositFilterDialog leaves the running of the form to CrRunFilterForm.
 * ReadInputOptions keeps a copy of the template's options, and InitControlStates and
 * WriteOutputOptions consult that copy later, so it must be set before either. The list frames
 * have to be loaded before their entries can be preset, and the collect and apply methods carry
 * the list choices to and from the shared screen contents.
 */
#include "CRBankDepostFilterFrm.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

#include "CRComboCodeTables.h"
#include "CRComboReceiptStatus.h"
#include "CRFilterFormSupport.h"
#include "KYSComboSyAthUsers.h"
#include "QORCalendarEdit.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "ui_CRBankDepostFilterFrm.h"

TCRBankDepositFilterForm::TCRBankDepositFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRBankDepositFilterPages>())
{
    setObjectName(QStringLiteral("CRBankDepositFilterForm"));
    // The pages are built inside a holder from the base form and then handed over by AdoptPages;
    // the captions are set once the frames exist.
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    CrFilterListCaptions(*ui_->frameDepartments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*ui_->frameStatus, "Selected Status's", "All Status's");
    CrFilterListCaptions(*ui_->frameUsers, "Selected Users", "All Users");
}

TCRBankDepositFilterForm::~TCRBankDepositFilterForm() = default;

TQorListBoxFilterFrame* TCRBankDepositFilterForm::frameDepartments() const
{
    return ui_->frameDepartments;
}
TQorListBoxFilterFrame* TCRBankDepositFilterForm::frameStatus() const
{
    return ui_->frameStatus;
}
TQorListBoxFilterFrame* TCRBankDepositFilterForm::frameUsers() const
{
    return ui_->frameUsers;
}
QWidget* TCRBankDepositFilterForm::pnlDetailSummary() const
{
    return ui_->pnlDetailSummary;
}
QRadioButton* TCRBankDepositFilterForm::rbDetail() const
{
    return ui_->rbDetail;
}

void TCRBankDepositFilterForm::ReadInputOptions(const TCRBankDepositInputOptions& input)
{
    // Stored first because the lines below, and later methods, read the copy and not the argument.
    input_ = input;
    FilterPageControl()->setCurrentIndex(0);
    SetAllowPrinterChoice(input_.AllowToPrinter);
    // The lists sit side by side in the page's layout; only what is shown changes.
    ui_->frameUsers->setVisible(input_.ShowUsers);
    ui_->pnlDetailSummary->setVisible(input_.ShowDetailSummary);
}

void TCRBankDepositFilterForm::LoadLists()
{
    CrLoadDepartmentsAndStatuses(*ui_->frameDepartments, *ui_->frameStatus, false);
    KysSyAthUsersConfigure().SetUpFilterList(*ui_->frameUsers, kCrBankDepositUsersRight);
}

// Order matters here: every list is first reset to all entries, and only then do the presets
// narrow departments and statuses. A reset after the presets would undo them.
void TCRBankDepositFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    ui_->rbSummary->setChecked(true);
    ui_->frameDepartments->ResetToAll();
    ui_->frameStatus->ResetToAll();
    if (input_.PresetDefaultDepartment) CrCheckDefaultDepartment(*ui_->frameDepartments);
    UpdateUI();
    // The deposited statuses are found by converting each loaded key, so LoadLists must have
    // filled the frame. If keys 4 and 7 both converted to esDeposited, the text would be "4,7".
    if (input_.PresetDepositedStatuses) {
        std::string deposited;
        const qor::StringList& keys = ui_->frameStatus->ItemKeys();
        for (int i = 0; i < keys.count(); ++i)
            if (TCrConvertEnum::ReceiptStatusFromKey(CrFilterKey(keys[i])) == TCrReceiptStatusEnum::esDeposited)
                AppendSeparated(deposited, keys[i], ",");
        // With no match the list keeps the reset made above instead of being given an empty
        // selection.
        if (!deposited.empty()) ui_->frameStatus->CheckKeys(deposited);
    }
    ui_->frameUsers->ResetToAll();
}

void TCRBankDepositFilterForm::CollectControlValues()
{
    qor::StringList& values = shScreenContents();
    CrCollectDepartmentsAndStatuses(values, *ui_->frameDepartments, *ui_->frameStatus);
    values.add("USERNAMES=" + CrCheckedCaptions(*ui_->frameUsers));
}

void TCRBankDepositFilterForm::ApplyControlValues()
{
    const qor::StringList& values = shScreenContents();
    CrApplyDepartmentsAndStatuses(values, *ui_->frameDepartments, *ui_->frameStatus);
    CrApplyCheckedKeys(*ui_->frameUsers, values.value("USERNAMES"));
}

void TCRBankDepositFilterForm::WriteOutputOptions(TCRBankDepositOutputOptions& output)
{
    const qor::DateTime begin = ui_->edtBeginTransactionDate->DateValue();
    const qor::DateTime end = ui_->edtEndTransactionDate->DateValue();
    std::string screen;
    CaptureScreenValues(screen);
    // Emptied before the captured screen text is split into it, so values from an earlier run of
    // the same output object cannot remain.
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    output.ToPrinter = ckbToPrinter()->isChecked();
    // Clears fields this form does not set, so a reused output carries no old conditions.
    output.Criteria.Clear();
    output.Criteria.BeginDate = begin;
    output.Criteria.EndDate = end;
    output.Criteria.DepartmentKeys = CrCheckedKeys(*ui_->frameDepartments);
    output.Criteria.StatusKeys = CrCheckedKeys(*ui_->frameStatus);
    // Users only count where the template shows their list.
    output.Criteria.UserCodes = input_.ShowUsers ? CrCheckedKeys(*ui_->frameUsers) : std::string();
    // Both flags are filled in even when the detail and summary panel is hidden; InitControlStates
    // starts the choice at summary.
    output.DetailChecked = ui_->rbDetail->isChecked();
    output.SummaryChecked = ui_->rbSummary->isChecked();
    // Repeats the department keys outside the criteria, taken from the same value so the two
    // cannot differ.
    output.DepartmentKeys = output.Criteria.DepartmentKeys;
}

bool RunBankDepositFilterDialog(const TCRBankDepositInputOptions& input, TCRBankDepositOutputOptions& output)
{
    return CrRunFilterForm<TCRBankDepositFilterForm>(input, output);
}
