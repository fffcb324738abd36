#pragma once
// The combo column of a grid view: a delegate on one column of a
// TQorGridView whose editor is a drop-down of the column's items. Items are
// shared, read-only lists (the ledger account cache hands the same list to
// every column), so setting up many columns copies nothing.
//
// An item may carry a description holder; the owner-drawn rows show the
// item's text 3 pixels from the left and its description 100 pixels
// further (DrawGridItem).
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KYSUtils.h"

class QAbstractItemModel;
class QPainter;
class TQorGridView;

struct TKysGridComboItem {
    std::string Text;
    std::shared_ptr<const TQorPKInfo> Object;
};
using TKysGridComboItems = std::vector<TKysGridComboItem>;
using TKysGridComboItemsPtr = std::shared_ptr<const TKysGridComboItems>;

// How the cell editor treats typed text: lsEditFixedList takes only a text
// of the list (typing completes), lsEditList any text, lsFixedList no typing.
enum class TKysDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };

class TKysGridComboColumn : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The column's delegate, made and installed on first request.
    static TKysGridComboColumn* Of(TQorGridView& view, int column);

    TKysGridComboColumn(TQorGridView& view, int column);

    // The items; SetItems sorts a copy when Sorted is on.
    const TKysGridComboItemsPtr& Items() const { return items_; }
    void SetItems(TKysGridComboItemsPtr items);
    void ClearItems() { SetItems(nullptr); }
    int ItemCount() const { return items_ ? static_cast<int>(items_->size()) : 0; }
    // Sorting on sorts the present items at once.
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

    bool DropDownAutoWidth = true;
    int DropDownWidth = 0;
    bool DropDownSizeable = false;
    TKysDropDownListStyle DropDownListStyle = TKysDropDownListStyle::lsEditList;
    // Paints one drop-down row; none: the plain text.
    std::function<void(QPainter&, const QRect&, const TKysGridComboItem&)> OnDrawItem;
    // Runs when the drop-down opens (after the current item is selected).
    std::function<void(QWidget& editor)> OnPopup;
    // lsEditList: a typed text that is none of the items is handed here
    // before it is stored; false clears the cell, true stores the text as
    // the handler leaves it.
    std::function<bool(std::string& text)> OnNewLookupDisplayText;
    // lsEditFixedList: a typed text that is none of the items is handed here
    // instead of being dropped; true stores the text as the handler leaves
    // it, false leaves the cell as it was. Without a handler the cell stays
    // as it was.
    std::function<bool(std::string& text)> OnNotInList;

    int Column() const { return column_; }
    // The model the editors list (one per column, shared by its editors).
    QAbstractItemModel* ItemModel() const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    class ItemsModel;
    TQorGridView* view_;
    int column_;
    bool sorted_ = false;
    TKysGridComboItemsPtr items_;
    ItemsModel* model_;
};

// The owner-drawn row of the fund and ledger-account columns: the rectangle
// filled, the trimmed text 3 pixels from the left, the trimmed description
// (when the item carries one) 100 pixels further right.
void DrawGridItem(QPainter& painter, const QRect& rect, const TKysGridComboItem& item, bool selected = false);
