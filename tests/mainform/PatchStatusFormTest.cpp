// The download progress window: texts of the progress, Cancel, and its
// picture at 40 %.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "QorPatchStatusFrm.h"
#include "TestSupport.h"

TEST(PatchStatusForm, ProgressTextsAndCancel)
{
    TQORPatchStatusForm form;
    EXPECT_EQ(form.windowTitle(), "Downloading Patches");
    EXPECT_EQ(form.StatusLabel()->text(), "Initializing");
    form.ShowTransferProgress(10, 100, 1000);  // progress display still off
    // Had the call been taken, the bar would stand at 10.
    EXPECT_EQ(form.DownloadProgressBar()->value(), 0);

    form.SetShowProgress(true);
    // With a total of -1 the text names only the bytes received, without an "of" part.
    form.ShowTransferProgress(12, 1234567, -1);
    EXPECT_EQ(form.StatusLabel()->text(), "Downloading patch... 1,234,567 bytes downloaded.");
    // The percentage is passed in beside the byte counts; here they agree, as 20,971,520 is 40
    // percent of 52,428,800.
    form.ShowTransferProgress(40, 20971520, 52428800);
    EXPECT_EQ(form.StatusLabel()->text(), "Downloading patch... 20,971,520 of 52,428,800 bytes downloaded.");
    EXPECT_EQ(form.PctDoneLabel()->text(), "40 Percent done.");
    EXPECT_EQ(form.DownloadProgressBar()->value(), 40);
    form.show();
    qortest::saveScreenshot(form, "patch_status_40");

    EXPECT_FALSE(form.Cancelled());
    QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(form.Cancelled());

    // The edges of the grouping: zero still gives a digit, 999 has no comma and 1000 is the first
    // number with one.
    EXPECT_EQ(PatchStatusNumberText(0), "0");
    EXPECT_EQ(PatchStatusNumberText(999), "999");
    EXPECT_EQ(PatchStatusNumberText(1000), "1,000");
}
