/*
 * Lets the user pick transaction codes of one department and copy them to another. Choosing the
 * source department fills the left grid, the buttons or a double-click move rows between the
 * grids, and OK turns the right grid into a copy job. A row lives in one grid at a time and
 * carries its code's key in the last column, which is how OK finds the code again. Every change of
 * rows ends in FormUpdateUIActionExecute, which sets the buttons. Both a finished and a failed
 * copy empty the window.
 */
#include "CrToolCTCFrm.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <set>

#include "CRAuthenticationDefs.h"
#include "CRComboCodeTables.h"
#include "CRCopyTransactionCode.h"
#include "CRTranCodeComboLink.h"
#include "CRTransactionCodes.h"
#include "IncCombo.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorFormRegistry.h"
#include "QorText.h"
#include "ui_CrToolCTCFrm.h"

namespace {

// The key travels with the row as text, so a move between grids must copy this column too.
constexpr int kCtcKeyColumn = 2;

void ctcAppendRow(QTableWidget* grid, const QString& code, const QString& description, const QString& key)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(code));
    grid->setItem(row, 1, new QTableWidgetItem(description));
    grid->setItem(row, kCtcKeyColumn, new QTableWidgetItem(key));
}

void ctcSetUpGrid(QTableWidget* grid)
{
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 110);
    grid->setColumnWidth(kCtcKeyColumn, 50);
}

}  // namespace

TCrToolCTCForm::TCrToolCTCForm(QWidget* parent) : TKYSToolWindowForm(parent), ui_(std::make_unique<Ui::CrToolCTCForm>())
{
    ui_->setupUi(this);
    setObjectName("CrToolCTCForm");
    setWindowTitle("Copy Transaction Codes");
    btnClose->setText("Cancel");
    ui_->layButtons->addWidget(btnClose);
    ctcSetUpGrid(ui_->cxgFromTranCodes);
    ctcSetUpGrid(ui_->cxgToTranCodes);
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbFromDept);
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbToDept);
    // The handlers run inside CallGuarded because they may throw, as btnOKClick does to report
    // warnings, and an exception must not pass through Qt's event loop.
    ui_->cbFromDept->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { cbFromDeptCloseUp(); }); };
    connect(ui_->btnAdd, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAddClick(); }); });
    connect(ui_->btnRemove, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnRemoveClick(); }); });
    connect(ui_->btnAddAll, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAddAllClick(); }); });
    connect(ui_->btnRemoveAll, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnRemoveAllClick(); }); });
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnOKClick(); }); });
    for (QTableWidget* grid : {ui_->cxgFromTranCodes, ui_->cxgToTranCodes}) {
        connect(grid, &QTableWidget::currentCellChanged, this, [this] { FormUpdateUIActionExecute(); });
        connect(grid, &QTableWidget::itemSelectionChanged, this, [this] { FormUpdateUIActionExecute(); });
        // Mouse events of a table arrive at its viewport, so the filter has to sit there and not
        // on the grid.
        grid->viewport()->installEventFilter(this);
    }
    // Closing reloads the main window's current window.
    DataChanged = true;
    resize(760, 460);
    FormUpdateUIActionExecute();
}

TCrToolCTCForm::~TCrToolCTCForm() = default;

bool TCrToolCTCForm::MayOpen()
{
    return UserCanManageTranCodes();
}

TIncCombo* TCrToolCTCForm::cbFromDept() const
{
    return ui_->cbFromDept;
}
TIncCombo* TCrToolCTCForm::cbToDept() const
{
    return ui_->cbToDept;
}
QTableWidget* TCrToolCTCForm::cxgFromTranCodes() const
{
    return ui_->cxgFromTranCodes;
}
QTableWidget* TCrToolCTCForm::cxgToTranCodes() const
{
    return ui_->cxgToTranCodes;
}
QPushButton* TCrToolCTCForm::btnAdd() const
{
    return ui_->btnAdd;
}
QPushButton* TCrToolCTCForm::btnRemove() const
{
    return ui_->btnRemove;
}
QPushButton* TCrToolCTCForm::btnAddAll() const
{
    return ui_->btnAddAll;
}
QPushButton* TCrToolCTCForm::btnRemoveAll() const
{
    return ui_->btnRemoveAll;
}
QPushButton* TCrToolCTCForm::btnOK() const
{
    return ui_->btnOK;
}

void TCrToolCTCForm::cbFromDeptCloseUp()
{
    // The list closes after a mere look too, and a text of no department
    // chooses none: the grids, with the codes picked to copy, stay as they
    // are unless another department was chosen or the box emptied.
    const TIncCombo& from = *ui_->cbFromDept;
    // With department 7 loaded, closing the list on 7 or typing an unknown name changes nothing;
    // choosing 9 reloads, and an emptied box clears both grids.
    const std::string key = from.ChosenKey();
    const bool emptied = qor::TrimmedView(from.Text()).empty();
    if (key == loadedFromKey_ || (key.empty() && !emptied)) return;
    ui_->cxgFromTranCodes->setRowCount(0);
    // Codes already picked belong to the former department, so they go as well.
    ui_->cxgToTranCodes->setRowCount(0);
    loadedFromKey_ = key;
    if (!key.empty()) {
        CrTranCodeKeysAndItems(CrComboKey(from), keys_, items_);
        // keys_ and items_ run in parallel: entry i of both describes the same code.
        for (size_t i = 0; i < keys_.size(); ++i) {
            const std::string& item = items_[i];
            const size_t semicolon = item.find(';');
            // Only the first semicolon splits: "100;Fees;late" gives the code "100" and the
            // description "Fees;late". Without one, the whole item is the code and the description
            // stays empty.
            ctcAppendRow(ui_->cxgFromTranCodes, qor::ansiToQString(item.substr(0, semicolon)),
                         semicolon == std::string::npos ? QString() : qor::ansiToQString(item.substr(semicolon + 1)),
                         qor::ansiToQString(keys_[i]));
        }
    }
    FormUpdateUIActionExecute();
}

void TCrToolCTCForm::moveSelected(QTableWidget* from, QTableWidget* to)
{
    // The set puts the rows in ascending order, whatever order they were selected in, so they are
    // appended as they stood in the grid.
    std::set<int> rows;
    for (const QModelIndex& index : from->selectionModel()->selectedRows()) rows.insert(index.row());
    for (int row : rows)
        ctcAppendRow(to, from->item(row, 0)->text(), from->item(row, 1)->text(),
                     from->item(row, kCtcKeyColumn)->text());
    // Removed from the bottom up, because each removal shifts the rows below it: with rows 1 and 4
    // selected, taking 1 first would turn 4 into 3.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) from->removeRow(*it);
    FormUpdateUIActionExecute();
}

void TCrToolCTCForm::moveAll(QTableWidget* from, QTableWidget* to)
{
    THourglassScope hourglass;
    from->setUpdatesEnabled(false);
    to->setUpdatesEnabled(false);
    // Going from the last row up keeps the remaining row numbers valid while rows disappear. The
    // rows arrive in reverse: A, B, C are appended as C, B, A.
    for (int row = from->rowCount() - 1; row >= 0; --row) {
        ctcAppendRow(to, from->item(row, 0)->text(), from->item(row, 1)->text(),
                     from->item(row, kCtcKeyColumn)->text());
        from->removeRow(row);
    }
    from->setUpdatesEnabled(true);
    to->setUpdatesEnabled(true);
    // Called directly, since a change in the number of rows need not raise the selection signals.
    FormUpdateUIActionExecute();
}

void TCrToolCTCForm::btnAddClick()
{
    moveSelected(ui_->cxgFromTranCodes, ui_->cxgToTranCodes);
}

void TCrToolCTCForm::btnRemoveClick()
{
    moveSelected(ui_->cxgToTranCodes, ui_->cxgFromTranCodes);
}

void TCrToolCTCForm::btnAddAllClick()
{
    moveAll(ui_->cxgFromTranCodes, ui_->cxgToTranCodes);
}

void TCrToolCTCForm::btnRemoveAllClick()
{
    moveAll(ui_->cxgToTranCodes, ui_->cxgFromTranCodes);
}

// Add and Remove need a current row in their own grid; OK needs at least one picked code, and the
// departments are not looked at here.
void TCrToolCTCForm::FormUpdateUIActionExecute()
{
    QTableWidget* from = ui_->cxgFromTranCodes;
    QTableWidget* to = ui_->cxgToTranCodes;
    ui_->btnAdd->setEnabled(from->rowCount() > 0 && from->currentRow() >= 0);
    ui_->btnOK->setEnabled(to->rowCount() > 0);
    ui_->btnRemove->setEnabled(to->rowCount() > 0 && to->currentRow() >= 0);
}

// Builds the job from the right grid, checks it, then runs it. Warnings stop it before anything is
// copied and leave the picks in place, so that the user can correct them and press OK again.
void TCrToolCTCForm::btnOKClick()
{
    THourglassScope hourglass;
    TCRCopyTransactionCode job;
    // A box with no department chosen gives 0.
    job.FromDepartmentKey = CrComboKey(*ui_->cbFromDept);
    job.ToDepartmentKey = CrComboKey(*ui_->cbToDept);
    QTableWidget* to = ui_->cxgToTranCodes;
    for (int row = 0; row < to->rowCount(); ++row)
        if (TCRTransactionCode* code =
                TCRTransactionCodeBusinessRules::FindByKey(to->item(row, kCtcKeyColumn)->text().toInt()))
            job.Codes.push_back(code);
    job.CheckForWarnings();
    if (job.Warnings().count() > 0) {
        to->setFocus();
        // A negative index means that no row is singled out, so the current cell stays.
        if (job.FirstWarningIndex() >= 0) to->setCurrentCell(job.FirstWarningIndex(), 0);
        throw EQorSimpleOrDetailException::CreateFromList(kCrCopyWarningsHeading, job.Warnings());
    }
    try {
        job.Execute();
    } catch (...) {
        // The window is emptied before the error goes on to the guard, so a failed job cannot be
        // repeated with the old picks.
        clearWindow();
        throw;
    }
    clearWindow();
}

void TCrToolCTCForm::clearWindow()
{
    ui_->cbFromDept->AssignText("");
    ui_->cbToDept->AssignText("");
    // Forgetting the key lets the same department be loaded again; otherwise cbFromDeptCloseUp
    // would take it as unchanged and leave the grid empty.
    loadedFromKey_.clear();
    ui_->cxgFromTranCodes->setRowCount(0);
    ui_->cxgToTranCodes->setRowCount(0);
    FormUpdateUIActionExecute();
    ui_->cbFromDept->setFocus();
}

// A double-click acts as the button of its grid: Add on the left, Remove on the right.
bool TCrToolCTCForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const bool fromGrid = watched == ui_->cxgFromTranCodes->viewport();
        if (fromGrid || watched == ui_->cxgToTranCodes->viewport()) {
            // The button states are brought up to date first, as the enabled state decides whether
            // the move runs.
            FormUpdateUIActionExecute();
            QPushButton* button = fromGrid ? ui_->btnAdd : ui_->btnRemove;
            if (button->isEnabled())
                qor::CallGuarded([this, fromGrid] {
                    if (fromGrid)
                        btnAddClick();
                    else
                        btnRemoveClick();
                });
            // Consumed even when the button is disabled, so the table does not also handle the
            // double-click, for instance by opening a cell editor.
            return true;
        }
    }
    return TKYSToolWindowForm::eventFilter(watched, event);
}

void RegisterCrCopyTranCodeTool()
{
    RegisterFormClass(QorFormClassOf<TCrToolCTCForm>());
}

void UnregisterCrCopyTranCodeTool()
{
    UnregisterFormClass("TCrToolCTCForm");
}
