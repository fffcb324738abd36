#pragma once
// The table model of the reconciliation wizard's grids: the rows the
// reconciliation manager filled into a TCrBankRecGrid, shown in a grid
// view. Only a check-box column can be edited; a click writes "y" or "n"
// into the grid at once and announces the row, so the wizard can read the
// grid back into the lines and show the totals.
#include <QAbstractTableModel>
#include <QStringList>

#include "CRBankRecManager.h"
#include "Money.h"

class TCrBRTGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // `captions` are the header texts of the grid's columns; `checkColumn`
    // is the check box column, -1 for none.
    TCrBRTGridModel(QStringList captions, int checkColumn, QObject* parent = nullptr);

    TCrBankRecGrid& Grid() { return grid_; }
    const TCrBankRecGrid& Grid() const { return grid_; }
    // The grid was filled again: the view shows it afresh.
    void Refilled();
    // The sum of the amounts in the column.
    qor::Money Sum(int column) const;
    bool Checked(int row) const;
    // Sets the box as a click does (announced by CheckToggled).
    void SetChecked(int row, bool checked);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void CheckToggled(int row);

private:
    TCrBankRecGrid grid_;
    QStringList captions_;
    int checkColumn_;
};
