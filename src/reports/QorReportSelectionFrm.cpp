/*
 * Lets the user pick a report template from a tree and find, clone, rename or delete one. The tree
 * is built from lists of "path=file" entries, which TQorAppReportControlForm fills by scanning a
 * standard and a custom folder; clone, rename and delete must keep tree, lists and files in step.
 * A change of the current node runs tvReportsClick, which derives SelectedPath and
 * ChosenReportFile, and the actions work from those two. The flags finding_ and RenameInProgress
 * keep the tree's own signals from disturbing a search or a rename.
 */
#include "QorReportSelectionFrm.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "QorAnsi.h"
#include "QorComCtrls.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorDirectoryScanner.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"
#include "ui_QorReportSelectionFrm.h"

namespace fs = std::filesystem;
using namespace qor::reports;

namespace {

// The position in the list is the state number kept under kStateImageRole: 1 is an open folder, 2
// a closed one, and 0 holds an empty icon as a placeholder.
QList<QIcon> reportSelectionStateImages()
{
    QStyle* style = QApplication::style();
    return {QIcon(), style->standardIcon(QStyle::SP_DirOpenIcon), style->standardIcon(QStyle::SP_DirClosedIcon)};
}

// Visits a node before its children. The first true answer sets the shared stop flag, which ends
// the loops at every level of the recursion.
void reportSelectionForEachNode(QTreeWidgetItem* node, const std::function<bool(QTreeWidgetItem*)>& visit, bool& stop)
{
    if (stop) return;
    if (visit(node)) {
        stop = true;
        return;
    }
    for (int i = 0; i < node->childCount() && !stop; ++i) reportSelectionForEachNode(node->child(i), visit, stop);
}

// The first node, in tree order, for which visit answers true.
QTreeWidgetItem* reportSelectionFindNode(QTreeWidget& tree, const std::function<bool(QTreeWidgetItem*)>& visit)
{
    QTreeWidgetItem* found = nullptr;
    bool stop = false;
    for (int i = 0; i < tree.topLevelItemCount() && !stop; ++i)
        reportSelectionForEachNode(
            tree.topLevelItem(i),
            [&](QTreeWidgetItem* node) {
                if (!visit(node)) return false;
                found = node;
                return true;
            },
            stop);
    return found;
}

void reportSelectionExpandAll(QTreeWidgetItem* node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i) reportSelectionExpandAll(node->child(i));
}

std::string reportSelectionText(const QTreeWidgetItem* node)
{
    return node ? qor::qStringToAnsi(node->text(0)) : std::string();
}

std::string reportSelectionLastPart(const std::string& path, const std::string& delimiter)
{
    const auto at = path.rfind(delimiter);
    return at == std::string::npos ? path : path.substr(at + delimiter.size());
}

bool reportSelectionFileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// True when path lies below folder (both made absolute and normal).
bool reportSelectionBelow(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    // weakly_canonical resolves links and ".." as far as the path exists, so a path that climbs
    // out of the folder again does not count as below it.
    const std::string p = fs::weakly_canonical(fs::absolute(path, ec), ec).generic_string();
    std::string f = fs::weakly_canonical(fs::absolute(folder, ec), ec).generic_string();
    if (f.empty()) return false;
    // Without the closing slash "/data/custom2/a.rtm" would pass as below "/data/custom". The
    // length test also rejects the folder itself.
    if (f.back() != '/') f += '/';
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

}  // namespace

std::string TreeTemplateCaption(const std::string& path)
{
    // Only the lines up to the caption are read: the tree opens over
    // thousands of templates.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // At most eight lines are searched, without regard to case. The first line with the name
    // settles the caption, even when its value is blank and the result empty.
    for (int n = 0; n < 8 && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (qor::UpperAscii(line).find("ARCHIVEFILENAME") == std::string::npos) continue;
        std::string caption = TemplateLineValue(line);
        const auto first = caption.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : caption.substr(first);
    }
    // Not in the first lines: the general reader (file name when none).
    return ReportTemplateCaption(path, false);
}

// --- TQORReportSelectionForm ---------------------------------------------------

TQORReportSelectionForm::TQORReportSelectionForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QORReportSelectionForm>())
{
    ui_->setupUi(this);
    // The class name without its leading T. While this constructor runs, metaObject() is not yet
    // that of a derived class, so a derived form gets the same object name.
    setObjectName(QString::fromLatin1(metaObject()->className()).mid(1));
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    ui_->tvReports->installEventFilter(this);

    connect(ui_->tvReports, &QTreeWidget::currentItemChanged, this, [this] {
        if (!RenameInProgress) tvReportsClick();
    });
    connect(ui_->tvReports, &QTreeWidget::itemDoubleClicked, this, [this] { tvReportsDblClick(); });
    const QList<QIcon> images = reportSelectionStateImages();
    connect(ui_->tvReports, &QTreeWidget::itemExpanded, this, [images](QTreeWidgetItem* node) {
        node->setData(0, kStateImageRole, 1);
        node->setIcon(0, images[1]);
    });
    connect(ui_->tvReports, &QTreeWidget::itemCollapsed, this, [images](QTreeWidgetItem* node) {
        node->setData(0, kStateImageRole, 2);
        node->setIcon(0, images[2]);
    });
    // Takes over a finished edit. Changes of icon, data or flags raise this signal too, hence the
    // test of RenameInProgress and the current item. The old caption is put back first, with
    // signals blocked, because tvReportsEdited compares it with the typed text and sets the new
    // one only after the file is retitled.
    connect(ui_->tvReports, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (!RenameInProgress || node != ui_->tvReports->currentItem()) return;
        const std::string typed = reportSelectionText(node);
        const QSignalBlocker block(ui_->tvReports);
        node->setText(0, qor::ansiToQString(reportSelectionLastPart(SelectedPath, Delimiter)));
        tvReportsEdited(node, typed);
    });
    connect(ui_->btnExpand, &QPushButton::clicked, this, [this] { btnExpandAllClick(); });
    connect(ui_->btnCollapseAll, &QPushButton::clicked, this, [this] { btnCollapseAllClick(); });
    connect(ui_->btnExpandDefault, &QPushButton::clicked, this, [this] { btnExpandDefaultClick(); });
    connect(ui_->btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(ui_->cbFindReport, &QComboBox::editTextChanged, this, [this] { cbFindReportChange(); });
    connect(ui_->btnClone, &QPushButton::clicked, this, [this] { actCloneExecute(); });
    connect(ui_->btnEdit, &QPushButton::clicked, this, [this] { actEditExecute(); });
    connect(ui_->btnDelete, &QPushButton::clicked, this, [this] { actDeleteExecute(); });
    connect(ui_->btnRename, &QPushButton::clicked, this, [this] { actRenameExecute(); });
}

TQORReportSelectionForm::~TQORReportSelectionForm() = default;

QTreeWidget* TQORReportSelectionForm::tvReports() const
{
    return ui_->tvReports;
}

QLabel* TQORReportSelectionForm::lblCurrentSelection() const
{
    return ui_->lblCurrentSelection;
}

QComboBox* TQORReportSelectionForm::cbFindReport() const
{
    return ui_->cbFindReport;
}

QPushButton* TQORReportSelectionForm::button(const char* objectName) const
{
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

void TQORReportSelectionForm::FormCreate()
{
    finding_ = false;
    TreeMode = ReadTreeMode();
    Delimiter = ReadDelimiter();
    FindPosition = -1;
    LoadFindHistory();
}

// The order matters: FormCreate reads TreeMode and Delimiter, which the folder scan and the tree
// paths depend on, and the folders must be set before LoadReportTree scans them.
void TQORReportSelectionForm::FormStartupActionExecute()
{
    FormCreate();
    TQorSecondaryForm::FormStartupActionExecute();
    AssignReportFolders();
    LoadReportTree();
}

void TQORReportSelectionForm::LoadReportTree()
{
    THourglassScope hourglass;
    setUpdatesEnabled(false);
    // The destructor turns painting back on even when filling the tree throws.
    struct Unlock {
        QWidget* w;
        ~Unlock() { w->setUpdatesEnabled(true); }
    } unlock{this};
    {
        // The old selection goes without a signal, so tvReportsClick does not run while the lists
        // are being refilled.
        const QSignalBlocker block(ui_->tvReports);
        ui_->tvReports->setCurrentItem(nullptr);
    }
    FillReportTree();
    {
        // Building the nodes must not look like a selection; OpenDefaultNode makes the first one
        // afterwards with signals on, which sets SelectedPath.
        const QSignalBlocker block(ui_->tvReports);
        FillTreeFromLevelNames(*ui_->tvReports, true, Delimiter, shAllReports, reportSelectionStateImages());
        // Reports show as documents; only folders carry the folder images.
        const QIcon report = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        for (QTreeWidgetItemIterator it(ui_->tvReports); *it; ++it)
            if ((*it)->childCount() == 0) (*it)->setIcon(0, report);
    }
    DefaultNodeName = TreeFolderName(DefaultNodeName);
    InitialNodeName = TreeFolderName(InitialNodeName);
    OpenDefaultNode();
}

std::string TQORReportSelectionForm::TreeFolderName(const std::string& path)
{
    return FolderDisplayName(path, Delimiter, "DirectoryAlias");
}

std::string TQORReportSelectionForm::NodePathOf(const QTreeWidgetItem* node) const
{
    return node ? NodePath(node, Delimiter) : std::string();
}

// Counts nodes in tree order, parents before children, and returns the number of the first whose
// path starts with DefaultNodeName, ignoring case; -1 when none does. Being a prefix test, it
// takes node 0 for an empty name, and "Reports" also matches a "Reports 2" that comes earlier.
int TQORReportSelectionForm::DefaultNodeIndex() const
{
    const std::string wanted = qor::UpperAscii(DefaultNodeName);
    int index = 0;
    int result = -1;
    reportSelectionFindNode(*ui_->tvReports, [&](QTreeWidgetItem* node) {
        if (qor::UpperAscii(NodePathOf(node)).compare(0, wanted.size(), wanted) == 0) {
            result = index;
            return true;
        }
        ++index;
        return false;
    });
    return result;
}

void TQORReportSelectionForm::OpenDefaultNode()
{
    QTreeWidget& tree = *ui_->tvReports;
    if (tree.topLevelItemCount() == 0) return;
    // This selection stands when OpenDefault is off or no node matches DefaultNodeName.
    tree.setCurrentItem(tree.topLevelItem(0));
    if (!OpenDefault) return;
    const int index = DefaultNodeIndex();
    if (index < 0) return;
    int at = 0;
    // Walks in the same order as DefaultNodeIndex, so the count finds the same node again; the
    // tree must not change in between.
    QTreeWidgetItem* node = reportSelectionFindNode(tree, [&](QTreeWidgetItem*) { return at++ == index; });
    tree.setUpdatesEnabled(false);
    tree.collapseAll();
    reportSelectionExpandAll(node);
    tree.setCurrentItem(node);
    tree.setUpdatesEnabled(true);
}

bool TQORReportSelectionForm::IsStandardSelection() const
{
    return shStandardReports.indexOfName(SelectedPath) >= 0;
}

// Starts from the state for no selection, with Enter on Cancel. Only a node without children
// counts as a report and enables OK.
void TQORReportSelectionForm::FormUpdateUIActionExecute()
{
    Ui::QORReportSelectionForm& ui = *ui_;
    ui.btnCancel->setDefault(true);
    ui.btnOK->setEnabled(false);
    ui.btnOK->setDefault(false);
    for (QPushButton* b : {ui.btnClone, ui.btnEdit, ui.btnDelete, ui.btnRename}) b->setEnabled(false);
    ui.lblCurrentSelection->setText("(none)");
    QTreeWidgetItem* node = ui.tvReports->currentItem();
    if (node && node->childCount() == 0) {
        ui.btnOK->setEnabled(true);
        ui.btnCancel->setDefault(false);
        ui.btnOK->setDefault(true);
        ui.lblCurrentSelection->setText(node->text(0));
        if (!IsStandardSelection()) {
            ui.btnEdit->setEnabled(true);
            ui.btnDelete->setEnabled(true);
            ui.btnRename->setEnabled(true);
        } else {
            ui.btnClone->setEnabled(true);
        }
    }
    // isHidden tells whether the button itself was hidden; isVisible would also be false while the
    // form is not shown yet, and the bevels would vanish.
    ui.Bevel2->setVisible(!ui.btnNew->isHidden());
    ui.Bevel3->setVisible(!ui.btnHelp->isHidden());
    ui.btnClone->setEnabled(true);
}

// Brings SelectedPath, ChosenReportFile and the buttons in line with the current node. It also
// ends a running search, so the next Find starts at the first report, unless FindNextReport itself
// moved the selection: then finding_ is set and the search text and position are kept.
void TQORReportSelectionForm::tvReportsClick()
{
    SelectedPath = NodePathOf(ui_->tvReports->currentItem());
    ChosenReportFile = shAllReports.value(SelectedPath);
    UpdateUI();
    if (finding_) return;
    FindPosition = -1;
    {
        const QSignalBlocker block(ui_->cbFindReport);
        ui_->cbFindReport->setEditText(QString());
    }
    ui_->btnFind->setText("&Find");
}

void TQORReportSelectionForm::tvReportsDblClick()
{
    QTreeWidgetItem* node = ui_->tvReports->currentItem();
    if (node && node->childCount() == 0 && ui_->btnOK->isEnabled()) ui_->btnOK->click();
}

// Delete acts on key release and is swallowed even while the button is disabled. During a rename
// it goes on to the base class, since the key belongs to the text being edited.
bool TQORReportSelectionForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->tvReports && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !RenameInProgress) {
        if (ui_->btnDelete->isEnabled()) actDeleteExecute();
        return true;
    }
    return TQorSecondaryForm::eventFilter(watched, event);
}

void TQORReportSelectionForm::btnExpandAllClick()
{
    QTreeWidget& tree = *ui_->tvReports;
    tree.setUpdatesEnabled(false);
    tree.expandAll();
    if (QTreeWidgetItem* node = tree.currentItem()) {
        // For a report the scroll goes to its folder, so the folder's name is at the top with its
        // reports below.
        QTreeWidgetItem* top = node->childCount() == 0 && node->parent() ? node->parent() : node;
        tree.scrollToItem(top, QAbstractItemView::PositionAtTop);
    }
    tree.setUpdatesEnabled(true);
    tree.setFocus();
    SelectNodeOfCurrentLabel();
}

// Matches by caption alone, so among equal captions the first in tree order is taken, unless the
// current node already carries the label.
void TQORReportSelectionForm::SelectNodeOfCurrentLabel()
{
    QTreeWidget& tree = *ui_->tvReports;
    const QString label = ui_->lblCurrentSelection->text();
    if (tree.currentItem() && tree.currentItem()->text(0) == label) return;
    if (QTreeWidgetItem* node = reportSelectionFindNode(tree, [&](QTreeWidgetItem* n) { return n->text(0) == label; }))
        tree.setCurrentItem(node);
}

void TQORReportSelectionForm::btnCollapseAllClick()
{
    ui_->tvReports->collapseAll();
}

// DefaultNodeName is reset first because cloning points it at the clone's folder.
void TQORReportSelectionForm::btnExpandDefaultClick()
{
    DefaultNodeName = InitialNodeName;
    btnCollapseAllClick();
    OpenDefaultNode();
    ui_->tvReports->setFocus();
}

// --- Find ------------------------------------------------------------------------

void TQORReportSelectionForm::btnFindClick()
{
    // Must come first: FindNextReport changes the button to "&Find Next", and SaveFindHistory
    // stores a text only while it reads "&Find".
    SaveFindHistory();
    FindNextReport();
}

// Searches captions read from the template files, not the tree, starting after the last hit in the
// order of shAllReports. There is no wrap: with no further hit, position and selection stay as
// they are. An entry whose file is gone is passed over.
void TQORReportSelectionForm::FindNextReport()
{
    const std::string wanted = qor::UpperAscii(qor::Trimmed(qor::qStringToAnsi(ui_->cbFindReport->currentText())));
    if (wanted.empty()) return;
    for (int i = FindPosition + 1; i < shAllReports.count(); ++i) {
        const std::string file = shAllReports.valueFromIndex(i);
        if (!reportSelectionFileExists(file)) continue;
        const std::string caption = ReportTemplateCaption(file, true);
        if (qor::UpperAscii(qor::Trimmed(caption)).find(wanted) == std::string::npos) continue;
        // While this is set, the selection change below leaves tvReportsClick before it clears the
        // search text and FindPosition. The guard resets it even on an exception.
        finding_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{finding_};
        SelectTreeNodeByText(ui_->tvReports, qor::Trimmed(caption));
        FindPosition = i;
        ui_->btnFind->setText("&Find Next");
        ui_->tvReports->setFocus();
        return;
    }
}

void TQORReportSelectionForm::cbFindReportChange()
{
    FindPosition = -1;
    ui_->btnFind->setText("&Find");
}

// Each item carries its ini key as data, MRU1 being the newest, and SaveFindHistory renumbers
// these keys. Missing or blank entries leave no item, and without user options the list stays
// empty.
void TQORReportSelectionForm::LoadFindHistory()
{
    QComboBox& combo = *ui_->cbFindReport;
    const QSignalBlocker block(combo);
    combo.clear();
    TVelnorIniFile* ini = UserOptions();
    if (!ini) return;
    const std::string section = metaObject()->className();
    for (int n = 1; n <= 5; ++n) {
        const std::string key = "MRU" + std::to_string(n);
        const std::string value = ini->ReadString(section, key, "");
        if (!qor::Trimmed(value).empty()) combo.addItem(qor::ansiToQString(value), qor::ansiToQString(key));
    }
    combo.setEditText(QString());
}

// Adds the search text as the newest of at most five. Blank texts, Find Next clicks and texts
// already listed in the same case change nothing, so a known text is not moved to the front.
void TQORReportSelectionForm::SaveFindHistory()
{
    QComboBox& combo = *ui_->cbFindReport;
    const QString text = combo.currentText();
    if (qor::Trimmed(qor::qStringToAnsi(text)).empty()) return;
    if (ui_->btnFind->text() != "&Find") return;
    if (combo.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) return;
    const QSignalBlocker block(combo);
    if (combo.count() > 4) {
        const int oldest = combo.findData(QString("MRU5"));
        if (oldest >= 0) combo.removeItem(oldest);
    }
    // The keys move up by one to free MRU1: with MRU5 dropped, MRU4 becomes MRU5 and so on. mid(3)
    // skips the letters MRU.
    for (int i = 0; i < combo.count(); ++i) {
        const int n = combo.itemData(i).toString().mid(3).toInt();
        combo.setItemData(i, QString("MRU%1").arg(n + 1));
    }
    combo.insertItem(0, text, QString("MRU1"));
    // Changing the items can alter the edit text, so the user's text is put back.
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
    TVelnorIniFile* ini = UserOptions();
    if (!ini) return;
    const std::string section = metaObject()->className();
    for (int n = 1; n <= 5; ++n) ini->DeleteKey(section, "MRU" + std::to_string(n));
    for (int i = 0; i < combo.count(); ++i)
        ini->WriteString(section, qor::qStringToAnsi(combo.itemData(i).toString()),
                         qor::qStringToAnsi(combo.itemText(i)));
}

// --- Clone, edit, delete, rename ---------------------------------------------------

std::string TQORReportSelectionForm::ReportExtension() const
{
    return TreeMode == TQorReportTreeMode::ScanRtmFiles ? ".rtm" : ".mtr";
}

// Joins the first three characters of the source's name with a random hexadecimal number up to
// FFFF and creates the file, empty, at once: "daily.rtm" with 6719 gives "dai1A3F.rtm". O_EXCL
// fails on an existing file, so two programs cannot claim the same name. The caller has to fill
// the file or remove it.
std::string TQORReportSelectionForm::NewReportFileName(const std::string& folder, const std::string& sourceFile) const
{
    std::string prefix = fs::path(sourceFile).stem().string().substr(0, 3);
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char number[16];
        std::snprintf(number, sizeof number, "%X", QRandomGenerator::global()->bounded(0x10000u));
        const std::string name = base + prefix + number + ReportExtension();
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another number; an error such as a missing folder would just
        // repeat. After 1000 taken names the last EEXIST is thrown.
        if (errno != EEXIST) break;
    }
    throw std::system_error(errno, std::generic_category(), "Unable to create a report file in " + folder);
}

// Tries "Copy of Sales", "Copy (2) of Sales", "Copy (3) of Sales" and so on until the path is not
// in shCustomReports.
std::string TQORReportSelectionForm::FreeCopyCaption(const std::string& folder, const std::string& caption) const
{
    std::string candidate = "Copy of " + caption;
    for (int n = 2; shCustomReports.indexOfName(folder + Delimiter + candidate) >= 0; ++n)
        candidate = "Copy (" + std::to_string(n) + ") of " + caption;
    return candidate;
}

// Changes path in place and hands out its two parts. With a backslash as delimiter,
// "Custom\Sales\Daily" becomes "Custom\Sales\Copy of Daily", with the folder "Custom\Sales" and
// the caption "Copy of Daily".
void TQORReportSelectionForm::UniqueCloneName(std::string& path, std::string& folder, std::string& caption) const
{
    const auto at = path.rfind(Delimiter);
    folder = at == std::string::npos ? std::string() : path.substr(0, at);
    caption = FreeCopyCaption(folder, reportSelectionLastPart(path, Delimiter));
    path = folder + Delimiter + caption;
}

QTreeWidgetItem* TQORReportSelectionForm::FindChildNode(QTreeWidgetItem* parent, const std::string& text) const
{
    const QString wanted = qor::ansiToQString(text);
    if (!parent) {
        for (int i = 0; i < ui_->tvReports->topLevelItemCount(); ++i)
            if (ui_->tvReports->topLevelItem(i)->text(0) == wanted) return ui_->tvReports->topLevelItem(i);
        return nullptr;
    }
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == wanted) return parent->child(i);
    return nullptr;
}

// Adds the missing nodes of a path and reuses those that exist. The first part is taken to be
// "Custom" without a look, so callers must pass a full custom path. Only parts before the last get
// the closed-folder state.
void TQORReportSelectionForm::AddCustomBranchPath(const std::string& path)
{
    qor::StringList parts;
    SplitList(path, Delimiter, parts);
    if (parts.empty()) return;
    const QList<QIcon> images = reportSelectionStateImages();
    QTreeWidgetItem* node = FindChildNode(nullptr, "Custom");
    if (!node) {
        node = new QTreeWidgetItem(ui_->tvReports, QStringList(QString("Custom")));
        node->setData(0, kStateImageRole, 2);
        node->setIcon(0, images[2]);
    }
    for (int i = 1; i < parts.count(); ++i) {
        QTreeWidgetItem* child = FindChildNode(node, parts[i]);
        if (!child) {
            child = new QTreeWidgetItem(node, QStringList(qor::ansiToQString(parts[i])));
            if (i + 1 < parts.count()) {
                child->setData(0, kStateImageRole, 2);
                child->setIcon(0, images[2]);
            }
        }
        node = child;
    }
}

// Adds "path=file" when the path is new. For a known path only the first occurrence of oldCaption
// in the line changes and newFile is not used; with an empty oldCaption, as the clone methods pass
// it, the line stays as it was.
void TQORReportSelectionForm::UpdateReportEntry(qor::StringList& holder, const std::string& oldCaption,
                                                const std::string& newFile, const std::string& path,
                                                const std::string& newCaption)
{
    const int at = holder.indexOfName(path);
    if (at < 0) {
        holder.add(path + "=" + newFile);
        return;
    }
    std::string line = holder[at];
    const auto found = oldCaption.empty() ? std::string::npos : line.find(oldCaption);
    if (found != std::string::npos) line.replace(found, oldCaption.size(), newCaption);
    holder.set(at, line);
}

void TQORReportSelectionForm::actCloneExecute()
{
    // Focus and buttons are brought up to date on every way out, also after a failed copy or an
    // exception.
    struct Finish {
        TQORReportSelectionForm* form;
        ~Finish()
        {
            form->ui_->tvReports->setFocus();
            form->UpdateUI();
        }
    } finish{this};
    if (qor::UpperAscii(SelectedPath).find("CUSTOM") != std::string::npos) {
        CloneReportFile();
        return;
    }
    std::string newPath = "Custom" + Delimiter + SelectedPath;
    std::string newFile;
    if (!DuplicateReportFile(newFile)) return;
    std::string folder, caption;
    UniqueCloneName(newPath, folder, caption);
    RetitleCustomReport(newFile, caption);
    AddCustomBranchPath(newPath);
    UpdateReportEntry(shCustomReports, "", newFile, newPath, caption);
    UpdateReportEntry(shAllReports, "", newFile, newPath, caption);
    DefaultNodeName = folder;
    SelectedPath = newPath;
    // OpenDefaultNode stops at the first node unless OpenDefault is set, so it is set for this one
    // call.
    const bool openDefault = OpenDefault;
    OpenDefault = true;
    OpenDefaultNode();
    OpenDefault = openDefault;
    // Opening the folder moved the current node and so changed SelectedPath; the local newPath
    // still names the clone and makes it current.
    if (QTreeWidgetItem* node =
            reportSelectionFindNode(*ui_->tvReports, [&](QTreeWidgetItem* n) { return NodePathOf(n) == newPath; }))
        ui_->tvReports->setCurrentItem(node);
    ChosenReportFile = newFile;
}

void TQORReportSelectionForm::CloneReportFile()
{
    const auto at = SelectedPath.rfind(Delimiter);
    const std::string folder = at == std::string::npos ? std::string() : SelectedPath.substr(0, at);
    const std::string source = shAllReports.value(SelectedPath);
    if (!reportSelectionFileExists(source)) return;
    const std::string newFile = NewReportFileName(fs::path(source).parent_path().string(), source);
    // An earlier copy prefix is removed, so copying a copy gives "Copy (2) of Sales" rather than
    // "Copy of Copy of Sales". In "Copy (2) of Sales" the text ") of" is found at 7, and 7 + 5 is
    // where "Sales" starts.
    std::string caption = qor::Trimmed(ReportTemplateCaption(source, false));
    if (qor::UpperAscii(caption.substr(0, 7)) == "COPY OF") caption = qor::Trimmed(caption.substr(7));
    if (const auto of = qor::UpperAscii(caption).find(") OF"); of != std::string::npos)
        caption = qor::Trimmed(caption.substr(std::min(caption.size(), of + 5)));
    caption = FreeCopyCaption(folder, caption);
    std::error_code ec;
    // NewReportFileName has already created the target, so the copy must be allowed to overwrite
    // it; after a failed copy the file is taken away again.
    fs::copy_file(source, newFile, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(newFile, ec);
        return;
    }
    RetitleCustomReport(newFile, caption);
    const std::string newPath = folder + Delimiter + caption;
    AddCustomBranchPath(newPath);
    UpdateReportEntry(shCustomReports, "", newFile, newPath, caption);
    UpdateReportEntry(shAllReports, "", newFile, newPath, caption);
    DefaultNodeName = folder;
    SelectedPath = newPath;
    btnExpandDefaultClick();
    if (QTreeWidgetItem* node =
            reportSelectionFindNode(*ui_->tvReports, [&](QTreeWidgetItem* n) { return NodePathOf(n) == newPath; }))
        ui_->tvReports->setCurrentItem(node);
    ChosenReportFile = newFile;
}

void TQORReportSelectionForm::actEditExecute()
{
    EditCustomReport();
    ui_->tvReports->setFocus();
    UpdateUI();
}

// Refuses folders, standard reports and an empty selection. The file goes before the node and the
// list entries, so a report that cannot be deleted stays in the tree.
void TQORReportSelectionForm::actDeleteExecute()
{
    QTreeWidgetItem* node = ui_->tvReports->currentItem();
    if (!node || node->childCount() > 0 || IsStandardSelection() || SelectedPath.empty()) return;
    const int answer = ShowMsgDialog("Please confirm.  Do you want to delete the report:  " + reportSelectionText(node),
                                     TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
    if (answer == mrOk && RemoveCustomReport()) {
        // Copied because deleting the current node makes the tree choose another, and
        // tvReportsClick then overwrites SelectedPath.
        const std::string path = SelectedPath;
        QTreeWidgetItem* parent = node->parent();
        delete node;
        // Folders emptied by the deletion go too; a folder left without children would count as a
        // report.
        while (parent && parent->childCount() == 0) {
            QTreeWidgetItem* up = parent->parent();
            delete parent;
            parent = up;
        }
        for (qor::StringList* holder : {&shCustomReports, &shAllReports})
            if (const int at = holder->indexOfName(path); at >= 0) holder->remove(at);
        tvReportsClick();
    }
    UpdateUI();
}

// Only a custom report may be renamed. The answer is also stored in RenameInProgress, so this is
// more than a query: after true, a change of the current node's data is read as the end of an
// edit.
bool TQORReportSelectionForm::tvReportsEditing()
{
    QTreeWidgetItem* node = ui_->tvReports->currentItem();
    const bool allowed =
        !treeReadOnly_ && node && node->childCount() == 0 && !SelectedPath.empty() && !IsStandardSelection();
    RenameInProgress = allowed;
    return allowed;
}

void TQORReportSelectionForm::actRenameExecute()
{
    QTreeWidgetItem* node = ui_->tvReports->currentItem();
    if (!node || !tvReportsEditing()) return;
    {
        // RenameInProgress is already true, so without the block the change of flags would look
        // like a finished edit.
        const QSignalBlocker block(ui_->tvReports);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    ui_->tvReports->editItem(node, 0);
}

// Ends a rename. The file is retitled first, and only when that succeeds do both lists and the
// node take the new name; a blank or unchanged text changes none of them. The template keeps its
// file name, so ChosenReportFile stays as it is.
void TQORReportSelectionForm::tvReportsEdited(QTreeWidgetItem* node, std::string newText)
{
    if (node) {
        const QSignalBlocker block(ui_->tvReports);
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    }
    const std::string oldText = reportSelectionText(node);
    if (node && !newText.empty() && newText != oldText) {
        newText = qor::Trimmed(newText);
        if (!newText.empty() && RetitleCustomReport(ChosenReportFile, newText)) {
            const auto at = SelectedPath.rfind(Delimiter);
            const std::string folder = at == std::string::npos ? std::string() : SelectedPath.substr(0, at);
            const std::string newPath = folder + Delimiter + newText;
            for (qor::StringList* holder : {&shCustomReports, &shAllReports}) {
                const int line = holder->indexOfName(SelectedPath);
                if (line >= 0) holder->set(line, newPath + "=" + holder->valueFromIndex(line));
            }
            // RenameInProgress is still true here, and an unblocked setText would start the
            // itemChanged handler again.
            const QSignalBlocker block(ui_->tvReports);
            node->setText(0, qor::ansiToQString(newText));
            SelectedPath = newPath;
        }
    }
    {
        const QSignalBlocker block(ui_->tvReports);
        ui_->tvReports->clearSelection();
    }
    RenameInProgress = false;
    UpdateUI();
}

// --- TQorAppReportControlForm ------------------------------------------------------

TQorAppReportControlForm::TQorAppReportControlForm(QWidget* parent) : TQORReportSelectionForm(parent) {}

// Lists the templates below a folder as "tree path=file". The callbacks share state: OnDirectory
// sets currentFolderPath_, which OnFileName puts before each caption. New entries go to the list
// that LoadingStandard selects, while holder is only cleared, so the flag must match the list
// passed.
void TQorAppReportControlForm::ScanReportFolders(qor::StringList& holder, const std::string& folder)
{
    TQorDirectoryScanner scanner;
    scanner.FileSearchMasks().clear();
    scanner.FileSearchMasks().add(TreeMode == TQorReportTreeMode::ScanRtmFiles ? "*.rtm" : "*.mtr");
    scanner.SetCacheScanResults(false);
    scanner.SetRecurseIntoDirectories(true);
    holder.clear();
    holder.setSorted(false);
    std::string root = SlashedPath(folder);
    if (!root.empty() && root.back() != '/') root += '/';
    std::error_code ec;
    fs::create_directories(root, ec);
    scanner.SearchPaths().clear();
    scanner.SearchPaths().add(root);
    scanner.OnDirectory = [&](TQorDirectoryScanner*, const std::string& directory) {
        std::string relative = SlashedPath(directory);
        relative = relative.size() >= root.size() ? relative.substr(root.size()) : std::string();
        while (!relative.empty() && relative.back() == '/') relative.pop_back();
        // Folder levels take the tree's delimiter: with a backslash, "Sales/Daily" in the custom
        // folder becomes "Custom\Sales\Daily". The standard root itself becomes "Reports".
        std::replace(relative.begin(), relative.end(), '/', Delimiter.empty() ? '\\' : Delimiter[0]);
        if (!LoadingStandard)
            relative = relative.empty() ? "Custom" : "Custom" + Delimiter + relative;
        else if (relative.empty())
            relative = "Reports";
        currentFolderPath_ = TreeFolderName(relative) + Delimiter;
    };
    scanner.OnFileName = [&](TQorDirectoryScanner*, const std::string& fileName, TQorFileAttributes) {
        if (!LoadingStandard) {
            shCustomReports.add(currentFolderPath_ + TreeTemplateCaption(fileName) + "=" + fileName);
            return;
        }
        std::string caption;
        if (!AcceptTemplate(fileName, caption)) return;
        RelabelMasterList(caption);
        shStandardReports.add(currentFolderPath_ + caption + "=" + fileName);
    };
    scanner.Scan();
}

// LoadingStandard must be switched before each scan. The plain sort is the fallback for when
// OrderReportFolders answers false. Standard reports come first in shAllReports, which is also the
// order in which Find walks.
void TQorAppReportControlForm::FillReportTree()
{
    LoadingStandard = true;
    ScanReportFolders(shStandardReports, StandardFolder);
    if (!OrderReportFolders(shStandardReports, "ReportSortOrder")) shStandardReports.sort();
    OrderStandardReports(shStandardReports, TagKeying::TwoDigits);
    LoadingStandard = false;
    ScanReportFolders(shCustomReports, CustomFolder);
    shCustomReports.sort();
    shAllReports.clear();
    shAllReports.addStrings(shStandardReports);
    shAllReports.addStrings(shCustomReports);
}

// Takes every template and fills in its caption; a false answer would keep a file out of the
// standard list.
bool TQorAppReportControlForm::AcceptTemplate(const std::string& path, std::string& caption)
{
    caption = ReportTemplateCaption(path, false);
    return true;
}

// Deletes only a file below CustomFolder. fs::remove also answers false for a file that is already
// gone, so that case brings the warning too and the caller keeps the tree entry.
bool TQorAppReportControlForm::RemoveCustomReport()
{
    THourglassScope hourglass;
    std::error_code ec;
    const bool removed = reportSelectionBelow(ChosenReportFile, CustomFolder) && fs::remove(ChosenReportFile, ec);
    if (!removed) {
        const std::string caption = reportSelectionLastPart(SelectedPath, Delimiter);
        ShowMsgDialog(FormatWinMessage("Unable to delete the report %1.  The report may be read only or you may not "
                                       "have sufficient rights to delete it.",
                                       {caption}),
                      TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
    return removed;
}

// Mirrors the source's folder below CustomFolder: with /r/std as standard and /r/my as custom
// folder, /r/std/Sales/a.rtm is copied into /r/my/Sales under a new name. After a failed copy
// newFile still holds the name, so callers must look at the result first.
bool TQorAppReportControlForm::DuplicateReportFile(std::string& newFile)
{
    const std::string source = ChosenReportFile;
    if (!reportSelectionFileExists(source)) return false;
    std::string custom = SlashedPath(CustomFolder);
    if (!custom.empty() && custom.back() != '/') custom += '/';
    const std::string sourceFolder = fs::path(source).parent_path().generic_string() + "/";
    std::string relative;
    if (reportSelectionBelow(source, StandardFolder)) {
        std::error_code ec;
        relative = fs::relative(fs::weakly_canonical(sourceFolder, ec), fs::weakly_canonical(StandardFolder, ec), ec)
                       .generic_string();
        if (relative == ".") relative.clear();
    } else {
        // A source outside the standard folder keeps its whole path. Its leading slashes go so
        // that it can be appended to the custom folder: /x/y/ becomes /r/my/x/y/.
        relative = sourceFolder;
        while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    }
    const std::string target = custom + relative;
    fs::create_directories(target);  // a failure raises the system's error
    newFile = NewReportFileName(target, source);
    std::error_code ec;
    const bool copied = fs::copy_file(source, newFile, fs::copy_options::overwrite_existing, ec) && !ec;
    if (!copied) fs::remove(newFile, ec);
    return copied;
}

// False means the file was left alone, and tvReportsEdited then keeps the old name in tree and
// lists.
bool TQorAppReportControlForm::RetitleCustomReport(const std::string& file, const std::string& caption)
{
    // Only templates below the custom folder are ever rewritten.
    if (!reportSelectionBelow(file, CustomFolder)) return false;
    THourglassScope hourglass;
    WriteReportTemplateCaption(file, caption);
    return true;
}
