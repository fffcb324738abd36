#pragma once
// The suite's preference panels that every program shares: the headings of
// the "System Configuration", "User Configuration" and "Reports" branches
// (text only), the user's report assignments filtered by ledger flavour,
// and the messages printed on reports. Each class decides by itself whether
// the dialog offers it.
#include <memory>
#include <string>

#include "QorCategoryDetailPanelFrm.h"
#include "QorReportPreferencesPanelUnit.h"

class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TKYSSysPrefReportMessageExec;
class TQorSetControlEditMode;

// A branch heading: its lines as labels, the first as the title.
class TKYSPrefsHeadingPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    TKYSPrefsHeadingPanelForm(QWidget* ownerDialog, const char* objectName, std::initializer_list<const char*> lines);
};

class TKYSPrefsPanelSystemConfigForm : public TKYSPrefsHeadingPanelForm {
    Q_OBJECT

public:
    explicit TKYSPrefsPanelSystemConfigForm(QWidget* ownerDialog = nullptr);
    // The user does not hold "sy_admin_auth".
    static bool PanelPermits();
};

class TKYSPrefsPanelUserConfigForm : public TKYSPrefsHeadingPanelForm {
    Q_OBJECT

public:
    explicit TKYSPrefsPanelUserConfigForm(QWidget* ownerDialog = nullptr);
    static bool PanelPermits();
};

class TKYSSysPrefReportPanelForm : public TKYSPrefsHeadingPanelForm {
    Q_OBJECT

public:
    explicit TKYSSysPrefReportPanelForm(QWidget* ownerDialog = nullptr);
    // A security module is open and the user may customise reports.
    static bool PanelPermits();
};

class TKYSReportPreferencesPanelForm : public TQorReportPreferencesPanelForm {
    Q_OBJECT

public:
    explicit TKYSReportPreferencesPanelForm(QWidget* ownerDialog = nullptr);

    // A caption "name & codes" is accepted, as "name", only when the ledger
    // flavour occurs in the codes; a caption without "&" always is.
    static void FilterByLedgerFlavor(std::string& caption, bool& accept, const std::string& ledgerFlavor);
    // The open database's ledger flavour.
    static std::string LedgerFlavor();
};

class TKYSSysPrefReportMessagePanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TKYSSysPrefReportMessagePanelForm(QWidget* ownerDialog = nullptr);
    ~TKYSSysPrefReportMessagePanelForm() override;
    // A security module is open and the user does not hold "sy_admin_auth".
    static bool PanelPermits();

    void tvAvailableReportsChange(QTreeWidgetItem* node, QTreeWidgetItem* previous);
    void CommitPanel() override;

    QTreeWidget* tvAvailableReports() const { return tree_; }
    QPlainTextEdit* memMessage() const { return memo_; }
    TKYSSysPrefReportMessageExec& Exec() const { return *exec_; }

protected:
    void FormUpdateUIActionExecute() override;

private:
    QTreeWidget* tree_;
    QPlainTextEdit* memo_;
    QSplitter* splitter_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
    std::unique_ptr<TKYSSysPrefReportMessageExec> exec_;
};

// Registers the suite's panels by class name (with the framework's
// optional-messages panel).
void RegisterKysPreferencePanels();
void UnregisterKysPreferencePanels();
