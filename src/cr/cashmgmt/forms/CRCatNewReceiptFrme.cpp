/*
 * Adds to the bound entry frame what plain control binding does not cover. The constructor builds
 * the line grid with its validation, blank-row and focus hooks; LoadCombos and
 * RefreshControlMetadata fill the lists from the database; HookAmountExit installs the handler
 * that makes a typed amount negative before it is bound. The receipt itself is fetched anew
 * through BoundReceipt at each use, which gives null while none is bound, so code here must allow
 * for that.
 */
#include "CRCatNewReceiptFrme.h"

#include <QLineEdit>

#include "CRComboCodeTables.h"
#include "CRComboTranCodes.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWPayerFrme.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailFocus.h"
#include "CRReceiptDetails.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAmountText.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorFocusExit.h"
#include "QorGridView.h"
#include "QorText.h"
#include "ui_CRCatNewReceiptFrme.h"

TCrCatNewReceiptFrame::TCrCatNewReceiptFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrCatNewReceiptFrame>())
{
    ui_->setupUi(this);
    TQorGridView* grid = ui_->cxgCRReceiptDetails;
    // The columns are later reached by index, for example through mrwColTransCode, so a column
    // added or moved here must stay in step with those constants.
    grid->AddColumn("cxgCRReceiptDetails_TransactionCode", "Trans Code", TQorGridEditorKind::Combo, 120);
    grid->AddColumn("cxgCRReceiptDetails_Quantity", "Qty", TQorGridEditorKind::Number, 60);
    grid->AddColumn("cxgCRReceiptDetails_Description", "Description", TQorGridEditorKind::Text, 220);
    grid->AddColumn("cxgCRReceiptDetails_Amount", "Amount", TQorGridEditorKind::Money, 100);
    grid->AddColumn("cxgCRReceiptDetails_Memo", "Memo", TQorGridEditorKind::Text, 160);
    grid->Column(mrwColTransCode)->PostPopupValueOnTab = true;
    grid->ApplyColumns();
    CrFitLineAmountColumn(*grid);
    gridUtils_.AttachTableView(grid);
    gridUtils_.SetNavigatorHints();
    // An empty line is recognised by lineRowIsBlank, which reads the bound receipt's entries and
    // not the cell texts.
    gridUtils_.OnTestRow = [this](int row, bool& blank) { blank = lineRowIsBlank(row); };
    grid->OnBeforePost = [this](TQorGridView& view) { ValidateGridRowBeforePost(view); };
    // The line grid's focus rules, as in the receipts window: a Window code's
    // amount comes from the Transaction Window, and the cells a code
    // computes (a flat line's amount, a percent line's quantity) are passed
    // over, so the line always equals its distributions.
    connect(grid, &TQorGridView::EditorKeyDown, this, [this](int key, int) { backtab_ = key == Qt::Key_Backtab; });
    // A negative row or column means that no cell has the focus. backtab_ holds whether the last
    // key in the cell editor was Shift+Tab, so the focus rules know in which direction to pass
    // over a computed cell.
    connect(grid, &TQorGridView::FocusedCellChanged, this, [this](int row, int column) {
        if (row < 0 || column < 0) return;
        qor::CallGuarded([&] {
            TCrReceiptDetailFocus::HandleDetailCellFocus(BoundReceipt(), *ui_->cxgCRReceiptDetails, std::string(), row,
                                                         {}, backtab_);
        });
    });
    if (KYDao::SuiteStorage().Active()) LoadCombos();
    // The frame starts read-only; its owner turns editing on through SetControlStates.
    SetControlStates(false);
}

TCrCatNewReceiptFrame::~TCrCatNewReceiptFrame()
{
    // The grid is a child widget, so it is deleted by the QWidget base only after ui_ and
    // gridUtils_ are gone. The hook captures this frame, and a post during that teardown would
    // call into a half-destroyed object.
    ui_->cxgCRReceiptDetails->OnBeforePost = nullptr;
}

// Without a bound receipt the line codes are set up for department 0; RefreshControlMetadata sets
// them up again once a receipt is there.
void TCrCatNewReceiptFrame::LoadCombos()
{
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbCrdeptid);
    CrPaymentTypesConfigure().SetUpCombo(*ui_->cbCrPaymentTypeId);
    const TCRReceipt* receipt = BoundReceipt();
    CrTranCodesConfigure().SetUpGridColumn(*ui_->cxgCRReceiptDetails, mrwColTransCode,
                                           receipt ? receipt->CrDeptId() : 0);
    ui_->framePayer->LoadCombos();
}

// Null both when no rules are bound and when the bound object is of another type than TCRReceipt.
TCRReceipt* TCrCatNewReceiptFrame::BoundReceipt() const
{
    TQORCustomBindableBusinessRules* rules = BoundRules();
    return rules ? dynamic_cast<TCRReceipt*>(rules->DataObject()) : nullptr;
}

// The line codes depend on the department, so they are rebuilt from the receipt on a metadata
// refresh. The payer frame is nested and gets its refresh passed on here, but only with a receipt
// bound.
void TCrCatNewReceiptFrame::RefreshControlMetadata(QObject* sender)
{
    TKYSUIFrame::RefreshControlMetadata(sender);
    TCRReceipt* receipt = BoundReceipt();
    if (!receipt) return;
    // The line codes of the receipt's department.
    if (KYDao::SuiteStorage().Active())
        CrTranCodesConfigure().SetUpGridColumn(*ui_->cxgCRReceiptDetails, mrwColTransCode, receipt->CrDeptId());
    ui_->framePayer->RefreshControlMetadata(sender);
}

void TCrCatNewReceiptFrame::RefreshControls(QObject* sender, const qor::StringList* names)
{
    TKYSUIFrame::RefreshControls(sender, names);
    const TCRReceipt* receipt = BoundReceipt();
    TQORCurrencyEdit* edit = ui_->edtCheckAmountPaid;
    // A box that has the focus is left alone, or a refresh would overwrite what the clerk is
    // typing. The base refresh runs first, so this two-decimal text is the one that stays.
    if (receipt && !edit->hasFocus()) edit->setText(QString::number(receipt->CheckAmountPaid().toDouble(), 'f', 2));
}

void TCrCatNewReceiptFrame::HookAmountExit()
{
    TQorFocusExit::SetExitHandler(ui_->edtCheckAmountPaid, [this] { edtCheckAmountPaidExit(); });
}

// Leaving the box with 125.50 rewrites it to -125.50 and then binds it. Zero and negative amounts
// are bound as they stand, so leaving the box a second time does not flip the sign back. The text
// has to change before BindPropAndValidate, which takes the edit itself.
void TCrCatNewReceiptFrame::edtCheckAmountPaidExit()
{
    TQORCurrencyEdit* edit = ui_->edtCheckAmountPaid;
    // The amount in the whole cents the edit gives, negated as money.
    const qor::Money amount = edit->CurrencyValue();
    if (amount > qor::Money()) edit->setText(qor::ansiToQString(FormatMoneyText('f', 2, -amount)));
    BindPropAndValidate(edit);
}

void TCrCatNewReceiptFrame::SetControlStates(bool editing)
{
    gridUtils_.ApplyEditMode(editing);
}

// A line counts as blank only when it has neither a code nor an amount: a code with 0.00 is kept,
// and so is 10.00 without a code. A row outside the entries, or no receipt at all, is blank too.
bool TCrCatNewReceiptFrame::lineRowIsBlank(int row) const
{
    TCRReceipt* receipt = BoundReceipt();
    if (!receipt) return true;
    TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
    if (row < 0 || row >= lines.Count()) return true;
    const TCrReceiptDetailEntry* line = lines.ItemAt(row);
    return !line || (qor::TrimmedView(line->TransactionCode()).empty() && line->Amount().isZero());
}

// The accessors from here on hand out widgets that belong to the frame; callers must not delete
// them or keep them beyond its life.
TIncCombo* TCrCatNewReceiptFrame::cbCrdeptid() const
{
    return ui_->cbCrdeptid;
}
TQORCalendarEdit* TCrCatNewReceiptFrame::edtPaymentDate() const
{
    return ui_->edtPaymentDate;
}
TQORCalendarEdit* TCrCatNewReceiptFrame::edtTransactiondate() const
{
    return ui_->edtTransactiondate;
}
TIncCombo* TCrCatNewReceiptFrame::cbCrPaymentTypeId() const
{
    return ui_->cbCrPaymentTypeId;
}
QLineEdit* TCrCatNewReceiptFrame::edtCheckNumbers() const
{
    return ui_->edtCheckNumbers;
}
TQORCurrencyEdit* TCrCatNewReceiptFrame::edtCheckAmountPaid() const
{
    return ui_->edtCheckAmountPaid;
}
TCRMRWPayerFrame* TCrCatNewReceiptFrame::framePayer() const
{
    return ui_->framePayer;
}
TQorGridView* TCrCatNewReceiptFrame::cxgCRReceiptDetails() const
{
    return ui_->cxgCRReceiptDetails;
}
