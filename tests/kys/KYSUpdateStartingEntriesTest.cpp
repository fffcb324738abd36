// The starting-entries update as the windows start it: the busy flag waits
// with the event loop running, two updates asked for together run one after
// the other, re-activating a window starts no second worker, and a failing
// update is logged and shown after its window closed.
#include "KYSUpdateStartingEntries.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "KysTestDb.h"
#include "QorDialogs.h"

namespace {

using qortest::KysDbTest;

// Answers every message with OK and keeps its text.
class StartingEntriesPresenter : public IQorDialogPresenter {
public:
    TMsgDlgAnswer ShowMessage(const TMsgDlgRequest& request) override
    {
        shown.push_back(request.Text);
        events->push_back("message");
        return {mrOk, false};
    }
    int ExecModal(QDialog&) override { return mrCancel; }
    std::vector<std::string> shown;
    std::vector<std::string>* events = nullptr;
};

TEST(KysBusyFlag, WaitingKeepsTheEventLoopRunning)
{
    TKysDatabaseCriticalSection busy;
    busy.EnterBusy();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QTimer::singleShot(60, [&] { busy.LeaveBusy(); });
    QElapsedTimer clock;
    clock.start();
    busy.EnterBusy();  // waits for the timer above
    EXPECT_GE(clock.elapsed(), 55);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(busy.Busy());
    busy.LeaveBusy();
    EXPECT_FALSE(busy.Busy());
}

class KysStartingEntriesUpdate : public KysDbTest {
protected:
    void TearDown() override
    {
        SetStartingEntriesProgressView({});
        KysDbTest::TearDown();
    }
    std::vector<std::string> events;
};

TEST_F(KysStartingEntriesUpdate, TwoRequestsRunOneAfterTheOtherAndReactivationStartsNoSecondWorker)
{
    AddJulyCycle();
    int window = 0;
    SetStartingEntriesProgressView([&](TKYSUpdateStartingEntriesProgress& progress) {
        const int n = ++window;
        events.push_back("show " + std::to_string(n) + progress.HeaderText());
        QEventLoop modal;
        progress.OnCompleted = [&] {
            events.push_back("done " + std::to_string(n));
            modal.quit();
        };
        // A second window asks for an update while this one is shown.
        if (n == 1) QTimer::singleShot(0, [&] { procedures->ShowStartingEntriesProgress(" second"); });
        progress.Activate();
        progress.Activate();  // activated again: still one worker
        EXPECT_TRUE(progress.Started());
        if (!progress.Completed()) modal.exec();
        events.push_back("closed " + std::to_string(n));
    });
    procedures->ShowStartingEntriesProgress(" first");
    // The second request waited inside the first window's loop until the
    // first update had ended; then its window showed.
    while (window < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(events,
              (std::vector<std::string>{"show 1 first", "done 1", "show 2 second", "done 2", "closed 2", "closed 1"}));
    EXPECT_FALSE(KysDatabaseCriticalSection().Busy());
}

TEST_F(KysStartingEntriesUpdate, AFailedUpdateIsShownAfterItsWindowClosed)
{
    // Today lies between two stored years of the cycle: the update cannot find its year.
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('09', 'Broken')");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('09', '2000-01-01', "
        "'2001-01-01')");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('09', '2100-01-01', "
        "'2101-01-01')");
    StartingEntriesPresenter presenter;
    presenter.events = &events;
    TScopedDialogPresenter scoped(presenter);
    SetStartingEntriesProgressView([&](TKYSUpdateStartingEntriesProgress& progress) {
        QEventLoop modal;
        progress.OnCompleted = [&] { modal.quit(); };
        progress.Activate();
        if (!progress.Completed()) modal.exec();
        EXPECT_NE(progress.ErrorText().find("has no fiscal year"), std::string::npos) << progress.ErrorText();
        events.push_back("closed");
    });
    procedures->ShowStartingEntriesProgress("  Journal Entries");
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "message"}));
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].rfind("The starting entries of the current fiscal year could not be updated.", 0), 0u);
    EXPECT_FALSE(KysDatabaseCriticalSection().Busy());

    // Without a window the caller waits in an event loop; a good update shows nothing.
    SetStartingEntriesProgressView({});
    Exec("delete from GL_ACY_CYCLES where CYCLE_CODE = '09'");
    AddJulyCycle();
    procedures->ShowStartingEntriesProgress("");
    EXPECT_EQ(presenter.shown.size(), 1u);
}

}  // namespace
