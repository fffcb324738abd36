/*
 * Shows one deposit in four grids: its receipts, its ledger transactions, the entries of the
 * focused transaction and the details of a received transmittal. The constructor lays out
 * read-only columns whose object names carry a property name, and sourceFor derives the bindings
 * from those names. ShowDeposit is the way in: it keeps the deposit pointer, rebinds the grids and
 * resets the entries. After that focus drives the display, as opening the ledger tab picks the
 * transaction that matches the focused receipt and a focus change there fetches its entries.
 * Double-clicking a receipt opens the receipts window filtered to it, through a hook if one is set
 * or else the main window.
 */
#include "CRCMWDetailFrme.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include "CRDepositBusinessRules.h"
#include "CRListDepositGLTransBusinessRules.h"
#include "CRListReceipts.h"
#include "CRMainFrm.h"
#include "CRMainWindowContext.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorDebug.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"
#include "QorUIFrame.h"
#include "ui_CRCMWDetailFrme.h"

namespace {

// The largest int32_t, passed as the page size so that the first page holds all entries and no
// paging is needed.
constexpr int32_t kCmwDetailAllRows = 2147483647;

// Zero amounts stay out of the way of the amounts that matter.
class TCmwZeroBlankDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // The test is on the formatted text, so just the exact text $0.00 is blanked. CellText
        // applies the same rule, which keeps its result equal to what the user sees.
        const QString text = QStyledItemDelegate::displayText(value, locale);
        return text == QStringLiteral("$0.00") ? QString() : text;
    }
};

// The property becomes the part of the column's object name after the underscore, and sourceFor
// binds by it, so it must spell a property the row publishes.
struct CmwColumn {
    const char* property;
    const char* caption;
    int width;
    bool visible;
};

void cmwColumns(TQorGridView* grid, const char* prefix, std::initializer_list<CmwColumn> columns)
{
    for (const CmwColumn& c : columns) {
        TQorGridColumn* column = grid->AddColumn(QString::fromLatin1(prefix) + "_" + c.property,
                                                 QString::fromLatin1(c.caption), TQorGridEditorKind::Text, c.width);
        column->ReadOnly = true;
        column->Visible = c.visible;
    }
    grid->ApplyColumns();
    grid->SetEditOptions(TQorGridEditOptions::ViewOnly());
    grid->Navigator()->hide();
    // One delegate serves all columns and is parented to the grid, because a Qt view does not take
    // ownership of its delegates. It is set after the columns have been added, since the loop runs
    // over the grid's column count.
    auto* blank = new TCmwZeroBlankDelegate(grid);
    for (int c = 0; c < grid->ColumnCount(); ++c) grid->TableView()->setItemDelegateForColumn(c, blank);
}

}  // namespace

TCRCMWDetailFrame::TCRCMWDetailFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRCMWDetailFrame>())
{
    ui_->setupUi(this);
    // tbsGLTranShow reads the receipt number from column 0 of this grid by position, so
    // UIReceiptNbr must stay first.
    cmwColumns(ui_->cxgvDepositReceipts, "cxgcDepositReceipts",
               {{"UIReceiptNbr", "Receipt Nbr", 90, true},
                {"TransactionDateStr", "Transaction Date", 100, true},
                {"CustomerName", "Payer Name", 200, true},
                {"StatusCode", "Status", 90, true},
                {"ModifiedBy", "User", 90, true},
                {"DepositAmt", "Amount", 90, true},
                {"CRReceiptID", "Receipt Id", 60, false}});
    // Reference must stay the fourth column, index 3, because tbsGLTranShow compares it with the
    // receipt number by position.
    cmwColumns(ui_->cxgvGLTrans, "cxgcGLTrans",
               {{"TransactionDateStr", "Transaction Date", 100, true},
                {"SourceCode", "Source Code", 80, true},
                {"Description", "Description", 280, true},
                {"Reference", "Reference", 90, true},
                {"TransactionCycleCode", "Cycle", 40, false},
                {"TransactionCycleMdate", "Month", 60, false},
                {"TransactionCycleNbr", "Number", 60, false}});
    cmwColumns(ui_->cxgvGLTrxEntries, "cxgcGLTrxEntries",
               {{"AccountWithDescStr", "Account", 330, true},
                {"DrAmount", "Debit", 100, true},
                {"CrAmount", "Credit", 100, true},
                {"TransactionCycleCode", "Cycle", 40, false},
                {"TransactionCycleMdate", "Month", 60, false},
                {"TransactionCycleNbr", "Number", 60, false}});
    cmwColumns(ui_->cxgvReconciledTransmittalInfo, "cxgcReconciledTransmittalInfo",
               {{"ReceivedDateStr", "Received Date", 90, true},
                {"ReceivedBy", "Received By", 110, true},
                {"CheckNumbers", "Check Numbers", 120, true},
                {"TotalChecksStr", "Total Checks", 85, true},
                {"TotalCashStr", "Total Cash", 85, true},
                {"TotalCreditCardStr", "Total Credit Card", 100, true},
                {"CashAndChecks", "Total Received", 95, true},
                {"TransmittalAmt", "Transmittal Amt", 95, true}});
    // The receipts on a pale background, the ledger in money green.
    ui_->cxgvDepositReceipts->TableView()->setStyleSheet("QTableView { background-color: #FFFFE1; }");
    for (TQorGridView* grid : {ui_->cxgvGLTrans, ui_->cxgvGLTrxEntries})
        grid->TableView()->setStyleSheet("QTableView { background-color: #C0DCC0; }");
    // The start page is chosen before the Changed handler is connected, so this call does not set
    // off the ledger work while no deposit is shown.
    ui_->pgcDeposit->setCurrentWidget(ui_->tbsReceipts);
    // The ledger selection is made when its tab is opened. The handlers here run through
    // CallGuarded because an exception must not escape through Qt's signal delivery.
    connect(ui_->pgcDeposit, &TQorPageControl::Changed, this, [this](QWidget*) {
        if (ui_->pgcDeposit->currentWidget() == ui_->tbsGLTran) qor::CallGuarded([this] { tbsGLTranShow(); });
    });
    connect(ui_->cxgvGLTrans, &TQorGridView::FocusedCellChanged, this,
            [this](int row, int) { qor::CallGuarded([this, row] { LoadLedgerEntries(row); }); });
    connect(ui_->cxgvDepositReceipts->TableView(), &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        qor::CallGuarded([this, index] { ReceiptsDoubleClick(index.row()); });
    });
    connect(ui_->btnPrintTransmittalReceipt, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnPrintTransmittalReceiptClick(); }); });
    // The transmittal tab stays hidden until ShowDeposit meets a received transmittal.
    ui_->pgcDeposit->setTabVisible(ui_->pgcDeposit->indexOf(ui_->tbsTransmittal), false);
}

// The entries stay with the storage until its next apply or cancel frees
// them: the frame cannot tell whether that happened already.
TCRCMWDetailFrame::~TCRCMWDetailFrame() = default;

// This and the following accessors hand out widgets that belong to the frame and live no longer
// than it does.
TQorPageControl* TCRCMWDetailFrame::pgcDeposit() const
{
    return ui_->pgcDeposit;
}
QWidget* TCRCMWDetailFrame::tbsReceipts() const
{
    return ui_->tbsReceipts;
}
QWidget* TCRCMWDetailFrame::tbsGLTran() const
{
    return ui_->tbsGLTran;
}
QWidget* TCRCMWDetailFrame::tbsTransmittal() const
{
    return ui_->tbsTransmittal;
}
TQorGridView* TCRCMWDetailFrame::cxgvDepositReceipts() const
{
    return ui_->cxgvDepositReceipts;
}
TQorGridView* TCRCMWDetailFrame::cxgvGLTrans() const
{
    return ui_->cxgvGLTrans;
}
TQorGridView* TCRCMWDetailFrame::cxgvGLTrxEntries() const
{
    return ui_->cxgvGLTrxEntries;
}
TQorGridView* TCRCMWDetailFrame::cxgvReconciledTransmittalInfo() const
{
    return ui_->cxgvReconciledTransmittalInfo;
}
QPushButton* TCRCMWDetailFrame::btnPrintTransmittalReceipt() const
{
    return ui_->btnPrintTransmittalReceipt;
}

TQORCXGDataSource* TCRCMWDetailFrame::sourceFor(TQorGridView* grid, TCustomModels* collection)
{
    // The data source is made once per grid and parented to the frame; later calls merely swap the
    // collection and keep the bindings.
    TQORCXGDataSource* source = grid->DataSource();
    if (!source) {
        source = new TQORCXGDataSource(this);
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const std::string name = grid->Column(c)->objectName().toStdString();
            // For cxgcGLTrans_Reference this gives "reference", and as column 3 it gets binding 4,
            // since bindings count from 1. The first underscore is the separator, so a prefix must
            // not contain one. In a name without any, npos + 1 wraps to 0 and the whole name is
            // used.
            source->ColumnProperties().add(qor::LowerAscii(name.substr(name.find('_') + 1)));
            grid->Column(c)->Binding = c + 1;
            grid->Column(c)->Editable = false;
        }
        grid->SetDataSource(source);
    }
    source->SetCollection(collection);
    source->ColumnsChanged();
    return source;
}

// Reads through the grid's model, so callers compare the displayed text rather than the stored
// value. A missing model or a row out of range gives an empty text.
QString TCRCMWDetailFrame::CellText(TQorGridView* grid, int row, int column)
{
    QAbstractItemModel* model = grid->TableView()->model();
    if (!model || row < 0 || row >= model->rowCount()) return {};
    const QModelIndex index = model->index(row, column);
    const QString text = model->data(index).toString();
    return text == QStringLiteral("$0.00") ? QString() : text;
}

void TCRCMWDetailFrame::ShowDeposit(TCRDeposit* deposit)
{
    // The deposit is only borrowed: the handlers use this pointer later, so it must outlive its
    // display here or be replaced by another ShowDeposit call.
    deposit_ = deposit;
    sourceFor(ui_->cxgvDepositReceipts, deposit ? &deposit->DepositReceipts() : nullptr);
    sourceFor(ui_->cxgvGLTrans, deposit ? &deposit->GLTrans() : nullptr);
    sourceFor(ui_->cxgvReconciledTransmittalInfo, deposit ? &deposit->ReconciledTransmittalInfo() : nullptr);
    // Handing each row the shown deposit saves it a lookup by key and gives its transmittal amount
    // and balance the same object to work from.
    if (deposit)
        for (int i = 0; i < deposit->ReconciledTransmittalInfo().Count(); ++i)
            if (auto* row = dynamic_cast<TCrDepositRecTransmittal*>(deposit->ReconciledTransmittalInfo().ModelAt(i)))
                row->SetTransmittal(deposit);
    const bool received = deposit && deposit->IsReceivedTransmittal();
    QTabWidget* pages = ui_->pgcDeposit;
    // The page is left before its tab is hidden, so the current page is never a hidden one.
    if (!received && pages->currentWidget() == ui_->tbsTransmittal) pages->setCurrentWidget(ui_->tbsReceipts);
    pages->setTabVisible(pages->indexOf(ui_->tbsTransmittal), received);
    // Row -1 stands for no transaction, so the entries of the previous deposit do not stay on
    // screen.
    LoadLedgerEntries(-1);
    // If the ledger tab is already open, no page change will trigger the selection, so it is made
    // here.
    if (pages->currentWidget() == ui_->tbsGLTran) tbsGLTranShow();
}

int32_t TCRCMWDetailFrame::FocusedReceiptId() const
{
    const int row = ui_->cxgvDepositReceipts->FocusedRow();
    // Returns -1 when no deposit is shown or the focused row lies outside its receipts.
    if (!deposit_ || row < 0 || row >= deposit_->DepositReceipts().Count()) return -1;
    return deposit_->DepositReceipts().ModelAt(row)->CrReceiptId();
}

void TCRCMWDetailFrame::tbsGLTranShow()
{
    TQorGridView* trans = ui_->cxgvGLTrans;
    const int count = deposit_ ? deposit_->GLTrans().Count() : 0;
    const int receiptRow = ui_->cxgvDepositReceipts->FocusedRow();
    int target = -1;
    if (receiptRow >= 0 && receiptRow < (deposit_ ? deposit_->DepositReceipts().Count() : 0)) {
        // With receipt number 1042 focused, the first transaction whose Reference reads 1042 is
        // chosen, or the first of the list if none does. Without a focused receipt, the
        // transaction focus stays where it is, and the first row is taken only if there was none.
        const QString number = CellText(ui_->cxgvDepositReceipts, receiptRow, 0);
        for (int i = 0; i < count && target < 0; ++i)
            if (CellText(trans, i, 3) == number) target = i;
        if (target < 0 && count > 0) target = 0;
    } else if (trans->FocusedRow() < 0 && count > 0) {
        target = 0;
    }
    if (target >= 0) trans->SetFocusedCell(target, 0);
    // Loading explicitly covers the case where the target already had the focus and no focus
    // change is signalled.
    LoadLedgerEntries(trans->FocusedRow());
}

void TCRCMWDetailFrame::LoadLedgerEntries(int row)
{
    // A row outside the list leaves this three-part transaction key at its defaults and still goes
    // through the fetch. The row number indexes the collection directly, so the grid must show the
    // transactions in collection order.
    std::string code;
    qor::DateTime month;
    int32_t number = 0;
    if (deposit_ && row >= 0 && row < deposit_->GLTrans().Count()) {
        const TCustomCrListDepositGltran* trx = deposit_->GLTrans().ModelAt(row);
        code = trx->TransactionCycleCode();
        month = qor::DateTime(trx->TransactionCycleMdate());
        number = trx->TransactionCycleNbr();
    }
    std::string where;
    // The deposit condition ends in "and" because the transaction key always follows it. Together
    // they limit the list to this deposit's entries within the transaction.
    if (deposit_) where = " cr_deposit_id = " + SyKeyValueToSql(deposit_->CrDepositId()) + " and ";
    where += " Transaction_Cycle_Code = " + kydao::textLiteral(code) +
             " and Transaction_Cycle_MDate = " + kydao::dateLiteral(month) +
             " and Transaction_Cycle_Nbr = " + kydao::integerLiteral(number);
    // The result belongs to the storage and must not be deleted here. Without a deposit, or while
    // the storage's collections are closed, nothing is fetched and the grid gets a null
    // collection.
    entries_ = deposit_ && KYDao::SuiteStorage().CollectionsOpen()
                   ? KYDao::SuiteStorage().FetchCrListDepositGlentriesFirstPage(
                         kCmwDetailAllRows, where, "Fund_Code, Activity_Code, Account_Code, SubAccount_Code")
                   : nullptr;
    sourceFor(ui_->cxgvGLTrxEntries, entries_);
}

void TCRCMWDetailFrame::btnPrintTransmittalReceiptClick()
{
    if (!deposit_) return;
    // The receipt form is found by name at run time, so the frame needs no header of it; if it is
    // not registered, the user is told so. The void(int) signature has to agree with the
    // registered one.
    auto show = FindEntryPoint<void(int)>("ShowTransmittalReceipt");
    if (!show) {
        ShowNotAvailable("Transmittal Receipt");
        return;
    }
    show(deposit_->CrDepositId());
}

void TCRCMWDetailFrame::ReceiptsDoubleClick(int row)
{
    if (!deposit_ || row < 0 || row >= deposit_->DepositReceipts().Count()) return;
    const int32_t id = deposit_->DepositReceipts().ModelAt(row)->CrReceiptId();
    const std::string filter = "cr_receipt_id = " + SyKeyValueToSql(id);
    // A hook that is set takes precedence over the main window. With neither available, the
    // double-click does nothing.
    if (CrShowSecondaryWindowHook())
        CrShowSecondaryWindowHook()(kReceiptsWindowClass, filter);
    else if (auto* mainWindow = dynamic_cast<TCRMainForm*>(CRMainWindowContext()))
        mainWindow->ShowSecondaryWindow(kReceiptsWindowClass, filter);
}

// Returned by reference so that callers can assign the hook as well as call it. The local static
// is built on first use, is empty until assigned and is shared by all frames.
std::function<void(const std::string&, const std::string&)>& CrShowSecondaryWindowHook()
{
    static std::function<void(const std::string&, const std::string&)> hook;
    return hook;
}
