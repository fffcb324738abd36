#pragma once
// The suite's page wizard (cash adjustment, bank reconciliation): hidden
// page tabs, Back and Next that move PageStep pages, Finish, Cancel, and
// hooks before and after every page switch. It tells the main window that
// a tool window opens over it and, when DataChanged is set, asks it to
// refresh once the wizard is gone; without such a main window (tests,
// tools) both calls are skipped.
#include <QString>
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class KysWizardForm;
}
class IQorMainWindowHooks;
class QTabWidget;

class TKysWizardForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TKysWizardForm(QWidget* parent = nullptr);
    ~TKysWizardForm() override;

    // The caption kept at creation (the form's caption when its update
    // first ran, unless set before).
    QString WizardCaption;
    // 1: the active page's caption; 2: WizardCaption + " - " + the page's;
    // any other value: WizardCaption.
    int CaptionMode = 1;
    int PageStep = 1;
    bool DataChanged = false;
    // The main window's hooks; null without a main window.
    IQorMainWindowHooks* MainForm = nullptr;

    QTabWidget* Pages() const;
    QWidget* ActivePage() const;
    QWidget* AddPage(const QString& objectName, const QString& caption);
    // Hides the page tabs, activates the first page and updates the buttons.
    void HideWizardTabs();
    // PageStep := the distance between the two pages.
    void SetPageStepBetween(QWidget* fromPage, QWidget* toPage);

    // Next and Back; an error of a hook goes on to the caller after the
    // buttons were refreshed and AfterPageSwitch ran.
    void actNextExecute();
    void actBackExecute();

protected:
    virtual void AfterPageSwitch(QWidget* fromPage, QWidget* toPage);
    virtual void BeforePageSwitch(QWidget* fromPage, QWidget* toPage);
    void FormUpdateUIActionExecute() override;
    bool event(QEvent* event) override;

    std::unique_ptr<Ui::KysWizardForm> ui_;
    QAction* actBack;
    QAction* actNext;

private:
    void switchPage(QWidget* target, int direction);

    bool wizardCaptionTaken_ = false;
};
