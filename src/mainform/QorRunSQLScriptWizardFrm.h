#pragma once
// The Run SQL Script wizard of the main window's maintenance menu: pick the
// script, back the open database up (or not), run the script, see its
// errors and choose whether the backup is restored afterwards.
#include <memory>

#include "QORMainFrm.h"
#include "QorNoGraphicWizardFrm.h"

namespace Ui {
class QorRunSQLScriptPages;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TQorRunSQLScriptExec;

class TQorRunSQLScriptWizardForm : public TQorNoGraphicWizardForm, public IQorRunSQLScriptForm {
    Q_OBJECT

public:
    explicit TQorRunSQLScriptWizardForm(QWidget* parent = nullptr);
    // Frees the executing object first (which records the run).
    ~TQorRunSQLScriptWizardForm() override;

    bool RestoreRequested() const override;

    void btnSelectFileClick();
    void edtSQLFileChange();
    void edtSQLFileExit();
    void BackupDone();
    void btnEmailClick();

    TQorRunSQLScriptExec* Exec() const { return exec_.get(); }
    // Frees the executing object now (the run is recorded).
    void FreeExec();

    QWidget* Page(const char* name) const;
    QLineEdit* edtSQLFile() const;
    QPlainTextEdit* memSQLText() const;
    QLabel* lblDateLastBackedUpVal() const;
    QCheckBox* ckbBackupData() const;
    QCheckBox* ckbRestoreDB() const;
    QPlainTextEdit* memError() const;
    QLabel* lblFinished() const;
    QPushButton* btnEmail() const;
    QPushButton* NextButton() const;
    QPushButton* BackButton() const;
    QPushButton* FinishButton() const;
    QPushButton* CancelButton() const;

protected:
    bool CanChangePage(QWidget* fromPage, QWidget* toPage) override;
    void DoAfterPageChange(QWidget* fromPage, QWidget* toPage) override;
    void FormUpdateUIActionExecute() override;

private:
    void SetButtonsEnabled(bool enabled);
    void RunScript();

    std::unique_ptr<Ui::QorRunSQLScriptPages> pages_;
    std::unique_ptr<TQorRunSQLScriptExec> exec_;
    bool hadErrors_ = false;
};

// Shows the wizard modally; true when it closed with OK, and then
// restoreWanted tells whether the backup is to be restored.
bool ShowRunSQLScript(bool& restoreWanted);
void RegisterRunSQLScriptForm();
void UnregisterRunSQLScriptForm();
