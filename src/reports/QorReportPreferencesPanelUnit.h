#pragma once
// Report preferences: which templates belong to which task (the print
// buttons and print forms of the windows, the reports tab of the main
// window), per user in the user's option file of the metadata database.
//
// TQORReportPreferences loads the available templates from the standard
// and custom trees, reads and writes the per-task lists and answers whether
// a task type prints straight to the printer. TQORReportPreferencesFrame is
// the editing frame; TQorReportPreferencesPanelForm the preferences panel
// that holds it.
//
// Configuration (application INI file, section "ReportPreferences"):
// parallel "&" lists "TaskListTypeItems", "TaskListTypeKeyVals",
// "TaskListTypeAllowMoreThanOne", "TaskListTypeShowToPrinter",
// "TaskListSectionDefaults"; each type key names the section of its tasks
// ("caption&value" lines).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorReportPanelBase.h"
#include "QorUIFrame.h"
#include "StringList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TQorDirectoryScanner;
namespace Ui {
class QORReportPreferencesFrame;
}

class TQORReportPreferences {
public:
    TQORReportPreferences(QTreeWidget& available, QTreeWidget& assigned, QComboBox& taskTypes, QComboBox& tasks,
                          QCheckBox& toPrinter);
    ~TQORReportPreferences();

    struct TaskType {
        std::string Name, Key, DefaultsSection;
        bool AllowMoreThanOne = false;
        bool ShowToPrinter = false;
        std::string PrintDirectly = "FALSE";
    };
    struct Assigned {
        std::string TypeKey, Section, Caption, Path;
    };

    void ScanTemplates();
    void ReadFromIni();
    void WriteToIni();
    void TasksForType(const std::string& typeKey);
    void ShowTaskReports(const std::string& typeKey, const std::string& caption, const std::string& value);
    void AttachReport(const std::string& typeKey, const std::string& caption, const std::string& templateCaption,
                      const std::string& value);
    void DetachReport(const std::string& typeKey, const std::string& caption, const std::string& templateCaption,
                      const std::string& value);
    void ShiftReport(const std::string& typeKey, const std::string& caption, const std::string& value);
    void MoveSelectedUp();
    void MoveSelectedDown();
    // Moves the node before `before` (null: to the end) and rewrites the order.
    void MoveAssignedNode(QTreeWidgetItem* node, QTreeWidgetItem* before);
    void ActionStates(bool& canAssign, bool& canRemove) const;
    void SetPrintDirectly(const std::string& typeKey, bool flag);
    void DropUnpermittedTasks();

    // Whether the type's templates go straight to the printer for the user.
    static bool PrintsDirectly(const std::string& typeKey);
    // A flag item of the configuration: "1", "TRUE", "YES", "T" or "Y".
    static bool FlagIsTrue(const std::string& item);

    // The selected type's key and task's caption and value.
    std::string CurrentTypeKey() const;
    std::string CurrentTaskCaption() const;
    std::string CurrentTaskValue() const;
    // The section of a task: its value when that names a registered window
    // class other than "NOFORM", else its caption.
    static std::string TaskSection(const std::string& caption, const std::string& value);
    // Whether the template may be assigned to the task of that value.
    bool TemplateValidForTask(const std::string& path, const std::string& value) const;

    std::vector<TaskType> Types;
    qor::StringList Tasks;  // "typeKey&caption=value"
    std::vector<Assigned> AssignedReports;
    qor::StringList Available;  // "folder display path\caption=full path"
    std::string RootFolder;
    std::string CustomFolder;
    // Set by a descendant panel: given a standard template's full caption,
    // false refuses it.
    std::function<bool(const std::string& caption)> OnFilterTemplate;

private:
    const TaskType* FindType(const std::string& typeKey) const;
    TaskType* FindType(const std::string& typeKey);
    int TaskReportCount(const std::string& typeKey, const std::string& section) const;
    std::string AvailablePath(const std::string& caption) const;
    void ScanFolder(const std::string& folder, bool standard);

    QTreeWidget& available_;
    QTreeWidget& assigned_;
    QComboBox& taskTypes_;
    QComboBox& tasks_;
    QCheckBox& toPrinter_;
    std::unique_ptr<TQorDirectoryScanner> scanner_;
};

// A task value is permitted unless it names a registered secondary form
// whose class-level hook refuses it.
bool TaskClassPermitted(const std::string& value);

class TQORReportPreferencesFrame : public TQORUIFrame {
    Q_OBJECT

public:
    explicit TQORReportPreferencesFrame(QWidget* parent = nullptr);
    ~TQORReportPreferencesFrame() override;

    TQORReportPreferences& Preferences() const { return *preferences_; }
    // Scans, reads the INI files and selects the first task type.
    void ReloadReports();

    QComboBox* cbPrimaryTaskType() const;
    QComboBox* cbPrimaryTask() const;
    QCheckBox* ckbToPrinter() const;
    QTreeWidget* tvAvailableReports() const;
    QTreeWidget* tvNewReports() const;
    QLabel* lblSelReports() const;
    QLabel* lblTitle() const;
    QMenu* AssignedMenu() const { return menu_; }

    void cbPrimaryTaskTypeChange();
    void cbPrimaryTaskChange();
    void actAddExecute();
    void actRemoveExecute();
    void actUpdateUIExecute();
    void ckbToPrinterClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::QORReportPreferencesFrame> ui_;
    std::unique_ptr<TQORReportPreferences> preferences_;
    QMenu* menu_ = nullptr;
    QTreeWidgetItem* dragged_ = nullptr;
};

class TQorReportPreferencesPanelForm : public TQorReportPanelForm {
    Q_OBJECT

public:
    explicit TQorReportPreferencesPanelForm(QWidget* ownerDialog = nullptr);
    ~TQorReportPreferencesPanelForm() override;

    // Offered when [Reports] ShowPrefForm is true (default), a user is
    // logged in and the permit flag is set (the main window sets it from
    // the user's rights at each refresh).
    static bool PanelPermits();
    static void SetPanelPermitted(bool value);
    static bool PanelPermitted();

    void CommitPanel() override;
    TQORReportPreferencesFrame* frameReportPref() const { return frame_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TQORReportPreferencesFrame* frame_;
};

// Registers the report preference and report copy panels by class name.
void RegisterReportPreferencePanels();
