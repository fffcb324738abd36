// The three page wizards: button states, page-change hooks and their
// order, captions by mode, page steps, and the main window's hooks.
#include <gtest/gtest.h>

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "KysWizardFrm.h"
#include "QorApplicationExceptions.h"
#include "QorExceptions.h"
#include "QorNoGraphicWizardFrm.h"
#include "QorWizardFrm.h"
#include "TestSupport.h"

namespace {

// A null page becomes "none", which the logs below show when a step would lead past the first or
// last page.
std::string wizardPageName(const QWidget* page)
{
    return page ? page->objectName().toStdString() : "none";
}

class WizardProbe : public TQorNoGraphicWizardForm {
public:
    // The form brings its first page along, so the argument is the total: 1 adds nothing, 3 adds
    // the options and run pages.
    explicit WizardProbe(int pages)
    {
        setWindowTitle(QStringLiteral("Run SQL Script"));
        Pages()->setTabText(0, QStringLiteral("Choose Script"));
        if (pages > 1) AddPage(QStringLiteral("tbsOptions"), QStringLiteral("Options"));
        if (pages > 2) AddPage(QStringLiteral("tbsRun"), QStringLiteral("Run"));
    }
    std::vector<std::string> log;
    bool mayChange = true;
    bool failBefore = false;
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

protected:
    // Logs before it throws, so a refused move still leaves its "before" entry.
    void DoBeforePageChange(QWidget* from, QWidget* to) override
    {
        log.push_back("before " + wizardPageName(from) + ">" + wizardPageName(to));
        if (failBefore) throw qor::Exception("page refused");
    }
    // Adds the page that is active at the time of the call. When the move took place it equals the
    // target; after a failure it is still the page the move started from.
    void DoAfterPageChange(QWidget* from, QWidget* to) override
    {
        log.push_back("after " + wizardPageName(from) + ">" + wizardPageName(to) + " now " +
                      wizardPageName(ActivePage()));
    }
    // Answers the wizard's question before a move. Next asks it, while Back goes ahead without
    // asking.
    bool CanChangePage(QWidget*, QWidget*) override { return mayChange; }
};

class KysWizardProbe : public TKysWizardForm {
public:
    KysWizardProbe()
    {
        setWindowTitle(QStringLiteral("Bank Reconciliation"));
        Pages()->setTabText(0, QStringLiteral("Statement"));
        AddPage(QStringLiteral("tbsDeposits"), QStringLiteral("Deposits"));
        AddPage(QStringLiteral("tbsChecks"), QStringLiteral("Checks"));
        AddPage(QStringLiteral("tbsSummary"), QStringLiteral("Summary"));
        HideWizardTabs();
    }
    std::vector<std::string> log;
    int stepInHook = 0;
    bool failBefore = false;

protected:
    // A stepInHook of 0 leaves PageStep alone. Any other value replaces it after the wizard has
    // worked out the target passed in here, so the page reached can differ from the one logged.
    void BeforePageSwitch(QWidget* from, QWidget* to) override
    {
        log.push_back("before " + wizardPageName(from) + ">" + wizardPageName(to));
        if (stepInHook) PageStep = stepInHook;
        if (failBefore) throw qor::Exception("statement out of balance");
    }
    void AfterPageSwitch(QWidget* from, QWidget* to) override
    {
        log.push_back("after " + wizardPageName(from) + ">" + wizardPageName(to));
    }
};

// Stands in for the application's main window and logs the calls it gets. Nothing registers it by
// hand: a wizard created while it exists finds it.
class WizardMainWindow : public QMainWindow, public IQorMainWindowHooks {
public:
    void PrepareForToolWindow() override { calls.push_back("prepare"); }
    void RefreshAfterToolWindow(bool always) override { calls.push_back(always ? "refresh always" : "refresh"); }
    std::vector<std::string> calls;
};

}  // namespace

TEST(NoGraphicWizard, OnePageWizardOffersOnlyFinish)
{
    WizardProbe wizard(1);
    // Lets the calls posted during construction run, since the button states are read right after.
    qortest::runPostedCalls();
    // A single page is both first and last, so neither direction is open and Finish takes over as
    // the default button.
    EXPECT_FALSE(wizard.button("btnBack")->isEnabled());
    EXPECT_FALSE(wizard.button("btnNext")->isEnabled());
    EXPECT_TRUE(wizard.button("btnFinish")->isEnabled());
    EXPECT_TRUE(wizard.button("btnFinish")->isDefault());
    EXPECT_FALSE(wizard.button("btnNext")->isDefault());
}

TEST(NoGraphicWizard, NextAndBackRunTheHooksAroundTheMove)
{
    WizardProbe wizard(3);
    qortest::runPostedCalls();
    EXPECT_FALSE(wizard.button("btnBack")->isEnabled());
    EXPECT_TRUE(wizard.button("btnNext")->isDefault());
    EXPECT_FALSE(wizard.button("btnFinish")->isEnabled());
    // Goes forward once through the action and once by a direct call; both must run the same
    // hooks, as the log below confirms.
    wizard.findChild<QAction*>(QStringLiteral("actNext"))->trigger();
    wizard.actNextExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsRun");
    EXPECT_FALSE(wizard.button("btnNext")->isEnabled());
    EXPECT_TRUE(wizard.button("btnFinish")->isDefault());
    EXPECT_TRUE(wizard.button("btnBack")->isEnabled());
    // Next on the last page runs both hooks toward no page and moves nothing.
    wizard.actNextExecute();
    wizard.actBackExecute();
    EXPECT_EQ(wizard.log,
              (std::vector<std::string>{"before tbsMain>tbsOptions", "after tbsMain>tbsOptions now tbsOptions",
                                        "before tbsOptions>tbsRun", "after tbsOptions>tbsRun now tbsRun",
                                        "before tbsRun>none", "after tbsRun>none now tbsRun",
                                        "before tbsRun>tbsOptions", "after tbsRun>tbsOptions now tbsOptions"}));

    // A refused change leaves the page and calls neither hook; Back does not ask.
    wizard.log.clear();
    wizard.mayChange = false;
    wizard.actNextExecute();
    EXPECT_TRUE(wizard.log.empty());
    wizard.actBackExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsMain");
}

TEST(NoGraphicWizard, AFailingHookStillRefreshesAndRunsTheAfterHook)
{
    WizardProbe wizard(2);
    qortest::runPostedCalls();
    wizard.failBefore = true;
    // Called directly, the error comes straight through to the caller. The "after" entry ends in
    // "now tbsMain", which shows that the hook ran although the page stayed.
    EXPECT_THROW(wizard.actNextExecute(), qor::Exception);
    EXPECT_EQ(wizard.log,
              (std::vector<std::string>{"before tbsMain>tbsOptions", "after tbsMain>tbsOptions now tbsMain"}));
    // Through the button the error reaches the application's handler.
    qor::TScopedRecordingExceptionHandler handler;
    wizard.button("btnNext")->click();
    EXPECT_EQ(handler.Messages, std::vector<std::string>{"page refused"});
}

TEST(NoGraphicWizard, CaptionFollowsTheModeAndThePage)
{
    WizardProbe wizard(2);
    qortest::runPostedCalls();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Choose Script"));
    EXPECT_EQ(wizard.DesignCaption(), QStringLiteral("Run SQL Script"));
    // A new mode takes effect with the next update. Moving on brings one by itself, whereas the
    // change to mode 0 below needs UpdateUI.
    wizard.CaptionMode = 2;
    wizard.actNextExecute();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Run SQL Script - Options"));
    wizard.CaptionMode = 0;
    wizard.UpdateUI();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Run SQL Script"));
}

TEST(PictureWizard, MovesOnePageAndShowsThePageCaption)
{
    TQorWizardForm wizard;
    wizard.Pages()->setTabText(0, QStringLiteral("Database File"));
    wizard.AddPage(QStringLiteral("tsOwner"), QStringLiteral("Owner"));
    // The tab text and the second page were set after construction, so the caption and buttons are
    // brought up to date by hand here.
    wizard.UpdateUI();
    auto* next = wizard.findChild<QPushButton*>(QStringLiteral("NextButton"));
    auto* back = wizard.findChild<QPushButton*>(QStringLiteral("BackButton"));
    auto* finish = wizard.findChild<QPushButton*>(QStringLiteral("FinishButton"));
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Database File"));
    EXPECT_FALSE(back->isEnabled());
    next->click();
    EXPECT_EQ(wizard.Pages()->currentIndex(), 1);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Owner"));
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    // A direct call does not pass through the disabled button, so the method itself must stop at
    // the last page; the second Back below tests the same at the first.
    wizard.NextActionExecute();
    EXPECT_EQ(wizard.Pages()->currentIndex(), 1);
    back->click();
    wizard.BackActionExecute();
    EXPECT_EQ(wizard.Pages()->currentIndex(), 0);
}

TEST(KysWizard, WorksWithoutAMainWindow)
{
    // The test means something only while no main window with these hooks is alive.
    ASSERT_EQ(QorMainWindowHooks(), nullptr);
    KysWizardProbe wizard;
    // Sets the flag that leads to a refresh when the wizard goes away, so its end is also run with
    // no main window to tell.
    wizard.DataChanged = true;
    qortest::runPostedCalls();
    EXPECT_EQ(wizard.MainForm, nullptr);
    wizard.actNextExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsDeposits");
}

TEST(KysWizard, TellsTheMainWindowAndRefreshesItWhenDataChanged)
{
    WizardMainWindow main;
    {
        KysWizardProbe wizard;
        // The window has two base classes, and the cast gives the address of its hooks part, which
        // is what MainForm holds.
        EXPECT_EQ(wizard.MainForm, static_cast<IQorMainWindowHooks*>(&main));
    }
    {
        KysWizardProbe wizard;
        // The inner blocks end each wizard before the log is read. The first leaves just
        // "prepare"; the second adds "refresh", without "always", because its data changed.
        wizard.DataChanged = true;
    }
    EXPECT_EQ(main.calls, (std::vector<std::string>{"prepare", "prepare", "refresh"}));
}

TEST(KysWizard, PageStepMovesSeveralPagesOrNothing)
{
    KysWizardProbe wizard;
    qortest::runPostedCalls();
    auto* pages = wizard.Pages();
    // The step is the distance between the two pages, 3 - 1 = 2, so Next goes from page 0 straight
    // to page 2.
    wizard.SetPageStepBetween(pages->widget(3), pages->widget(1));
    EXPECT_EQ(wizard.PageStep, 2);
    wizard.actNextExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsChecks");
    // Next-to-last page with step 2: Next is enabled, moves nothing, runs both hooks.
    EXPECT_TRUE(wizard.findChild<QPushButton*>(QStringLiteral("btnNext"))->isEnabled());
    wizard.log.clear();
    // From page 2 the step leads to 4, past the last index of 3, so both hooks get no target. The
    // button depends on the page's position and not on the step, and stays enabled.
    wizard.actNextExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsChecks");
    EXPECT_EQ(wizard.log, (std::vector<std::string>{"before tbsChecks>none", "after tbsChecks>none"}));
    // The before hook may change the step.
    wizard.log.clear();
    wizard.stepInHook = 1;
    // The target is worked out with step 2 as page 0 and logged as tbsMain. The hook then sets the
    // step to 1, and the move itself uses that: 2 - 1 = 1, tbsDeposits.
    wizard.actBackExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsDeposits");
    EXPECT_EQ(wizard.log, (std::vector<std::string>{"before tbsChecks>tbsMain", "after tbsChecks>tbsMain"}));
    // Back beyond the first page moves nothing.
    wizard.stepInHook = 0;
    wizard.PageStep = 2;
    wizard.log.clear();
    // From page 1 a step of 2 would lead to -1, so there is no target and the page stays.
    wizard.actBackExecute();
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsDeposits");
    EXPECT_EQ(wizard.log, (std::vector<std::string>{"before tbsDeposits>none", "after tbsDeposits>none"}));
}

TEST(KysWizard, CaptionModesAndAFailingHook)
{
    KysWizardProbe wizard;
    qortest::runPostedCalls();
    // The design title is kept in WizardCaption, because the window title itself is overwritten
    // with the page's caption.
    EXPECT_EQ(wizard.WizardCaption, QStringLiteral("Bank Reconciliation"));
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Statement"));
    wizard.CaptionMode = 2;
    wizard.actNextExecute();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Bank Reconciliation - Deposits"));
    wizard.actNextExecute();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Bank Reconciliation - Checks"));
    // With mode 5 the title stands alone, without the page's caption.
    wizard.CaptionMode = 5;
    wizard.UpdateUI();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Bank Reconciliation"));

    wizard.log.clear();
    wizard.failBefore = true;
    EXPECT_THROW(wizard.actNextExecute(), qor::Exception);
    // The error leaves the wizard on its page, yet the log below holds the "after" entry as well,
    // so cleanup placed in that hook also runs on failure.
    EXPECT_EQ(wizardPageName(wizard.ActivePage()), "tbsChecks");
    EXPECT_EQ(wizard.log, (std::vector<std::string>{"before tbsChecks>tbsSummary", "after tbsChecks>tbsSummary"}));
}

TEST(KysWizard, TwoPageWizardPicture)
{
    TKysWizardForm wizard;
    wizard.setWindowTitle(QStringLiteral("Cash Adjustment"));
    auto* pages = wizard.Pages();
    // The caption mode is left as it is, so the window title comes from the text of the current
    // tab.
    pages->setTabText(0, QStringLiteral("Cash Adjustment - Bank Account"));
    auto* first = new QFormLayout(pages->widget(0));
    // Created without a parent; the layout gives the label to the page when the row is added.
    auto* intro = new QLabel(QStringLiteral("Choose the bank account and the date of the adjustment."));
    intro->setWordWrap(true);
    first->addRow(intro);
    first->addRow(QStringLiteral("Bank account:"), new QLineEdit(QStringLiteral("1010 - General Operating")));
    first->addRow(QStringLiteral("Adjustment date:"), new QLineEdit(QStringLiteral("06/30/2026")));
    QWidget* second = wizard.AddPage(QStringLiteral("tbsAmount"), QStringLiteral("Cash Adjustment - Amount"));
    auto* secondLayout = new QFormLayout(second);
    secondLayout->addRow(QStringLiteral("Amount:"), new QLineEdit(QStringLiteral("125.00")));
    wizard.HideWizardTabs();
    // Posted calls run before the window is shown, so that the picture has the right title and
    // buttons.
    qortest::runPostedCalls();
    qortest::showActiveWindow(wizard);
    EXPECT_FALSE(wizard.findChild<QPushButton*>(QStringLiteral("btnBack"))->isEnabled());
    EXPECT_TRUE(wizard.findChild<QPushButton*>(QStringLiteral("btnNext"))->isDefault());
    qortest::saveScreenshot(wizard, "kys_wizard_page_1");
    wizard.actNextExecute();
    // The second page is the last, so the default button moves from Next to Finish.
    EXPECT_TRUE(wizard.findChild<QPushButton*>(QStringLiteral("btnFinish"))->isDefault());
    qortest::saveScreenshot(wizard, "kys_wizard_page_2");
}
