/*
 * Turns a grid column into a combo column by acting as the table's delegate for it. Of finds or
 * installs the delegate, and SetItems puts the list, sorted if asked, into a model that all
 * editors of the column share. For an edit, Qt calls createEditor, then setEditorData to load the
 * cell, and setModelData to write it back, where DropDownListStyle and the handlers decide what
 * becomes of text outside the list. The drop-down rows can be painted by OnDrawItem, for which
 * DrawGridItem offers a two-column layout.
 */
#include "KysGridComboColumn.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "IncRowText.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorText.h"

// The column's items as a list model: display text and the item index.
class TKysGridComboColumn::ItemsModel : public QAbstractListModel {
public:
    explicit ItemsModel(QObject* parent) : QAbstractListModel(parent) {}

    void Reset(TKysGridComboItemsPtr items)
    {
        // The swap must lie between the begin and end calls, so that attached views and open
        // editors drop their indexes into the old list.
        beginResetModel();
        items_ = std::move(items);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent means a question about the children of an item; a flat list has none and
        // must answer 0.
        return parent.isValid() || !items_ ? 0 : static_cast<int>(items_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!items_ || index.row() < 0 || index.row() >= static_cast<int>(items_->size())) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return qor::ansiToQString((*items_)[static_cast<size_t>(index.row())].Text);
        return {};
    }
    const TKysGridComboItem* Item(int row) const
    {
        // The pointer leads into the current list and should not be kept across a Reset. A row
        // outside the list, such as the -1 of a combo without a selection, gives null.
        return items_ && row >= 0 && row < static_cast<int>(items_->size()) ? &(*items_)[static_cast<size_t>(row)]
                                                                            : nullptr;
    }

private:
    TKysGridComboItemsPtr items_;
};

namespace {

// Paints the drop-down rows through the column's OnDrawItem.
class KysGridComboRowPainter : public QStyledItemDelegate {
public:
    KysGridComboRowPainter(const TKysGridComboColumn& column, QObject* parent)
        : QStyledItemDelegate(parent), column_(column)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& items = column_.Items();
        if (!column_.OnDrawItem || !items || index.row() >= static_cast<int>(items->size())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Save and restore keep a pen or font set by the handler from leaking into the next row.
        // Background and text colour are set here because the default painting, which would show
        // the selection, is bypassed.
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        column_.OnDrawItem(*painter, option.rect, (*items)[static_cast<size_t>(index.row())]);
        painter->restore();
    }

private:
    const TKysGridComboColumn& column_;
};

// The cell editor: a combo over the column's shared model.
class KysGridComboEditor : public QComboBox {
public:
    KysGridComboEditor(const TKysGridComboColumn& column, QWidget* parent) : QComboBox(parent), column_(column) {}
    void showPopup() override
    {
        // The base call comes first because it sizes and places the popup; a width set earlier
        // would be overwritten. The popup is never made narrower than the combo: a DropDownWidth
        // of 80 on a combo 120 wide gives 120.
        QComboBox::showPopup();
        if (QWidget* popup = view() ? view()->window() : nullptr) {
            if (!column_.DropDownAutoWidth && column_.DropDownWidth > 0)
                popup->resize(std::max(column_.DropDownWidth, width()), popup->height());
        }
        if (column_.OnPopup) column_.OnPopup(*this);
    }

private:
    const TKysGridComboColumn& column_;
};

}  // namespace

TKysGridComboColumn* TKysGridComboColumn::Of(TQorGridView& view, int column)
{
    QTableView* table = view.TableView();
    // A delegate of another class fails the cast and is replaced by a new one. Repeated calls for
    // a column return the same object, so its items and handlers are kept.
    if (auto* existing = qobject_cast<TKysGridComboColumn*>(table->itemDelegateForColumn(column))) return existing;
    auto* delegate = new TKysGridComboColumn(view, column);
    table->setItemDelegateForColumn(column, delegate);
    return delegate;
}

TKysGridComboColumn::TKysGridComboColumn(TQorGridView& view, int column)
    : QStyledItemDelegate(&view), view_(&view), column_(column), model_(new ItemsModel(this))
{
    if (column >= 0 && column < view.ColumnCount()) view.Column(column)->EditorKind = TQorGridEditorKind::Combo;
}

QAbstractItemModel* TKysGridComboColumn::ItemModel() const
{
    return model_;
}

void TKysGridComboColumn::SetItems(TKysGridComboItemsPtr items)
{
    if (sorted_ && items && !std::is_sorted(items->begin(), items->end(), [](const auto& a, const auto& b) {
            return qor::CompareText1252(a.Text, b.Text) < 0;
        })) {
        // The list is shared with its other holders, so a copy is sorted and theirs keeps its
        // order. A list already in order is used as it is, without a copy. The stable sort leaves
        // items with equal texts in their given order.
        auto sorted = std::make_shared<TKysGridComboItems>(*items);
        std::stable_sort(sorted->begin(), sorted->end(),
                         [](const auto& a, const auto& b) { return qor::CompareText1252(a.Text, b.Text) < 0; });
        items = std::move(sorted);
    }
    items_ = std::move(items);
    model_->Reset(items_);
}

void TKysGridComboColumn::SetSorted(bool sorted)
{
    sorted_ = sorted;
    // Turning sorting off does not bring back an earlier order; the items stay as they are until
    // the next SetItems.
    if (sorted) SetItems(items_);
}

QWidget* TKysGridComboColumn::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new KysGridComboEditor(*this, parent);
    // The model belongs to the column, not to the combo, so it survives when the editor is
    // destroyed. The row painter below is the combo's child and goes with it.
    combo->setModel(model_);
    combo->setMaxVisibleItems(12);
    combo->view()->setItemDelegate(new KysGridComboRowPainter(*this, combo));
    // This must precede the completer settings: a combo has a completer only while it has a line
    // edit. NoInsert leaves typed text out of the list, since setModelData decides what happens to
    // it.
    combo->setEditable(DropDownListStyle != TKysDropDownListStyle::lsFixedList);
    if (combo->isEditable()) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (QCompleter* completer = combo->completer()) {
            completer->setCompletionMode(QCompleter::InlineCompletion);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
        }
    }
    return combo;
}

void TKysGridComboColumn::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return;
    const QString shown = index.data(Qt::DisplayRole).toString();
    // A text not in the list gives -1, which clears the selection. Changing the index also
    // rewrites the line edit, so the cell's own text is put back after it.
    const int row = combo->findText(shown);
    combo->setCurrentIndex(row);
    if (combo->isEditable()) combo->setEditText(shown);
}

void TKysGridComboColumn::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return;
    const QString text = combo->isEditable() ? combo->currentText() : combo->itemText(combo->currentIndex());
    // A fixed list takes only its own items: a typed text that is none of
    // them leaves the cell as it was, unless the column's handler keeps it.
    if (DropDownListStyle != TKysDropDownListStyle::lsEditList && !text.isEmpty() &&
        combo->findText(text, Qt::MatchFixedString) < 0) {
        // Without a handler, or when it refuses, the cell keeps its old value. keep starts as
        // false, so the text is stored only after the handler has returned true.
        if (!OnNotInList) return;
        std::string typed = qor::qStringToAnsi(text);
        bool keep = false;
        qor::CallGuarded([&] { keep = OnNotInList(typed); });
        if (keep) model->setData(index, QVariant(QByteArray::fromStdString(typed)));
        return;
    }
    QString stored = text;
    // MatchFixedString ignores case, so the list's own spelling is stored: typing "smith" for the
    // item "Smith" writes "Smith". An empty text skips the list checks and clears the cell.
    if (DropDownListStyle != TKysDropDownListStyle::lsEditList && !text.isEmpty())
        stored = combo->itemText(combo->findText(text, Qt::MatchFixedString));
    // In an edit list, unknown text is stored as typed unless this handler is set. If the handler
    // refuses, an empty text is written, whereas a refusal by OnNotInList leaves the cell alone.
    if (DropDownListStyle == TKysDropDownListStyle::lsEditList && OnNewLookupDisplayText && !text.isEmpty() &&
        combo->findText(text, Qt::MatchFixedString) < 0) {
        std::string typed = qor::qStringToAnsi(text);
        bool keep = false;
        qor::CallGuarded([&] { keep = OnNewLookupDisplayText(typed); });
        stored = keep ? qor::ansiToQString(typed) : QString();
    }
    // The model receives the text as ANSI bytes in a QByteArray, not as a QString, just as in the
    // OnNotInList branch.
    model->setData(index, QVariant(QByteArray::fromStdString(qor::qStringToAnsi(stored))));
}

void DrawGridItem(QPainter& painter, const QRect& rect, const TKysGridComboItem& item, bool)
{
    const int textHeight = painter.fontMetrics().height();
    // Centres the text vertically: a row 20 high with text 14 high starts 3 below the top. In a
    // row lower than the text the offset is held at 0, so the text does not start above the row.
    const int y = rect.top() + std::max(0, (rect.height() - textHeight) / 2);
    const QRect first(rect.left() + 3, y, rect.width() - 3, textHeight);
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     qor::ansiToQString(qor::Trimmed(item.Text)));
    if (item.Object) {
        // The second column starts 100 pixels right of the first. A row narrower than 103 pixels
        // gives it a width of 0 instead of a negative one.
        const QRect second(rect.left() + 103, y, std::max(0, rect.width() - 103), textHeight);
        painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         qor::ansiToQString(qor::Trimmed(item.Object->Value())));
    }
}
