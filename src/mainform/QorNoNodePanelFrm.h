#pragma once
// The panel of a tree node that has no panel class of its own: up to
// fifteen links, one per child of the node, each selecting its child.
#include <QPointer>
#include <array>

#include "QorPreferencesPanelFrm.h"

class QLabel;
class QTreeWidgetItem;
class TQorCategoryDetailForm;

class TQorNoNodePanelForm : public TQorPreferencesPanelForm {
    Q_OBJECT

public:
    static constexpr int LinkLabelCount = 15;

    explicit TQorNoNodePanelForm(QWidget* parent = nullptr);
    ~TQorNoNodePanelForm() override;

    // Shows the captions of the node's first fifteen children (none
    // without a node).
    void ShowNode(QTreeWidgetItem* node);
    void SetParentDialog(TQorCategoryDetailForm* dialog);

    QTreeWidgetItem* Node() const { return node_; }
    TQorCategoryDetailForm* ParentDialog() const;
    // LinkLabel1 .. LinkLabel15 (index 0 .. 14).
    QLabel* LinkLabel(int index) const { return labels_.at(index); }

    // Selects the first node of the dialog's tree captioned like the label.
    void LinkLabelOnClick(QObject* sender);

private:
    std::array<QLabel*, LinkLabelCount> labels_{};
    QTreeWidgetItem* node_ = nullptr;
    QPointer<TQorCategoryDetailForm> parentDialog_;
};
