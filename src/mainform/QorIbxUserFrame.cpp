/*
 * Keeps a list of users with buttons to move, add, edit, delete and assign groups, working on
 * tables handed in from outside. An edit changes the table first and then calls ReloadList, which
 * rebuilds the rows, selects one, shows that user's groups and sets the enabled actions. Passwords
 * go to a separate list under the upper-case user name. The users table has to be set before the
 * groups table, because only the latter call fills the list.
 */
#include "QorIbxUserFrame.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "QorAnsi.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorIbxAuthDialogsFrm.h"
#include "QorIbxDualListBoxFrm.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWizardPages.h"
#include "VelnorIniFiles.h"
#include "ui_QorIbxUserFrame.h"

void SetPasswordEntry(qor::StringList& list, const std::string& user, const std::string& password)
{
    // Trimming and upper-casing give one key per user: clerk and Clerk both become CLERK, the form
    // under which actEditUserExecute looks the password up.
    list.setValue(qor::UpperAscii(qor::Trimmed(user)), password);
}

TQorIbxUserFrame::TQorIbxUserFrame(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::QorIbxUserFrame>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frameUsers"));
    struct Link {
        // A reference to the member, so that the loop below stores the new action in the frame
        // itself.
        QAction*& action;
        const char* name;
        QAbstractButton* button;
        void (TQorIbxUserFrame::*handler)();
    };
    const Link links[] = {
        {actFirstUser, "actFirstUser", ui_->FirstUserSpeedButton, &TQorIbxUserFrame::actFirstUserExecute},
        {actPriorUser, "actPriorUser", ui_->PriorUserSpeedButton, &TQorIbxUserFrame::actPriorUserExecute},
        {actNextUser, "actNextUser", ui_->NextUserSpeedButton, &TQorIbxUserFrame::actNextUserExecute},
        {actLastUser, "actLastUser", ui_->LastUserSpeedButton, &TQorIbxUserFrame::actLastUserExecute},
        {actInsertUser, "actInsertUser", ui_->AddUserSpeedButton, &TQorIbxUserFrame::actInsertUserExecute},
        {actEditUser, "actEditUser", ui_->EditUserSpeedButton, &TQorIbxUserFrame::actEditUserExecute},
        {actDeleteUser, "actDeleteUser", ui_->DeleteUserSpeedButton, &TQorIbxUserFrame::actDeleteUserExecute},
        {actGroups, "actGroups", ui_->GroupsButton, &TQorIbxUserFrame::actGroupsExecute},
    };
    for (const Link& link : links) {
        link.action = NewNamedAction(this, link.name, link.button->toolTip());
        // The handler pointer is copied, because the table of links is gone by the time the action
        // is triggered.
        connect(link.action, &QAction::triggered, this, [this, h = link.handler] { (this->*h)(); });
        LinkButtonToAction(link.button, link.action);
    }
    QHeaderView* header = ui_->UserListView->header();
    header->resizeSection(0, 110);
    header->resizeSection(1, 110);
    header->resizeSection(2, 134);
    header->setStretchLastSection(true);
    // ReloadList blocks this signal while it rebuilds the rows and makes the same two calls itself
    // at the end.
    connect(ui_->UserListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        ShowUserInfo(SelectedUser());
        UpdateActions();
    });
    AllGroupsSH.setText("GL_ADMINS=N\nGL_PUBLIC=N\nGL_STAFF=N");
    // UpdateActions uses the action pointers without a test, so it has to follow the loop that
    // creates them.
    UpdateActions();
}

TQorIbxUserFrame::~TQorIbxUserFrame() = default;

QTreeWidget* TQorIbxUserFrame::UserListView() const
{
    return ui_->UserListView;
}
QPlainTextEdit* TQorIbxUserFrame::GroupsMemo() const
{
    return ui_->GroupsMemo;
}
QPushButton* TQorIbxUserFrame::GroupsButton() const
{
    return ui_->GroupsButton;
}

// Keeps the pointer, not a copy, so the table has to live as long as the frame uses it. The rows
// on screen stay as they are until SetUserGroupsTable or ReloadList is called.
void TQorIbxUserFrame::SetUserTable(TAuthUsers* table)
{
    users_ = table;
}

void TQorIbxUserFrame::SetUserGroupsTable(TGroupUsers* table)
{
    groupUsers_ = table;
    ShowUserInfo();
    ReloadList();
}

void TQorIbxUserFrame::ClearList()
{
    ui_->UserListView->clear();
    UpdateActions();
}

void TQorIbxUserFrame::ReloadList(const std::string& selectUser)
{
    THourglassScope hourglass;
    QTreeWidget* list = ui_->UserListView;
    const QSignalBlocker block(list);
    list->clear();
    if (!users_) return;
    int select = 0;
    for (const TAuthUserRecord& user : users_->Rows()) {
        // The row count before the append is the index the new row gets: a match on the third user
        // is found at count 2 and selects row 2. Without a match row 0 is selected.
        if (!selectUser.empty() && user.USER_CODE == selectUser) select = list->topLevelItemCount();
        list->addTopLevelItem(
            new QTreeWidgetItem(QStringList{qor::ansiToQString(user.USER_CODE), qor::ansiToQString(user.FIRST_NAME),
                                            qor::ansiToQString(user.LAST_NAME)}));
    }
    if (list->topLevelItemCount() > 0) selectRow(select);
    ShowUserInfo(SelectedUser());
    UpdateActions();
}

std::string TQorIbxUserFrame::SelectedUser() const
{
    const QTreeWidgetItem* item = ui_->UserListView->currentItem();
    return item && item->isSelected() ? qor::qStringToAnsi(item->text(0)) : std::string();
}

void TQorIbxUserFrame::ShowUserInfo(const std::string& userCode)
{
    ThisUsersGroupsSH.clear();
    if (users_ && groupUsers_) {
        std::string user = userCode;
        // With no code given, the groups shown are those of the first user in the table.
        if (user.empty() && users_->RecordCount() > 0) user = users_->Rows().front().USER_CODE;
        for (const TGroupUserRecord& r : *groupUsers_)
            if (r.USER_CODE == user) ThisUsersGroupsSH.add(qor::UpperAscii(r.GROUP_CODE));
    }
    std::string shown;
    for (const auto& group : ThisUsersGroupsSH) shown += (shown.empty() ? "" : ",") + group.line;
    ui_->GroupsMemo->setPlainText(qor::ansiToQString(shown));
}

// Rows out of range are ignored, so actLastUserExecute may pass the -1 it works out for an empty
// list. The item is made both current and selected, as SelectedUser asks for both.
void TQorIbxUserFrame::selectRow(int row)
{
    QTreeWidget* list = ui_->UserListView;
    if (row < 0 || row >= list->topLevelItemCount()) return;
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
}

// The move actions start enabled and are then switched off at the ends; a single row is both first
// and last, so all four go off. With nothing selected they stay enabled, while edit, delete and
// groups are off.
void TQorIbxUserFrame::UpdateActions()
{
    for (QAction* a : {actFirstUser, actPriorUser, actNextUser, actLastUser}) a->setEnabled(true);
    QTreeWidget* list = ui_->UserListView;
    QTreeWidgetItem* item = list->currentItem();
    const bool selected = item && item->isSelected();
    actEditUser->setEnabled(selected);
    actDeleteUser->setEnabled(selected);
    actGroups->setEnabled(selected);
    if (!selected) return;
    const int row = list->indexOfTopLevelItem(item);
    if (row == 0) {
        actFirstUser->setEnabled(false);
        actPriorUser->setEnabled(false);
    }
    if (row == list->topLevelItemCount() - 1) {
        actNextUser->setEnabled(false);
        actLastUser->setEnabled(false);
    }
}

void TQorIbxUserFrame::actFirstUserExecute()
{
    selectRow(0);
    ui_->UserListView->setFocus();
    UpdateActions();
}

void TQorIbxUserFrame::actPriorUserExecute()
{
    QTreeWidget* list = ui_->UserListView;
    // From row 3 this goes to row 2, and row 0 stays at 0. Without a current item the index is -1,
    // and max turns the resulting -2 into 0.
    selectRow(std::max(0, list->indexOfTopLevelItem(list->currentItem()) - 1));
    list->setFocus();
    UpdateActions();
}

void TQorIbxUserFrame::actNextUserExecute()
{
    QTreeWidget* list = ui_->UserListView;
    // In a list of four rows the last one, row 3, stays selected, as min picks 3 over 4.
    selectRow(std::min(list->topLevelItemCount() - 1, list->indexOfTopLevelItem(list->currentItem()) + 1));
    list->setFocus();
    UpdateActions();
}

void TQorIbxUserFrame::actLastUserExecute()
{
    selectRow(ui_->UserListView->topLevelItemCount() - 1);
    ui_->UserListView->setFocus();
    UpdateActions();
}

void TQorIbxUserFrame::actInsertUserExecute()
{
    if (!users_) return;
    std::string code, first, last, password;
    if (!ShowUserDialog(true, code, first, users_, password, last)) return;
    // The record has to be in the table before the reload, which looks for its code to select the
    // new row.
    users_->Append(TAuthUserRecord{code, first, last, true, true});
    if (passwords_) SetPasswordEntry(*passwords_, code, password);
    ReloadList(code);
}

void TQorIbxUserFrame::actEditUserExecute()
{
    if (!users_) return;
    TAuthUserRecord* row = users_->Find(SelectedUser());
    if (!row) return;
    // The dialog edits copies, and the names in the record are written only after OK.
    std::string code = row->USER_CODE, first = row->FIRST_NAME, last = row->LAST_NAME;
    std::string password = passwords_ ? passwords_->value(qor::UpperAscii(code)) : std::string();
    if (!ShowUserDialog(false, code, first, users_, password, last)) return;
    if (TAuthUserRecord* r = users_->Find(code)) {
        r->FIRST_NAME = first;
        r->LAST_NAME = last;
        r->IsChanged = true;
    }
    // The placeholder left in the fields keeps the password entered before.
    if (passwords_ && !password.empty()) SetPasswordEntry(*passwords_, code, password);
    ReloadList(code);
}

void TQorIbxUserFrame::actDeleteUserExecute()
{
    if (!users_) return;
    const std::string code = SelectedUser();
    if (code.empty()) return;
    // An answer other than Yes leaves the table untouched.
    if (ShowMsgDialog("Are you sure you want to delete the user " + code + "?", TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    users_->Delete(code);
    for (int i = ThisUsersGroupsSH.count() - 1; i >= 0; --i)
        if (ThisUsersGroupsSH.nameAt(i) == code) ThisUsersGroupsSH.remove(i);
    ReloadList();
    actFirstUserExecute();
}

void TQorIbxUserFrame::actGroupsExecute()
{
    if (!groupUsers_) return;
    const std::string code = SelectedUser();
    if (code.empty()) return;
    ShowUserInfo(code);
    // ShowUserInfo has just refilled this list for the selected user. The dialog gets a copy, so
    // Cancel changes nothing.
    qor::StringList assigned = ThisUsersGroupsSH;
    if (!ShowAssignDialog(code, "Groups", "Users", assigned, AllGroupsSH)) return;
    // The user's group rows are replaced as a whole. The returned line CLERK=GL_STAFF becomes a
    // record of user CLERK and group GL_STAFF, and an empty choice leaves the user in no group.
    std::erase_if(*groupUsers_, [&](const TGroupUserRecord& r) { return r.USER_CODE == code; });
    for (int i = 0; i < assigned.count(); ++i)
        groupUsers_->push_back(TGroupUserRecord{code, qor::UpperAscii(assigned.valueFromIndex(i))});
    ShowUserInfo(code);
    ReloadList(code);
}
