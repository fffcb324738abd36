/*
 * Shows the records of a TQORCXGDataSource in a table, with a clickable new-row label above and a
 * navigator below. The delegate opens an editor by column kind and writes its value to the model;
 * the source's CellEdited then marks the row as modified. A modified row goes through Post before
 * the focus leaves it or another row is added, and a failing OnBeforePost handler holds it back.
 * Table and delegate work on the view's own state: rowModified_ for the row, refusedEditor_ for a
 * value the model refused, restoring_ while a refused move is undone.
 */
#include "QorGridView.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAmountText.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorCxComboBox.h"

namespace {

constexpr int kGridNavigatorButtons = 13;

// One navigator button. Its place in the array is its number, and updateNavigator,
// updateMoveButtons, SetNavigatorHints and ClickNavigatorButton use these numbers directly, so an
// entry cannot move without changing them too.
struct GridNavigatorButton {
    const char* glyph;
    const char* hint;
    bool shown;
};

// The navigator shows First, Prior, Next, Last, Append and Delete: the
// insert button (6) would put the new row above the focused one, past the
// windows' add guards, which watch the append button (7).
const GridNavigatorButton kGridNavigator[kGridNavigatorButtons] = {
    {"|<", "First Record", true}, {"<<", "Prior Page", false}, {"<", "Prior Record", true}, {">", "Next Record", true},
    {">>", "Next Page", false},   {">|", "Last Record", true}, {"+", "Add Record", false},  {"+", "Add Record", true},
    {"-", "Delete Record", true}, {"^", "Edit", false},        {"ok", "Post", false},       {"x", "Cancel", false},
    {"r", "Refresh", false}};

}  // namespace

int GridNumberDecimals(qor::Money value)
{
    // Two decimals when rounding to cents changes nothing, otherwise four: 12.50 gives 2, 12.345
    // gives 4.
    return value == value.roundedToCents() ? 2 : 4;
}

std::string GridNumberText(qor::Money value)
{
    return FormatMoneyText('f', GridNumberDecimals(value), value);
}

// The table inside the view: posts a row before the focus leaves it.
class TQorGridTable : public QTableView {
public:
    explicit TQorGridTable(TQorGridView* view) : QTableView(view), view_(view) {}

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // Qt's part comes first: it commits an editor still open on the cell being left, so
        // rowModified_ already counts that value when leavingRow reads it.
        QTableView::currentChanged(current, previous);
        if (view_->restoring_) return;
        if (previous.isValid() && current.row() != previous.row() && !view_->leavingRow(previous.row())) {
            // Refused: the edited row stays current.
            view_->restoring_ = true;
            // This comes back into currentChanged. With restoring_ set, the nested call stops
            // after Qt's part, so the row is not posted a second time and no FocusedCellChanged
            // goes out.
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            view_->restoring_ = false;
            return;
        }
        if (current.row() != previous.row()) view_->updateMoveButtons();
        emit view_->FocusedCellChanged(current.row(), current.column());
    }

    // Tab off the last visible column posts a modified row and goes to the first cell of the next
    // one. Enter posts and stays where it is. Other keys, and Tab or Enter with nothing to do
    // here, go on to Qt.
    void keyPressEvent(QKeyEvent* event) override
    {
        const QModelIndex current = currentIndex();
        emit view_->EditorKeyDown(event->key(), current.column());
        // With columns 0 to 4 and column 4 hidden, LastVisibleColumn is 3, so Tab in column 3
        // already leaves the row.
        const bool tabOffLast = event->key() == Qt::Key_Tab && current.column() >= view_->LastVisibleColumn();
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && state() == EditingState) {
            // Enter comes here from the open editor before Qt takes its value
            // (it only queues that): the value is taken first, as Tab takes
            // it, so that a row being edited is checked with what was typed.
            const bool editing = view_->rowModified_;
            // The mark was read before the commit because the commit may set it through
            // CellEdited. So Enter on the first edit of a row only takes the value, and a row that
            // was already modified is posted as well.
            if (commitOpenEditor(current) && editing) view_->Post();
            return;
        }
        if ((tabOffLast || enter) && view_->rowModified_) {
            // A refused post swallows the key, and the cell stays current for the correction.
            if (!view_->Post()) return;
            if (enter) return;
        }
        if (tabOffLast && current.row() + 1 < model()->rowCount()) {
            // Post has cleared rowModified_ by now, so the row change this causes does not post
            // again. On the last row the test above fails (row 4 of 5: 5 < 5) and Qt handles the
            // Tab.
            setCurrentIndex(model()->index(current.row() + 1, 0));
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // Writes the value of the editor open on the cell and closes it; false
    // when the model refused the value (the cell stays current).
    bool commitOpenEditor(const QModelIndex& index)
    {
        QWidget* editor = indexWidget(index);
        // Without an open editor there is no value to refuse, which counts as taken.
        if (!editor) return true;
        // Cleared first, so that the test after the commit sees a refusal of this commit and not
        // one left from before.
        view_->refusedEditor_ = nullptr;
        commitData(editor);
        const bool taken = view_->refusedEditor_ != editor;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Noted only after both calls: the two overrides below ignore the editor named here, which
        // must hold for the calls Qt has queued but not for these two.
        committedEarly_ = editor;
        return taken;
    }

    // The commit and close Qt queued for an editor taken early have been done.
    void commitData(QWidget* editor) override
    {
        if (editor && editor == committedEarly_) return;
        QTableView::commitData(editor);
    }

    // A value the model refused keeps the clerk on its cell, whatever key
    // left the editor: the next keys are that cell's again.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (editor && editor == committedEarly_) return;
        const bool refused = editor && editor == view_->refusedEditor_;
        // NoHint replaces a hint such as "edit the next item", which Tab sends and which would
        // open another cell although this one was refused.
        QTableView::closeEditor(editor, refused ? QAbstractItemDelegate::NoHint : hint);
        if (refused) setFocus(Qt::OtherFocusReason);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // Qt sends the focus-in before it reports the change: the focus
        // before this one is still the last one reported.
        QWidget* before = view_->focusNow_;
        // Coming back from a cell editor or another widget inside the view does not count as
        // entering it.
        const bool fromInside = before && before != this && view_->isAncestorOf(before);
        // A popup that closes or a window that becomes active again gives back a focus the view
        // already had, so neither reports Entering.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason && !fromInside)
            emit view_->Entering();
        QTableView::focusInEvent(event);
    }

private:
    TQorGridView* view_;
    // A QPointer, because it turns null when the editor is destroyed; a later editor at the same
    // address is then not mistaken for the one already committed.
    QPointer<QWidget> committedEarly_;
};

// The cell editors by column kind.
class TQorGridDelegate : public QStyledItemDelegate {
public:
    explicit TQorGridDelegate(TQorGridView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        switch (kindOf(index)) {
            case TQorGridEditorKind::Money:
                return new TQORCurrencyEdit(parent);
            case TQorGridEditorKind::Number: {
                auto* edit = new TQORCurrencyEdit(parent);
                // A Number cell may hold up to four decimals (see GridNumberDecimals), so its
                // editor must not be held to cents as a Money editor is.
                edit->SetWholeCents(false);
                return edit;
            }
            case TQorGridEditorKind::Date:
                return new TQORCalendarEdit(parent);
            case TQorGridEditorKind::Combo:
                return new TcxComboBox(parent);
            case TQorGridEditorKind::ButtonEdit: {
                auto* edit = new QLineEdit(parent);
                limitLength(edit, index);
                QAction* button = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
                button->setText(QStringLiteral("..."));
                // Plain numbers are captured, as a QModelIndex is not meant to be kept. The click
                // reports the cell as it was numbered when the editor opened.
                const int row = index.row(), column = index.column();
                QObject::connect(button, &QAction::triggered, view_,
                                 [view = view_, row, column] { emit view->CellButtonClicked(row, column); });
                return edit;
            }
            case TQorGridEditorKind::Text:
                break;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) limitLength(line, index);
        return editor;
    }

    // Fills the editor from the cell. Money and Number start from the EditRole value and are
    // formatted here, while other line edits and combos take the text the cell displays.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString shown = index.data(Qt::DisplayRole).toString();
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const TQorGridEditorKind kind = kindOf(index);
            if (kind == TQorGridEditorKind::Money || kind == TQorGridEditorKind::Number) {
                const qor::Money value = qor::Money::fromDouble(index.data(Qt::EditRole).toDouble());
                // A number shows every decimal it holds, so that leaving the cell keeps them.
                line->setText(qor::ansiToQString(kind == TQorGridEditorKind::Money ? CurrToDisplay(value)
                                                                                   : GridNumberText(value)));
            } else {
                line->setText(shown);
            }
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text that is not among the items gives -1, which leaves the combo with no item
            // selected.
            combo->setCurrentIndex(combo->findText(shown));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        bool taken = true;
        // The currency and calendar edits are tested before QLineEdit. setEditorData fills them as
        // line edits, so with the plain test first their formatted text would reach the model
        // instead of their value.
        if (auto* money = dynamic_cast<TQORCustomCurrencyEdit*>(editor)) {
            taken = model->setData(index, QVariant(money->CurrencyValue().toDouble()));
        } else if (auto* date = dynamic_cast<TQORCustomCalendarEdit*>(editor)) {
            qor::DateTime value;
            // When DateValue fails, nothing is written and the cell keeps its old value.
            if (!qor::CallGuarded([&] { value = date->DateValue(); })) return;
            taken = model->setData(index, QVariant(value.days()));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Text goes to the model as the bytes qStringToAnsi makes of it, not as a QString; the
            // combo branch does the same.
            taken = model->setData(index, QVariant(QByteArray::fromStdString(qor::qStringToAnsi(line->text()))));
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            taken =
                model->setData(index, QVariant(QByteArray::fromStdString(qor::qStringToAnsi(combo->currentText()))));
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
        // commitOpenEditor and closeEditor compare their editor with this pointer to learn of the
        // refusal.
        if (!taken) view_->refusedEditor_ = editor;
    }

private:
    void limitLength(QLineEdit* edit, const QModelIndex& index) const
    {
        // A model column with no TQorGridColumn behind it has no limit, and neither has one whose
        // MaxLength is 0.
        if (index.column() >= view_->ColumnCount()) return;
        const int most = view_->Column(index.column())->MaxLength;
        if (most > 0) edit->setMaxLength(most);
    }
    TQorGridEditorKind kindOf(const QModelIndex& index) const
    {
        // A model column beyond the described ones is edited as plain text.
        return index.column() < view_->ColumnCount() ? view_->Column(index.column())->EditorKind
                                                     : TQorGridEditorKind::Text;
    }
    TQorGridView* view_;
};

TQorGridColumn::TQorGridColumn(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

TQorGridView::TQorGridView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* newItemRow = new QLabel(tr("Click here to add a new row"), this);
    newItemRow->setObjectName("newItemRow");
    newItemRow->setFrameShape(QFrame::Box);
    newItemRow->setContentsMargins(4, 2, 4, 2);
    newItemRow->setStyleSheet(QStringLiteral("color: palette(dark);"));
    newItemRow_ = newItemRow;
    // A QLabel has no clicked signal, so the view's eventFilter catches the mouse press.
    newItemRow_->installEventFilter(this);
    newItemRow_->setVisible(false);
    layout->addWidget(newItemRow_);
    table_ = new TQorGridTable(this);
    table_->setObjectName("table");
    table_->setItemDelegate(new TQorGridDelegate(this));
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->verticalHeader()->setVisible(false);
    layout->addWidget(table_, 1);
    buildNavigator();
    layout->addWidget(navigator_);
    // Focusing the view (an error at its collection) focuses its table.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(table_);
    // Comes after the table, the label and the navigator are built, because it sets the state of
    // all three.
    SetEditOptions(options_);
    // Keeps the widget last reported as focused, which the table's focusInEvent compares with. The
    // view as context ends the connection when the view goes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusNow_ = now; });
}

TQorGridView::~TQorGridView() = default;

void TQorGridView::buildNavigator()
{
    navigator_ = new QWidget(this);
    navigator_->setObjectName("navigator");
    auto* row = new QHBoxLayout(navigator_);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(1);
    // The hidden buttons are created too, so that buttons_[i] stands for kGridNavigator[i]
    // throughout.
    for (int i = 0; i < kGridNavigatorButtons; ++i) {
        auto* button = new QToolButton(navigator_);
        button->setObjectName(QStringLiteral("navButton%1").arg(i));
        button->setText(QString::fromLatin1(kGridNavigator[i].glyph));
        button->setAutoRaise(false);
        // A click must not take the focus from the table, or the next key would no longer go to
        // the current cell.
        button->setFocusPolicy(Qt::NoFocus);
        button->setVisible(kGridNavigator[i].shown);
        connect(button, &QToolButton::clicked, this, [this, i] { ClickNavigatorButton(i); });
        row->addWidget(button);
        buttons_.push_back(button);
    }
    row->addStretch(1);
    SetNavigatorHints();
}

void TQorGridView::SetNavigatorHints()
{
    // Sets tool tips on the move buttons shown and on insert, append and delete. Button 6 gets one
    // although it starts hidden.
    for (int i : {0, 2, 3, 5, 6, 7, 8}) buttons_[static_cast<size_t>(i)]->setToolTip(tr(kGridNavigator[i].hint));
}

QAbstractButton* TQorGridView::NavigatorButton(int index) const
{
    return index >= 0 && index < kGridNavigatorButtons ? buttons_[static_cast<size_t>(index)] : nullptr;
}

TQorGridColumn* TQorGridView::AddColumn(const QString& name, const QString& caption, TQorGridEditorKind kind, int width)
{
    // The view is the column's parent and deletes it; columns_ only keeps the order, which is also
    // the model's column number.
    auto* column = new TQorGridColumn(name, this);
    column->Caption = caption;
    column->EditorKind = kind;
    column->Width = width;
    columns_.push_back(column);
    ApplyColumns();
    return column;
}

TQorGridColumn* TQorGridView::ColumnByName(const QString& name) const
{
    for (TQorGridColumn* c : columns_)
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

int TQorGridView::LastVisibleColumn() const
{
    for (int i = ColumnCount() - 1; i >= 0; --i)
        if (Column(i)->Visible) return i;
    return -1;
}

void TQorGridView::ApplyColumns()
{
    // The source hears of the change first, before the loop below reads the model's columnCount.
    if (source_) source_->ColumnsChanged();
    if (!table_->model()) return;
    // A column is never narrower than its caption: the designed widths were
    // measured with a smaller font than many desktops use.
    for (int i = 0; i < ColumnCount() && i < table_->model()->columnCount(); ++i) {
        table_->setColumnHidden(i, !Column(i)->Visible);
        // A column designed 40 wide whose caption needs 63 becomes 63 wide.
        table_->setColumnWidth(i, std::max(Column(i)->Width, table_->horizontalHeader()->sectionSizeHint(i)));
    }
}

TQORCXGDataSource* TQorGridView::DataSource() const
{
    return source_;
}

void TQorGridView::SetDataSource(TQORCXGDataSource* source)
{
    // Setting the same source again would repeat the connections below and drop the mark of a row
    // being edited.
    if (source_ == source) return;
    source_ = source;
    table_->setModel(source);
    // The mark belonged to a row of the previous source.
    rowModified_ = false;
    if (source) {
        source->SetView(this);
        connect(source, &TQORCXGDataSource::CellEdited, this, [this](int) { rowModified_ = true; });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { updateNavigator(); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { updateNavigator(); });
        // After a reset the row being edited may no longer exist, so its mark is dropped without
        // posting.
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            rowModified_ = false;
            updateNavigator();
        });
    }
    ApplyColumns();
    updateNavigator();
}

QTableView* TQorGridView::TableView() const
{
    return table_;
}

// Applies the options to the edit triggers, the selection, the new-row label and the navigator.
// With editing alone, a double click or the edit key opens a cell; immediateEditor adds typing and
// a click on the selected cell, but has no effect while editing is off.
void TQorGridView::SetEditOptions(const TQorGridEditOptions& options)
{
    options_ = options;
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::NoEditTriggers;
    if (options.editing) {
        triggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;
        if (options.immediateEditor) triggers |= QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;
    }
    table_->setEditTriggers(triggers);
    table_->setSelectionBehavior(options.cellSelect ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    newItemRow_->setVisible(options.newItemRowVisible);
    updateNavigator();
}

void TQorGridView::RefreshNavigator()
{
    updateNavigator();
}

// Insert and append need a collection that is not read-only and their own option; delete also
// needs at least one row. This sets the three editing buttons anew, so a state an owner gave them
// lasts only until the next call.
void TQorGridView::updateNavigator()
{
    const int rows = source_ ? source_->rowCount() : 0;
    const bool editable = source_ && source_->Collection() && !source_->Collection()->ReadOnly();
    buttons_[6]->setEnabled(editable && options_.inserting);
    buttons_[7]->setEnabled(editable && options_.appending);
    buttons_[8]->setEnabled(editable && options_.deleting && rows > 0);
    updateMoveButtons();
}

// Moving goes only where there is a row to go to: nowhere with one row. A
// move leaves the editing buttons as they are (an owner may have set them).
void TQorGridView::updateMoveButtons()
{
    const int rows = source_ ? source_->rowCount() : 0;
    // With no current cell FocusedRow is -1 and counts as row 0: the backward buttons are off, and
    // the forward ones are on from two rows up.
    const int at = std::max(FocusedRow(), 0);
    for (int i : {0, 1, 2}) buttons_[static_cast<size_t>(i)]->setEnabled(rows > 0 && at > 0);
    // With 3 rows, row 0 allows only forward moves, row 1 both ways and row 2 only backward ones.
    for (int i : {3, 4, 5}) buttons_[static_cast<size_t>(i)]->setEnabled(rows > 0 && at < rows - 1);
}

int TQorGridView::FocusedRow() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TQorGridView::FocusedColumn() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void TQorGridView::SetFocusedCell(int row, int column)
{
    if (!table_->model()) return;
    // This goes through the table's currentChanged: a change of row posts a modified row first,
    // and a refusal puts the old cell back. The cell asked for may therefore not be the current
    // one afterwards.
    table_->setCurrentIndex(table_->model()->index(row, column));
}

bool TQorGridView::leavingRow(int from)
{
    if (!rowModified_) return true;
    // Holds the row being left while Post runs, because the table's current index is already on
    // the new row by then.
    postingRow_ = from;
    const bool posted = Post();
    postingRow_ = -1;
    return posted;
}

// Announces the post and lets OnBeforePost check the row. The values are already in the model, so
// nothing is written here. A handler refuses by failing, which leaves rowModified_ set and makes
// the next attempt to leave ask again; without a handler the post succeeds.
bool TQorGridView::Post()
{
    emit BeforePost();
    bool posted = true;
    if (OnBeforePost) posted = qor::CallGuarded([this] { OnBeforePost(*this); });
    if (posted) rowModified_ = false;
    return posted;
}

void TQorGridView::moveTo(int row)
{
    if (!source_ || source_->rowCount() == 0) return;
    // Clamping lets callers overshoot: a page of 10 up from row 3 asks for row -7 and gets row 0.
    // The empty source is turned away above, as clamp needs an upper bound not below 0.
    row = std::clamp(row, 0, source_->rowCount() - 1);
    const int column = std::max(FocusedColumn(), 0);
    SetFocusedCell(row, column);
}

void TQorGridView::ClickNavigatorButton(int index)
{
    // A call from code obeys the enabled state just as a mouse click does.
    if (index < 0 || index >= kGridNavigatorButtons || !buttons_[static_cast<size_t>(index)]->isEnabled()) return;
    bool handled = false;
    // The handler goes before the built-in action and replaces it by setting handled. When it
    // fails, the action is dropped as well.
    if (OnNavigatorButtonClick && !qor::CallGuarded([&] { OnNavigatorButtonClick(*this, index, handled); })) return;
    if (handled || !source_) return;
    const int rows = source_->rowCount();
    // A page is the number of rows that fit: 200 pixels of viewport at 20 a row make 10. The inner
    // max avoids dividing by zero, the outer one makes a page at least one row in a very low
    // window.
    const int page =
        std::max(table_->viewport()->height() / std::max(table_->verticalHeader()->defaultSectionSize(), 1), 1);
    switch (index) {
        case 0:
            moveTo(0);
            break;
        case 1:
            moveTo(FocusedRow() - page);
            break;
        case 2:
            moveTo(FocusedRow() - 1);
            break;
        case 3:
            moveTo(FocusedRow() + 1);
            break;
        case 4:
            moveTo(FocusedRow() + page);
            break;
        case 5:
            moveTo(rows - 1);
            break;
        case 6:
        case 7: {
            // The modified row is posted before the new one exists; if it is refused, nothing is
            // added.
            if (rowModified_ && !Post()) return;
            int added = -1;
            qor::CallGuarded([&] {
                // Button 6 inserts at the focused row and appends when there is none; button 7
                // appends. If the call fails, added stays -1 and the focus does not move.
                added = index == 6 && FocusedRow() >= 0 ? source_->InsertRecord(FocusedRow()) : source_->AppendRecord();
            });
            if (added >= 0) SetFocusedCell(added, 0);
            break;
        }
        case 8:
            if (FocusedRow() >= 0) {
                // Cleared before the deletion: removing the row moves the current cell, and
                // currentChanged would otherwise post the row that is going away.
                rowModified_ = false;
                qor::CallGuarded([&] { source_->DeleteRecord(FocusedRow()); });
            }
            break;
        case 10:
            Post();
            break;
        // Edit, Cancel and Refresh (9, 11 and 12) have no built-in action; OnNavigatorButtonClick
        // can give them one.
        default:
            break;
    }
}

void TQorGridView::AddFromNewItemRow()
{
    // The label takes clicks whatever the append button's state, so the conditions for that button
    // are checked here again.
    if (!source_ || !options_.appending || !source_->Collection() || source_->Collection()->ReadOnly()) return;
    if (rowModified_ && !Post()) return;
    int added = -1;
    qor::CallGuarded([&] { added = source_->AppendRecord(); });
    if (added < 0) return;
    for (int c = 0; c < ColumnCount(); ++c) {
        // The first column that is both visible and focusable gets the cursor. Without one the row
        // is still added, but the focus stays where it was.
        if (!Column(c)->Visible || !Column(c)->Focusable) continue;
        SetFocusedCell(added, c);
        table_->setFocus(Qt::OtherFocusReason);
        // A cell the model marks as not editable is only focused; no editor opens on it.
        if (source_->flags(source_->index(added, c)) & Qt::ItemIsEditable) table_->edit(source_->index(added, c));
        break;
    }
}

bool TQorGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == newItemRow_ && event->type() == QEvent::MouseButtonPress) {
        AddFromNewItemRow();
        // The press ends here and does not reach the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
