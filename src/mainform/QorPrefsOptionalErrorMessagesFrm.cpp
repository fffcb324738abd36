/*
 * Shows the optional messages as a grid of check boxes and saves the user's choices. ShowFlags
 * joins two sources, the ids and texts of the application options and the on/off state kept under
 * a key derived from each id; StoreFlags writes the grid's state to the user options. Between the
 * two calls the grid alone holds the edits, so ticks and the two buttons store nothing until the
 * form's CommitPanel.
 */
#include "QorPrefsOptionalErrorMessagesFrm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorIbxDM.h"
#include "QorText.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

TQorPrefsOptionalErrorMessagesFrame::TQorPrefsOptionalErrorMessagesFrame(QWidget* parent)
    : QFrame(parent),
      grid_(new QTableWidget(0, 3, this)),
      selectAll_(new QPushButton("Check All", this)),
      selectNone_(new QPushButton("Uncheck All", this))
{
    setObjectName("QorPrefsOptionalErrorMessagesFrame");
    grid_->setObjectName("grdMessages");
    selectAll_->setObjectName("btnSelectAll");
    selectNone_->setObjectName("btnSelectNone");
    grid_->setHorizontalHeaderLabels({"Show", "Message", "Key"});
    // The hidden column carries each row's storage key, which StoreFlags reads back when it writes
    // the switches.
    grid_->setColumnHidden(colKey, true);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(colShow, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(colMessage, QHeaderView::Stretch);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(selectAll_);
    buttons->addWidget(selectNone_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    connect(selectAll_, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(selectNone_, &QPushButton::clicked, this, [this] { btnSelectNoneClick(); });
}

// Replaces blanks one for one and leaves other characters alone: "Low disk space" becomes
// "Low_disk_space". Reading and writing both use this key, so a change here would lose the link to
// switches already stored.
std::string TQorPrefsOptionalErrorMessagesFrame::MessageKey(const std::string& id)
{
    std::string key = id;
    for (char& c : key)
        if (c == ' ') c = '_';
    return key;
}

void TQorPrefsOptionalErrorMessagesFrame::ShowFlags()
{
    qor::StringList lines;
    if (TVelnorIniFile* app = AppOptions()) app->ReadSectionValues("OptionalMessages", lines);
    // Filling the cells would otherwise emit the grid's item signals; the blocker lifts itself
    // when the method ends.
    const QSignalBlocker blocker(grid_);
    grid_->setUpdatesEnabled(false);
    // Without application options the list stays empty and the grid ends up with no rows.
    grid_->setRowCount(lines.count());
    for (int i = 0; i < lines.count(); ++i) {
        const std::string key = MessageKey(lines.nameAt(i));
        auto* show = new QTableWidgetItem;
        show->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        show->setCheckState(OptionalMessageEnabled(key) ? Qt::Checked : Qt::Unchecked);
        auto* message = new QTableWidgetItem(qor::ansiToQString(lines.valueFromIndex(i)));
        message->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* keyItem = new QTableWidgetItem(qor::ansiToQString(key));
        keyItem->setFlags(Qt::ItemIsEnabled);
        // The table takes ownership of the items and deletes those they replace, so the method can
        // be called again on a filled grid.
        grid_->setItem(i, colShow, show);
        grid_->setItem(i, colMessage, message);
        grid_->setItem(i, colKey, keyItem);
    }
    grid_->setUpdatesEnabled(true);
}

void TQorPrefsOptionalErrorMessagesFrame::StoreFlags()
{
    TVelnorIniFile* user = UserOptions();
    if (!user) return;
    // Each row with a key is written, ticked or not, so a message the user never answered gets an
    // explicit "1" or "0" too.
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const QTableWidgetItem* show = grid_->item(row, colShow);
        const QTableWidgetItem* key = grid_->item(row, colKey);
        if (!key) continue;
        user->WriteString(kOptionalMessagesSection, qor::qStringToAnsi(key->text()),
                          show && show->checkState() == Qt::Checked ? "1" : "0");
    }
}

void TQorPrefsOptionalErrorMessagesFrame::setAllShown(bool shown)
{
    grid_->setUpdatesEnabled(false);
    for (int row = 0; row < grid_->rowCount(); ++row)
        if (QTableWidgetItem* show = grid_->item(row, colShow))
            show->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    grid_->setUpdatesEnabled(true);
}

void TQorPrefsOptionalErrorMessagesFrame::btnSelectAllClick()
{
    setAllShown(true);
}

void TQorPrefsOptionalErrorMessagesFrame::btnSelectNoneClick()
{
    setAllShown(false);
}

TQorPrefsOptionalErrorMessagesForm::TQorPrefsOptionalErrorMessagesForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), frame_(new TQorPrefsOptionalErrorMessagesFrame(this))
{
    setObjectName("QorPrefsOptionalErrorMessagesForm");
    setWindowTitle("Warnings/Error Messages");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
}

// The checks run left to right, so ConnectedUser is asked only of an existing, connected module.
// Lower-casing makes "SYSDBA" and "sysdba" compare equal.
bool TQorPrefsOptionalErrorMessagesForm::PanelPermits()
{
    TQorIbxDataModule* module = QorIbxDataModule();
    return module && module->IBDatabase.isConnected() && qor::LowerAscii(module->ConnectedUser()) != "sysdba";
}

void TQorPrefsOptionalErrorMessagesForm::FormShow()
{
    frame_->ShowFlags();
}

void TQorPrefsOptionalErrorMessagesForm::CommitPanel()
{
    TQorCategoryDetailPanelForm::CommitPanel();
    frame_->StoreFlags();
}

void RegisterOptionalMessagesPanel()
{
    RegisterFormClass(QorFormClassOf<TQorPrefsOptionalErrorMessagesForm>());
}
