#pragma once
// The category dialog: a tree of categories on the left and the selected
// category's panel docked on the right; OK validates every panel made so
// far and applies them together, Cancel lets them forget their changes.
//
// The panels come from a section of the application option file
// (PanelSection), one line per tree node:
//     <path>=<class name>[,<order>]
// The path is the node's captions from the root joined by "." (every
// prefix becomes a node of its own); the class is a registered panel class
// (a TQorCategoryDetailPanelForm, or a TQorSecondaryForm that implements
// IQorPreferencePanel), empty for a node without panel. When any line has
// an order number, the lines are sorted by it (lines without one count as
// 0); otherwise they keep their order in the file. A panel is made when its
// node is first selected.
#include <QPointer>
#include <map>
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"
#include "StringList.h"

namespace Ui {
class TQorCategoryDetailForm;
}
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQorFormPanel;

class TQorCategoryDetailForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    // Loads the panel list of `panelSection` and builds the tree.
    explicit TQorCategoryDetailForm(QWidget* parent = nullptr, std::string panelSection = {});
    ~TQorCategoryDetailForm() override;

    const std::string& PanelSection() const { return panelSection_; }
    bool ShowApplyButton() const { return showApply_; }
    void SetShowApplyButton(bool value);
    bool ShowPrintButton() const { return showPrint_; }
    void SetShowPrintButton(bool value);

    void LoadPanelList();
    // Asks the made panels in tree order; false at the first refusal (the
    // later ones are not asked).
    bool ValidatePanels();
    void ApplyPanels();
    void CancelPanels();
    // Releases the panel of every node but `exceptNode` (null: all).
    void ReleasePanelForms(QTreeWidgetItem* exceptNode);
    void ClearPanelTree();
    virtual void AfterApply() {}

    void CategoryTreeViewChange(QTreeWidgetItem* node);
    void OkButtonClick();
    void CancelButtonClick();
    void btnApplyClick();
    void btnPrintClick();

    // The panel list as loaded (path=class[,order] lines, in tree order).
    const qor::StringList& FormsStrHolder() const { return formsStrHolder_; }
    // The panel made for the node; null until it is first selected.
    QWidget* PanelOf(QTreeWidgetItem* node) const;
    // The node's captions from the root, joined by ".".
    static std::string NodePath(const QTreeWidgetItem* node);

    QLabel* CategoryLabel() const;
    QTreeWidget* CategoryTreeView() const;
    TQorFormPanel* FormPanel() const;
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPushButton* btnApply() const;
    QPushButton* btnPrint() const;

protected:
    // Tab on the tree: into the docked panel when it takes the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTree();
    void DockPanelOf(QTreeWidgetItem* node);
    // The panel area is kept at least as large as the docked panel needs
    // (the dialog grows to it, within the screen), so no field is squashed.
    void fitPanelArea(QWidget* panel);

    std::unique_ptr<Ui::TQorCategoryDetailForm> ui_;
    std::string panelSection_;
    bool showApply_ = false;
    bool showPrint_ = false;
    qor::StringList formsStrHolder_;
    qor::StringList tempStrHolder_;
    std::map<QTreeWidgetItem*, QPointer<QWidget>> panels_;
};
