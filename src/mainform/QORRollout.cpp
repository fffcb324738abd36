/*
 * Wraps a collapsible panel so that header clicks and calls from code report through the same two
 * signals, and embeds list forms created by class name in the panel's body. ListViewsOf then finds
 * the tree lists in such a form, and the row painter draws their rows with alternating colours and
 * its own selection colour.
 */
#include "QORRollout.h"

#include <QFrame>
#include <QLayout>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QorExceptions.h"
#include "QorFormRegistry.h"

TQORRollout::TQORRollout(QWidget* parent) : QObject(parent), panel_(new TJvRollout(parent))
{
    panel_->setObjectName("Rollout");
    // PlaceListForm uses the body's layout without a null check, so one must exist from here on.
    if (!panel_->Body()->layout()) {
        auto* bodyLayout = new QVBoxLayout(panel_->Body());
        bodyLayout->setContentsMargins(0, 0, 0, 0);
    }
    // The panel's own toggle runs first (connected before this one).
    connect(panel_->HeaderButton(), &QToolButton::clicked, this, [this] {
        // The flag is up only while the signal is emitted, so a directly connected slot sees
        // ClickedByUser() true, while a queued one runs after it has dropped.
        clickedByUser_ = true;
        if (panel_->Collapsed())
            emit collapsed();
        else
            emit expanded();
        clickedByUser_ = false;
    });
}

void TQORRollout::Expand()
{
    // No signal is sent when the state would not change.
    if (!panel_->Collapsed()) return;
    panel_->SetCollapsed(false);
    emit expanded();
}

void TQORRollout::Collapse()
{
    if (panel_->Collapsed()) return;
    panel_->SetCollapsed(true);
    emit collapsed();
}

QWidget* TQORRollout::PlaceListForm(const std::string& className, QWidget* owner)
{
    QWidget* form = CreateFormByName(className, owner);
    if (!form) throw qor::Exception("Class " + className + " not found");
    // The body becomes the Qt parent in place of the owner, and the plain widget flag embeds the
    // form instead of leaving it a window. setParent also hides the widget, hence the show()
    // below.
    form->setParent(Body(), Qt::Widget);
    if (auto* frame = qobject_cast<QFrame*>(form)) frame->setFrameShape(QFrame::NoFrame);
    Body()->layout()->addWidget(form);
    form->show();
    return form;
}

QList<QTreeWidget*> ListViewsOf(QWidget* listForm)
{
    QList<QTreeWidget*> lists;
    if (!listForm) return lists;
    if (auto* self = qobject_cast<QTreeWidget*>(listForm)) lists.append(self);
    lists.append(listForm->findChildren<QTreeWidget*>());
    return lists;
}

TQorListRowPainter::TQorListRowPainter(QColor evenRow, QColor oddRow, QColor highlight,
                                       std::function<bool()> highlightUnfocused, QObject* parent)
    : QStyledItemDelegate(parent),
      even_(evenRow),
      odd_(oddRow),
      highlight_(highlight),
      highlightUnfocused_(std::move(highlightUnfocused))
{
}

void TQorListRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    opt.palette.setColor(QPalette::Text, Qt::black);
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected && highlightUnfocused_ && highlightUnfocused_() && opt.widget && !opt.widget->hasFocus()) {
        // The system would grey an unfocused selection.
        opt.state &= ~QStyle::State_Selected;
        painter->fillRect(opt.rect, highlight_);
        opt.palette.setColor(QPalette::Text, Qt::white);
    } else if (!selected) {
        // Row 0 takes even_, row 1 odd_; the fill must come before the base paint, which draws the
        // text over it.
        painter->fillRect(opt.rect, index.row() % 2 ? odd_ : even_);
    }
    QStyledItemDelegate::paint(painter, opt, index);
}
