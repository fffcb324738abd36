// The splash window (texts, closing, display time) and the step progress
// window (labels, details, cancel).
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "FormTestSupport.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorFileUtils.h"
#include "QorProgressFrm.h"
#include "QorSplashFrm.h"
#include "TestSupport.h"

// Checks the splash and step progress windows through the widgets a user sees. Labels, bar and
// buttons are looked up by object name, so a renamed widget shows up when the tests run, not when
// they are compiled. The display-time test opens no window: it calls static functions of the
// splash form that work on the user options.
TEST(SplashForm, ShowsProductAndCopyrightAndClosesOnClickOrKey)
{
    TQorSplashForm splash;
    auto* product = splash.findChild<QLabel*>(QStringLiteral("AppProductNameLabel"));
    auto* copyright = splash.findChild<QLabel*>(QStringLiteral("AppLegalCopyrightLabel"));
    ASSERT_TRUE(product && copyright);
    EXPECT_EQ(product->text().toStdString(), "Velnor Cash Receipts");
    EXPECT_EQ(qor::qStringToAnsi(copyright->text()), CopyrightLine());
    EXPECT_FALSE(CopyrightLine().empty());
    qortest::showActiveWindow(splash);
    qortest::saveScreenshot(splash, "splash");

    // One splash object serves all three ways of closing, because closing only hides it. It must
    // be shown again before each try, or the next check would pass on a window that is already
    // hidden.
    QTest::mouseClick(splash.findChild<QLabel*>(QStringLiteral("SplashImage")), Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
    qortest::showActiveWindow(splash);
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.isVisible());
    qortest::showActiveWindow(splash);
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashForm, DisplayTimeIsShortenedByHalfASecondDownToOneSecond)
{
    {
        // Without option files the default holds.
        EXPECT_EQ(TQorSplashForm::SplashDisplayTime(), 3000);
    }
    // From here to the end of the test the options are backed by files, so values can be stored.
    // With nothing stored yet the default still holds.
    qortest::ScopedFormOptionFiles options;
    EXPECT_EQ(TQorSplashForm::SplashDisplayTime(), 3000);
    struct Case {
        int stored;
        int after;
    };
    // 3000 - 500 gives 2500, while 1200 - 500 = 700 is raised to the floor of 1000. A stored 500,
    // already below the floor, also comes back as 1000.
    for (const Case c : {Case{3000, 2500}, Case{1200, 1000}, Case{1000, 1000}, Case{500, 1000}}) {
        TQorSplashForm::StoreSplashDisplayTime(c.stored);
        TQorSplashForm::ShortenSplashDisplayTime();
        EXPECT_EQ(TQorSplashForm::SplashDisplayTime(), c.after) << c.stored;
    }
    EXPECT_EQ(UserOptions()->ReadString("Startup", "SplashScreenDelay", ""), "1000");
}

TEST(ProgressForm, StepsAndDetails)
{
    TQorProgressForm progress;
    auto* label = progress.findChild<QLabel*>(QStringLiteral("ProgressLabel"));
    auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_TRUE(label && bar);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Progress"));
    // BeginSteps already stands on step 1, so the two NextStep calls below reach 3, not 2.
    progress.BeginSteps(0, 10);
    EXPECT_EQ(label->text(), QStringLiteral("Step 1 of 10"));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 10);
    progress.NextStep();
    progress.NextStep();
    EXPECT_EQ(progress.Position(), 3);
    // An empty detail adds no brackets to the label.
    progress.ShowStepDetail("");
    EXPECT_EQ(label->text(), QStringLiteral("Step 3 of 10"));
    progress.ShowStepDetail("Updating sy_fund");
    EXPECT_EQ(label->text(), QStringLiteral("Step 3 of 10 (Updating sy_fund)"));
    qortest::showActiveWindow(progress);
    qortest::saveScreenshot(progress, "progress_step_3_of_10");

    // A range that does not start at 0 counts its width.
    progress.BeginSteps(5, 8);
    EXPECT_EQ(label->text(), QStringLiteral("Step 1 of 3"));
}

TEST(ProgressForm, CancelSetsTheFlagUntilTheNextBeginSteps)
{
    TQorProgressForm progress;
    progress.BeginSteps(0, 4);
    EXPECT_FALSE(progress.Cancelled());
    // The click ends in the silent abort: nothing reaches the user.
    qor::TScopedRecordingExceptionHandler handler;
    progress.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_TRUE(handler.Messages.empty());
    // Going on to the next step must not clear the flag, or a loop that looks at it late would
    // miss the cancel.
    progress.NextStep();
    EXPECT_TRUE(progress.Cancelled());
    progress.BeginSteps(0, 4);
    EXPECT_FALSE(progress.Cancelled());
}
