#pragma once
// The suite's layer of a program's main window, between the framework's
// main window and the concrete window of a suite program: it installs the
// suite's exception handler, keeps the list of open task windows (the
// primary one first, at most one secondary after it), creates and frees the
// suite's data modules around each open database, and hands Page Up and
// Page Down to the current task window.
//
// Per open database: DoBeforeOpen (suite data module pointed at the
// database, stored-procedure module) -> login checks -> DoAfterOpen
// (storage opened, events registered, account captions) -> work -> DoClose
// (modules freed, ledger-account cache emptied, task windows released).
#include <QPointer>
#include <memory>
#include <string>

#include "QORMainFrm.h"

class TKYSDataModule;
class TKYSStoredProcDataModule;
class TKysFormList;

class TKYSMainForm : public TQORMainForm {
    Q_OBJECT

public:
    explicit TKYSMainForm(QWidget* parent = nullptr);
    ~TKYSMainForm() override;

    // The open task windows in opening order.
    TKysFormList& FormList() const { return *formList_; }
    void RegisterTaskWindow(QWidget* form);
    void UnregisterTaskWindow(QWidget* form);
    // More than one task window is open.
    bool HasSecondaryWindow() const;
    bool SecondaryFormsLoaded() const override { return HasSecondaryWindow(); }
    // Raises EQorDetailedException naming the open windows when a secondary
    // window is open already.
    void EnsureNoSecondaryWindow() const;
    // Releases every task window but the first (last first) and answers the first.
    QWidget* ReleaseSecondaryWindows();
    // "kys/<major>_<minor>_<release>/": where the inline help of this
    // program's version lies on the help server.
    static std::string InlineHelpVersionPath();

    // The framework's answer, and only for an administrator.
    bool MayRunSQLScript() const override;

    // Page Up / Page Down without Shift, Ctrl or Alt, seen before the
    // focused control; a handler that takes the key sets it to 0.
    virtual void PageUpPressed(int& key) { (void)key; }
    virtual void PageDownPressed(int& key) { (void)key; }

    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoClose() override;
    void DoShutDown() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FreeSuiteModules();

    std::unique_ptr<TKysFormList> formList_;
    QPointer<TKYSDataModule> dataModule_;
    std::unique_ptr<TKYSStoredProcDataModule> storedProcModule_;
};
