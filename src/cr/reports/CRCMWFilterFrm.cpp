/*
 * Lets the user narrow and sort cash management deposits, either as a report filter or as a plain
 * filter window, depending on ReportMode. ReadInputOptions stores the options and adapts the
 * window; LoadLists and InitControlStates then fill and reset the controls. The two sort levels
 * depend on each other: whatever the first one holds decides what FillSortChoices offers in the
 * second. WriteOutputOptions finally turns the controls into sort text and, where the caller
 * supplied a criteria object, into search conditions.
 */
#include "CRCMWFilterFrm.h"

#include <QEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QTabWidget>

#include "BBComboBBBankAccounts.h"
#include "BBComboBBBanks.h"
#include "CRCMWSearchCriteria.h"
#include "CRComboDepositStatus.h"
#include "CRFilterFormSupport.h"
#include "IncCombo.h"
#include "KYSComboSyAthUsers.h"
#include "QORCalendarEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDecorations.h"
#include "QorListBoxFilterFrame.h"
#include "QorRadioGroup.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "TestQorRadioButtonv3.h"
#include "ui_CRCMWFilterFrm.h"

namespace {

// Key of the "<None>" row in the second sort level; WriteOutputOptions skips a level that holds
// it.
constexpr const char* kCmwNoneKey = "<NONE>";

int32_t cmwNumber(const QLineEdit& edit)
{
    return CrFilterKey(qor::qStringToAnsi(edit.text()));
}

}  // namespace

TCRCMWFilterForm::TCRCMWFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRCMWFilterPages>())
{
    setObjectName(QStringLiteral("CRCMWFilterForm"));
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    CrFilterListCaptions(*ui_->frameTypes, "Selected Types", "All Types");
    CrFilterListCaptions(*ui_->frameUsers, "Selected Users", "All Users");
    ui_->rgSummaryDetail->SetCaption(QStringLiteral("Print"));
    ui_->rgSummaryDetail->SetItems({QStringLiteral("Summary"), QStringLiteral("Detail")});
    ui_->rgSummaryDetail->SetColumns(2);
    ui_->rgReconcile->SetCaption(QStringLiteral("Reconciled"));
    ui_->rgReconcile->SetItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("All")});
    ui_->rgReconcile->SetColumns(3);
    // Without a range of its own, the validator admits whole numbers within the range of int; each
    // one is owned by its edit and goes with it.
    for (QLineEdit* edit : {ui_->edtBeginDepositNbr, ui_->edtEndDepositNbr})
        edit->setValidator(new QIntValidator(edit));
    // Only the end fields are watched; eventFilter pairs each with its begin field when it gains
    // focus.
    for (QWidget* end : std::initializer_list<QWidget*>{ui_->edtEndDepositNbr, ui_->edtEndDepositDate, ui_->cbEndBank,
                                                        ui_->cbEndBankAcnt})
        end->installEventFilter(this);
    // Two sort levels.
    for (const char* name : {"pnlSortBy3", "pnlSortBy4"})
        if (auto* level = findChild<QGroupBox*>(QString::fromLatin1(name))) level->hide();
    // Closing the first sort list refills the second, so the two levels cannot be left offering
    // the same column.
    SortByIncCombo(1)->OnCloseUp = [this](TIncCombo&) {
        qor::CallGuarded([this] {
            RefillSortLevelsBelow(1);
            SortByIncComboChange();
        });
    };
    FilterPageControl()->setCurrentIndex(0);
    FillSortChoices(true);
}

TCRCMWFilterForm::~TCRCMWFilterForm() = default;

QLineEdit* TCRCMWFilterForm::edtBeginDepositNbr() const
{
    return ui_->edtBeginDepositNbr;
}
QLineEdit* TCRCMWFilterForm::edtEndDepositNbr() const
{
    return ui_->edtEndDepositNbr;
}
TIncCombo* TCRCMWFilterForm::cbBeginBank() const
{
    return ui_->cbBeginBank;
}
TQorListBoxFilterFrame* TCRCMWFilterForm::frameTypes() const
{
    return ui_->frameTypes;
}
TQorListBoxFilterFrame* TCRCMWFilterForm::frameUsers() const
{
    return ui_->frameUsers;
}
TQorRadioGroup* TCRCMWFilterForm::rgSummaryDetail() const
{
    return ui_->rgSummaryDetail;
}
TQorRadioGroup* TCRCMWFilterForm::rgReconcile() const
{
    return ui_->rgReconcile;
}

void TCRCMWFilterForm::ReadInputOptions(const TCRCMWInputOptions& input)
{
    input_ = input;
    QTabWidget& tabs = *FilterPageControl();
    tabs.setCurrentIndex(0);
    // Outside report mode the printer choice is off whatever AllowToPrinter says, and the titles
    // change to the cash management wording. The labels are looked up by name and skipped if the
    // base form has none.
    if (input_.ReportMode) {
        SetAllowPrinterChoice(input_.AllowToPrinter);
    } else {
        setWindowTitle(QStringLiteral("Cash Management Filter"));
        if (auto* label = findChild<QLabel*>(QStringLiteral("lblReportFilter")))
            label->setText(QStringLiteral("Cash Management Filter"));
        if (auto* header = findChild<TJvGradientCaption*>(QStringLiteral("DialogHeaderGradientLabel")))
            header->SetCaption(QStringLiteral("  Cash Management Filter"));
        SetAllowPrinterChoice(false);
    }
    ui_->rgSummaryDetail->setVisible(input_.ShowDetailSummary);
    // Hiding the order page also matters later: WriteOutputOptions then leaves the caller's sort
    // texts untouched.
    tabs.setTabVisible(tabs.indexOf(OrderTabSheet()), input_.ShowOrderPage);
}

// The second level offers the column the first has not taken, plus "<None>". With "Bank Account"
// (index 1) first, the second gets "Date"; with "Date" (index 0) or nothing chosen, it gets "Bank
// Account". Its column row is selected each time, so an earlier "<None>" is lost on a refill.
void TCRCMWFilterForm::FillSortChoices(bool firstLevelToo)
{
    TIncCombo& first = *SortByIncCombo(1);
    TIncCombo& second = *SortByIncCombo(2);
    // False when called after a change of the first level, so that the user's choice there
    // survives.
    if (firstLevelToo) {
        first.ClearItemsAndKeys();
        first.AddItemWithKey("Date", "CR_DEPOSIT_DATE");
        first.AddItemWithKey("Bank Account", "BANK_ACCOUNT_CODE");
        first.SelectItem(0);
    }
    second.ClearItemsAndKeys();
    if (first.ItemIndex() > 0)
        second.AddItemWithKey("Date", "CR_DEPOSIT_DATE");
    else
        second.AddItemWithKey("Bank Account", "BANK_ACCOUNT_CODE");
    second.AddItemWithKey("<None>", kCmwNoneKey);
    second.SelectItem(0);
}

void TCRCMWFilterForm::RefillSortLevelsBelow(int level)
{
    // There are only two levels, so nothing lies below the second.
    if (level == 1) FillSortChoices(false);
}

void TCRCMWFilterForm::LoadLists()
{
    // Parallel lists: the entry at one position in items belongs to the key at the same position
    // in keys.
    std::vector<std::string> items, keys;
    CrDepositStatusConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(*ui_->frameTypes, items, keys);
    BBBanksConfigure().SetUpCombo(*ui_->cbBeginBank, false);
    BBBanksConfigure().SetUpCombo(*ui_->cbEndBank, false);
    BBBankAccountsConfigure().SetUpCombo(*ui_->cbBeginBankAcnt, false);
    BBBankAccountsConfigure().SetUpCombo(*ui_->cbEndBankAcnt, false);
    KysSyAthUsersConfigure().SetUpFilterList(*ui_->frameUsers, kCrCmwUsersRight);
}

// The starting state is unreconciled deposits in detail: index 1 is "No" in the reconciled group
// and "Detail" in the print group. Changing the order of either SetItems call changes these
// defaults.
void TCRCMWFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    ui_->frameTypes->ResetToAll();
    ui_->rgReconcile->SetItemIndex(1);
    ui_->rgSummaryDetail->SetItemIndex(1);
    UpdateUI();
    // Rebuilds both levels, bringing the sort back to date first and bank account second.
    FillSortChoices(true);
    ui_->frameUsers->ResetToAll();
}

void TCRCMWFilterForm::CollectControlValues()
{
    qor::StringList& values = shScreenContents();
    values.add("TYPEIDS=" + CrCheckedKeys(*ui_->frameTypes));
    // Kept alongside the keys as readable text; ApplyControlValues restores the types from TYPEIDS
    // alone.
    values.add("TYPENAMES=" + CrCheckedCaptions(*ui_->frameTypes));
    values.add("USERNAMES=" + CrCheckedCaptions(*ui_->frameUsers));
}

void TCRCMWFilterForm::ApplyControlValues()
{
    CrApplyCheckedKeys(*ui_->frameTypes, shScreenContents().value("TYPEIDS"));
    CrApplyCheckedKeys(*ui_->frameUsers, shScreenContents().value("USERNAMES"));
}

// Acts on focus entering an end field, when the begin field has usually been filled in. The event
// is always passed on to the base form, so focus moves as usual.
bool TCRCMWFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui_->edtEndDepositNbr) CrCopyBlankEnd(*ui_->edtBeginDepositNbr, *ui_->edtEndDepositNbr);
        if (watched == ui_->edtEndDepositDate) CrCopyBlankEnd(*ui_->edtBeginDepositDate, *ui_->edtEndDepositDate);
        if (watched == ui_->cbEndBank) CrCopyBlankEnd(*ui_->cbBeginBank, *ui_->cbEndBank);
        if (watched == ui_->cbEndBankAcnt) CrCopyBlankEnd(*ui_->cbBeginBankAcnt, *ui_->cbEndBankAcnt);
    }
    return TCRTabbedFilterForm::eventFilter(watched, event);
}

void TCRCMWFilterForm::WriteOutputOptions(TCRCMWOutputOptions& output)
{
    const qor::DateTime begin = ui_->edtBeginDepositDate->DateValue();
    const qor::DateTime end = ui_->edtEndDepositDate->DateValue();
    std::string screen;
    CaptureScreenValues(screen);
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    output.ToPrinter = ckbToPrinter()->isChecked();
    // With "Bank Account" descending and then "Date" ascending, the keys become "BANK_ACCOUNT_CODE
    // desc ,CR_DEPOSIT_DATE" and the captions "Bank Account desc ,Date". If both levels are
    // skipped, both texts end up empty.
    if (input_.ShowOrderPage) {
        TIncCombo& first = *SortByIncCombo(1);
        TIncCombo& second = *SortByIncCombo(2);
        // A level that shows no row reads as "<None>": the report keeps its
        // own order for it.
        output.OrderByKeys.clear();
        output.OrderByCaptions.clear();
        for (int level : {1, 2}) {
            TIncCombo& combo = level == 1 ? first : second;
            const std::string key = combo.ChosenKey();
            if (key.empty() || key == kCmwNoneKey) continue;
            const std::string desc = rbDescending(level)->isChecked() ? " desc " : "";
            // Decided before the key is appended, and used for both texts so that they stay in
            // step. A skipped first level therefore leaves no leading comma.
            const std::string comma = output.OrderByKeys.empty() ? "" : ",";
            output.OrderByKeys += comma + key + desc;
            output.OrderByCaptions += comma + combo.Text() + desc;
        }
    }
    // The criteria object is optional and belongs to the caller; without one, only the screen
    // values, sort texts and flags are returned. It is reset first because the same object may
    // hold conditions from an earlier run.
    if (TCRCMWSearchCriteria* criteria = output.Criteria) {
        criteria->ResetToDefault();
        criteria->BeginDepositNbr = cmwNumber(*ui_->edtBeginDepositNbr);
        criteria->EndDepositNbr = cmwNumber(*ui_->edtEndDepositNbr);
        criteria->BeginDepositDate = begin;
        criteria->EndDepositDate = end;
        // Banks and accounts go over as the text shown in the combos, not as keys, unlike the
        // types and users below.
        criteria->BeginBank = ui_->cbBeginBank->Text();
        criteria->EndBank = ui_->cbEndBank->Text();
        criteria->BeginBankAcnt = ui_->cbBeginBankAcnt->Text();
        criteria->EndBankAcnt = ui_->cbEndBankAcnt->Text();
        criteria->DepositStatusList = CrCheckedKeys(*ui_->frameTypes);
        criteria->UserList = CrCheckedKeys(*ui_->frameUsers);
        const int reconciled = ui_->rgReconcile->ItemIndex();
        // Follows the item order set in the constructor; any other index, including no selection,
        // reads as "All".
        criteria->Reconciled = reconciled == 0 ? "Yes" : reconciled == 1 ? "No" : "All";
    }
    // Exactly one of the two flags is set. No selection counts as summary, while a hidden group
    // keeps the "Detail" set by InitControlStates unless something else changes it.
    output.DetailChecked = ui_->rgSummaryDetail->ItemIndex() == 1;
    output.SummaryChecked = !output.DetailChecked;
}

bool RunCashManagementFilterDialog(const TCRCMWInputOptions& input, TCRCMWOutputOptions& output)
{
    return CrRunFilterForm<TCRCMWFilterForm>(input, output);
}
