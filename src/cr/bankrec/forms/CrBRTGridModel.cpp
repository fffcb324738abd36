/*
 * Feeds a Qt view straight from the grid object, keeping no second copy of the cells. The owner
 * fills the grid through Grid() and must then call Refilled, since nothing here notices such a
 * change by itself. The view then asks for counts, texts and flags. A box changed by a click or by
 * SetChecked goes through setData, which writes the grid first and signals afterwards.
 */
#include "CrBRTGridModel.h"

#include <variant>

#include "QorAnsi.h"

TCrBRTGridModel::TCrBRTGridModel(QStringList captions, int checkColumn, QObject* parent)
    : QAbstractTableModel(parent), captions_(std::move(captions)), checkColumn_(checkColumn)
{
}

void TCrBRTGridModel::Refilled()
{
    // The reset makes attached views drop their old indexes and ask again for the counts and
    // cells, so a different number of rows is picked up too.
    beginResetModel();
    endResetModel();
}

qor::Money TCrBRTGridModel::Sum(int column) const
{
    qor::Money total;
    for (int row = 0, n = grid_.RowCount(); row < n; ++row) {
        const TCrBankRecGrid::Row& cells = grid_.RowAt(row);
        // A row may hold fewer cells than there are captions; such a row adds nothing.
        if (column >= static_cast<int>(cells.size())) continue;
        // Cells that hold something other than Money are passed over: 10.00, a text and 5.00 give
        // 15.00.
        if (const auto* amount = std::get_if<qor::Money>(&cells[static_cast<size_t>(column)])) total += *amount;
    }
    return total;
}

bool TCrBRTGridModel::Checked(int row) const
{
    // With no check column the test stops before the grid is read. Only the exact text "y" counts
    // as checked, so an empty cell is unchecked.
    return checkColumn_ >= 0 && grid_.Text(row, checkColumn_) == "y";
}

void TCrBRTGridModel::SetChecked(int row, bool checked)
{
    // Without a check column index() returns an invalid index, setData refuses it, and nothing is
    // written or signalled.
    setData(index(row, checkColumn_), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int TCrBRTGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : grid_.RowCount();
}

int TCrBRTGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant TCrBRTGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= grid_.RowCount()) return {};
    const int column = index.column();
    if (column == checkColumn_) {
        if (role == Qt::CheckStateRole) return Checked(index.row()) ? Qt::Checked : Qt::Unchecked;
        // No display text for this column, or the stored "y" or "n" would appear beside the box.
        return {};
    }
    const TCrBankRecGrid::Row& cells = grid_.RowAt(index.row());
    const bool money =
        column < static_cast<int>(cells.size()) && std::holds_alternative<qor::Money>(cells[static_cast<size_t>(column)]);
    if (role == Qt::DisplayRole) return qor::ansiToQString(grid_.Text(index.row(), column));
    if (role == Qt::TextAlignmentRole && money) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool TCrBRTGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole) return false;
    const bool checked = value.toInt() == Qt::Checked;
    // The write comes before both signals, so a slot that reads the grid sees the new state.
    // CheckToggled is sent even when the box already had this value.
    grid_.SetValue(index.row(), checkColumn_, std::string(checked ? "y" : "n"));
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit CheckToggled(index.row());
    return true;
}

Qt::ItemFlags TCrBRTGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == checkColumn_) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TCrBRTGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
        return captions_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
