#pragma once
// The grid view of the detail windows (receipt lines, distributions, quick
// code details, bank account funds): a table over a TQORCXGDataSource with
// named columns, an optional new-item row above the rows and a navigator
// below them.
//
// A row being edited is posted when the focus leaves it (another row, or
// Enter, or Tab off its last cell), after the value of a cell editor still
// open is taken: OnBeforePost runs first and refuses the post by raising
// (qor::EAbort silently); a refused row stays current. A cell whose value
// the model refuses stays current too, whatever key left its editor.
//
// Navigator buttons by index: 0 first, 1 prior page, 2 prior, 3 next,
// 4 next page, 5 last, 6 insert, 7 append, 8 delete, 9 edit, 10 post,
// 11 cancel, 12 refresh; the first, prior, next, last, insert, append and
// delete buttons show.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "Money.h"
#include "QorGridEditOptions.h"

class QAbstractButton;
class QLabel;
class QTableView;
class TQORCXGDataSource;
class TQorGridTable;

// How a column's cells are edited. A Money cell takes whole cents, as it
// shows them; a Number cell (a count, a rate, a percentage) is typed the
// same way and keeps its four decimals.
enum class TQorGridEditorKind { Text, Combo, ButtonEdit, Money, Number, Date };

// The decimals a number cell shows and its editor starts on: two for whole
// cents, else the four the number holds, so that leaving the cell loses none.
int GridNumberDecimals(qor::Money value);
// A number cell's text: plain, without currency sign or separators.
std::string GridNumberText(qor::Money value);

class TQorGridColumn : public QObject {
    Q_OBJECT

public:
    TQorGridColumn(const QString& name, QObject* parent);

    QString Caption;
    TQorGridEditorKind EditorKind = TQorGridEditorKind::Text;
    bool ReadOnly = false;
    bool Visible = true;
    int Width = 100;
    // Tab in an open popup editor takes its value before moving on.
    bool PostPopupValueOnTab = false;
    // Set by the binding: the source's handle (0: unbound), and whether the
    // column can be edited and focused at all.
    int Binding = 0;
    bool Editable = true;
    bool Focusable = true;
    // The most characters the bound property holds (0: no limit): a text
    // cell's editor takes no more, so the cell shows what is stored.
    int MaxLength = 0;
};

class TQorGridView : public QWidget, public IQorEditOptionsView {
    Q_OBJECT

public:
    explicit TQorGridView(QWidget* parent = nullptr);
    ~TQorGridView() override;

    // Columns, in order; objectName is the name the binding reads.
    TQorGridColumn* AddColumn(const QString& name, const QString& caption,
                              TQorGridEditorKind kind = TQorGridEditorKind::Text, int width = 100);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TQorGridColumn* Column(int index) const { return columns_.at(static_cast<size_t>(index)); }
    TQorGridColumn* ColumnByName(const QString& name) const;
    int LastVisibleColumn() const;
    // Columns were changed after adding: the table follows.
    void ApplyColumns();

    TQORCXGDataSource* DataSource() const;
    void SetDataSource(TQORCXGDataSource* source);
    QTableView* TableView() const;

    TQorGridEditOptions EditOptions() const override { return options_; }
    void SetEditOptions(const TQorGridEditOptions& options) override;

    int FocusedRow() const;
    // The row being posted: while the focus leaves a row, the row left, else
    // the focused row.
    int PostingRow() const { return postingRow_ >= 0 ? postingRow_ : FocusedRow(); }
    int FocusedColumn() const;
    void SetFocusedCell(int row, int column);
    // True while the current row has cells written since it was entered.
    bool RowModified() const { return rowModified_; }
    // Posts the current row (OnBeforePost); false when it was refused.
    bool Post();

    // Navigator.
    QWidget* Navigator() const { return navigator_; }
    QAbstractButton* NavigatorButton(int index) const;
    // "Add Record" on 6 and 7, "Delete Record" on 8, "First Record",
    // "Prior Record", "Next Record" and "Last Record" on 0, 2, 3 and 5.
    void SetNavigatorHints();
    // The navigator's buttons follow the rows again (after they were shown
    // afresh: the collection may have become read-only).
    void RefreshNavigator();
    // Clicks a navigator button as the user does.
    void ClickNavigatorButton(int index);
    // The new-item row: a click (or Enter on it) appends an item and opens
    // its first editable cell.
    QWidget* NewItemRow() const { return newItemRow_; }
    void AddFromNewItemRow();

    // Refuses the post by raising.
    std::function<void(TQorGridView&)> OnBeforePost;
    // Before a navigator button acts; setting `handled` stops the button's
    // own action (an add the window refuses).
    std::function<void(TQorGridView&, int button, bool& handled)> OnNavigatorButtonClick;

signals:
    // The focus came into the grid from outside it (not back from one of
    // its own cell editors), as the grid control's OnEnter.
    void Entering();
    void EditorKeyDown(int key, int column);
    void FocusedCellChanged(int row, int column);
    void BeforePost();
    // The button of a button-edit cell was clicked.
    void CellButtonClicked(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TQorGridTable;
    friend class TQorGridDelegate;
    void buildNavigator();
    void updateNavigator();
    void updateMoveButtons();
    void moveTo(int row);
    // The current row changes from `from` to `to`: posts `from` when edited.
    bool leavingRow(int from);
    int postingRow_ = -1;
    // The cell editor whose value the model refused last.
    QPointer<QWidget> refusedEditor_;

    TQorGridTable* table_;
    QWidget* navigator_;
    QWidget* newItemRow_;
    std::vector<QAbstractButton*> buttons_;
    std::vector<TQorGridColumn*> columns_;
    QPointer<TQORCXGDataSource> source_;
    TQorGridEditOptions options_;
    bool rowModified_ = false;
    bool restoring_ = false;
    // The focus as last reported: a cell editor closing hands the focus back
    // to the table, which is no entering.
    QPointer<QWidget> focusNow_;
};
