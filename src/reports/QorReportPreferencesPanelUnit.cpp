/*
 * Lets the user assign report templates to tasks and keeps the choice in the user's options file.
 * TQORReportPreferences holds the lists and fills widgets it borrows from the frame; the frame
 * turns clicks, menu commands and drops into calls on it, and the panel form places the frame in
 * the preferences dialog. Templates must be scanned before the options are read, since stored
 * paths are resolved against the folders found by the scan. Choosing a type fills its tasks, and
 * choosing a task shows its reports and sets the buttons. Edits stay in memory until the panel is
 * committed.
 */
#include "QorReportPreferencesPanelUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "QorAnsi.h"
#include "QorCategoryDetailFrm.h"
#include "QorComCtrls.h"
#include "QorDebug.h"
#include "QorDirectoryScanner.h"
#include "QorFormRegistry.h"
#include "QorIbxDM.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorSysPrefReportCopyFrm.h"
#include "QorText.h"
#include "VelnorIniFiles.h"
#include "ui_QorReportPreferencesFrame.h"

namespace fs = std::filesystem;
using namespace qor::reports;

namespace {

// The same section name serves in two places: the application's INI describes the task types, the
// user's options hold the print flags.
constexpr const char* kReportPrefSection = "ReportPreferences";

// The items of an application INI list, URL-decoded.
qor::StringList reportPrefList(const std::string& key)
{
    qor::StringList items;
    // Without application options the list stays empty, which leaves the panel without task types.
    if (TVelnorIniFile* ini = AppOptions()) SplitUrlQuery(ini->ReadString(kReportPrefSection, key, ""), items);
    return items;
}

// The item at index; a list shorter than the type list counts as empty
// there, with a trace line naming the key.
std::string reportPrefItem(const qor::StringList& list, int index, const char* key)
{
    if (index < list.count()) return list[index];
    SendTrace(std::string("ReportPreferences: ") + key + " has no item " + std::to_string(index + 1));
    return {};
}

std::string reportPrefNodeText(const QTreeWidgetItem* node)
{
    return node ? qor::qStringToAnsi(node->text(0)) : std::string();
}

// Changes only A to Z; bytes of accented letters pass unchanged, so those still compare with case.
std::string reportPrefLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool reportPrefExists(const std::string& path)
{
    // The error code form does not throw on an unreadable path; such a path counts as missing, and
    // so does a folder.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The caption without its folders: "Custom\Sales\Invoice" gives "Invoice", and a name without a
// backslash comes back whole.
std::string reportPrefLastPart(const std::string& name)
{
    const auto at = name.rfind('\\');
    return at == std::string::npos ? name : name.substr(at + 1);
}

// Exact: equal to one of the texts (trimmed, without case); partial: one
// contains the other. An empty text matches nothing.
bool reportPrefMatches(const std::string& nodeText, const std::vector<std::string>& texts, bool exact)
{
    const std::string node = reportPrefLower(qor::Trimmed(nodeText));
    for (const std::string& text : texts) {
        const std::string wanted = reportPrefLower(qor::Trimmed(text));
        if (wanted.empty()) continue;
        // The node "Sales Reports" matches the text "sales" in the partial way only.
        if (exact ? node == wanted : (node.find(wanted) != std::string::npos || wanted.find(node) != std::string::npos))
            return true;
    }
    return false;
}

// Visits a parent before its children and returns the first match, so a folder wins over a
// template of the same name inside it.
QTreeWidgetItem* reportPrefFindNode(QTreeWidget& tree, const std::vector<std::string>& texts, bool exact)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (reportPrefMatches(reportPrefNodeText(*it), texts, exact)) return *it;
    return nullptr;
}

// One flag for the whole program, false until SetPanelPermitted() sets it; PanelPermits() needs it
// to be true.
bool reportPrefPanelPermitted = false;

}  // namespace

// --- TQORReportPreferences ---------------------------------------------------------

TQORReportPreferences::TQORReportPreferences(QTreeWidget& available, QTreeWidget& assigned, QComboBox& taskTypes,
                                             QComboBox& tasks, QCheckBox& toPrinter)
    : available_(available),
      assigned_(assigned),
      taskTypes_(taskTypes),
      tasks_(tasks),
      toPrinter_(toPrinter),
      scanner_(std::make_unique<TQorDirectoryScanner>())
{
    // Set up once; ScanFolder() changes only the search path and the callbacks from one scan to
    // the next.
    scanner_->SetRecurseIntoDirectories(true);
    scanner_->SetCacheScanResults(false);
    scanner_->SetFileSearchAttributes(TQorFileAttributes::All());
    scanner_->FileSearchMasks().clear();
    scanner_->FileSearchMasks().add("*.rtm");
}

TQORReportPreferences::~TQORReportPreferences() = default;

// Ignores case and outer spaces, so " yes " is true. Anything unlisted, an empty item included, is
// false.
bool TQORReportPreferences::FlagIsTrue(const std::string& item)
{
    const std::string flag = qor::UpperAscii(qor::Trimmed(item));
    return flag == "1" || flag == "TRUE" || flag == "YES" || flag == "T" || flag == "Y";
}

// Names the section of the user's options that holds a task's reports: the value when it is a
// known form class, otherwise the caption. Reading, counting, editing and writing all come through
// here, so a change of the rule would cut users off from what they have stored.
std::string TQORReportPreferences::TaskSection(const std::string& caption, const std::string& value)
{
    if (value != "NOFORM" && FindFormClass(value)) return value;
    return caption;
}

const TQORReportPreferences::TaskType* TQORReportPreferences::FindType(const std::string& typeKey) const
{
    for (const TaskType& type : Types)
        if (type.Key == typeKey) return &type;
    return nullptr;
}

// The pointer leads into Types and ends with the next ReadFromIni(), which clears the list.
TQORReportPreferences::TaskType* TQORReportPreferences::FindType(const std::string& typeKey)
{
    for (TaskType& type : Types)
        if (type.Key == typeKey) return &type;
    return nullptr;
}

// The combo box shows the type's name and carries the key as item data.
std::string TQORReportPreferences::CurrentTypeKey() const
{
    return qor::qStringToAnsi(taskTypes_.currentData().toString());
}

std::string TQORReportPreferences::CurrentTaskCaption() const
{
    return tasks_.currentIndex() < 0 ? std::string() : qor::qStringToAnsi(tasks_.currentText());
}

std::string TQORReportPreferences::CurrentTaskValue() const
{
    return tasks_.currentIndex() < 0 ? std::string() : qor::qStringToAnsi(tasks_.currentData().toString());
}

// Adds the templates below folder to Available as "display name=path". The directory callback sets
// the prefix that the file callback puts before each caption, so a directory has to be reported
// before its files.
void TQORReportPreferences::ScanFolder(const std::string& folder, bool standard)
{
    std::string root = folder;
    if (!root.empty() && root.back() != '/') root += '/';
    std::error_code ec;
    // A missing folder is created. A failure is ignored here, as the error code form does not
    // throw.
    fs::create_directories(root, ec);
    std::string display;
    scanner_->SearchPaths().clear();
    scanner_->SearchPaths().add(root);
    // Both callbacks capture locals of this call by reference, so they may run only during the
    // Scan() below.
    scanner_->OnDirectory = [&](TQorDirectoryScanner*, const std::string& directory) {
        std::string relative = SlashedPath(directory);
        // Cuts the root off: with the root "/r/standard/", 12 characters, "/r/standard/Sales/"
        // leaves "Sales/" and then "Sales". A directory shorter than the root counts as the root
        // itself.
        relative = relative.size() >= root.size() ? relative.substr(root.size()) : std::string();
        while (!relative.empty() && relative.back() == '/') relative.pop_back();
        std::replace(relative.begin(), relative.end(), '/', '\\');
        if (standard)
            display = relative.empty() ? "Reports" : relative;
        else
            display = relative.empty() ? "Custom" : "Custom\\" + relative;
        // The alias is applied to the whole display path, and the closing separator is added
        // afterwards so that a caption can follow directly.
        display = FolderDisplayName(display, "\\", "DirectoryAlias") + "\\";
    };
    scanner_->OnFileName = [&](TQorDirectoryScanner*, const std::string& fileName, TQorFileAttributes) {
        // Only standard templates pass the filter; without a filter all of them are taken.
        if (standard && OnFilterTemplate && !OnFilterTemplate(ReportTemplateCaption(fileName, false))) {
            SendTrace("Cannot Load: " + fileName);
            return;
        }
        const std::string name = display + ReportTemplateCaption(fileName, true);
        // A custom template whose display name is already listed is skipped, so the earlier entry
        // keeps the name.
        if (!standard && Available.indexOfName(name) >= 0) return;
        Available.add(name + "=" + fileName);
    };
    scanner_->Scan();
}

// Rebuilds Available from the disk. Standard templates are scanned and ordered first and custom
// ones are added after them, so the ordering steps do not touch the custom ones.
void TQORReportPreferences::ScanTemplates()
{
    RootFolder = ReportsRootFolder();
    // A custom folder that is already set is kept; the lookup only fills an empty one.
    if (CustomFolder.empty()) CustomFolder = CustomReportsFolder(DbFolderService(), "");
    Available.clear();
    Available.setSorted(false);
    std::string standard = ResolveTemplatePath(RootFolder + "standard/");
    ScanFolder(standard, true);
    // Falls back to the alphabet when no folder order could be applied.
    if (!OrderReportFolders(Available, "ReportSortOrder")) {
        Available.sort();
        // Sorting stays off so that the custom templates added below go to the end.
        Available.setSorted(false);
    }
    OrderStandardReports(Available, TagKeying::AsWritten);
    ScanFolder(CustomFolder, false);
}

// Loads in three steps, each using the one before: the types, the tasks of each type, then the
// reports the user assigned to each task. Entries of the type lists belong together by position.
void TQORReportPreferences::ReadFromIni()
{
    const qor::StringList names = reportPrefList("TaskListTypeItems");
    const qor::StringList keys = reportPrefList("TaskListTypeKeyVals");
    const qor::StringList allow = reportPrefList("TaskListTypeAllowMoreThanOne");
    const qor::StringList show = reportPrefList("TaskListTypeShowToPrinter");
    const qor::StringList defaults = reportPrefList("TaskListSectionDefaults");
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    qor::StringList printFlags;
    SplitUrlQuery(user.ReadString(kReportPrefSection, "TaskListTypePrintToPrinter", ""), printFlags);

    Types.clear();
    Tasks.clear();
    AssignedReports.clear();
    // Filling the combo box would otherwise call the change handler while Tasks and
    // AssignedReports are still empty.
    taskTypes_.blockSignals(true);
    taskTypes_.clear();
    for (int i = 0; i < names.count(); ++i) {
        TaskType type;
        type.Name = names[i];
        type.Key = reportPrefItem(keys, i, "TaskListTypeKeyVals");
        type.AllowMoreThanOne = FlagIsTrue(reportPrefItem(allow, i, "TaskListTypeAllowMoreThanOne"));
        type.ShowToPrinter = FlagIsTrue(reportPrefItem(show, i, "TaskListTypeShowToPrinter"));
        type.DefaultsSection = reportPrefItem(defaults, i, "TaskListSectionDefaults");
        // A missing flag becomes "FALSE". Only T and TRUE count here, fewer spellings than
        // FlagIsTrue() takes.
        const std::string flag = i < printFlags.count() ? qor::UpperAscii(qor::Trimmed(printFlags[i])) : "";
        type.PrintDirectly = flag == "T" || flag == "TRUE" ? "TRUE" : "FALSE";
        Types.push_back(type);
        taskTypes_.addItem(qor::ansiToQString(type.Name), qor::ansiToQString(type.Key));
    }
    taskTypes_.blockSignals(false);

    for (const TaskType& type : Types) {
        qor::StringList lines;
        if (TVelnorIniFile* ini = AppOptions()) ini->ReadSectionValues(type.Key, lines);
        for (int i = 0; i < lines.count(); ++i) {
            qor::StringList items;
            SplitUrlQuery(lines.valueFromIndex(i), items);
            if (items.empty()) continue;
            const std::string caption = items[0];
            // A line with a single item uses its caption as the value too.
            const std::string value = items.count() > 1 ? items[1] : caption;
            // For the type key "Print" and the items Invoices and InvoiceForm the entry is
            // "Print&Invoices=InvoiceForm".
            Tasks.add(type.Key + "&" + caption + "=" + value);
        }
    }
    for (int t = 0; t < Tasks.count(); ++t) {
        const std::string name = Tasks.nameAt(t);
        // Cut at the first ampersand, so a type key must not contain one, while a caption may.
        const std::string typeKey = name.substr(0, name.find('&'));
        const std::string caption = name.substr(name.find('&') + 1);
        const std::string section = TaskSection(caption, Tasks.valueFromIndex(t));
        qor::StringList values;
        user.ReadSectionValues(section, values);
        OrderReportListLines(values);
        for (int i = 0; i < values.count(); ++i) {
            // The section may hold other settings of the form, so only keys containing "Reports"
            // are taken.
            if (values.nameAt(i).find("Reports") == std::string::npos) continue;
            const std::string stored = SlashedPath(values.valueFromIndex(i));
            // A stored path is relative, and is tried below the report root first and the custom
            // folder second. An entry found in neither is left out of AssignedReports, so the next
            // WriteToIni() does not write it again.
            std::string path = ResolveTemplatePath(RootFolder + stored);
            if (!reportPrefExists(path)) path = ResolveTemplatePath(CustomFolder + stored);
            if (!reportPrefExists(path)) continue;
            AssignedReports.push_back({typeKey, section, ReportTemplateCaption(path, true), path});
        }
    }
    FillTreeFromLevelNames(available_, true, "\\", Available);
}

void TQORReportPreferences::TasksForType(const std::string& typeKey)
{
    const TaskType* type = FindType(typeKey);
    tasks_.blockSignals(true);
    tasks_.clear();
    for (int t = 0; t < Tasks.count(); ++t) {
        const std::string name = Tasks.nameAt(t);
        if (name.substr(0, name.find('&')) != typeKey) continue;
        const std::string value = Tasks.valueFromIndex(t);
        // Hidden from the combo box only. The task stays in Tasks and its reports in
        // AssignedReports, so WriteToIni() still keeps them.
        if (!TaskClassPermitted(value)) continue;
        tasks_.addItem(qor::ansiToQString(name.substr(name.find('&') + 1)), qor::ansiToQString(value));
    }
    // Qt makes the first item added to an empty combo box current. Going back to -1 while signals
    // are blocked makes the later step to 0 a real change that calls the handler.
    tasks_.setCurrentIndex(-1);
    tasks_.blockSignals(false);
    toPrinter_.blockSignals(true);
    // An unknown type key leaves the box unchecked and hidden.
    toPrinter_.setChecked(type && type->PrintDirectly == "TRUE");
    toPrinter_.blockSignals(false);
    toPrinter_.setVisible(type && type->ShowToPrinter);
    // Comes last, after signals are unblocked, so the handler finds the check box already set for
    // the new type.
    if (tasks_.count() > 0) tasks_.setCurrentIndex(0);
}

// Counts by type and section together, so two types sharing a section are counted apart.
int TQORReportPreferences::TaskReportCount(const std::string& typeKey, const std::string& section) const
{
    int count = 0;
    for (const Assigned& a : AssignedReports) count += a.TypeKey == typeKey && a.Section == section;
    return count;
}

// Finds a path by the bare caption, with case. When two folders hold the same caption the first
// entry wins, and standard templates stand before custom ones.
std::string TQORReportPreferences::AvailablePath(const std::string& caption) const
{
    for (int i = 0; i < Available.count(); ++i)
        if (reportPrefLastPart(Available.nameAt(i)) == caption) return Available.valueFromIndex(i);
    return {};
}

// Lists the reports of a task and opens the folder of available templates that suits it.
void TQORReportPreferences::ShowTaskReports(const std::string& typeKey, const std::string& caption,
                                            const std::string& value)
{
    // A blank value leaves the assigned tree as it is; cbPrimaryTaskTypeChange() has cleared it
    // beforehand.
    if (qor::Trimmed(value).empty()) return;
    const std::string section = TaskSection(caption, value);
    assigned_.clear();
    for (const Assigned& a : AssignedReports)
        if (a.TypeKey == typeKey && a.Section == section)
            new QTreeWidgetItem(&assigned_, QStringList(qor::ansiToQString(a.Caption)));
    // With nothing assigned to any task, the available tree is left as the user has it.
    if (AssignedReports.empty()) return;
    QTreeWidgetItem* node = nullptr;
    const TaskType* type = FindType(typeKey);
    if (type && !type->DefaultsSection.empty()) {
        std::string folder;
        // A type with a defaults section names the folder for each task there. If the entry is
        // missing, no node is looked for.
        if (TVelnorIniFile* ini = AppOptions())
            folder = ini->ReadString(type->DefaultsSection, qor::Trimmed(value).empty() ? caption : value, "");
        if (!folder.empty()) {
            const std::string display =
                reportPrefLastPart(FolderDisplayName(SlashedPath(folder), "/", "DirectoryAlias"));
            node = reportPrefFindNode(available_, {display}, true);
            // The exact name is tried first, so that a partial match cannot take the place of the
            // right folder.
            if (!node) node = reportPrefFindNode(available_, {display}, false);
        }
    } else {
        node = reportPrefFindNode(available_, {caption, value}, true);
        if (!node) node = reportPrefFindNode(available_, {FolderDisplayName(caption, "\\", "DirectoryAlias")}, true);
    }
    // Comes before the expansion below, which it would undo.
    available_.collapseAll();
    if (node) {
        available_.setCurrentItem(node);
        node->setExpanded(true);
    }
    if (assigned_.topLevelItemCount() > 0) assigned_.setCurrentItem(assigned_.topLevelItem(0));
}

bool TQORReportPreferences::TemplateValidForTask(const std::string& path, const std::string& value) const
{
    // A window class, or a task without a window ("NOFORM"), takes any
    // template; any other value filters by folder.
    if (value == "NOFORM" || FindFormClass(value)) return true;
    // Without case, and only after a slash: the value "Sales" accepts "/r/standard/sales/list.rtm"
    // because "/sales" occurs in it.
    return reportPrefLower(path).find("/" + reportPrefLower(qor::Trimmed(value))) != std::string::npos;
}

// Decides what the Add and Remove buttons may do. canAssign stays false at each early return and
// turns true only when all the tests have passed.
void TQORReportPreferences::ActionStates(bool& canAssign, bool& canRemove) const
{
    canRemove = assigned_.currentItem() != nullptr && assigned_.currentItem()->isSelected();
    canAssign = false;
    const QTreeWidgetItem* node = available_.currentItem();
    // A node with children is a folder, and without a chosen task there is nothing to assign to.
    if (!node || node->childCount() > 0 || tasks_.currentIndex() < 0) return;
    const std::string text = qor::Trimmed(reportPrefNodeText(node));
    for (int i = 0; i < assigned_.topLevelItemCount(); ++i)
        if (reportPrefMatches(reportPrefNodeText(assigned_.topLevelItem(i)), {text}, true)) return;
    const std::string typeKey = CurrentTypeKey();
    const std::string value = CurrentTaskValue();
    const int count = TaskReportCount(typeKey, TaskSection(CurrentTaskCaption(), value));
    const TaskType* type = FindType(typeKey);
    // A task without a window takes one report, even where its type allows more.
    if (value == "NOFORM" && count > 0) return;
    if (count > 0 && !(type && type->AllowMoreThanOne)) return;
    // The node's path rebuilds the display name under which ScanFolder() stored the template,
    // which leads to its file.
    const std::string path = Available.value(NodePath(node, "\\"));
    if (!TemplateValidForTask(path, value)) return;
    canAssign = true;
}

// Repeats the limit and folder tests of ActionStates() but not its test for a template already
// assigned; callers have to ask there first, as the frame does through the state of its button.
void TQORReportPreferences::AttachReport(const std::string& typeKey, const std::string& caption,
                                         const std::string& templateCaption, const std::string& value)
{
    const std::string section = TaskSection(caption, value);
    const TaskType* type = FindType(typeKey);
    if (TaskReportCount(typeKey, section) > 0 && !(type && type->AllowMoreThanOne)) return;
    const std::string trimmed = qor::Trimmed(templateCaption);
    const std::string path = AvailablePath(trimmed);
    if (path.empty() || !TemplateValidForTask(path, value)) return;
    // The row and the list entry are both added at the end, so the tree and AssignedReports keep
    // the same order.
    new QTreeWidgetItem(&assigned_, QStringList(qor::ansiToQString(trimmed)));
    AssignedReports.push_back({typeKey, section, trimmed, path});
}

// Works on the current row of the assigned tree; the template caption passed in is not used.
void TQORReportPreferences::DetachReport(const std::string& typeKey, const std::string& caption,
                                         const std::string& /*templateCaption*/, const std::string& value)
{
    QTreeWidgetItem* node = assigned_.currentItem();
    if (!node) return;
    const std::string section = TaskSection(caption, value);
    const std::string text = reportPrefNodeText(node);
    for (auto it = AssignedReports.begin(); it != AssignedReports.end(); ++it)
        if (it->TypeKey == typeKey && it->Section == section && it->Caption == text) {
            AssignedReports.erase(it);
            // Erasing invalidates the iterator, so the loop has to stop here. Only one entry goes
            // for the one row removed.
            break;
        }
    // Deleting the item also takes it out of the tree; its text was copied above for the search.
    delete node;
}

// Rebuilds a task's entries from the rows of the assigned tree, so the tree must be showing that
// task. The entries move to the end of the list, which is harmless, since only their order within
// the task is written.
void TQORReportPreferences::ShiftReport(const std::string& typeKey, const std::string& caption,
                                        const std::string& value)
{
    const std::string section = TaskSection(caption, value);
    std::erase_if(AssignedReports, [&](const Assigned& a) { return a.TypeKey == typeKey && a.Section == section; });
    for (int i = 0; i < assigned_.topLevelItemCount(); ++i) {
        const std::string text = reportPrefNodeText(assigned_.topLevelItem(i));
        // The path is looked up again by caption, so a row whose template is no longer available
        // drops out of the list.
        const std::string path = AvailablePath(text);
        if (!path.empty()) AssignedReports.push_back({typeKey, section, text, path});
    }
}

// Places a row before another, or at the end when before is null, then brings AssignedReports in
// line.
void TQORReportPreferences::MoveAssignedNode(QTreeWidgetItem* node, QTreeWidgetItem* before)
{
    if (!node || node == before) return;
    QTreeWidgetItem* taken = assigned_.takeTopLevelItem(assigned_.indexOfTopLevelItem(node));
    // The index is taken after the removal. Moving A before C in A, B, C leaves B, C with C at 1,
    // giving B, A, C; the index from before the removal would be 2 and put A last.
    const int at = before ? assigned_.indexOfTopLevelItem(before) : assigned_.topLevelItemCount();
    assigned_.insertTopLevelItem(at, taken);
    assigned_.setCurrentItem(taken);
    ShiftReport(CurrentTypeKey(), CurrentTaskCaption(), CurrentTaskValue());
}

void TQORReportPreferences::MoveSelectedUp()
{
    QTreeWidgetItem* node = assigned_.currentItem();
    const int at = node ? assigned_.indexOfTopLevelItem(node) : -1;
    if (at > 0) MoveAssignedNode(node, assigned_.topLevelItem(at - 1));
}

void TQORReportPreferences::MoveSelectedDown()
{
    QTreeWidgetItem* node = assigned_.currentItem();
    const int at = node ? assigned_.indexOfTopLevelItem(node) : -1;
    if (at < 0 || at + 1 >= assigned_.topLevelItemCount()) return;
    // Moves the next row above this one, which comes to the same: for A, B with A chosen, B goes
    // before A.
    MoveAssignedNode(assigned_.topLevelItem(at + 1), node);
    // MoveAssignedNode() made the neighbour current, so the selection goes back to the row the
    // user moved.
    assigned_.setCurrentItem(node);
}

void TQORReportPreferences::SetPrintDirectly(const std::string& typeKey, bool flag)
{
    if (TaskType* type = FindType(typeKey)) type->PrintDirectly = flag ? "TRUE" : "FALSE";
}

void TQORReportPreferences::DropUnpermittedTasks()
{
    bool removed = false;
    // Runs backwards, because removing an item shifts the ones after it.
    for (int i = tasks_.count() - 1; i >= 0; --i)
        if (!TaskClassPermitted(qor::qStringToAnsi(tasks_.itemData(i).toString()))) {
            tasks_.removeItem(i);
            removed = true;
        }
    if (removed && tasks_.count() > 0) tasks_.setCurrentIndex(0);
}

// Stores the print flags and, for each task, its reports in list order.
void TQORReportPreferences::WriteToIni()
{
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    qor::StringList flags;
    for (const TaskType& type : Types) flags.add(type.PrintDirectly);
    // One flag for each type in the order of Types, for example "TRUE&FALSE". ReadFromIni() and
    // PrintsDirectly() match them to the type keys by position.
    user.WriteString(kReportPrefSection, "TaskListTypePrintToPrinter", JoinStrings(flags, "&"));
    for (int t = 0; t < Tasks.count(); ++t) {
        const std::string name = Tasks.nameAt(t);
        const std::string typeKey = name.substr(0, name.find('&'));
        const std::string section = TaskSection(name.substr(name.find('&') + 1), Tasks.valueFromIndex(t));
        qor::StringList keys;
        user.ReadSection(section, keys);
        // The old entries go first, so a list that became shorter leaves none behind. The keys
        // were read into a list of their own, so deleting does not disturb the loop.
        for (int k = 0; k < keys.count(); ++k)
            if (keys[k].find("Reports") != std::string::npos) user.DeleteKey(section, keys[k]);
        int position = 0;
        for (const Assigned& a : AssignedReports) {
            if (a.TypeKey != typeKey || a.Section != section) continue;
            std::string stored = a.Path;
            if (stored.compare(0, RootFolder.size(), RootFolder) == 0 &&
                IsStandardReportPath(stored.substr(RootFolder.size()), true)) {
                // Stored as "standard/...", however the folder is spelt on disk.
                stored = stored.substr(RootFolder.size());
                // Replaces the first 8 characters, so "Standard/Sales/List.rtm" is stored as
                // "standard/Sales/List.rtm".
                stored.replace(0, std::string("standard").size(), "standard");
            } else if (stored.compare(0, CustomFolder.size(), CustomFolder) == 0)
                stored = stored.substr(CustomFolder.size());
            // The keys count from 1 for each task: Reports1, Reports2 and so on.
            user.WriteString(section, "Reports" + std::to_string(++position), stored);
        }
    }
    user.UpdateFile();
}

// Reads the stored options rather than Types, so a change in the panel counts only after
// WriteToIni().
bool TQORReportPreferences::PrintsDirectly(const std::string& typeKey)
{
    TVelnorIniFile* ini = AppOptions();
    if (!ini) return false;
    const std::string keys = ini->ReadString(kReportPrefSection, "TaskListTypeKeyVals", "");
    const std::string flags =
        UserOptionsService().OptionFile().ReadString(kReportPrefSection, "TaskListTypePrintToPrinter", "");
    if (qor::Trimmed(keys).empty() || qor::Trimmed(flags).empty()) return false;
    qor::StringList keyList, flagList;
    SplitUrlQuery(keys, keyList);
    SplitUrlQuery(flags, flagList);
    int at = -1;
    for (int i = 0; i < keyList.count() && at < 0; ++i)
        if (keyList[i] == typeKey) at = i;
    // With the keys Print and Mail and the flags TRUE and FALSE, Mail is at 1 and gives false. An
    // unknown key or a flag list that is too short also means no direct printing.
    if (at < 0 || at >= flagList.count()) return false;
    const std::string flag = qor::UpperAscii(qor::Trimmed(flagList[at]));
    return flag == "T" || flag == "TRUE";
}

bool TaskClassPermitted(const std::string& value)
{
    return IsFormClassAllowed(value);
}

// --- TQORReportPreferencesFrame -------------------------------------------------------

TQORReportPreferencesFrame::TQORReportPreferencesFrame(QWidget* parent)
    : TQORUIFrame(parent), ui_(std::make_unique<Ui::QORReportPreferencesFrame>())
{
    // Creates the widgets, so it must run before preferences_ takes references to them.
    ui_->setupUi(this);
    setObjectName("frameReportPref");
    preferences_ = std::make_unique<TQORReportPreferences>(
        *ui_->tvAvailableReports, *ui_->tvNewReports, *ui_->cbPrimaryTaskType, *ui_->cbPrimaryTask, *ui_->ckbToPrinter);
    menu_ = new QMenu(this);
    QAction* up = menu_->addAction("Move Up");
    QAction* down = menu_->addAction("Move Down");
    connect(up, &QAction::triggered, this, [this] {
        preferences_->MoveSelectedUp();
        actUpdateUIExecute();
    });
    connect(down, &QAction::triggered, this, [this] {
        preferences_->MoveSelectedDown();
        actUpdateUIExecute();
    });
    connect(ui_->tvNewReports, &QWidget::customContextMenuRequested, this, [this, up, down](const QPoint& at) {
        // Moving needs at least two rows.
        const bool several = ui_->tvNewReports->topLevelItemCount() > 1;
        up->setEnabled(several);
        down->setEnabled(several);
        menu_->popup(ui_->tvNewReports->viewport()->mapToGlobal(at));
    });
    // Qt delivers the drag and drop events of an item view to its viewport, so the filter sits
    // there and not on the tree.
    ui_->tvNewReports->viewport()->installEventFilter(this);
    connect(ui_->cbPrimaryTaskType, &QComboBox::currentIndexChanged, this, [this] { cbPrimaryTaskTypeChange(); });
    connect(ui_->cbPrimaryTask, &QComboBox::currentIndexChanged, this, [this] { cbPrimaryTaskChange(); });
    // Uses clicked, which only the user causes, so a box set by the program is not written back as
    // a choice.
    connect(ui_->ckbToPrinter, &QCheckBox::clicked, this, [this] { ckbToPrinterClick(); });
    connect(ui_->btnAdd, &QPushButton::clicked, this, [this] { actAddExecute(); });
    connect(ui_->btnRemove, &QPushButton::clicked, this, [this] { actRemoveExecute(); });
    connect(ui_->tvAvailableReports, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click obeys the same rules as the button, whose state comes from
        // ActionStates().
        if (ui_->btnAdd->isEnabled()) actAddExecute();
    });
    connect(ui_->tvNewReports, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ui_->btnRemove->isEnabled()) actRemoveExecute();
    });
    connect(ui_->tvAvailableReports, &QTreeWidget::currentItemChanged, this, [this] { actUpdateUIExecute(); });
    connect(ui_->tvNewReports, &QTreeWidget::currentItemChanged, this, [this] { actUpdateUIExecute(); });
}

TQORReportPreferencesFrame::~TQORReportPreferencesFrame() = default;

QComboBox* TQORReportPreferencesFrame::cbPrimaryTaskType() const
{
    return ui_->cbPrimaryTaskType;
}
QComboBox* TQORReportPreferencesFrame::cbPrimaryTask() const
{
    return ui_->cbPrimaryTask;
}
QCheckBox* TQORReportPreferencesFrame::ckbToPrinter() const
{
    return ui_->ckbToPrinter;
}
QTreeWidget* TQORReportPreferencesFrame::tvAvailableReports() const
{
    return ui_->tvAvailableReports;
}
QTreeWidget* TQORReportPreferencesFrame::tvNewReports() const
{
    return ui_->tvNewReports;
}
QLabel* TQORReportPreferencesFrame::lblSelReports() const
{
    return ui_->lblSelReports;
}
QLabel* TQORReportPreferencesFrame::lblTitle() const
{
    return ui_->lblTitle;
}

// Reads everything afresh, so assignments not yet written are lost.
void TQORReportPreferencesFrame::ReloadReports()
{
    preferences_->ScanTemplates();
    preferences_->ReadFromIni();
    if (ui_->cbPrimaryTaskType->count() > 0) {
        ui_->cbPrimaryTaskType->setCurrentIndex(0);
        // Called directly because index 0 is usually current already after the filling, and
        // setting it again sends no signal.
        cbPrimaryTaskTypeChange();
    }
}

void TQORReportPreferencesFrame::cbPrimaryTaskTypeChange()
{
    // Needed for a type without tasks, where ShowTaskReports() returns before clearing the tree.
    ui_->tvNewReports->clear();
    preferences_->TasksForType(preferences_->CurrentTypeKey());
    // Covers a type without permitted tasks: its index stays at -1, so the combo box sends no
    // signal and the label and buttons would keep their old state.
    cbPrimaryTaskChange();
}

void TQORReportPreferencesFrame::cbPrimaryTaskChange()
{
    const std::string caption = preferences_->CurrentTaskCaption();
    preferences_->ShowTaskReports(preferences_->CurrentTypeKey(), caption, preferences_->CurrentTaskValue());
    ui_->lblSelReports->setText(qor::ansiToQString("Assigned To " + caption));
    actUpdateUIExecute();
}

void TQORReportPreferencesFrame::actAddExecute()
{
    QTreeWidgetItem* node = ui_->tvAvailableReports->currentItem();
    if (!node) return;
    preferences_->AttachReport(preferences_->CurrentTypeKey(), preferences_->CurrentTaskCaption(),
                               qor::qStringToAnsi(node->text(0)), preferences_->CurrentTaskValue());
    // The new assignment may have reached the task's limit, so the buttons are worked out again.
    actUpdateUIExecute();
    ui_->tvAvailableReports->setFocus();
}

void TQORReportPreferencesFrame::actRemoveExecute()
{
    QTreeWidgetItem* node = ui_->tvNewReports->currentItem();
    if (!node) return;
    preferences_->DetachReport(preferences_->CurrentTypeKey(), preferences_->CurrentTaskCaption(),
                               qor::qStringToAnsi(node->text(0)), preferences_->CurrentTaskValue());
    actUpdateUIExecute();
    ui_->tvNewReports->setFocus();
}

void TQORReportPreferencesFrame::actUpdateUIExecute()
{
    bool canAssign = false, canRemove = false;
    preferences_->ActionStates(canAssign, canRemove);
    ui_->btnAdd->setEnabled(canAssign);
    ui_->btnRemove->setEnabled(canRemove);
}

void TQORReportPreferencesFrame::ckbToPrinterClick()
{
    preferences_->SetPrintDirectly(preferences_->CurrentTypeKey(), ui_->ckbToPrinter->isChecked());
}

bool TQORReportPreferencesFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->tvNewReports->viewport()) {
        // Remembers the row when the drag enters, as it is the one to be moved at the drop.
        if (event->type() == QEvent::DragEnter) dragged_ = ui_->tvNewReports->currentItem();
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // Only moves within the assigned tree: before the node dropped on,
            // or to the end on empty space.
            if (drop->source() == ui_->tvNewReports && dragged_) {
                // Null over empty space, which MoveAssignedNode() takes as the end of the list.
                QTreeWidgetItem* target = ui_->tvNewReports->itemAt(drop->position().toPoint());
                preferences_->MoveAssignedNode(dragged_, target);
                actUpdateUIExecute();
            }
            dragged_ = nullptr;
            // The row has already been moved. With a move action Qt's view would remove the
            // dragged row once the drag ends.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            // Keeps the tree's own drop handling from running as well; drops from elsewhere end
            // here without effect.
            return true;
        }
    }
    return TQORUIFrame::eventFilter(watched, event);
}

// --- TQorReportPreferencesPanelForm -------------------------------------------------

TQorReportPreferencesPanelForm::TQorReportPreferencesPanelForm(QWidget* ownerDialog)
    : TQorReportPanelForm(ownerDialog, "QorReportPreferencesPanelForm",
                          "Customize Reports Tab, Print Buttons, and Forms Print")
{
    frame_ = new TQORReportPreferencesFrame(this);
    HoldFrame(frame_);
}

TQorReportPreferencesPanelForm::~TQorReportPreferencesPanelForm() = default;

void TQorReportPreferencesPanelForm::SetPanelPermitted(bool value)
{
    reportPrefPanelPermitted = value;
}

bool TQorReportPreferencesPanelForm::PanelPermitted()
{
    return reportPrefPanelPermitted;
}

// All three must hold: the application's INI does not switch the panel off, the database is
// connected, and the permission flag is set. Without an INI or without the entry the panel counts
// as switched on.
bool TQorReportPreferencesPanelForm::PanelPermits()
{
    TVelnorIniFile* ini = AppOptions();
    const bool show = !ini || TQORReportPreferences::FlagIsTrue(ini->ReadString("Reports", "ShowPrefForm", "True"));
    TQorIbxDataModule* module = QorIbxDataModule();
    const bool loggedIn = module && module->IBDatabase.isConnected();
    return show && loggedIn && reportPrefPanelPermitted;
}

// The base class commits first; then the assignments, held in memory until now, go to the user's
// options.
void TQorReportPreferencesPanelForm::CommitPanel()
{
    TQorReportPanelForm::CommitPanel();
    frame_->Preferences().WriteToIni();
}

void TQorReportPreferencesPanelForm::showEvent(QShowEvent* event)
{
    TQorReportPanelForm::showEvent(event);
    frame_->actUpdateUIExecute();
    // Built anew from the window title at each showing, so the user name follows the current
    // connection and is not appended twice.
    std::string title = qor::Trimmed(qor::qStringToAnsi(windowTitle()));
    if (TQorIbxDataModule* module = QorIbxDataModule(); module && module->IBDatabase.isConnected())
        title += " for User: " + module->ConnectedUser();
    frame_->lblTitle()->setText(qor::ansiToQString(title));
    // Lasts until the panel hides, when the base class puts the dialog's title back.
    ShowPanelTitle(qor::ansiToQString(title));
}

void RegisterReportPreferencePanels()
{
    RegisterFormClass(QorFormClassOf<TQorReportPreferencesPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorSysPrefReportCopyForm>());
}
