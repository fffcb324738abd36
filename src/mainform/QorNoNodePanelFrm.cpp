/*
 * Shows a tree node's children as clickable links and turns a click into a selection in the tree.
 * ShowNode fills a fixed set of labels from the node; a click passes the label to
 * LinkLabelOnClick, which looks for its text in the parent dialog's tree. SetParentDialog has to
 * come first, as clicks do nothing without a dialog.
 */
#include "QorNoNodePanelFrm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <functional>

#include "QorCategoryDetailFrm.h"

namespace {

// A label that reads like a link and reports a click.
class NoNodeLinkLabel : public QLabel {
public:
    NoNodeLinkLabel(QWidget* parent, std::function<void(QObject*)> onClick)
        : QLabel(parent), onClick_(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignCenter);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Link));
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // A release counts only with the left button and inside the label, so dragging off before
        // letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_(this);
    }

private:
    std::function<void(QObject*)> onClick_;
};

}  // namespace

TQorNoNodePanelForm::TQorNoNodePanelForm(QWidget* parent) : TQorPreferencesPanelForm(parent)
{
    setObjectName("QorNoNodePanelForm");
    // Fifteen identical labels stacked top to bottom, so they are made here
    // rather than drawn one by one.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 12);
    layout->setSpacing(6);
    for (int i = 0; i < LinkLabelCount; ++i) {
        auto* label = new NoNodeLinkLabel(this, [this](QObject* sender) { LinkLabelOnClick(sender); });
        label->setObjectName(QStringLiteral("LinkLabel%1").arg(i + 1));
        label->setText(QStringLiteral("Empty"));
        layout->addWidget(label);
        labels_[i] = label;
    }
    layout->addStretch(1);
}

TQorNoNodePanelForm::~TQorNoNodePanelForm() = default;

TQorCategoryDetailForm* TQorNoNodePanelForm::ParentDialog() const
{
    return parentDialog_;
}

void TQorNoNodePanelForm::SetParentDialog(TQorCategoryDetailForm* dialog)
{
    parentDialog_ = dialog;
}

void TQorNoNodePanelForm::ShowNode(QTreeWidgetItem* node)
{
    node_ = node;
    // All labels are hidden first: after a node with five children, one with three would otherwise
    // leave the fourth and fifth links on show. A null node leaves the panel empty, and children
    // beyond LinkLabelCount get no link.
    for (QLabel* label : labels_) label->hide();
    if (!node) return;
    for (int i = 0; i < node->childCount() && i < LinkLabelCount; ++i) {
        labels_[i]->setText(node->child(i)->text(0));
        labels_[i]->show();
    }
}

void TQorNoNodePanelForm::LinkLabelOnClick(QObject* sender)
{
    auto* label = qobject_cast<QLabel*>(sender);
    if (!label || !parentDialog_) return;
    QTreeWidget* tree = parentDialog_->CategoryTreeView();
    // The label carries only a text, not its tree item, so the first item in tree order with that
    // text is selected.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == label->text()) {
            tree->setCurrentItem(*it);
            return;
        }
}
