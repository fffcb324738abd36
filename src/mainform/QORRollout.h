#pragma once
// The collapsible header strip of the list/detail windows: the roll-out
// panel with signals for expanding and collapsing, and a flag that tells the
// collapse handler whether a click on the header caused it.
#include <QColor>
#include <QList>
#include <QObject>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

#include "QorDecorations.h"

class QTreeWidget;

class TQORRollout : public QObject {
    Q_OBJECT

public:
    explicit TQORRollout(QWidget* parent);

    TJvRollout& Panel() const { return *panel_; }
    QWidget* Body() const { return panel_->Body(); }
    bool Collapsed() const { return panel_->Collapsed(); }
    void Expand();
    void Collapse();
    bool ClickedByUser() const { return clickedByUser_; }
    // Creates the registered form class by name, owned by `owner`, and
    // places it in the body without a border (qor::Exception for an
    // unknown class).
    QWidget* PlaceListForm(const std::string& className, QWidget* owner);

signals:
    void expanded();
    void collapsed();

private:
    TJvRollout* panel_;
    bool clickedByUser_ = false;
};

// The list views of a list form (the form itself when it is one), in the
// order found; the last one is the list a window takes over.
QList<QTreeWidget*> ListViewsOf(QWidget* listForm);

// Rows of a taken-over list on alternating screen colours (even rows from
// 0); the selected row of an unfocused list keeps a highlight of its own
// colour while `highlight` answers true.
class TQorListRowPainter : public QStyledItemDelegate {
public:
    TQorListRowPainter(QColor evenRow, QColor oddRow, QColor highlight, std::function<bool()> highlightUnfocused,
                       QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor even_;
    QColor odd_;
    QColor highlight_;
    std::function<bool()> highlightUnfocused_;
};
