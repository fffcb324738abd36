/*
 * Runs a dialog with a category tree on one side and the panel of the selected category docked
 * beside it. The constructor reads the entries from an options section, drops those that are not
 * permitted, and builds the tree from their dotted names. A panel is created when its node is
 * first selected and kept in panels_ under that node, so validating, committing and cancelling
 * reach only panels that have been opened. OK and Apply commit nothing until every opened panel
 * has validated. Apply then discards the panels and creates the current one anew.
 */
#include "QorCategoryDetailFrm.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCategoryDetailPanelFrm.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormPanel.h"
#include "QorFormRegistry.h"
#include "QorNoNodePanelFrm.h"
#include "QorText.h"
#include "VelnorIniFiles.h"
#include "ui_QorCategoryDetailFrm.h"

namespace {

// Must match the width in the "%10u" format of LoadPanelList, which puts the key in front of each
// line and later cuts it off. Ten characters hold the largest 32-bit number, 4294967295.
constexpr int kCategorySortKeyWidth = 10;

// The order number after the class name: an unsigned number, or none.
bool categoryOrderNumber(const std::string& text, unsigned& order)
{
    // The length limit keeps the 64-bit sum from overflowing before the range check: 4294967295 is
    // accepted, 4294967296 is not. A sign or any other non-digit fails. On failure order is left
    // untouched, so the caller presets it.
    const std::string digits = qor::Trimmed(text);
    if (digits.empty() || digits.size() > 10) return false;
    unsigned long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
    order = static_cast<unsigned>(value);
    return true;
}

std::string categoryClassName(const std::string& value)
{
    // Without a comma, find gives npos and the whole value is returned; ",30" gives an empty class
    // name.
    return value.substr(0, value.find(','));
}

void categoryPanelActivation(QWidget* panel, bool activate)
{
    // A null panel, or one of another class, is passed over silently.
    auto* form = qobject_cast<TQorCategoryDetailPanelForm*>(panel);
    if (!form) return;
    const auto& event = activate ? form->OnActivate : form->OnDeactivate;
    if (event) event(*form);
}

// The nodes in tree order.
std::vector<QTreeWidgetItem*> categoryNodes(QTreeWidget* tree)
{
    // A parent comes before its children, and ClearPanelTree relies on that order. The list is a
    // snapshot, so nodes can be deleted while walking through it.
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) nodes.push_back(*it);
    return nodes;
}

}  // namespace

TQorCategoryDetailForm::TQorCategoryDetailForm(QWidget* parent, std::string panelSection)
    : TQorSecondaryForm(parent),
      ui_(std::make_unique<Ui::TQorCategoryDetailForm>()),
      panelSection_(std::move(panelSection))
{
    ui_->setupUi(this);
    setObjectName("QorCategoryDetailForm");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui_->CategoryTreeView->setAttribute(Qt::WA_Hover);
    ui_->CategoryTreeView->installEventFilter(this);
    SetCancelButton(ui_->CancelButton);
    connect(ui_->CategoryTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { CategoryTreeViewChange(current); });
    connect(ui_->OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(ui_->CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(ui_->btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(ui_->btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });

    // The change signal is already connected, but BuildTree blocks the tree's signals, so filling
    // the tree docks no panel.
    LoadPanelList();
    ui_->CategoryTreeView->collapseAll();
    if (QTreeWidgetItem* selected = ui_->CategoryTreeView->currentItem()) ui_->CategoryTreeView->scrollToItem(selected);
    SetShowApplyButton(false);
    SetShowPrintButton(false);
}

TQorCategoryDetailForm::~TQorCategoryDetailForm()
{
    // Disconnected first, so that taking the tree apart cannot call back into a form being
    // destroyed. The docked panel is still deactivated, under a guard because an exception must
    // not leave a destructor.
    ui_->CategoryTreeView->disconnect(this);
    ui_->CategoryTreeView->removeEventFilter(this);
    qor::CallGuarded([&] { categoryPanelActivation(ui_->FormPanel->DockedForm(), false); });
    ClearPanelTree();
}

QLabel* TQorCategoryDetailForm::CategoryLabel() const
{
    return ui_->CategoryLabel;
}
QTreeWidget* TQorCategoryDetailForm::CategoryTreeView() const
{
    return ui_->CategoryTreeView;
}
TQorFormPanel* TQorCategoryDetailForm::FormPanel() const
{
    return ui_->FormPanel;
}
QPushButton* TQorCategoryDetailForm::OkButton() const
{
    return ui_->OkButton;
}
QPushButton* TQorCategoryDetailForm::CancelButton() const
{
    return ui_->CancelButton;
}
QPushButton* TQorCategoryDetailForm::btnApply() const
{
    return ui_->btnApply;
}
QPushButton* TQorCategoryDetailForm::btnPrint() const
{
    return ui_->btnPrint;
}

void TQorCategoryDetailForm::SetShowApplyButton(bool value)
{
    // The buttons sit in one row 10 pixels apart, so OK closes up to
    // Cancel by itself when Apply goes.
    showApply_ = value;
    ui_->btnApply->setVisible(value);
}

void TQorCategoryDetailForm::SetShowPrintButton(bool value)
{
    showPrint_ = value;
    ui_->btnPrint->setVisible(value);
}

// --- Panel list --------------------------------------------------------------

void TQorCategoryDetailForm::LoadPanelList()
{
    // Each entry has the dotted tree path as its name and the class name as its value, with an
    // optional order number after a comma. The permitted lines are collected in tempStrHolder_ and
    // then copied back.
    formsStrHolder_.clear();
    if (TVelnorIniFile* app = AppOptions()) app->ReadSectionValues(panelSection_, formsStrHolder_);
    tempStrHolder_.clear();
    tempStrHolder_.setSorted(false);

    // One valid order number is enough to sort the whole list. Entries without one count as 0 and
    // so come to the front.
    bool sortByOrder = false;
    for (int i = 0; i < formsStrHolder_.count(); ++i) {
        const std::string value = formsStrHolder_.valueFromIndex(i);
        const std::string className = categoryClassName(value);
        const size_t comma = value.find(',');
        unsigned order = 0;
        if (comma != std::string::npos && categoryOrderNumber(value.substr(comma + 1), order)) sortByOrder = true;
        char key[32];
        // Padding on the left makes text order equal number order: 5 and 20 become "         5"
        // and "        20", and a blank sorts before a digit.
        std::snprintf(key, sizeof key, "%10u", order);
        const std::string line = key + formsStrHolder_[i];
        // Each entry has its own guard, so an unknown or unsuitable class loses only its own line
        // and the loop goes on.
        qor::CallGuarded([&] {
            // A node without a class of its own shows the links to its children.
            if (className.empty()) {
                tempStrHolder_.add(line);
                return;
            }
            const TQorFormClass* formClass = FindFormClass(className);
            if (!formClass) throw qor::Exception("Class " + className + " not found");
            bool taken = false;
            // A preference panel class without a permission function is left out, just like one
            // whose function says no.
            if (formClass->IsPreferencePanel)
                taken = formClass->PanelPermits && formClass->PanelPermits();
            else if (formClass->IsSecondaryForm)
                taken = IsFormClassAllowed(className);
            else
                throw qor::EAssertionFailed("Form " + className +
                                            " must inherit from either TQorCategoryDetailPanelForm or "
                                            "TQorSecondaryForm and implement IQorPreferencePanel");
            if (taken) tempStrHolder_.add(line);
        });
    }
    if (sortByOrder) tempStrHolder_.sort();
    formsStrHolder_.clear();
    for (const auto& item : tempStrHolder_) formsStrHolder_.add(item.line.substr(kCategorySortKeyWidth));
    BuildTree();
}

void TQorCategoryDetailForm::BuildTree()
{
    QTreeWidget* tree = ui_->CategoryTreeView;
    // Keeps the tree from reporting selection changes while nodes are added.
    const QSignalBlocker blocker(tree);
    for (int i = 0; i < formsStrHolder_.count(); ++i) {
        const std::string path = formsStrHolder_.nameAt(i);
        if (path.empty()) continue;
        QTreeWidgetItem* parent = nullptr;
        size_t start = 0;
        // Entries share the nodes of a common prefix, so "A.B" and "A.C" give one A with two
        // children. For "A.B" start runs 0, 2, 4 and the loop ends at 4, past the length of 3. The
        // test includes equality, so "A." still yields a last node with an empty caption.
        while (start <= path.size()) {
            size_t dot = path.find('.', start);
            if (dot == std::string::npos) dot = path.size();
            const QString caption = qor::ansiToQString(path.substr(start, dot - start));
            QTreeWidgetItem* found = nullptr;
            const int count = parent ? parent->childCount() : tree->topLevelItemCount();
            for (int c = 0; c < count && !found; ++c) {
                QTreeWidgetItem* item = parent ? parent->child(c) : tree->topLevelItem(c);
                if (item->text(0) == caption) found = item;
            }
            if (!found) {
                // The constructor appends the node to its parent, which then owns it. Siblings
                // therefore stand in the order in which the list first names them.
                found = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
                found->setText(0, caption);
            }
            parent = found;
            start = dot + 1;
        }
    }
}

std::string TQorCategoryDetailForm::NodePath(const QTreeWidgetItem* node)
{
    std::string path;
    // Reverses BuildTree by putting each ancestor's caption in front, which gives back the name to
    // look up in formsStrHolder_. A null node gives an empty path.
    for (; node; node = node->parent()) path = qor::qStringToAnsi(node->text(0)) + (path.empty() ? "" : "." + path);
    return path;
}

QWidget* TQorCategoryDetailForm::PanelOf(QTreeWidgetItem* node) const
{
    // Looks up with find, since operator[] would add an entry for a node never opened.
    const auto found = panels_.find(node);
    return found == panels_.end() ? nullptr : found->second.data();
}

// --- Selection -------------------------------------------------------------

void TQorCategoryDetailForm::CategoryTreeViewChange(QTreeWidgetItem* node)
{
    // Hidden on each change, so the button does not carry over from the previous panel.
    ui_->btnPrint->hide();
    // Switching panels can destroy the focused control; the guarded pointer then becomes null and
    // the focus is not given back.
    const QPointer<QWidget> activeControl = focusWidget();
    QWidget* desktop = window();
    const bool wasUpdating = desktop->updatesEnabled();
    {
        THourglassScope hourglass;
        desktop->setUpdatesEnabled(false);
        qor::CallGuarded([&] { DockPanelOf(node); });
        // Puts back the earlier state instead of simply enabling, in case the window's updates
        // were already off. The guard lets this line run even when docking raises.
        desktop->setUpdatesEnabled(wasUpdating);
    }
    if (isActiveWindow() && activeControl && activeControl->isVisible() && activeControl->isEnabled() &&
        activeControl->focusPolicy() != Qt::NoFocus)
        activeControl->setFocus();
}

void TQorCategoryDetailForm::DockPanelOf(QTreeWidgetItem* node)
{
    if (node && !PanelOf(node)) {
        // A node that exists only as part of a longer path has no entry of its own, so the lookup
        // is empty and the general panel below takes its place.
        std::string className = categoryClassName(formsStrHolder_.value(NodePath(node)));
        if (className.empty()) className = "TQorNoNodePanelForm";
        // An unknown class stores nothing, so the panel area stays empty and the next selection
        // tries again.
        if (FindFormClass(className)) panels_[node] = CreateFormByName(className, this);
    }
    QWidget* panel = node ? PanelOf(node) : nullptr;
    // A node whose panel cannot be made shows an empty panel area rather
    // than the panel of the node selected before.
    categoryPanelActivation(ui_->FormPanel->DockedForm(), false);
    // The old panel has to be deactivated before this call, while DockedForm still returns it.
    ui_->FormPanel->ShowDockedForm(panel);
    fitPanelArea(ui_->FormPanel->DockedForm());
    if (!panel) return;
    if (auto* noNode = qobject_cast<TQorNoNodePanelForm*>(panel)) {
        // The panel gets its dialog before it is asked to show the node.
        noNode->SetParentDialog(this);
        noNode->ShowNode(node);
    }
    if (auto* preferencePanel = dynamic_cast<IQorPreferencePanel*>(panel)) preferencePanel->PanelShown();
    categoryPanelActivation(panel, true);
}

void TQorCategoryDetailForm::fitPanelArea(QWidget* panel)
{
    QSize wanted = panel ? panel->sizeHint() : QSize();
    QLayout* whole = layout();
    // With no panel or no usable hint, the minimum of the previous panel is dropped and the window
    // keeps its size.
    if (!wanted.isValid() || !whole) {
        ui_->FormPanel->setMinimumSize(0, 0);
        return;
    }
    // A wrapping text needs more lines at that width than the hint counts.
    if (panel->hasHeightForWidth()) wanted.setHeight(std::max(wanted.height(), panel->heightForWidth(wanted.width())));
    const int frame = 2 * ui_->FormPanel->frameWidth();
    QSize area = wanted + QSize(frame, frame);
    ui_->FormPanel->setMinimumSize(area);
    // The layout must take in the new minimum first, or the total read next would still be the old
    // one.
    whole->activate();
    QSize needed = whole->totalMinimumSize();
    // The window stays on its screen: a panel larger than the screen allows
    // gives up the difference.
    const QScreen* shownOn = screen();
    const QRect available = shownOn ? shownOn->availableGeometry() : QRect();
    if (shownOn) {
        // The window frame takes room too, so its share is taken off the screen area.
        const QSize largest = available.size() - (frameGeometry().size() - geometry().size());
        // Negative differences become 0, so only the direction that is too large gives way. A need
        // of 900x700 against 1000x600 leaves 0x100, and the panel area loses 100 in height.
        const QSize over = (needed - largest).expandedTo(QSize(0, 0));
        if (!over.isNull()) {
            area = (area - over).expandedTo(QSize(0, 0));
            ui_->FormPanel->setMinimumSize(area);
            whole->activate();
            needed = whole->totalMinimumSize().boundedTo(largest);
        }
    }
    // The dialog holds its design size as its minimum, so its layout cannot
    // grow it: it grows here, and cannot be shrunk below the panel again.
    setMinimumSize(minimumSize().expandedTo(needed));
    // Only ever grows, so a window the user has enlarged keeps its size.
    if (width() < needed.width() || height() < needed.height()) resize(size().expandedTo(needed));
    if (shownOn && isVisible() && !available.contains(frameGeometry())) {
        const QRect outline = frameGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // window 800 wide at 1300 moves to 1920 - 800 = 1120. The outer max comes last, so a
        // window wider than the screen keeps its left edge visible; top and bottom work alike.
        move(std::max(available.left(), std::min(outline.left(), available.right() + 1 - outline.width())),
             std::max(available.top(), std::min(outline.top(), available.bottom() + 1 - outline.height())));
    }
}

bool TQorCategoryDetailForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->CategoryTreeView && event->type() == QEvent::KeyPress &&
        watched->objectName() == QLatin1String("CategoryTreeView")) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves from the tree into the docked panel. If the panel finds no control to focus,
        // or raises, handled stays false and the key takes its usual way.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
            auto* panel = dynamic_cast<IQorPreferencePanel*>(ui_->FormPanel->DockedForm());
            bool handled = false;
            if (panel) qor::CallGuarded([&] { handled = panel->FocusFirstPanelControl(); });
            // Consumes the key, so Qt does not move the focus on once more.
            if (handled) return true;
        }
    }
    return TQorSecondaryForm::eventFilter(watched, event);
}

// --- Validate, apply, cancel ------------------------------------------------

bool TQorCategoryDetailForm::ValidatePanels()
{
    // Asks in tree order and stops at the first refusal, so later panels are not asked.
    for (QTreeWidgetItem* node : categoryNodes(ui_->CategoryTreeView))
        if (auto* panel = dynamic_cast<IQorPreferencePanel*>(PanelOf(node)); panel && !panel->ValidatePanel())
            return false;
    return true;
}

void TQorCategoryDetailForm::ApplyPanels()
{
    for (QTreeWidgetItem* node : categoryNodes(ui_->CategoryTreeView))
        if (auto* panel = dynamic_cast<IQorPreferencePanel*>(PanelOf(node))) panel->CommitPanel();
}

void TQorCategoryDetailForm::CancelPanels()
{
    for (QTreeWidgetItem* node : categoryNodes(ui_->CategoryTreeView))
        if (auto* panel = dynamic_cast<IQorPreferencePanel*>(PanelOf(node))) panel->CancelPanel();
}

void TQorCategoryDetailForm::OkButtonClick()
{
    // Kept outside the guard, whose result covers only raised errors. Either a refusal or an error
    // leaves the dialog open.
    bool valid = false;
    if (!qor::CallGuarded([&] {
            valid = ValidatePanels();
            if (valid) ApplyPanels();
        }))
        return;
    if (valid) done(mrOk);
}

void TQorCategoryDetailForm::CancelButtonClick()
{
    // The guard ensures the dialog closes even if a panel raises while cancelling.
    qor::CallGuarded([&] { CancelPanels(); });
    done(mrCancel);
}

void TQorCategoryDetailForm::btnApplyClick()
{
    qor::CallGuarded([&] {
        // Leaves only the lambda; the panels stay as they are for correction.
        if (!ValidatePanels()) return;
        ApplyPanels();
        // No node is null, so null spares none and every opened panel is released. The current one
        // is created afresh below, the others when next selected.
        ReleasePanelForms(nullptr);
        QTreeWidget* tree = ui_->CategoryTreeView;
        QTreeWidgetItem* node = tree->currentItem() ? tree->currentItem() : tree->topLevelItem(0);
        {
            // Setting the node that is already current would give no signal, and another one would
            // give an extra call. With signals blocked, the direct call below runs exactly once;
            // it also copes with the null node of an empty tree.
            const QSignalBlocker blocker(tree);
            tree->setCurrentItem(node);
        }
        CategoryTreeViewChange(node);
    });
}

void TQorCategoryDetailForm::btnPrintClick()
{
    if (QTreeWidgetItem* node = ui_->CategoryTreeView->currentItem())
        if (auto* panel = qobject_cast<TQorCategoryDetailPanelForm*>(PanelOf(node)))
            qor::CallGuarded([&] { panel->PrintPanel(ui_->btnPrint); });
}

// --- Releasing ---------------------------------------------------------------

void TQorCategoryDetailForm::ReleasePanelForms(QTreeWidgetItem* exceptNode)
{
    QTreeWidget* tree = ui_->CategoryTreeView;
    tree->setUpdatesEnabled(false);
    for (auto it = panels_.begin(); it != panels_.end();) {
        if (it->first == exceptNode) {
            ++it;
            continue;
        }
        // Deletion waits for the event loop, so after Apply the docked panel still exists when
        // DockPanelOf deactivates and replaces it.
        if (it->second) it->second->deleteLater();
        // Erasing invalidates the iterator, so the loop goes on from the one returned.
        it = panels_.erase(it);
    }
    tree->setUpdatesEnabled(true);
}

void TQorCategoryDetailForm::ClearPanelTree()
{
    QTreeWidget* tree = ui_->CategoryTreeView;
    const QSignalBlocker blocker(tree);
    // Undocked first, so the panel area does not hold a form that is about to be deleted.
    ui_->FormPanel->ShowDockedForm(nullptr);
    std::vector<QTreeWidgetItem*> nodes = categoryNodes(tree);
    // Deleting a tree item also deletes its children. Going backwards removes children first, so
    // no pointer in the list refers to an item already gone.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (QWidget* panel = PanelOf(*it)) panel->deleteLater();
        // Removed before the node is deleted, so panels_ never holds a key to a dead node.
        panels_.erase(*it);
        delete *it;
    }
}
