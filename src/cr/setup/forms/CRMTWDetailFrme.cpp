/*
 * Edits one transaction code and its detail lines: the head fields are bound controls, the lines
 * sit in a grid of six columns. The constructor builds the columns, hooks the grid's events and
 * loads the combos if the storage is active. From then on, entering the grid in edit mode or
 * pressing Add requires a department, and posting a row first runs the line's own validation.
 * editing_ gates the key and entry handling, and percent_ remembers the bound code's type so that
 * a change repaints the amounts. Reload listeners keep the combos current until the destructor
 * withdraws them.
 */
#include "CRMTWDetailFrme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include "CRComboCodeTables.h"
#include "CRComboReportingCats.h"
#include "CRComboSummaryCodes.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CrNumberCellDelegate.h"
#include "IncCombo.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KysComboAccounts.h"
#include "KysGridComboColumn.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFormatSettings.h"
#include "QorGridView.h"
#include "QorText.h"
#include "ui_CRMTWDetailFrme.h"

namespace {

constexpr int kMtwAddButton = 7;
constexpr int kMtwInsertButton = 6;

// The Amt/Pct cells show the code's format; editing stays with the grid's
// own delegate.
class TCrMtwAmountDelegate : public TCrNumberCellDelegate {
public:
    // The const_cast serves only the base class, which wants a non-const pointer. The frame is
    // asked for its format at each display, so the delegate holds no copy that could go stale.
    TCrMtwAmountDelegate(QAbstractItemDelegate* editing, const TCRMTWDetailFrame* frame)
        : TCrNumberCellDelegate(editing, const_cast<TCRMTWDetailFrame*>(frame)), frame_(frame)
    {
    }
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        const std::string text = qor::qStringToAnsi(value.toString());
        if (text.empty()) return {};
        return qor::ansiToQString(CrMtwAmountText(TextToCurr(text), frame_->PercentFormat()));
    }

private:
    const TCRMTWDetailFrame* frame_;
};

// Expects digits without a sign and works from the right, so an insertion does not shift the
// positions still to come. With a comma as separator, "1234567" becomes "1234,567" and then
// "1,234,567"; three digits or fewer stay as they are.
std::string mtwGrouped(std::string digits)
{
    const std::string thousands(1, qor::formatSettings().thousandSeparator);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), thousands);
    return digits;
}

// An account the chart does not hold stays in its cell as typed, and the
// clerk is told at once; the row cannot be posted until it is put right.
bool mtwKeepTypedAccount(std::string& text)
{
    // Cuts at the first run of three spaces, where a description may follow the account: "1010
    // Cash" leaves "1010". Text without that gap is only trimmed.
    const size_t description = text.find("   ");
    text = qor::Trimmed(description == std::string::npos ? text : text.substr(0, description));
    if (!text.empty() && !TKYAccountUtils::AccountExists(text))
        ShowMsgDialog(CrMtwUnknownAccountText(text), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    // True for an unknown account too, which keeps the text in the cell; the refusal comes later,
    // when ValidateGridRowBeforePost checks the line's accounts.
    return true;
}

}  // namespace

std::string CrMtwUnknownAccountText(std::string_view typed)
{
    return "The account " + std::string(typed) + " does not exist in the chart of accounts.";
}

// Formats the magnitude and adds the sign last, as parentheses. For -1234.5 the whole part is 1234
// and the rest 5000 ten-thousandths; adding the scale gives 15000, and skipping its first digit
// leaves "5000", of which two decimals are "50". With a dollar sign, comma and point set, that
// reads "($1,234.50)", or "(1234.50)" for a percent, which gets neither currency sign nor
// grouping. Adding the scale keeps leading zeros, so a rest of 500 gives "0500"; digits beyond the
// decimals shown are cut, not rounded.
std::string CrMtwAmountText(qor::Money value, bool percent)
{
    const int64_t magnitude = value.raw() < 0 ? -value.raw() : value.raw();
    const std::string whole = std::to_string(magnitude / qor::Money::kScale);
    // The ten-thousandths, zero-padded, cut to the decimals shown.
    const std::string fraction = std::to_string(magnitude % qor::Money::kScale + qor::Money::kScale)
                                     .substr(1, static_cast<size_t>(GridNumberDecimals(value)));
    const std::string number = (percent ? whole : qor::formatSettings().currencyString + mtwGrouped(whole)) +
                               std::string(1, qor::formatSettings().decimalSeparator) + fraction;
    return value < qor::Money() ? "(" + number + ")" : number;
}

TCRMTWDetailFrame::TCRMTWDetailFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMTWDetailFrame>())
{
    ui_->setupUi(this);
    setObjectName("frameTrancodes");
    TQorGridView* grid = ui_->cxgCRTransactionCodeDetails;
    grid->AddColumn("cxgCRTransactionCodeDetails_SummaryCode", "Summary Code", TQorGridEditorKind::Combo, 95);
    TQorGridColumn* descr =
        grid->AddColumn("cxgCRTransactionCodeDetails_Descr", "Description", TQorGridEditorKind::Text, 170);
    descr->Width = 170;
    grid->AddColumn("cxgCRTransactionCodeDetails_DebitAcntNbrWithDesc", "Debit Nbr", TQorGridEditorKind::Combo, 150);
    grid->AddColumn("cxgCRTransactionCodeDetails_ReportingCat", "Reporting Category", TQorGridEditorKind::Combo, 125);
    grid->AddColumn("cxgCRTransactionCodeDetails_CreditAcntNbrWithDesc", "Credit Nbr", TQorGridEditorKind::Combo, 150);
    grid->AddColumn("cxgCRTransactionCodeDetails_Amtpct", "Amt/Pct", TQorGridEditorKind::Number, 85);
    for (int c : {mtwColSummaryCode, mtwColDebit, mtwColReportingCat, mtwColCredit})
        grid->Column(c)->PostPopupValueOnTab = true;
    grid->ApplyColumns();
    for (int c : {mtwColDebit, mtwColCredit}) TKysGridComboColumn::Of(*grid, c)->OnNotInList = &mtwKeepTypedAccount;
    grid->SetNavigatorHints();
    QTableView* table = grid->TableView();
    table->setItemDelegateForColumn(mtwColAmtPct, new TCrMtwAmountDelegate(table->itemDelegate(), this));

    gridUtils_.AttachTableView(grid);
    gridUtils_.OnTestRow = [this](int row, bool& blank) { blank = RowIsBlank(row); };
    grid->OnBeforePost = [this](TQorGridView& view) { ValidateGridRowBeforePost(view); };
    grid->OnNavigatorButtonClick = [this](TQorGridView&, int button, bool& handled) {
        NavigatorButtonClick(button, handled);
    };
    connect(grid, &TQorGridView::Entering, this, [this] { qor::CallGuarded([this] { gridEntering(); }); });
    connect(grid, &TQorGridView::EditorKeyDown, this, [this](int key, int column) {
        if (editing_) gridUtils_.HandleGridKey(key, column);
    });
    // A click on a flag or a type goes through the rules at once.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{ui_->ckbActiveYnBool, ui_->ckbCalcTypeWindow, ui_->rbCalcTypeFlat,
                                                 ui_->rbCalcTypePercent, ui_->rbCalcTypeNone})
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            qor::CallGuarded([this, button] {
                if (BoundRules()) BindPropAndValidate(button);
            });
        });
    // The combos are filled from tables, so this waits for active storage. LoadCombos may be
    // called again later: it refills the combos but registers the listeners only once.
    if (KYDao::SuiteStorage().Active()) LoadCombos();
    SwitchEditMode(false);
    ArrangeGridColumns();
}

TCRMTWDetailFrame::~TCRMTWDetailFrame()
{
    // Only LoadCombos registers the listeners, so a frame that never loaded its combos has nothing
    // to withdraw. The four sources here must match the four there.
    if (listening_) {
        CrDepartmentsConfigure().RemoveReloadListener(this);
        CrSummaryCodesGridConfigure().RemoveReloadListener(this);
        CrReportingCatsConfigure().RemoveReloadListener(this);
        KysLedgerAccountConfigure().RemoveReloadListener(this);
    }
    // These handlers capture this, and the grid, as a child widget, is destroyed only after this
    // body has run. Clearing them keeps a late post or button event from calling into a
    // half-destroyed frame.
    ui_->cxgCRTransactionCodeDetails->OnBeforePost = nullptr;
    ui_->cxgCRTransactionCodeDetails->OnNavigatorButtonClick = nullptr;
}

void TCRMTWDetailFrame::LoadCombos()
{
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbCrdeptid);
    TQorGridView& grid = *ui_->cxgCRTransactionCodeDetails;
    CrSummaryCodesGridConfigure().SetUpGridColumn(grid, mtwColSummaryCode, 0, "", 0);
    CrReportingCatsConfigure().SetUpGridColumn(grid, mtwColReportingCat);
    KysLedgerAccountConfigure().SetUpGridColumn(grid, mtwColDebit, TKysAccountTypes::All());
    KysLedgerAccountConfigure().SetUpGridColumn(grid, mtwColCredit, TKysAccountTypes::All());
    if (listening_) return;
    listening_ = true;
    CrDepartmentsConfigure().AddReloadListener(this);
    CrSummaryCodesGridConfigure().AddReloadListener(this);
    CrReportingCatsConfigure().AddReloadListener(this);
    KysLedgerAccountConfigure().AddReloadListener(this);
}

void TCRMTWDetailFrame::ComboSourceChanged(const IQorTableObserver& observer)
{
    const std::string table = observer.EventName();
    TQorGridView& grid = *ui_->cxgCRTransactionCodeDetails;
    // The one callback serves all four sources, so the table name picks the combo to refill; any
    // other name changes nothing.
    if (table == "cr_departments") {
        CrDepartmentsConfigure().SetUpCombo(*ui_->cbCrdeptid);
    } else if (table == "cr_summary_codes") {
        CrSummaryCodesGridConfigure().ReloadGridColumn(grid, mtwColSummaryCode);
    } else if (table == "cr_reporting_cats") {
        CrReportingCatsConfigure().SetUpGridColumn(grid, mtwColReportingCat);
    } else if (table == "gl_cht_subaccounts") {
        KysLedgerAccountConfigure().RefreshGridColumn(grid, mtwColDebit, TKysAccountTypes::All());
        KysLedgerAccountConfigure().SetUpGridColumn(grid, mtwColCredit, TKysAccountTypes::All());
    }
}

void TCRMTWDetailFrame::SwitchEditMode(bool editing)
{
    editing_ = editing;
    gridUtils_.ApplyEditMode(editing);
    if (editing) ui_->cbCrdeptid->SetComboReadOnly(false);
}

bool TCRMTWDetailFrame::HasDepartment() const
{
    return !qor::qStringToAnsi(ui_->cbCrdeptid->text().trimmed()).empty();
}

void TCRMTWDetailFrame::ArrangeGridColumns()
{
    TQorGridView& grid = *ui_->cxgCRTransactionCodeDetails;
    const bool advanced = CrShowAdvancedGL();
    grid.Column(mtwColSummaryCode)->Caption = advanced ? "Summary Code" : "Smry Code";
    grid.Column(mtwColReportingCat)->Caption = advanced ? "Reporting Category" : "Reporting Cat";
    // The debit column is hidden, not removed, so the mtwCol indexes used elsewhere keep their
    // meaning. ApplyColumns comes last, after all the column fields are set.
    grid.Column(mtwColDebit)->Visible = advanced;
    grid.ApplyColumns();
}

void TCRMTWDetailFrame::RefreshControlMetadata(QObject* sender)
{
    TKYSUIFrame::RefreshControlMetadata(sender);
    const TCRTransactionCode* code = boundCode();
    const bool percent = code && code->CalcTypePercent();
    // The amounts are drawn by the code's type, yet switching the type changes no cell value, so
    // the grid would have no reason to repaint by itself. The update is asked for only on a real
    // change, and no bound code counts as not percent.
    if (percent != percent_) {
        percent_ = percent;
        ui_->cxgCRTransactionCodeDetails->TableView()->viewport()->update();
    }
}

TCRTransactionCode* TCRMTWDetailFrame::boundCode() const
{
    TQORCustomBindableBusinessRules* rules = BoundRules();
    // Null both when nothing is bound and when the bound object is of another type, so callers
    // must test the result.
    return rules ? dynamic_cast<TCRTransactionCode*>(rules->DataObject()) : nullptr;
}

bool TCRMTWDetailFrame::PostGridRow()
{
    return ui_->cxgCRTransactionCodeDetails->Post();
}

void TCRMTWDetailFrame::DropBlankRows()
{
    if (TCRTransactionCode* code = boundCode()) code->DropBlankDetails();
}

void TCRMTWDetailFrame::ValidateGridRowBeforePost(TQorGridView& view)
{
    TQORCXGDataSource* source = view.DataSource();
    const int row = view.PostingRow();
    if (!source || !source->Collection() || row < 0 || row >= source->Collection()->Count()) return;
    auto* line = dynamic_cast<TCRTransactionCodeDetail*>(source->Collection()->ModelAt(row));
    if (!line) return;
    qor::StringList messages;
    // Two checks feed one list, so the user sees all the problems of a row together, the line's
    // own rules first and unknown accounts after them.
    line->Validate(messages);
    qor::StringList unknown;
    line->CheckOwnAccountsExist(unknown);
    for (int i = 0; i < unknown.count(); ++i) messages.add(unknown[i]);
    if (!messages.empty()) RaiseRowErrors(messages);
}

// Tells the grid helper, through OnTestRow, which rows count as blank. A missing summary code or a
// zero amount is enough, so a line with a code and a description but no amount is still blank. A
// missing source, an index out of range or a model of another type counts as blank too.
bool TCRMTWDetailFrame::RowIsBlank(int row) const
{
    const TQORCXGDataSource* source = ui_->cxgCRTransactionCodeDetails->DataSource();
    if (!source || !source->Collection() || row < 0 || row >= source->Collection()->Count()) return true;
    const auto* line = dynamic_cast<const TCRTransactionCodeDetail*>(source->Collection()->ModelAt(row));
    if (!line) return true;
    return line->SummaryCode().empty() || line->AmtPct().isZero();
}

void TCRMTWDetailFrame::NavigatorButtonClick(int button, bool& handled)
{
    if (button != kMtwAddButton && button != kMtwInsertButton) return;
    TQORCXGDataSource* source = ui_->cxgCRTransactionCodeDetails->DataSource();
    const bool hasRows = source && source->RecordCount() > 0;
    const TCRTransactionCode* code = boundCode();
    if (button == kMtwInsertButton) {
        // The grid's own insert of a second line of a None code: silently refused.
        if (hasRows && code && code->CalcTypeNone()) {
            handled = true;
            if (save_) save_->setFocus();
        }
        // With no rows yet, or a code of another type, handled stays as it came in and this frame
        // does not interfere with the insert.
        return;
    }
    // Set before the checks so that an early exit leaves the grid's own append switched off. Only
    // the last line can set it back to false, when CanAddRow agrees to a new row.
    handled = true;
    if (!HasDepartment()) {
        ShowMsgDialog(kCrMtwNeedDepartment, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    if (hasRows && code) code->RefuseSecondRowForNone();
    handled = !gridUtils_.CanAddRow();
}

void TCRMTWDetailFrame::gridEntering()
{
    // Moving into the grid while only viewing must neither ask for a department nor add a row.
    if (!editing_) return;
    if (!HasDepartment()) {
        ShowMsgDialog(kCrMtwNeedDepartment, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        ui_->cbCrdeptid->setFocus();
        return;
    }
    gridUtils_.AppendRowIfEmpty(true);
}

void TCRMTWDetailFrame::SetSaveButton(QAbstractButton* button)
{
    // The button is kept twice, for the refused insert in NavigatorButtonClick and for gridUtils_,
    // so both must be set together.
    save_ = button;
    gridUtils_.FocusTarget = button;
}

// This and the accessors below hand out the frame's own controls; the pointers must not be used
// after the frame is gone.
TIncCombo* TCRMTWDetailFrame::cbCrdeptid() const
{
    return ui_->cbCrdeptid;
}
QLineEdit* TCRMTWDetailFrame::edtTranscode() const
{
    return ui_->edtTranscode;
}
QLineEdit* TCRMTWDetailFrame::edtTransdescr() const
{
    return ui_->edtTransdescr;
}
QCheckBox* TCRMTWDetailFrame::ckbActiveYnBool() const
{
    return ui_->ckbActiveYnBool;
}
QCheckBox* TCRMTWDetailFrame::ckbCalcTypeWindow() const
{
    return ui_->ckbCalcTypeWindow;
}
QRadioButton* TCRMTWDetailFrame::rbCalcTypeFlat() const
{
    return ui_->rbCalcTypeFlat;
}
QRadioButton* TCRMTWDetailFrame::rbCalcTypePercent() const
{
    return ui_->rbCalcTypePercent;
}
QRadioButton* TCRMTWDetailFrame::rbCalcTypeNone() const
{
    return ui_->rbCalcTypeNone;
}
TQorGridView* TCRMTWDetailFrame::cxgCRTransactionCodeDetails() const
{
    return ui_->cxgCRTransactionCodeDetails;
}
