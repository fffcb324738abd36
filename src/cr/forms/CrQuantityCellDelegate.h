#pragma once
// The quantity cell of a receipt line: a count, shown and typed as a plain
// number ("3.00"), never as money, while the grid keeps the rest of the
// editing (its geometry, the post of the row).
#include <QString>
#include <QVariant>

#include "CrNumberCellDelegate.h"
#include "Money.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "TestQorCurrencyEditv3.h"

class TCrQuantityCellDelegate : public TCrNumberCellDelegate {
public:
    TCrQuantityCellDelegate(QAbstractItemDelegate* editing, QObject* parent) : TCrNumberCellDelegate(editing, parent) {}
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // The grid hands the cell over as currency text ("$4.00").
        if (value.toString().trimmed().isEmpty()) return {};
        return QString::number(TextToCurr(qor::qStringToAnsi(value.toString())).toDouble(), 'f', 2);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new TQORTestCurrencyEditv3(parent);
        edit->SetShowDollarSign(false);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<TQORTestCurrencyEditv3*>(editor)->SetCurrencyValue(
            qor::Money::fromDouble(index.data(Qt::EditRole).toDouble()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, QVariant(static_cast<TQORTestCurrencyEditv3*>(editor)->CurrencyValue().toDouble()));
    }
};
