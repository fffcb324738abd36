#pragma once
// The report selection window: a tree of every standard and custom template,
// grouped by folder, with captions read from the templates; a find box with
// a short history; clone, edit, rename and delete of custom reports. OK
// gives the chosen template file (ChosenReportFile).
//
// TQORReportSelectionForm holds the window and its tree logic; the ways of
// filling the tree and of changing templates are its descendants'.
// TQorAppReportControlForm scans the standard and custom folders for
// ".rtm" templates and changes the files below the custom folder.
//
// Tree paths are folder display names and the caption joined by Delimiter;
// the string holders keep "tree path=template file" lines.
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"
#include "StringList.h"

namespace Ui {
class QORReportSelectionForm;
}
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

// How the folders are scanned: for ".rtm" templates, or for ".mtr" ones.
enum class TQorReportTreeMode { ScanRtmFiles, ScanMtrFiles };

class TQORReportSelectionForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORReportSelectionForm(QWidget* parent = nullptr);
    ~TQORReportSelectionForm() override;

    std::string Delimiter;
    std::string SelectedPath;
    std::string ChosenReportFile;
    std::string DefaultNodeName;
    std::string InitialNodeName;
    bool OpenDefault = false;
    TQorReportTreeMode TreeMode = TQorReportTreeMode::ScanRtmFiles;
    bool RenameInProgress = false;
    int FindPosition = -1;

    qor::StringList shStandardReports;
    qor::StringList shCustomReports;
    qor::StringList shAllReports;

    QTreeWidget* tvReports() const;
    QLabel* lblCurrentSelection() const;
    QComboBox* cbFindReport() const;
    QPushButton* button(const char* objectName) const;

    // The node's path: its text preceded by its parents' texts, joined by
    // Delimiter; empty for none.
    std::string NodePathOf(const QTreeWidgetItem* node) const;
    // Fills the holders and rebuilds the tree, then opens the default node
    // (the start-up does this; tests may run it again).
    void LoadReportTree();
    void OpenDefaultNode();

    // Handlers (the buttons and the tree call them).
    void tvReportsClick();
    void tvReportsDblClick();
    void btnExpandAllClick();
    void btnCollapseAllClick();
    void btnExpandDefaultClick();
    void btnFindClick();
    void cbFindReportChange();
    void actCloneExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actRenameExecute();
    // The end of an in-place rename of the selected node with newText.
    void tvReportsEdited(QTreeWidgetItem* node, std::string newText);

    void LoadFindHistory();
    void SaveFindHistory();
    void FindNextReport();

protected:
    // The start-up: the form's creation steps, the folders, the tree.
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Creation steps that need the descendants' answers (run at start-up).
    virtual void FormCreate();
    // Sets the folders the tree is filled from (descendants).
    virtual void AssignReportFolders() {}

    virtual TQorReportTreeMode ReadTreeMode() = 0;
    virtual void FillReportTree() = 0;
    virtual void CreateCustomReport() = 0;
    virtual void EditCustomReport() = 0;
    virtual bool RemoveCustomReport() = 0;
    virtual bool DuplicateReportFile(std::string& newFile) = 0;
    virtual bool RetitleCustomReport(const std::string& file, const std::string& caption) = 0;
    virtual std::string ReadDelimiter() = 0;
    // True when the selected node may be renamed in place (sets
    // RenameInProgress).
    virtual bool tvReportsEditing();
    // The tree's display form of a folder path.
    virtual std::string TreeFolderName(const std::string& path);
    // Copies a custom report beside itself under a free "Copy of" caption.
    virtual void CloneReportFile();

    std::string ReportExtension() const;
    std::string FreeCopyCaption(const std::string& folder, const std::string& caption) const;
    void UniqueCloneName(std::string& path, std::string& folder, std::string& caption) const;
    void AddCustomBranchPath(const std::string& path);
    static void UpdateReportEntry(qor::StringList& holder, const std::string& oldCaption, const std::string& newFile,
                                  const std::string& path, const std::string& newCaption);
    // A new unique file name in the folder, made from the source's first
    // three letters and a hexadecimal number; the file is created
    // exclusively, so a clone never overwrites a template.
    std::string NewReportFileName(const std::string& folder, const std::string& sourceFile) const;
    bool IsStandardSelection() const;

    std::unique_ptr<Ui::QORReportSelectionForm> ui_;

private:
    void SelectNodeOfCurrentLabel();
    int DefaultNodeIndex() const;
    QTreeWidgetItem* FindChildNode(QTreeWidgetItem* parent, const std::string& text) const;
    bool finding_ = false;
    bool treeReadOnly_ = false;

protected:
    void SetTreeReadOnly() { treeReadOnly_ = true; }
    bool TreeReadOnly() const { return treeReadOnly_; }
};

// Fills the tree from the standard and custom folders of ".rtm" templates
// and changes the templates below the custom folder.
class TQorAppReportControlForm : public TQORReportSelectionForm {
    Q_OBJECT

public:
    explicit TQorAppReportControlForm(QWidget* parent = nullptr);

    std::string StandardFolder;
    std::string CustomFolder;
    bool LoadingStandard = false;

    void FillReportTree() override;
    void CreateCustomReport() override {}
    void EditCustomReport() override {}
    bool RemoveCustomReport() override;
    bool DuplicateReportFile(std::string& newFile) override;
    bool RetitleCustomReport(const std::string& file, const std::string& caption) override;

protected:
    // Whether a standard template shows in the tree, and under which caption.
    virtual bool AcceptTemplate(const std::string& path, std::string& caption);
    // Replaces the master-list captions for the ledger program (descendants).
    virtual void RelabelMasterList(std::string& /*caption*/) {}
    void ScanReportFolders(qor::StringList& holder, const std::string& folder);

private:
    std::string currentFolderPath_;
};

// The caption the report tree shows: the template's caption without the
// "&" cut, only leading blanks removed.
std::string TreeTemplateCaption(const std::string& path);
