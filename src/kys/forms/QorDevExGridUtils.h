#pragma once
// What the windows with detail grids share: switching a grid between edit
// and view while keeping its own edit options, the first row when the user
// enters an empty grid, the add guard that refuses a new row while the
// current one is blank, leaving the grid by Tab from a blank row, the
// navigator's hints and the memo window of long text cells.
#include <QPointer>
#include <functional>
#include <string>

#include "QorCXGDataSource.h"
#include "QorGridEditOptions.h"
#include "QorGridView.h"

class TQorDevExGridUtils {
public:
    // Remembers the view and its edit options as they are now.
    void AttachTableView(TQorGridView* view);
    TQorGridView* View() const { return view_; }

    bool IsEditMode() const;
    // On: the remembered options again; off: nothing can be edited.
    void ApplyEditMode(bool edit);
    // From the grid's entry: in edit mode an empty grid gets its first row.
    void AppendRowIfEmpty(bool focusFirstRow);
    // Tab on the last column of a blank row moves to the focus target.
    void HandleGridKey(int key, int column);
    // The navigator's add guard.
    bool CanAddRow() const;
    int LastVisibleColumn() const;
    void SetNavigatorHints();
    // Edits the text of a button-edit cell in the memo window.
    void EditMemoCell(QWidget* sender);

    // Whether a row counts as blank; when set it alone decides.
    std::function<void(int row, bool& blank)> OnTestRow;
    QPointer<QWidget> FocusTarget;
    std::string MemoCaption = "Memo";

    bool RowIsBlank(int row) const;

private:
    bool displayTextsEmpty(int row) const;
    QPointer<TQorGridView> view_;
    TQorGridEditOptions remembered_;
};
