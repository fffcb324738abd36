/*
 * Splits a cell's work between two delegates: this class styles the display, while the four editor
 * calls go unchanged to the wrapped one. Those four belong together, since the delegate that
 * creates an editor is the one that knows how to fill, read and place it.
 */
#pragma once
// A grid cell that shows its number right-aligned in its own format while the
// grid's own delegate keeps the editing.
#include <QStyledItemDelegate>

class TCrNumberCellDelegate : public QStyledItemDelegate {
public:
    TCrNumberCellDelegate(QAbstractItemDelegate* editing, QObject* parent)
        : QStyledItemDelegate(parent), editing_(editing)
    {
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it copies the model's own alignment into the option
        // and would overwrite this one.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return editing_->createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        editing_->setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        editing_->setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        editing_->updateEditorGeometry(editor, option, index);
    }

private:
    // Not owned: nothing here deletes it, and it must be non-null and outlive this delegate.
    QAbstractItemDelegate* editing_;
};
