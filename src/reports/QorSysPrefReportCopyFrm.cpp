/*
 * Shows the report keys of two users side by side and replaces the target user's options with the
 * rows of the source list. Choosing a name fills its list through ListUserReports, which keeps
 * section, key and stored value as hidden data in each row; btnCopyClick writes exactly these
 * values back. Both reach another user's options through WithUserOptionsOf, which switches the
 * shared option service for the length of one callback and then switches it back. The permit flag
 * for the panel is one value for the whole program.
 */
#include "QorSysPrefReportCopyFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorAnsi.h"
#include "QorCategoryDetailFrm.h"
#include "QorComCtrls.h"
#include "QorDialogs.h"
#include "QorIbxDM.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportTemplates.h"
#include "QorServerUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"
#include "ui_QorSysPrefReportCopyFrame.h"

using namespace qor::reports;

namespace {

// Shared by all instances of the form; the panel stays refused until SetPanelPermitted is called
// with true.
bool reportCopyPanelPermitted = false;

std::string reportCopyText(const QComboBox& combo)
{
    return qor::Trimmed(qor::qStringToAnsi(combo.currentText()));
}

// Empty when the service's current option file is not a TQorMetadataUserINIFile; WithUserOptionsOf
// then hands that empty name back to AssignUser at its end.
std::string reportCopyCurrentUser()
{
    auto* file = dynamic_cast<TQorMetadataUserINIFile*>(&UserOptionsService().OptionFile());
    return file ? file->UserName() : std::string();
}

}  // namespace

// The current name is read before the switch, and the restoring object exists before AssignUser is
// called, so the way back also runs when the switch itself or `work` throws. Exceptions of `work`
// pass on to the caller.
void WithUserOptionsOf(const std::string& userName, const std::function<void()>& work)
{
    const std::string current = reportCopyCurrentUser();
    struct Restore {
        std::string user;
        ~Restore()
        {
            // An exception leaving a destructor would end the program, so a failed switch back is
            // swallowed here.
            try {
                UserOptionsService().AssignUser(user);
            } catch (...) {
                // The service keeps trying on its next use; nothing to add here.
            }
        }
    } restore{current};
    UserOptionsService().AssignUser(userName);
    work();
}

// --- TQorSysPrefReportCopyFrame ---------------------------------------------------

TQorSysPrefReportCopyFrame::TQorSysPrefReportCopyFrame(QWidget* parent)
    : TQORUIFrame(parent), ui_(std::make_unique<Ui::QorSysPrefReportCopyFrame>())
{
    ui_->setupUi(this);
    setObjectName("frameReportCopy");
    ui_->btnCopy->setEnabled(false);
    for (QTreeWidget* list : {ui_->lvCopyFromUserReports, ui_->lvCopyToUserReports}) list->setColumnWidth(0, 150);
    for (QComboBox* combo : {ui_->cbCopyFromUserName, ui_->cbCopyToUserName}) {
        // Any change of the text updates the button, but a list is filled only on `activated`,
        // which Qt sends for the user's choice and not for changes made by code. Filling the
        // combos in LoadUserNames therefore loads no reports.
        connect(combo, &QComboBox::currentTextChanged, this, [this] { UpdateCopyButton(); });
        QTreeWidget* list = combo == ui_->cbCopyFromUserName ? ui_->lvCopyFromUserReports : ui_->lvCopyToUserReports;
        connect(combo, &QComboBox::activated, this,
                [this, combo, list] { ListUserReports(reportCopyText(*combo), *list); });
    }
    connect(ui_->btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    LoadTaskCaptions();
    LoadUserNames();
}

TQorSysPrefReportCopyFrame::~TQorSysPrefReportCopyFrame() = default;

QComboBox* TQorSysPrefReportCopyFrame::cbCopyFromUserName() const
{
    return ui_->cbCopyFromUserName;
}
QComboBox* TQorSysPrefReportCopyFrame::cbCopyToUserName() const
{
    return ui_->cbCopyToUserName;
}
QTreeWidget* TQorSysPrefReportCopyFrame::lvCopyFromUserReports() const
{
    return ui_->lvCopyFromUserReports;
}
QTreeWidget* TQorSysPrefReportCopyFrame::lvCopyToUserReports() const
{
    return ui_->lvCopyToUserReports;
}
QPushButton* TQorSysPrefReportCopyFrame::btnCopy() const
{
    return ui_->btnCopy;
}

// Turns each value of the section into one map entry: "Invoices&INV" is stored as
// TaskCaptions["INV"] = "Invoices". Values with fewer than two parts or with an empty one of the
// first two are skipped, and a later line for the same section name wins. Without an option file
// the map stays empty and the lists show the bare section names.
void TQorSysPrefReportCopyFrame::LoadTaskCaptions()
{
    TaskCaptions.clear();
    TVelnorIniFile* ini = AppOptions();
    if (!ini) return;
    qor::StringList lines;
    ini->ReadSectionValues(qor::UpperAscii(ProgramBaseName()) + "PrimaryTasks", lines);
    for (int i = 0; i < lines.count(); ++i) {
        qor::StringList items;
        SplitList(lines.valueFromIndex(i), "&", items);
        if (items.count() < 2 || items[0].empty() || items[1].empty()) continue;
        TaskCaptions[items[1]] = items[0];
    }
}

// Both combos get the same names in the same order. They are emptied first, so without a connected
// database they stay empty rather than show old names.
void TQorSysPrefReportCopyFrame::LoadUserNames()
{
    for (QComboBox* combo : {ui_->cbCopyFromUserName, ui_->cbCopyToUserName}) combo->clear();
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module || !module->IBDatabase.isConnected()) return;
    fb::Transaction transaction(module->IBDatabase);
    fb::Statement query(transaction);
    // User_Code is lowered before the comparison, so ReservedDbUserList has to supply its names in
    // lower case to exclude them.
    query.prepare("Select * from sy_ath_users where Lower(User_Code) not in (" + ReservedDbUserList() +
                  ") order by User_Code");
    for (query.open(); !query.eof(); query.next()) {
        const QString user = qor::ansiToQString(qor::Trimmed(query.field("USER_CODE").asString()));
        ui_->cbCopyFromUserName->addItem(user);
        ui_->cbCopyToUserName->addItem(user);
    }
    query.close();
    // The transaction has only read, so there is nothing to commit.
    transaction.rollback();
    // Qt selects the first item added to an empty combo; the selection is taken back so that both
    // users have to be chosen on purpose.
    for (QComboBox* combo : {ui_->cbCopyFromUserName, ui_->cbCopyToUserName}) combo->setCurrentIndex(-1);
}

void TQorSysPrefReportCopyFrame::UpdateCopyButton()
{
    ui_->btnCopy->setEnabled(!reportCopyText(*ui_->cbCopyFromUserName).empty() &&
                             !reportCopyText(*ui_->cbCopyToUserName).empty());
}

// Rebuilds the list from the stored options of `userName`; an empty name just clears it. One row
// is made for each matching key, in the order of the option file.
void TQorSysPrefReportCopyFrame::ListUserReports(const std::string& userName, QTreeWidget& list)
{
    list.clear();
    if (userName.empty()) return;
    const std::string root = ReportsRootFolder();
    const std::string custom = CustomReportsFolder(DbFolderService(), "");
    WithUserOptionsOf(userName, [&] {
        // Fetched inside the callback, after the switch, so that it is the file of `userName` and
        // not that of the current user.
        TQorMetadataINIFile& file = UserOptionsService().OptionFile();
        qor::StringList sections;
        file.ReadSections(sections);
        for (int s = 0; s < sections.count(); ++s) {
            const std::string section = sections[s];
            qor::StringList values;
            file.ReadSectionValues(section, values);
            const auto caption = TaskCaptions.find(section);
            for (int k = 0; k < values.count(); ++k) {
                const std::string key = values.nameAt(k);
                // A case-sensitive test of the first seven characters: "Reports" and "Reports2"
                // are listed, "Report" and "reports" are not. These rows are also what a copy
                // carries over, so this test decides what the target user receives.
                if (key.compare(0, 7, "Reports") != 0) continue;
                const std::string stored = values.valueFromIndex(k);
                // The list owns the row from here on; list.clear() deletes it.
                auto* row = new QTreeWidgetItem(&list);
                row->setText(0, qor::ansiToQString(caption == TaskCaptions.end() ? section : caption->second));
                const std::string slashed = SlashedPath(stored);
                // The stored value is a path without its root: standard reports are looked up
                // below the reports root, others below the custom folder. The full path serves
                // only for the caption and is not kept.
                const std::string path =
                    ResolveTemplatePath((IsStandardReportPath(slashed, false) ? root : custom) + slashed);
                // With an error code a path that cannot be examined counts as missing instead of
                // throwing; the row's second column then stays blank.
                std::error_code ec;
                if (std::filesystem::is_regular_file(path, ec))
                    row->setText(1, qor::ansiToQString(ReportTemplateCaption(path, true)));
                // Kept also for a missing file: the copy writes the stored value.
                row->setData(0, kReportCopyStoredRole, qor::ansiToQString(stored));
                row->setData(0, kReportCopyKeyRole, qor::ansiToQString(key));
                row->setData(0, kReportCopySectionRole, qor::ansiToQString(section));
            }
        }
    });
    FitListViewColumnToWidth(list, 1, false);
}

// Nothing is written until the three questions before the copy are passed. If the save throws, the
// target's list is not refreshed and the closing message does not appear.
void TQorSysPrefReportCopyFrame::btnCopyClick()
{
    const std::string from = reportCopyText(*ui_->cbCopyFromUserName);
    const std::string to = reportCopyText(*ui_->cbCopyToUserName);
    // Copying a user onto himself would not be harmless: the options are cleared first and only
    // the report keys come back.
    if (from == to) {
        ShowMsgDialog("The copy from user may not be the same as the copy to user.", TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
        return;
    }
    QTreeWidget& source = *ui_->lvCopyFromUserReports;
    // An empty source would clear the target's options and put nothing in their place.
    if (source.topLevelItemCount() == 0) {
        ShowMsgDialog("The copy from user does not have any reports assigned to them.", TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
        return;
    }
    if (ShowMsgDialog("Are you sure you wish to copy the reports to this user?  NOTE:  Once this is done, it cannot "
                      "be undone even by cancelling the form.",
                      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    WithUserOptionsOf(to, [&] {
        TQorMetadataINIFile& file = UserOptionsService().OptionFile();
        // The new content is built in memory and saved once; a failed save
        // leaves the stored options as they were (the file is reloaded when
        // the service goes back to the current user).
        file.Clear();
        // Reads the hidden data rather than the visible texts, which are captions. A row lacking
        // section, key or value is passed over.
        for (int i = 0; i < source.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = source.topLevelItem(i);
            const std::string section = qor::qStringToAnsi(row->data(0, kReportCopySectionRole).toString());
            const std::string key = qor::qStringToAnsi(row->data(0, kReportCopyKeyRole).toString());
            const std::string value = qor::qStringToAnsi(row->data(0, kReportCopyStoredRole).toString());
            if (!section.empty() && !key.empty() && !value.empty()) file.WriteString(section, key, value);
        }
        file.UpdateFile();
    });
    // Read again from the stored options, so the right-hand list shows what was saved.
    ListUserReports(to, *ui_->lvCopyToUserReports);
    ShowMsgDialog("The report setup has been copied.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// --- TQorSysPrefReportCopyForm -----------------------------------------------------

TQorSysPrefReportCopyForm::TQorSysPrefReportCopyForm(QWidget* ownerDialog)
    : TQorReportPanelForm(ownerDialog, "QorSysPrefReportCopyForm", "Copy Reports To Another User")
{
    frame_ = new TQorSysPrefReportCopyFrame(this);
    HoldFrame(frame_);
}

TQorSysPrefReportCopyForm::~TQorSysPrefReportCopyForm() = default;

void TQorSysPrefReportCopyForm::SetPanelPermitted(bool value)
{
    reportCopyPanelPermitted = value;
}

bool TQorSysPrefReportCopyForm::PanelPermitted()
{
    return reportCopyPanelPermitted;
}

// The button and the column widths are brought up to date at each showing, since names and rows
// may have been filled while the panel was hidden.
void TQorSysPrefReportCopyForm::showEvent(QShowEvent* event)
{
    TQorReportPanelForm::showEvent(event);
    frame_->UpdateCopyButton();
    for (QTreeWidget* list : {frame_->lvCopyFromUserReports(), frame_->lvCopyToUserReports()})
        FitListViewColumnToWidth(*list, 1, false);
    ShowPanelTitle(windowTitle());
}
