/*
 * Edits users, groups and rights through three panels that share one widget layout, one set of
 * navigation actions and one security data module. The base class drives the list, while the
 * subclasses fill it in Reload and fill the memos in SelectionChanged. A handler takes
 * SelectedCode, runs a modal dialog, writes the accepted result into the module's loaded model and
 * refreshes the view. Saving waits for CommitPanel; CancelPanel loads the model again. A change in
 * one panel can alter what another shows, so showEvent rebuilds the list.
 */
#include "QorIbxAuthPanelFrm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCategoryDetailFrm.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorIbxAuthDialogsFrm.h"
#include "QorIbxDualListBoxFrm.h"
#include "QorIbxUserFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWizardPages.h"
#include "ui_QorIbxAuthPanelFrm.h"

namespace {

// "code=N" lines of the codes, for the "all" side of an assignment.
qor::StringList authPanelAllItems(const std::vector<std::string>& codes)
{
    qor::StringList all;
    for (const std::string& code : codes) all.add(code + "=N");
    return all;
}

}  // namespace

// --- Base ---------------------------------------------------------------------

TQorIbxAuthPanelForm::TQorIbxAuthPanelForm(QWidget* ownerDialog, const char* rowKind)
    : TQorCategoryDetailPanelForm(ownerDialog), ui_(std::make_unique<Ui::QorIbxAuthPanel>())
{
    ui_->setupUi(this);
    const std::string kind = rowKind;
    struct Nav {
        QAction*& action;
        const char* name;
        const char* word;
        QToolButton* button;
        int step;  // -2 first, -1 prior, 1 next, 2 last
    };
    // Each entry holds its action member by reference, so the loop sets the members themselves
    // although the table is const. "Next " joined with the kind "User" gives the caption "Next
    // User", which is also the tooltip.
    const Nav navs[] = {{actFirst, "actFirst", "First ", ui_->FirstSpeedButton, -2},
                        {actPrior, "actPrior", "Prior ", ui_->PriorSpeedButton, -1},
                        {actNext, "actNext", "Next ", ui_->NextSpeedButton, 1},
                        {actLast, "actLast", "Last ", ui_->LastSpeedButton, 2}};
    for (const Nav& n : navs) {
        n.action = NewNamedAction(this, n.name, qor::ansiToQString(n.word + kind));
        n.button->setToolTip(n.action->text());
        LinkButtonToAction(n.button, n.action);
        // The step is captured by value because the table ends with the constructor. Prior and
        // Next are clamped: with five rows and row 4 current, Next computes 5 and stays on 4. With
        // no current row the index is -1, so in a filled list both land on row 0.
        connect(n.action, &QAction::triggered, this, [this, step = n.step] {
            QTreeWidget* list = ui_->ListView;
            const int count = list->topLevelItemCount();
            const int at = list->indexOfTopLevelItem(list->currentItem());
            selectRow(step == -2 ? 0 : step == 2 ? count - 1 : std::clamp(at + step, 0, count - 1));
            list->setFocus();
            UpdateActions();
        });
    }
    // The optional buttons start hidden, and a subclass brings back the ones it supports through
    // SetButton.
    for (QPushButton* b : {ui_->NewButton, ui_->EditButton, ui_->DeleteButton, ui_->AssignButton, ui_->RightsButton,
                           ui_->PasswordButton})
        b->hide();
    ui_->lblMemo2->hide();
    ui_->Memo2->hide();
    // SelectionChanged is pure virtual in this class. The slot may call it because the list is
    // filled only after the subclass is constructed; this constructor must not call it directly.
    connect(ui_->ListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        qor::CallGuarded([this] { SelectionChanged(); });
        UpdateActions();
    });
    // The dialog's Print button shows while the report can be run.
    auto showPrint = [](TQorCategoryDetailPanelForm& panel) {
        if (auto* dialog = qobject_cast<TQorCategoryDetailForm*>(panel.OwnerDialog()))
            dialog->SetShowPrintButton(static_cast<bool>(FindEntryPoint<void()>(kUsersRightsReportEntry)));
    };
    // Kept for later activations and also run once now, so a report registered or removed after
    // construction is still noticed.
    OnActivate = showPrint;
    showPrint(*this);
}

TQorIbxAuthPanelForm::~TQorIbxAuthPanelForm()
{
    // The pointer is tested here instead of calling Module(), which throws when there is no
    // module; an exception leaving a destructor would end the program.
    if (TQorIbxAuthDataModule* module = QorIbxAuthDataModule()) module->CloseSecurityData();
}

bool TQorIbxAuthPanelForm::PanelPermits()
{
    TQorIbxAuthDataModule* module = QorIbxAuthDataModule();
    return module && module->HasRight("sy_admin_auth");
}

TQorIbxAuthDataModule& TQorIbxAuthPanelForm::Module() const
{
    TQorIbxAuthDataModule* module = QorIbxAuthDataModule();
    // Callers need no null test of their own but must expect this exception. The button slots and
    // showEvent reach it through CallGuarded.
    if (!module) throw qor::Exception("No database is open: there is no security data to edit.");
    return *module;
}

void TQorIbxAuthPanelForm::CommitPanel()
{
    // The base class commits first; then the module saves its whole model, including edits made in
    // the other panels.
    TQorCategoryDetailPanelForm::CommitPanel();
    Module().SaveSecurityData();
}

void TQorIbxAuthPanelForm::CancelPanel()
{
    TQorCategoryDetailPanelForm::CancelPanel();
    // Drops the edits by loading the model afresh. The list is not rebuilt here; showEvent does
    // that at the next show.
    Module().LoadSecurityData();
}

void TQorIbxAuthPanelForm::PrintPanel(QObject* sender)
{
    TQorCategoryDetailPanelForm::PrintPanel(sender);
    if (const auto report = FindEntryPoint<void()>(kUsersRightsReportEntry)) report();
}

QTreeWidget* TQorIbxAuthPanelForm::ListView() const
{
    return ui_->ListView;
}
QPushButton* TQorIbxAuthPanelForm::NewButton() const
{
    return ui_->NewButton;
}
QPushButton* TQorIbxAuthPanelForm::EditButton() const
{
    return ui_->EditButton;
}
QPushButton* TQorIbxAuthPanelForm::DeleteButton() const
{
    return ui_->DeleteButton;
}
QPushButton* TQorIbxAuthPanelForm::AssignButton() const
{
    return ui_->AssignButton;
}
QPushButton* TQorIbxAuthPanelForm::RightsButton() const
{
    return ui_->RightsButton;
}
QPushButton* TQorIbxAuthPanelForm::PasswordButton() const
{
    return ui_->PasswordButton;
}
QPlainTextEdit* TQorIbxAuthPanelForm::Memo1() const
{
    return ui_->Memo1;
}
QPlainTextEdit* TQorIbxAuthPanelForm::Memo2() const
{
    return ui_->Memo2;
}

void TQorIbxAuthPanelForm::SetColumns(const QStringList& captions, const std::vector<int>& widths)
{
    // Setting the labels creates the columns, so it must come before resizeSection, which works on
    // existing sections.
    ui_->ListView->setHeaderLabels(captions);
    for (size_t i = 0; i < widths.size(); ++i) ui_->ListView->header()->resizeSection(static_cast<int>(i), widths[i]);
    ui_->ListView->header()->setStretchLastSection(true);
}

void TQorIbxAuthPanelForm::SetButton(QPushButton* button, const char* caption, const char* hint)
{
    // The ampersand in a caption marks the shortcut letter. A null hint leaves the tooltip as it
    // was.
    button->setText(QString::fromLatin1(caption));
    if (hint) button->setToolTip(QString::fromLatin1(hint));
    button->show();
}

std::string TQorIbxAuthPanelForm::SelectedCode() const
{
    // A tree can have a current item that is not selected, so both are checked. The code is read
    // back from column 0, so Reload must put the key there. An empty string means no selection.
    const QTreeWidgetItem* item = ui_->ListView->currentItem();
    return item && item->isSelected() ? qor::qStringToAnsi(item->text(0)) : std::string();
}

void TQorIbxAuthPanelForm::selectRow(int row)
{
    QTreeWidget* list = ui_->ListView;
    if (row < 0 || row >= list->topLevelItemCount()) return;
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setCurrentItem(item);
    // SelectedCode needs the item to be selected, and setCurrentItem alone does not ensure that in
    // every selection mode.
    item->setSelected(true);
    list->scrollToItem(item);
}

void TQorIbxAuthPanelForm::FillList(const std::vector<std::pair<std::string, std::string>>& rows,
                                    const std::string& select, bool thirdColumn, const std::vector<std::string>& third)
{
    THourglassScope hourglass;
    QTreeWidget* list = ui_->ListView;
    {
        // With signals blocked, clearing and selecting do not run SelectionChanged on a half-built
        // list. The single call after this block makes up for them, also when the list is empty.
        const QSignalBlocker block(list);
        list->setUpdatesEnabled(false);
        list->clear();
        // Row 0 is the fallback. With rows A, B and C, asking for B gives 1, while an empty or
        // unknown code gives 0. The comparison is case-sensitive.
        int selected = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            QStringList cells{qor::ansiToQString(rows[i].first), qor::ansiToQString(rows[i].second)};
            // Read by the same index as rows, so with thirdColumn set it needs at least as many
            // entries.
            if (thirdColumn) cells << qor::ansiToQString(third[i]);
            if (!select.empty() && rows[i].first == select) selected = static_cast<int>(i);
            list->addTopLevelItem(new QTreeWidgetItem(cells));
        }
        selectRow(selected);
        list->setUpdatesEnabled(true);
    }
    qor::CallGuarded([this] { SelectionChanged(); });
    UpdateActions();
}

void TQorIbxAuthPanelForm::UpdateActions()
{
    // All four are enabled first and then switched off at the ends, so no earlier state lingers.
    // On row 0 of three, First and Prior go off; with a single row all four do. With nothing
    // selected they stay enabled, while Edit and Delete are disabled.
    for (QAction* a : {actFirst, actPrior, actNext, actLast}) a->setEnabled(true);
    QTreeWidget* list = ui_->ListView;
    const int row = list->indexOfTopLevelItem(list->currentItem());
    const bool selected = !SelectedCode().empty();
    ui_->EditButton->setEnabled(selected);
    ui_->DeleteButton->setEnabled(selected);
    if (!selected) return;
    if (row == 0) {
        actFirst->setEnabled(false);
        actPrior->setEnabled(false);
    }
    if (row == list->topLevelItemCount() - 1) {
        actNext->setEnabled(false);
        actLast->setEnabled(false);
    }
}

void TQorIbxAuthPanelForm::showEvent(QShowEvent* event)
{
    TQorCategoryDetailPanelForm::showEvent(event);
    // Another panel may have changed the shared model since the last show. The selected code is
    // read before the list is cleared, so the selection survives; on the first show it is empty
    // and row 0 is taken.
    qor::CallGuarded([this] { Reload(SelectedCode()); });
}

// --- Users ----------------------------------------------------------------------

TQorIbxAuthUserPanelForm::TQorIbxAuthUserPanelForm(QWidget* ownerDialog) : TQorIbxAuthPanelForm(ownerDialog, "User")
{
    setObjectName(QStringLiteral("QorIbxAuthUserPanelForm"));
    SetColumns({"User Name", "First Name", "Last Name"}, {118, 118, 144});
    SetButton(ui_->NewButton, "&New User", "Add a New User");
    SetButton(ui_->EditButton, "E&dit User", "Modify an Existing User");
    SetButton(ui_->DeleteButton, "Dele&te User", "Delete an Existing User");
    SetButton(ui_->AssignButton, "&Groups", nullptr);
    ui_->PasswordButton->setText(QStringLiteral("&Password"));
    ui_->Memo1->setObjectName(QStringLiteral("GroupsMemo"));
    ui_->lblMemo1->setText(QStringLiteral("Groups:"));
    // Turns a member function into a slot that runs through CallGuarded. The pointer h is captured
    // by value, since the slot outlives this constructor.
    auto guarded = [this](void (TQorIbxAuthUserPanelForm::*h)()) {
        return [this, h] { qor::CallGuarded([this, h] { (this->*h)(); }); };
    };
    connect(ui_->NewButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthUserPanelForm::NewUserClick));
    connect(ui_->EditButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthUserPanelForm::EditUserClick));
    connect(ui_->DeleteButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthUserPanelForm::DeleteUserClick));
    connect(ui_->AssignButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthUserPanelForm::GroupsClick));
    connect(ui_->PasswordButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthUserPanelForm::PasswordClick));
}

void TQorIbxAuthUserPanelForm::Reload(const std::string& select)
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> last;
    for (const TAuthUserRecord& u : Module().UsersCDS.Rows()) {
        rows.emplace_back(u.USER_CODE, u.FIRST_NAME);
        last.push_back(u.LAST_NAME);
    }
    FillList(rows, select, true, last);
}

void TQorIbxAuthUserPanelForm::SelectionChanged()
{
    // GroupsOfUser fills this list and also returns a text. Only the text is used here;
    // GroupsClick uses the list.
    qor::StringList groups;
    const std::string code = SelectedCode();
    ui_->Memo1->setPlainText(code.empty() ? QString() : qor::ansiToQString(Module().GroupsOfUser(code, groups)));
}

void TQorIbxAuthUserPanelForm::NewUserClick()
{
    TQorIbxAuthDataModule& module = Module();
    std::string code, first, last, password;
    if (!ShowUserDialog(true, code, first, &module.UsersCDS, password, last)) return;
    module.UsersCDS.Append(TAuthUserRecord{code, first, last, true, true});
    SetPasswordEntry(module.PasswordSH->Strings(), code, password);
    Reload(code);
}

void TQorIbxAuthUserPanelForm::EditUserClick()
{
    TQorIbxAuthDataModule& module = Module();
    TAuthUserRecord* row = module.UsersCDS.Find(SelectedCode());
    if (!row) return;
    std::string code = row->USER_CODE, first = row->FIRST_NAME, last = row->LAST_NAME;
    // Passwords are looked up by the user code in upper case, so the user ab is found under AB.
    std::string password = module.PasswordSH->Strings().value(qor::UpperAscii(code));
    if (!ShowUserDialog(false, code, first, &module.UsersCDS, password, last)) return;
    // The record is looked up again by code, so the pointer taken before the modal dialog is not
    // relied on.
    if (TAuthUserRecord* r = module.UsersCDS.Find(code)) {
        r->FIRST_NAME = first;
        r->LAST_NAME = last;
        r->IsChanged = true;
    }
    // The placeholder left in the fields keeps the stored password.
    if (!password.empty()) SetPasswordEntry(module.PasswordSH->Strings(), code, password);
    Reload(code);
}

void TQorIbxAuthUserPanelForm::DeleteUserClick()
{
    const std::string code = SelectedCode();
    if (code.empty()) return;
    // Any answer but Yes keeps the user. After a deletion Reload gets no code, so the first
    // remaining row is selected.
    if (ShowMsgDialog("Are you sure you want to delete the user " + code + "?", TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    Module().RemoveUser(code);
    Reload();
}

void TQorIbxAuthUserPanelForm::GroupsClick()
{
    TQorIbxAuthDataModule& module = Module();
    const std::string code = SelectedCode();
    if (code.empty()) return;
    qor::StringList assigned;
    module.GroupsOfUser(code, assigned);
    std::vector<std::string> groups;
    // Only groups whose code starts with the same two characters as the application code are
    // offered, ignoring case. For an application code ABC the prefix is ab, so AB_STAFF is listed
    // and XY_STAFF is not. Codes shorter than two characters are compared whole.
    const std::string app = qor::LowerAscii(module.AppCode()).substr(0, 2);
    for (const TAuthGroupRecord& g : module.GroupsCDS.Rows())
        if (qor::LowerAscii(g.Group_Code).substr(0, 2) == app) groups.push_back(g.Group_Code);
    if (!ShowAssignDialog(code, "Groups", "Users", assigned, authPanelAllItems(groups))) return;
    module.AssignGroupsToUser(code, assigned);
    // Membership shows only in the memo, so refreshing that is enough and the list keeps its
    // position.
    SelectionChanged();
}

void TQorIbxAuthUserPanelForm::PasswordClick()
{
    const std::string code = SelectedCode();
    if (code.empty()) return;
    TQorIbxAuthPasswordDialogForm dialog(this);
    if (DialogPresenter().ExecModal(dialog) != mrOk) return;
    SetPasswordEntry(Module().PasswordSH->Strings(), code, qor::qStringToAnsi(dialog.Edit1()->text()));
}

// --- Groups ----------------------------------------------------------------------

TQorIbxAuthGroupPanelForm::TQorIbxAuthGroupPanelForm(QWidget* ownerDialog) : TQorIbxAuthPanelForm(ownerDialog, "Group")
{
    setObjectName(QStringLiteral("QorIbxAuthGroupPanelForm"));
    SetColumns({"Group Code", "Group Name"}, {162, 162});
    SetButton(ui_->NewButton, "&New Group", "Add a New Group");
    SetButton(ui_->EditButton, "E&dit Group", "Edit an Existing Group");
    SetButton(ui_->DeleteButton, "Dele&te Group", "Delete an Existing Group");
    SetButton(ui_->AssignButton, "&Users", nullptr);
    SetButton(ui_->RightsButton, "&Rights", nullptr);
    ui_->Memo1->setObjectName(QStringLiteral("UsersMemo"));
    ui_->Memo2->setObjectName(QStringLiteral("RightsMemo"));
    ui_->lblMemo1->setText(QStringLiteral("Users:"));
    ui_->lblMemo2->setText(QStringLiteral("Rights:"));
    // Of the three panels only this one uses the second memo, which the base constructor hides.
    ui_->lblMemo2->show();
    ui_->Memo2->show();
    auto guarded = [this](void (TQorIbxAuthGroupPanelForm::*h)()) {
        return [this, h] { qor::CallGuarded([this, h] { (this->*h)(); }); };
    };
    connect(ui_->NewButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthGroupPanelForm::NewGroupClick));
    connect(ui_->EditButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthGroupPanelForm::EditGroupClick));
    connect(ui_->DeleteButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthGroupPanelForm::DeleteGroupClick));
    connect(ui_->AssignButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthGroupPanelForm::UsersClick));
    connect(ui_->RightsButton, &QPushButton::clicked, this, guarded(&TQorIbxAuthGroupPanelForm::RightsClick));
}

void TQorIbxAuthGroupPanelForm::Reload(const std::string& select)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const TAuthGroupRecord& g : Module().GroupsCDS.Rows()) rows.emplace_back(g.Group_Code, g.Group_Name);
    FillList(rows, select);
}

void TQorIbxAuthGroupPanelForm::SelectionChanged()
{
    qor::StringList lines;
    const std::string code = SelectedCode();
    ui_->Memo1->setPlainText(code.empty() ? QString() : qor::ansiToQString(Module().UsersOfGroup(code, lines)));
    ui_->Memo2->setPlainText(code.empty() ? QString() : qor::ansiToQString(Module().RightsOfGroup(code, lines)));
}

void TQorIbxAuthGroupPanelForm::NewGroupClick()
{
    TQorIbxAuthDataModule& module = Module();
    std::string code, name;
    if (!ShowGroupDialog(true, code, name, &module.GroupsCDS)) return;
    module.GroupsCDS.Append(TAuthGroupRecord{code, name, true, true});
    Reload(code);
}

void TQorIbxAuthGroupPanelForm::EditGroupClick()
{
    TQorIbxAuthDataModule& module = Module();
    TAuthGroupRecord* row = module.GroupsCDS.Find(SelectedCode());
    if (!row) return;
    // The dialog gets copies, so cancelling leaves the record as it was; afterwards only the name
    // is written back.
    std::string code = row->Group_Code, name = row->Group_Name;
    if (!ShowGroupDialog(false, code, name, &module.GroupsCDS)) return;
    if (TAuthGroupRecord* r = module.GroupsCDS.Find(code)) {
        r->Group_Name = name;
        r->IsChanged = true;
    }
    Reload(code);
}

void TQorIbxAuthGroupPanelForm::DeleteGroupClick()
{
    const std::string code = SelectedCode();
    if (code.empty()) return;
    if (ShowMsgDialog("Are you sure you want to delete the group " + code + "?", TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        Module().RemoveGroup(code);
    Reload();
}

void TQorIbxAuthGroupPanelForm::UsersClick()
{
    TQorIbxAuthDataModule& module = Module();
    const std::string code = SelectedCode();
    if (code.empty()) return;
    // Keeps the members as they were while the dialog edits the copy in assigned. Both are needed
    // to find who left.
    qor::StringList before;
    module.UsersOfGroup(code, before);
    qor::StringList assigned = before;
    std::vector<std::string> users;
    for (const TAuthUserRecord& u : module.UsersCDS.Rows()) users.push_back(u.USER_CODE);
    if (!ShowAssignDialog(code, "Users", "Groups", assigned, authPanelAllItems(users))) return;
    // A user who leaves the group gets the account written again.
    for (const auto& user : before) {
        bool stays = false;
        // The value part of each assigned line is compared with the whole line from before. For a
        // former member U1, stays remains false if no assigned line has the value U1, and U1 is
        // then marked.
        for (int i = 0; i < assigned.count(); ++i) stays |= assigned.valueFromIndex(i) == user.line;
        if (!stays) module.MarkUserChanged(user.line);
    }
    module.AssignUsersToGroup(code, assigned);
    SelectionChanged();
}

void TQorIbxAuthGroupPanelForm::RightsClick()
{
    TQorIbxAuthDataModule& module = Module();
    const std::string code = SelectedCode();
    if (code.empty()) return;
    qor::StringList assigned;
    module.RightsOfGroup(code, assigned);
    // The module's rights already are code=name lines, so the list is passed as it is, without
    // authPanelAllItems.
    if (!ShowAssignDialog(code, "Rights", "Groups", assigned, module.shRights->Strings())) return;
    module.AssignRightsToGroup(code, assigned);
    // A right reaches a user through the group, so the group's members are marked as changed too.
    module.MarkGroupUsersChanged(code);
    SelectionChanged();
}

// --- Rights ----------------------------------------------------------------------

TQorIbxAuthRightPanelForm::TQorIbxAuthRightPanelForm(QWidget* ownerDialog) : TQorIbxAuthPanelForm(ownerDialog, "Right")
{
    setObjectName(QStringLiteral("QorIbxAuthRightPanelForm"));
    SetColumns({"Right Code", "Right Name"}, {162, 162});
    // New, Edit and Delete stay hidden: this panel only assigns existing rights to groups and
    // cannot create or remove them.
    SetButton(ui_->AssignButton, "&Groups", nullptr);
    ui_->Memo1->setObjectName(QStringLiteral("GroupsMemo"));
    ui_->lblMemo1->setText(QStringLiteral("Groups:"));
    connect(ui_->AssignButton, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { GroupsClick(); }); });
}

void TQorIbxAuthRightPanelForm::Reload(const std::string& select)
{
    std::vector<std::pair<std::string, std::string>> rows;
    // Each line holds code=name: nameAt gives the code for column 0 and valueFromIndex the name,
    // so R1=Print becomes the row R1, Print.
    const qor::StringList& rights = Module().shRights->Strings();
    for (int i = 0; i < rights.count(); ++i) rows.emplace_back(rights.nameAt(i), rights.valueFromIndex(i));
    FillList(rows, select);
}

void TQorIbxAuthRightPanelForm::SelectionChanged()
{
    qor::StringList lines;
    const std::string code = SelectedCode();
    ui_->Memo1->setPlainText(code.empty() ? QString() : qor::ansiToQString(Module().GroupsWithRight(code, lines)));
}

void TQorIbxAuthRightPanelForm::GroupsClick()
{
    TQorIbxAuthDataModule& module = Module();
    const std::string code = SelectedCode();
    if (code.empty()) return;
    qor::StringList assigned;
    module.GroupsWithRight(code, assigned);
    std::vector<std::string> groups;
    for (const TAuthGroupRecord& g : module.GroupsCDS.Rows()) groups.push_back(g.Group_Code);
    if (!ShowAssignDialog(code, "Groups", "Rights", assigned, authPanelAllItems(groups))) return;
    module.AssignGroupsToRight(code, assigned);
    SelectionChanged();
    module.MarkRightUsersChanged(code);
}

void RegisterAuthPanelForms()
{
    // The abstract base class is left out, as no object of it can be made. A new panel class needs
    // a line here and one in UnregisterAuthPanelForms.
    RegisterFormClass(QorFormClassOf<TQorIbxAuthUserPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorIbxAuthGroupPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorIbxAuthRightPanelForm>());
}

void UnregisterAuthPanelForms()
{
    // Unregistering goes by name, and the compiler does not check these strings, so renaming a
    // class means changing its string too.
    UnregisterFormClass("TQorIbxAuthUserPanelForm");
    UnregisterFormClass("TQorIbxAuthGroupPanelForm");
    UnregisterFormClass("TQorIbxAuthRightPanelForm");
}
