// The window that waits for the starting-entries update: it shows the
// program's name and the caller's header, starts the update once it is up,
// cannot be closed while the update runs and closes itself afterwards; the
// caller returns only after the update, also when no window was kept up.
#include "KYSUpdateStartingEntriesProgressFrm.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLabel>
#include <QTest>

#include "KYSUpdateStartingEntries.h"
#include "KysTestDb.h"
#include "QorColors.h"
#include "QorDecorations.h"
#include "QorFileUtils.h"
#include "QorScreenLook.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

namespace {

class KysStartingEntriesWindow : public qortest::KysDbTest {
protected:
    void SetUp() override
    {
        KysDbTest::SetUp();
        SetProgramVersionValue("ProductName", "Velnor Cash Receipts");
        InstallStartingEntriesProgressWindow();
        AddJulyCycle();
    }
    void TearDown() override
    {
        SetStartingEntriesProgressView({});
        SetColorDepthProvider({});
        KysDbTest::TearDown();
    }
    TQorScriptedDialogPresenter presenter;
};

TEST_F(KysStartingEntriesWindow, ShowsTheHeaderStaysUpWhileTheUpdateRunsAndClosesItself)
{
    TScopedDialogPresenter scoped(presenter);
    bool refusedWhileRunning = false;
    QString header, product;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TKYSUpdateStartingEntriesProgressForm&>(dialog);
        dialog.show();
        header = form.HeaderCaption();
        product = dialog.findChild<QLabel*>("lblVelnor")->text();
        for (int i = 0; i < 8; ++i) form.WaitingGradient()->Step();
        qortest::saveScreenshot(dialog, "kys_starting_entries_progress");
        // The update starts from the event loop, after the window showed.
        dialog.reject();
        dialog.close();
        refusedWhileRunning = dialog.isVisible();
        EXPECT_TRUE(form.WaitingGradient()->Active());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
        EXPECT_FALSE(form.WaitingGradient()->Active());
    });
    procedures->ShowStartingEntriesProgress("  Posting Receipts");
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"KYSUpdateStartingEntriesProgressForm"});
    EXPECT_TRUE(refusedWhileRunning);
    EXPECT_EQ(header, "  Posting Receipts");
    EXPECT_EQ(product, "Cash Receipts");
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_FALSE(KysDatabaseCriticalSection().Busy());
}

TEST_F(KysStartingEntriesWindow, WithoutAWindowKeptUpTheCallerStillWaitsForTheUpdate)
{
    TScopedDialogPresenter scoped(presenter);  // nothing queued: the window is not kept up
    procedures->ShowStartingEntriesProgress("");
    EXPECT_EQ(presenter.Unanswered, 1);
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_FALSE(KysDatabaseCriticalSection().Busy());
}

TEST_F(KysStartingEntriesWindow, ALowColourDisplayGetsANavyBarOnButtonFace)
{
    SetColorDepthProvider([] { return 8; });
    TKYSUpdateStartingEntriesProgress progress(fb::ConnectParams{}, "");
    TKYSUpdateStartingEntriesProgressForm form(progress);
    EXPECT_EQ(form.HeaderCaption(), "  Journal Entries");
    form.show();
    EXPECT_EQ(form.WaitingGradient()->StartColor(), ColorFromName("clNavy"));
    EXPECT_EQ(form.WaitingGradient()->Color(), ColorFromName("clBtnFace"));
    form.hide();
    // The update was never started: leaving frees the busy flag all the same.
}

}  // namespace
