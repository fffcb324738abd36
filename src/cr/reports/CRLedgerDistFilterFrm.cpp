/*
 * Runs the filter dialog of the ledger distribution report and turns the clerk's entries into SQL
 * texts. The input options are stored first, the lists are loaded next, and the presets are then
 * checked against the loaded lists. While the dialog is open, entering a blank end field copies
 * the begin value into it. After OK, the controls go into a TLedgerSearchCriteria, which produces
 * the where, debit and credit texts, and the screen values are returned beside them.
 */
#include "CRLedgerDistFilterFrm.h"

#include <QCheckBox>
#include <QEvent>
#include <QTabWidget>

#include "CRComboCodeTables.h"
#include "CRComboReceiptStatus.h"
#include "CRFilterFormSupport.h"
#include "CRReportSearchCriteria.h"
#include "IncCombo.h"
#include "KysComboAccounts.h"
#include "QORCalendarEdit.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRLedgerDistFilterFrm.h"

TCRLedgerDistFilterForm::TCRLedgerDistFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRLedgerDistFilterPages>())
{
    setObjectName(QStringLiteral("CRLedgerDistFilterForm"));
    ui_->setupUi(NewPagesHolder());
    // The pages must be set up in their holder before they are adopted, and the frames and edits
    // used below exist only after setupUi.
    AdoptPages(*ui_->pgcPages);
    CrFilterListCaptions(*ui_->frameDepartments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*ui_->frameStatus, "Selected Status's", "All Status's");
    ui_->cbEndAcntNbr->installEventFilter(this);
    ui_->edtEndTransDate->installEventFilter(this);
}

TCRLedgerDistFilterForm::~TCRLedgerDistFilterForm() = default;

TIncCombo* TCRLedgerDistFilterForm::cbBeginAcntNbr() const
{
    return ui_->cbBeginAcntNbr;
}
TIncCombo* TCRLedgerDistFilterForm::cbEndAcntNbr() const
{
    return ui_->cbEndAcntNbr;
}
TQORCalendarEdit* TCRLedgerDistFilterForm::edtBeginTransdate() const
{
    return ui_->edtBeginTransdate;
}
TQORCalendarEdit* TCRLedgerDistFilterForm::edtEndTransDate() const
{
    return ui_->edtEndTransDate;
}
TQorListBoxFilterFrame* TCRLedgerDistFilterForm::frameDepartments() const
{
    return ui_->frameDepartments;
}
TQorListBoxFilterFrame* TCRLedgerDistFilterForm::frameStatus() const
{
    return ui_->frameStatus;
}

// Keeps a copy of the options because InitControlStates needs the presets later, when the caller's
// record is no longer at hand. It must run before the form is shown.
void TCRLedgerDistFilterForm::ReadInputOptions(const TCRLedgerDistInputOptions& input)
{
    input_ = input;
    FilterPageControl()->setCurrentIndex(0);
    SetAllowPrinterChoice(input_.AllowToPrinter);
}

void TCRLedgerDistFilterForm::LoadLists()
{
    // The last argument puts Voided among the statuses offered.
    CrLoadDepartmentsAndStatuses(*ui_->frameDepartments, *ui_->frameStatus, true);
    KysLedgerAccountConfigure().SetUpCombo(*ui_->cbBeginAcntNbr, TKysAccountTypes::All(), false, false);
    KysLedgerAccountConfigure().SetUpCombo(*ui_->cbEndAcntNbr, TKysAccountTypes::All(), false, false);
}

// The lists are set back to All before the presets are checked, so checks from an earlier state do
// not mix with them. A preset the list does not hold is passed over and leaves that list at All.
void TCRLedgerDistFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    ui_->frameDepartments->ResetToAll();
    ui_->frameStatus->ResetToAll();
    if (input_.PresetDefaultDepartment) CrCheckDefaultDepartment(*ui_->frameDepartments);
    CrCheckPresetStatuses(*ui_->frameStatus, {input_.PresetStatus1});
    UpdateUI();
}

// Adds just the two lists to the screen contents. The entry names must stay the same as those
// ApplyControlValues reads, or filters already saved lose their choices.
void TCRLedgerDistFilterForm::CollectControlValues()
{
    qor::StringList& values = shScreenContents();
    CrCollectDepartmentsAndStatuses(values, *ui_->frameDepartments, *ui_->frameStatus);
}

void TCRLedgerDistFilterForm::ApplyControlValues()
{
    CrApplyDepartmentsAndStatuses(shScreenContents(), *ui_->frameDepartments, *ui_->frameStatus);
}

// The copying happens on the way in and the event still goes to the base class, so the field
// receives its focus as usual.
bool TCRLedgerDistFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui_->cbEndAcntNbr) qor::CallGuarded([this] { enterEndAccount(); });
        if (watched == ui_->edtEndTransDate) CrCopyBlankEnd(*ui_->edtBeginTransdate, *ui_->edtEndTransDate);
    }
    return TCRTabbedFilterForm::eventFilter(watched, event);
}

// Does nothing once the end account has text. Otherwise the begin combo's rows are made available
// to the end combo before its text is copied; a row that has no key is added with an empty one.
void TCRLedgerDistFilterForm::enterEndAccount()
{
    TIncCombo& begin = *ui_->cbBeginAcntNbr;
    TIncCombo& end = *ui_->cbEndAcntNbr;
    if (!qor::TrimmedView(end.Text()).empty()) return;
    // A type-ahead end combo may hold fewer rows than the begin combo.
    if (end.Items().Count() != begin.Items().Count())
        for (int i = 0; i < begin.Items().Count(); ++i)
            end.AddItemWithKey(begin.Items()[i], i < static_cast<int>(begin.Keys().size()) ? begin.Keys()[i] : "");
    // The text is assigned after the rows are added, so the end combo can already hold the account
    // it is given.
    CrCopyBlankEnd(begin, end);
}

// The controls are read and the where text is built before the output is touched, so an exception
// from reading a date leaves the caller's record unchanged.
void TCRLedgerDistFilterForm::WriteOutputOptions(TCRLedgerDistOutputOptions& output)
{
    TLedgerSearchCriteria criteria;
    criteria.BeginAccount = ui_->cbBeginAcntNbr->Text();
    criteria.EndAccount = ui_->cbEndAcntNbr->Text();
    criteria.BeginDate = ui_->edtBeginTransdate->DateValue();
    criteria.EndDate = ui_->edtEndTransDate->DateValue();
    criteria.DepartmentKeys = CrCheckedKeys(*ui_->frameDepartments);
    criteria.StatusKeys = CrCheckedKeys(*ui_->frameStatus);
    const std::string where = criteria.WhereClause();
    std::string screen;
    CaptureScreenValues(screen);
    // Values from an earlier run are removed first, so the list describes this screen alone.
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    output.WhereText = where;
    output.DebitText = criteria.DebitAccountClause();
    output.CreditText = criteria.CreditAccountClause();
    output.ToPrinter = ckbToPrinter()->isChecked();
}

bool RunLedgerDistFilterDialog(const TCRLedgerDistInputOptions& input, TCRLedgerDistOutputOptions& output)
{
    return CrRunFilterForm<TCRLedgerDistFilterForm>(input, output);
}
