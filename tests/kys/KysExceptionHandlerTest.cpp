// The suite's exception handler against a real suite database: the texts of
// SY_EXC_MESSAGES for constraint names (delete texts first), the full-disk
// text, the framework's detailed and multi-error exceptions, the error
// dialog it shows (offscreen, answered by the scripted presenter) and the
// one log entry written after the dialog closed.
#include "KysExceptionHandler.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "FbError.h"
#include "KYDao_Models.h"
#include "KYDao_cr_trancodes.h"
#include "KYDao_StorageLookups.h"
#include "KYSExceptionDialogFrm.h"
#include "KysTestDb.h"
#include "QorApplicationExceptions.h"
#include "QorDebug.h"
#include "QorIbxDM.h"
#include "QorLockWindow.h"
#include "QorPopuptoolWIndowFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "StringList.h"
#include "TestSupport.h"

namespace {

// The delete text stored for CR_SUMCODE_DEPT_FK. The tests compare against it word for word, so
// the database's seeded text and this one must change together.
constexpr const char* kDeptInUseBySummaryText =
    "This department cannot be deleted because summary codes still belong to it. Delete its summary codes first.";

// What the dialog showed when the handler put it up.
struct KysHandlerSeen {
    // Stays false when no dialog came up, which tells that case from a dialog with empty texts.
    bool shown = false;
    QString userLabel;
    QString details;
    bool detailsVisible = false;
    bool allErrorsVisible = false;
    int height = 0;
};

class KysExceptionHandlerTest : public qortest::KysDbTest {
protected:
    void SetUp() override
    {
        KysDbTest::SetUp();
        // The log goes to a file of this test's own, so that the entries counted below come from
        // this test alone. The name before it is kept for TearDown.
        savedLog_ = LogFileName();
        SetLogFileName(logDir_.file("cr.log"));
        // Installing the handler returns the one it replaces, which TearDown puts back.
        saved_ = qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
        // Department 7 and its summary code 70 make the refused delete possible: the summary
        // code's foreign key holds the department.
        Exec(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, ACTIVE_YN, DEP_NAME_UPPER) "
            "values (7, 'Water', 'W', 'y', 'WATER')");
        Exec(
            "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, CR_DEPT_ID, SUMMARY_CODE, ACTIVE_YN) "
            "values (70, 7, 'WATER', 'y')");
    }
    void TearDown() override
    {
        // The handler and the log name belong to the whole program, so they are put back before
        // the base class ends the test.
        qor::SetApplicationExceptionHandler(saved_);
        SetLogFileName(savedLog_);
        KysDbTest::TearDown();
    }

    // The next dialog is looked at (and pictured under `picture` when given),
    // then closed with OK.
    void ExpectDialog(KysHandlerSeen& seen, const std::string& picture = {})
    {
        // The function runs later, when the handler puts up its dialog. The picture name is
        // therefore copied, while `seen` is held by reference and has to outlive that moment.
        presenter.QueueDialog([&seen, picture](QDialog& dialog) {
            EXPECT_NE(dynamic_cast<TKYSExceptionDialogForm*>(&dialog), nullptr);
            // Qt reports the children as not visible until the dialog is shown, so this must come
            // before the visibility checks.
            dialog.show();
            seen.shown = true;
            seen.userLabel = dialog.findChild<QLabel*>("lblUserError")->text();
            seen.details = dialog.findChild<QPlainTextEdit*>("memSystemError")->toPlainText();
            seen.detailsVisible = dialog.findChild<QPlainTextEdit*>("memSystemError")->isVisible();
            seen.allErrorsVisible = dialog.findChild<QCheckBox*>("ckbAllowMult")->isVisible();
            seen.height = dialog.height();
            if (!picture.empty()) qortest::saveScreenshot(dialog, picture);
            // The button ends the dialog; without it the handler would not get control back.
            TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
        });
    }
    // The exception the storage raises when the department still in use is deleted.
    std::exception_ptr RefusedDepartmentDelete()
    {
        TCustomCrDepartment* dept = storage.FindCrDepartment(7);
        EXPECT_NE(dept, nullptr);
        // The delete is only noted in the working collection here. The database refuses it when
        // the updates are applied.
        storage.CrDepartmentsWorking().DeleteModel(dept->Index());
        try {
            storage.ApplyUpdates();
        } catch (const std::exception& e) {
            // The noted delete has to be dropped, or the next time updates are applied it would be
            // tried again.
            storage.CancelUpdates();
            // The message is passed on in another exception class, because the class is what tells
            // the handler that a delete was refused.
            return std::make_exception_ptr(EDeleteException(e.what()));
        }
        // Reached when the delete went through, which would mean the foreign key no longer guards
        // the department. The empty pointer after it gives callers nothing to handle.
        ADD_FAILURE() << "the department in use was deleted";
        return {};
    }
    std::string Log() const
    {
        // Read as binary, so line ends stay as they were written. A log that does not exist yet
        // gives an empty text.
        std::ifstream in(LogFileName(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        // The search moves on by one character after a hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    std::string UserText(const std::exception& e) { return KysExceptionHandler().UserTextForDatabaseError(e); }

    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter, so it is destroyed first and the presenter is still there when
    // its registration ends.
    TScopedDialogPresenter scoped{presenter};
    qortest::TempDir logDir_;
    std::string savedLog_;
    qor::ApplicationExceptionHandler saved_;
};

TEST_F(KysExceptionHandlerTest, ARefusedDeleteShowsTheSeededDeleteTextAndWritesOneLogEntryAfterTheDialog)
{
    // The refusal is produced before the handler is called, so the storage has no pending delete
    // any more while the dialog is up.
    std::exception_ptr refused = RefusedDepartmentDelete();
    KysHandlerSeen seen;
    std::string logWhileShown;
    presenter.QueueDialog([&](QDialog& dialog) {
        // The log is read while the dialog is open; this is the one moment that can show whether
        // the report was written too early.
        logWhileShown = Log();
        dialog.show();
        seen.userLabel = dialog.findChild<QLabel*>("lblUserError")->text();
        seen.details = dialog.findChild<QPlainTextEdit*>("memSystemError")->toPlainText();
        seen.height = dialog.height();
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    // Locked twice on purpose: the handler has to release every level, since taking off one would
    // leave the screen locked.
    ScreenLock().LockScreen();
    ScreenLock().LockScreen();
    qor::HandleApplicationException(refused);

    EXPECT_EQ(ScreenLock().LockCount(), 0) << "the lock must not hide the dialog";
    EXPECT_EQ(seen.userLabel.toStdString(), kDeptInUseBySummaryText);
    // The clerk reads the friendly text, and the server's message with the constraint name is kept
    // in the details.
    EXPECT_NE(seen.details.toStdString().find("CR_SUMCODE_DEPT_FK"), std::string::npos);
    EXPECT_EQ(seen.height, TKYSExceptionDialogForm::kNoDetailHeight);
    EXPECT_EQ(Count(logWhileShown, "Operating System: "), 0) << "the report comes after the dialog closed";
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Operating System: "), 1) << log;
    // The entry names the exception's class, and one error must leave one entry.
    EXPECT_EQ(Count(log, "EDeleteException - "), 1) << log;
    // Handling the error has not carried the delete out after all.
    EXPECT_EQ(Value("select count(*) from CR_DEPARTMENTS where CR_DEPT_ID = 7"), "1");
}

TEST_F(KysExceptionHandlerTest, EveryConstraintEndsInASuffixAndEverySeededTextNamesOne)
{
    // A constraint named otherwise could never be given a text.
    EXPECT_EQ(
        Value("select list(trim(RDB$CONSTRAINT_NAME)) from RDB$RELATION_CONSTRAINTS "
              "where RDB$CONSTRAINT_NAME not starting with 'INTEG_' and RDB$RELATION_NAME not starting with 'RDB$' "
              "and RDB$RELATION_NAME not starting with 'SEC$' and RDB$RELATION_NAME not starting with 'MON$' and "
              "trim(RDB$CONSTRAINT_NAME) not similar "
              "to '%(\\_PK|\\_FK|\\_CHK|\\_U|\\_UK)' escape '\\'"),
        "<null>");
    // The list of no rows is null, which is written as "<null>", so that value means every text
    // names an existing constraint. On failure the list shows the names that do not.
    EXPECT_EQ(Value("select list(EXCEPTION_MESSAGE) from SY_EXC_MESSAGES m where not exists (select 1 from "
                    "RDB$RELATION_CONSTRAINTS c where trim(c.RDB$CONSTRAINT_NAME) = m.EXCEPTION_MESSAGE)"),
              "<null>");
    // A delete text that is added or removed has to be counted here as well.
    EXPECT_EQ(Value("select count(*) from SY_EXC_MESSAGES where ACTION_CODE = 'D'"), "7");
}

TEST_F(KysExceptionHandlerTest, DatabaseTextsByConstraintNameAndAction)
{
    // A text for any action besides the delete text, and a name with no delete text.
    Exec(
        "insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE) "
        "values (9001, 'I', 'CR_SUMCODE_DEPT_FK', 'The department of this summary code is gone.')");
    // This constraint gets a text under "N" and none under "D", so a delete has to fall back to
    // it.
    Exec(
        "insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE) "
        "values (9002, 'N', 'CR_QCDTL_QUICKCODE_FK', 'The quick code is used elsewhere.')");
    // Each row pairs the kind of operation with a database message. An empty expected text means
    // that nothing was found and the caller has to show something else.
    const struct {
        bool deleting;
        const char* message;
        const char* expected;
    } cases[] = {
        // A delete takes the "D" text; other operations the first row of the name.
        {true, "violation of FOREIGN KEY constraint \"CR_SUMCODE_DEPT_FK\" on table \"CR_SUMMARY_CODES\"",
         kDeptInUseBySummaryText},
        {true, "violation of FOREIGN KEY constraint \"CR_QCDTL_QUICKCODE_FK\" on table \"CR_QUICK_CODE_DETAILS\"",
         "The quick code is used elsewhere."},
        {false, "violation of FOREIGN KEY constraint \"CR_QCDTL_QUICKCODE_FK\" on table \"CR_QUICK_CODE_DETAILS\"",
         "The quick code is used elsewhere."},
        // The first qualifying word wins, also over a later constraint with a text.
        {true, "violation of \"CR_TRANSCODE_DEPT_FK\" after CR_SUMCODE_DEPT_FK",
         "This department cannot be deleted because transaction codes still belong to it. Delete its transaction "
         "codes first."},
        {true, "attempt on \"NO_TEXT_FOR_THIS_U\" then CR_SUMCODE_DEPT_FK", ""},
        // No constraint word, a name without a row, a name holding a quote.
        {true, "violation of FOREIGN KEY constraint on table CR_SUMMARY_CODES", ""},
        {false, "violation of PRIMARY or UNIQUE KEY constraint \"CR_DEPARTMENTS_PK\"", ""},
        {true, "violation of \"X' or '1'='1_FK\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The exception's class carries the kind of operation here: the same message is looked up
        // as a delete in one class and without a kind in the other.
        if (c.deleting)
            EXPECT_EQ(UserText(EDeleteException(c.message)), c.expected);
        else
            EXPECT_EQ(UserText(qor::Exception(c.message)), c.expected);
    }
    // The quotes are not part of the name, and the first word with a known ending wins, so B_UK is
    // not reached.
    EXPECT_EQ(TKysExceptionHandler::ConstraintNameIn("in unique index \"A_U\" of B_UK"), "A_U");
    EXPECT_EQ(TKysExceptionHandler::ConstraintNameIn("no constraint at all"), "");

    // While no database is open nothing is read and nothing is found.
    storage.Close();
    // The same constraint gave the delete text in the cases above, so the closed storage alone
    // makes the result empty.
    EXPECT_EQ(UserText(EDeleteException("violation of \"CR_SUMCODE_DEPT_FK\"")), "");
}

TEST_F(KysExceptionHandlerTest, TheRefusedStatementsKindChoosesTheText)
{
    // The summary constraint now has two texts, one for "I" and the stored one for "D", so the
    // kind has to decide between them.
    Exec(
        "insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE) "
        "values (9001, 'I', 'CR_SUMCODE_DEPT_FK', 'The department of this summary code is gone.')");
    Exec(
        "insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE) "
        "values (9002, 'N', 'CR_QCDTL_QUICKCODE_FK', 'The quick code is used elsewhere.')");
    const std::string summaryFk = "violation of FOREIGN KEY constraint \"CR_SUMCODE_DEPT_FK\" on table \"CR_SUMMARY_CODES\"";
    const std::string quickFk =
        "violation of FOREIGN KEY constraint \"CR_QCDTL_QUICKCODE_FK\" on table \"CR_QUICK_CODE_DETAILS\"";
    const std::string transcodeFk = "violation of FOREIGN KEY constraint \"CR_TRANSCODE_DEPT_FK\"";
    const char* transcodeDeleteText =
        "This department cannot be deleted because transaction codes still belong to it. Delete its transaction "
        "codes first.";
    // The kind is set on the database error itself here, not told by an exception class. The
    // search goes from the text for that kind to any text with the constraint's name.
    const struct {
        char kind;
        std::string message;
        const char* expected;
    } cases[] = {
        {'D', summaryFk, kDeptInUseBySummaryText},
        {'I', summaryFk, "The department of this summary code is gone."},
        // Only a text of another kind: read again by the constraint alone,
        // so the clerk is not left with the bare database error.
        {'I', transcodeFk, transcodeDeleteText},
        {'U', transcodeFk, transcodeDeleteText},
        // A text for any statement serves every kind.
        {'I', quickFk, "The quick code is used elsewhere."},
        {'D', quickFk, "The quick code is used elsewhere."},
        // Not told: the first text of the name.
        {0, quickFk, "The quick code is used elsewhere."},
    };
    for (const auto& c : cases) {
        // A kind of 0 is shown as the digit, as the zero character itself would not be readable in
        // the trace.
        SCOPED_TRACE(std::string(1, c.kind ? c.kind : '0') + " " + c.message);
        fb::Error refused(c.message, -530, {});
        // The kind is added after the error has been built, so an error that nobody marks has none
        // and takes the first text of its name.
        refused.setStatementKind(c.kind);
        EXPECT_EQ(UserText(refused), c.expected);
    }
}

TEST_F(KysExceptionHandlerTest, AnInsertTheStorageWritesTakesTheInsertTextOfItsForeignKeyBeforeTheDeleteText)
{
    // A transaction-code line pointing to no summary code, written as a
    // window writes it: the foreign key that guards used summary codes
    // refuses the insert.
    Exec(
        "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
        "TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (80, 7, 3, 'DOG', 'Dog license', 'y', 0, "
        "'DOG')");
    // The transaction code and this category exist, so two of the line's three references are good
    // and just the summary code can be refused.
    Exec("insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, ACTIVE_YN) values (1, 'FEES', 'y')");
    TCustomCrTransactionCodeDetail* line = storage.CrTransactionCodeDetailsWorking().AddModel();
    line->SetCrTransactionCodeId(80);
    line->SetCrReportingCatId(1);
    // No summary code has the id 0.
    line->SetCrSummaryId(0);
    // These starting values stay when no exception comes, and the comparisons below then fail with
    // a readable text.
    std::string action = "not refused";
    std::string text = "not refused";
    try {
        storage.ApplyUpdates();
    } catch (const std::exception& e) {
        // The error comes straight from the storage and is not wrapped, so this shows that the
        // storage marks its own statements with their kind.
        action = TKysExceptionHandler::ActionCodeOf(e);
        text = UserText(e);
        EXPECT_NE(std::string(e.what()).find("CR_TCDTL_SUMMARY_FK"), std::string::npos) << e.what();
    }
    EXPECT_EQ(action, "I");
    // With no insert text the constraint's text is read by its name alone.
    EXPECT_EQ(text,
              "This summary code cannot be deleted because transaction codes still use it. Change those transaction "
              "codes first.");
    // An insert text of the constraint comes before the delete text.
    Exec(
        "insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE) "
        "values (9003, 'I', 'CR_TCDTL_SUMMARY_FK', 'Choose a summary code for every line.')");
    try {
        // The refused line was not cancelled and is still pending, so applying again repeats the
        // same insert, now with a text of its own stored.
        storage.ApplyUpdates();
        ADD_FAILURE() << "not refused";
    } catch (const std::exception& e) {
        EXPECT_EQ(UserText(e), "Choose a summary code for every line.");
    }
    // The line can never be written as it stands, so it is dropped before the test ends.
    storage.CancelUpdates();
    // The delete class gives "D" without any mark from the database, and a plain exception gives
    // no action.
    EXPECT_EQ(TKysExceptionHandler::ActionCodeOf(EDeleteException("x")), "D");
    EXPECT_EQ(TKysExceptionHandler::ActionCodeOf(qor::Exception("x")), "");
}

TEST_F(KysExceptionHandlerTest, AFullSortDiskGivesTheDiskTextInAnyCase)
{
    // Two things must come together: the words of an I/O error and the name of a sort file. The
    // last two rows have one of them each and leave the text alone.
    const struct {
        const char* message;
        const char* expected;
    } cases[] = {
        {"I/O error for file \"/tmp/FB_SORT_x1\" Error while trying to write", kLowDiskSpaceText},
        {"i/o ERROR FOR FILE \"/var/tmp/fb_sort_2\" CR_SUMCODE_DEPT_FK", kLowDiskSpaceText},
        {"I/O error for file \"/data/cr.fdb\"", "unchanged"},
        {"fb_sort work file", "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string text = "unchanged";
        // The text is changed in place and just on a match, so a text found earlier survives other
        // messages.
        TKysExceptionHandler::CheckLowDiskSpace(c.message, text);
        EXPECT_EQ(text, c.expected);
    }
    // The disk text wins even over a constraint's text.
    KysHandlerSeen seen;
    ExpectDialog(seen);
    // The message holds both a sort file and a constraint with a delete text, so the order of the
    // two checks shows in the label.
    qor::HandleApplicationException(std::make_exception_ptr(
        EDeleteException("i/o ERROR FOR FILE \"/var/tmp/fb_sort_2\" violation of \"CR_SUMCODE_DEPT_FK\"")));
    EXPECT_EQ(seen.userLabel.toStdString(), kLowDiskSpaceText);
}

TEST_F(KysExceptionHandlerTest, OneFieldErrorAgainstSeveral)
{
    KysHandlerSeen single;
    ExpectDialog(single, "kys_exception_dialog");
    // With an empty heading and a single error, the error itself becomes the label, followed by a
    // line break.
    qor::HandleApplicationException(std::make_exception_ptr(
        EQorSimpleOrDetailException::CreateFromList("", qor::StringList{"Please enter a department name."})));
    EXPECT_EQ(single.userLabel.toStdString(), "Please enter a department name.\r\n");
    EXPECT_FALSE(single.detailsVisible);
    // With one error there is nothing more to show, so the box is not offered.
    EXPECT_FALSE(single.allErrorsVisible);
    EXPECT_EQ(single.height, 182);

    // Several: "Show All Errors" is offered; ticked, the heading shows with
    // every error in the details.
    KysHandlerSeen first, all;
    presenter.QueueDialog([&](QDialog& dialog) {
        dialog.show();
        auto* allErrors = dialog.findChild<QCheckBox*>("ckbAllowMult");
        auto* label = dialog.findChild<QLabel*>("lblUserError");
        auto* memo = dialog.findChild<QPlainTextEdit*>("memSystemError");
        first.userLabel = label->text();
        first.allErrorsVisible = allErrors->isVisible();
        first.detailsVisible = memo->isVisible();
        first.height = dialog.height();
        // The dialog reacts to a change of the box, and setting it to the value it has is no
        // change. It is therefore flipped first and ticked again if that cleared it, so it ends
        // ticked after at least one change.
        allErrors->setChecked(!allErrors->isChecked());
        if (!allErrors->isChecked()) allErrors->setChecked(true);
        all.userLabel = label->text();
        all.details = memo->toPlainText();
        all.detailsVisible = memo->isVisible();
        all.height = dialog.height();
        // The picture is taken in the ticked state, before the click closes the dialog.
        qortest::saveScreenshot(dialog, "kys_exception_dialog_details");
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    qor::HandleApplicationException(std::make_exception_ptr(EQorSimpleOrDetailException::CreateFromList(
        "The department is not complete.",
        qor::StringList{"Please enter a department name.", "Please enter a receipt prefix."})));
    EXPECT_TRUE(first.allErrorsVisible);
    // Until the box is ticked the label shows the first error and not the heading.
    EXPECT_EQ(first.userLabel.toStdString(), "Please enter a department name.");
    EXPECT_FALSE(first.detailsVisible);
    EXPECT_EQ(first.height, 182);
    // Ticking swaps the label to the heading and moves the errors to the details, and the dialog
    // grows from 182 to 290 to make room.
    EXPECT_EQ(all.userLabel.toStdString(), "The department is not complete.");
    EXPECT_TRUE(all.detailsVisible);
    EXPECT_NE(all.details.toStdString().find("Please enter a receipt prefix."), std::string::npos);
    EXPECT_EQ(all.height, 290);
    // Two exceptions were handled in this test, each with one report; ticking the box adds none.
    EXPECT_EQ(Count(Log(), "Operating System: "), 2);
}

TEST_F(KysExceptionHandlerTest, ASchemaManagerRefusalShowsItsSummaryWithTheDetail)
{
    KysHandlerSeen seen;
    ExpectDialog(seen);
    // This exception brings a summary and a detail of its own, so the label and the details are
    // filled from it without a constraint text.
    qor::HandleApplicationException(std::make_exception_ptr(TQorIbxSchemaManagerException(
        "The database is newer than this program.", "Database revision 12, program revision 9")));
    EXPECT_EQ(seen.userLabel.toStdString(), "The database is newer than this program.");
    EXPECT_EQ(seen.details.toStdString(), "Database revision 12, program revision 9");
    const std::string log = Log();
    // The detail is also written to the log, so it can still be read after the dialog is closed.
    EXPECT_NE(log.find("Database revision 12, program revision 9"), std::string::npos);
    EXPECT_EQ(Count(log, "Operating System: "), 1);
}

TEST_F(KysExceptionHandlerTest, NeverThrowsAndStillShowsTheErrorWhenTheTextsCannotBeRead)
{
    // With the column renamed, reading the texts fails inside the handler while the delete can
    // still be refused as usual.
    Exec("alter table SY_EXC_MESSAGES alter column USER_MESSAGE to USER_MESSAGE_GONE");
    std::exception_ptr refused = RefusedDepartmentDelete();
    KysHandlerSeen seen;
    ExpectDialog(seen);
    // The handler is called directly, so an exception leaving it would be seen here.
    EXPECT_NO_THROW(KysExceptionHandler().HandleException(refused));
    // The column gets its name back before the first ASSERT, which could end the test early.
    Exec("alter table SY_EXC_MESSAGES alter column USER_MESSAGE_GONE to USER_MESSAGE");
    ASSERT_TRUE(seen.shown);
    // No database text: the server's message takes its place.
    EXPECT_NE(seen.userLabel.toStdString().find("CR_SUMCODE_DEPT_FK"), std::string::npos);
    const std::string log = Log();
    // The failed read is noted in the log as well, but it does not count as a second report.
    EXPECT_NE(log.find("The exception texts could not be read"), std::string::npos);
    EXPECT_EQ(Count(log, "Operating System: "), 1);

    // Not even an exception of the standard library.
    KysHandlerSeen unknown;
    ExpectDialog(unknown);
    // An int has no message to ask for, so the handler has to show a fixed text in its place.
    EXPECT_NO_THROW(KysExceptionHandler().HandleException(std::make_exception_ptr(42)));
    EXPECT_EQ(unknown.userLabel.toStdString(), "Unknown exception");
}

}  // namespace
