// The event entries report: the where clause, counts and category names over
// entries written by the suite's event logger into a real embedded database,
// the dialog's rules, and the report printed to PDF and read back.
#include "QOREventEntriesReportFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSLoggers.h"
#include "QORCalendarEdit.h"
#include "QORMainFrm.h"
#include "QorFormRegistry.h"
#include "QorFormatSettings.h"
#include "QorFrameworkReports.h"
#include "QorIbxDM.h"
#include "QorReportBuilderDM.h"
#include "QorReportPreview.h"
#include "QorScriptedDialogPresenter.h"
#include "ReportFixture.h"
#include "VelnorIniFiles.h"
#include "SchemaTestDb.h"
#include "TestQorCurrencyEditv3.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// The clauses are compared character by character, blanks included. The type part ends with a
// blank and each further condition starts with one, which is why two blanks meet before "and".
TEST(EventEntriesWhereClause, ByTheChoices)
{
    const qor::DateTime march1 = qor::DateTime::fromDate(2011, 3, 1);
    const qor::DateTime march31 = qor::DateTime::fromDate(2011, 3, 31);
    struct Case {
        const char* name;
        TEventEntriesChoice choice;
        const char* clause;
    };
    // Applies a change to a default choice, so each case shows only what differs from the default.
    // The parameter is auto because every lambda has a type of its own.
    const auto choice = [](auto change) {
        TEventEntriesChoice c;
        change(c);
        return c;
    };
    // A default choice has all four types on, so {} gives 'E','W','I','C', and without warnings
    // and information 'E','C' is left. Quotes inside a process or category come out doubled, which
    // keeps the whole text one SQL literal.
    const Case cases[] = {
        {"all types, nothing else", {}, " WHERE (Entry_Type in ('E','W','I','C')) "},
        {"errors and critical warnings", choice([](auto& c) { c.warnings = c.information = false; }),
         " WHERE (Entry_Type in ('E','C')) "},
        {"begin date", choice([&](auto& c) { c.beginDate = march1; }),
         " WHERE (Entry_Type in ('E','W','I','C'))  and Entry_Stamp >= '2011-03-01 00:00:00'"},
        // The whole end day, fractions of its last second included.
        {"end date", choice([&](auto& c) { c.endDate = march31; }),
         " WHERE (Entry_Type in ('E','W','I','C'))  and Entry_Stamp < '2011-04-01 00:00:00'"},
        {"a time of day on the dates is ignored", choice([&](auto& c) {
             // A DateTime counts in days, so + 0.5 is noon and + 0.75 is 18:00. The begin still
             // becomes midnight of March 1st, and the end midnight of the day after March 31st.
             c.beginDate = march1 + 0.5;
             c.endDate = march31 + 0.75;
         }),
         " WHERE (Entry_Type in ('E','W','I','C'))  and Entry_Stamp >= '2011-03-01 00:00:00' and Entry_Stamp < "
         "'2011-04-01 00:00:00'"},
        {"process", choice([](auto& c) { c.process = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"; }),
         " WHERE (Entry_Type in ('E','W','I','C'))  and (Entry_Process = "
         "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}') "},
        {"a process is a literal, never SQL", choice([](auto& c) { c.process = "x') or ('1'='1"; }),
         " WHERE (Entry_Type in ('E','W','I','C'))  and (Entry_Process = 'x'') or (''1''=''1') "},
        {"category with a quote", choice([](auto& c) { c.category = "Clerk's Import"; }),
         " WHERE (Entry_Type in ('E','W','I','C'))  and (Entry_Category = 'Clerk''s Import') "},
        {"blank process and category", choice([](auto& c) { c.process = c.category = "   "; }),
         " WHERE (Entry_Type in ('E','W','I','C')) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQOREventEntriesReportDataModule::EntriesWhereClause(c.choice), c.clause) << c.name;
}

// A suite database with the program's options, a scripted presenter, and
// the suite storage on the database for the event logger.
class EventEntriesReportTest : public ::testing::Test {
protected:
    EventEntriesReportTest() : config("XDG_CONFIG_HOME", dir.file("config")), scoped(presenter)
    {
        // The format settings are shared by the whole program. Starting from the defaults keeps
        // dates such as 4/1/2011 readable whatever an earlier test had set.
        qor::setFormatSettings(qor::FormatSettings{});
        // The storage is shared and has a connection of its own. It opens with the parameters of
        // db, so what the logger writes is in the database the report reads.
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        storage.SetConnectParams(db.params());
        storage.Open();
        logger = std::make_unique<TStorageLogger>(storage);
    }
    ~EventEntriesReportTest() override
    {
        // The logger goes first, while the storage it was built on is still open. Updates still
        // pending are given up, and the storage is closed here because db, a member, is destroyed
        // only after this body.
        logger.reset();
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        if (storage.CollectionsOpen()) storage.CancelUpdates();
        storage.Close();
    }

    // Entries of an import run and of the program, with stamps set apart.
    void logRuns()
    {
        IQorLogger& log = *logger;
        log.SetCategory("Import DOS UB Entries");
        log.SetSubCategory("START - REVIEW");
        log.AddInfo("Import started");
        // Long enough to wrap in the printed report, where the print test looks for the end of the
        // text on two lines.
        log.AddError(
            "Line 12 rejected: the account 101-000-4100 does not exist in the chart of accounts and no "
            "receipt was made for it; correct the line in the file and import it again");
        log.AddWarning("Line 14 has no payer");
        // Taken before BeginProcess starts the next run, so it names the run of the first three
        // entries.
        importProcess = log.ProcessId();
        log.BeginProcess();
        log.SetCategory("Clerk's Receipts");
        log.SetSubCategory("FINISH");
        log.AddCriticalWarning("The deposit is out of balance");
        log.AddInfo("Receipts posted");
        // Stamps: two days in March 2011, one at the very end of the 31st
        // (with a fraction of a second), one on April 1st at midnight.
        const char* stamps[] = {"2011-03-01 08:00:00", "2011-03-15 09:30:00", "2011-03-31 23:59:59.5000",
                                "2011-04-01 00:00:00", "2011-04-02 10:00:00"};
        // The subselect picks one row by its place in ENTRY_ID order: i = 0 gives "rows 1 to 1",
        // the first entry logged. Only the stamp changes, not the ID, so the places stay the same
        // from one update to the next.
        for (int i = 0; i < 5; ++i)
            db.execute(std::string("update SY_EVT_ENTRIES set ENTRY_STAMP = '") + stamps[i] +
                       "' where ENTRY_ID = (select ENTRY_ID from SY_EVT_ENTRIES order by ENTRY_ID rows " +
                       std::to_string(i + 1) + " to " + std::to_string(i + 1) + ")");
    }

    qortest::TempDir dir;
    // Members are built in the order of declaration: first the directory, then the variable that
    // points at it, then the program options. With options above config, they would be made while
    // the variable still named the user's own folder.
    qortest::ScopedEnv config;
    qortest::ScopedProgramOptions options;
    qortest::SchemaDatabase db;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    std::unique_ptr<TStorageLogger> logger;
    // Empty until logRuns has been called.
    std::string importProcess;
};

TEST_F(EventEntriesReportTest, CountsCategoriesAndLastProcessOverLoggedEntries)
{
    logRuns();
    // A sixth entry with a blank category and no stamp or process. It counts as information when
    // no date, process or category is asked for, but falls in neither date range and must not show
    // up as a category name.
    db.execute("insert into SY_EVT_ENTRIES (ENTRY_ID, ENTRY_TYPE, ENTRY_CATEGORY) values (900, 'I', '  ')");
    TQOREventEntriesReportDataModule module(&db.attachment());
    const auto count = [&](auto change) {
        TEventEntriesChoice c;
        change(c);
        return module.CountEntries(c);
    };
    EXPECT_EQ(count([](auto&) {}), 6);
    // Of the six entries the first, the fifth and the added one are information, which leaves E, W
    // and C.
    EXPECT_EQ(count([](auto& c) { c.information = false; }), 3);
    EXPECT_EQ(count([](auto& c) { c.errors = c.warnings = c.information = false; }), 1);
    EXPECT_EQ(count([&](auto& c) { c.process = importProcess; }), 3);
    EXPECT_EQ(count([](auto& c) { c.category = "Clerk's Receipts"; }), 2);
    // The end date takes its whole day, the last second's fraction included,
    // and not the next day's midnight.
    EXPECT_EQ(count([](auto& c) { c.endDate = qor::DateTime::fromDate(2011, 3, 31); }), 3);
    // Both ends together: the entries of March 15th and 31st are in, the one of March 1st is out.
    EXPECT_EQ(count([](auto& c) {
                  c.beginDate = qor::DateTime::fromDate(2011, 3, 15);
                  c.endDate = qor::DateTime::fromDate(2011, 3, 31);
              }),
              2);
    EXPECT_EQ(count([](auto& c) { c.beginDate = qor::DateTime::fromDate(2011, 4, 1); }), 2);
    // Taken as SQL, the text would be true for every row and count them all. As a literal it
    // matches no category, hence 0.
    EXPECT_EQ(count([](auto& c) { c.category = "x') or ('1'='1"; }), 0);
    module.CommitIfActive();

    qor::StringList names;
    // Loading has to replace what the list held, so this name must be gone afterwards.
    names.add("stale");
    module.LoadCategoryNames(names);
    // Each name comes once and in order, though several entries share it, and the blank category
    // is left out.
    EXPECT_EQ(names.text(), "Clerk's Receipts\r\nImport DOS UB Entries\r\n");

    // The newest entry of that category and source names its run.
    EXPECT_EQ(module.LastEntryProcess("Import DOS UB Entries", logger->Source()), importProcess);
    // A source that logged nothing gives an empty string, not an exception.
    EXPECT_EQ(module.LastEntryProcess("Import DOS UB Entries", "elsewhere"), "");
}

// A dialog whose count the test sets: the preview question depends on it.
class EventEntriesCountedForm : public TQOREventEntriesReportForm {
public:
    using TQOREventEntriesReportForm::TQOREventEntriesReportForm;
    // While negative, the real query counts. Zero or more is returned in its place, so a test can
    // reach the limit without logging ten thousand entries.
    int64_t Count = -1;
    int64_t CountMatchingEntries(const std::string& process) override
    {
        return Count >= 0 ? Count : TQOREventEntriesReportForm::CountMatchingEntries(process);
    }
};

TEST_F(EventEntriesReportTest, DialogKeepsOneTypeCountsOnChangesAndHidesTheCategory)
{
    logRuns();
    EventEntriesCountedForm form(nullptr, &db.attachment());
    // The dialog is built directly here, so the test fills the category list itself.
    form.cbCategory()->Items().Add("Clerk's Receipts");
    form.cbCategory()->Items().Add("Import DOS UB Entries");
    form.RefreshCount();
    form.AppendTitleRecord(kSystemEventEntriesTitle);
    // Until the form is shown isVisible is false for all its controls, and the check on the edit
    // button would prove nothing.
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.edtErrors()->text(), "5");
    EXPECT_EQ(form.windowTitle(), "Event Entries Report");
    EXPECT_TRUE(form.PrintButton()->isEnabled());
    EXPECT_FALSE(form.EditButton()->isVisible());
    EXPECT_TRUE(form.CloseButton()->isDefault());

    // Unchecking types counts again; the last checked one stays checked.
    for (QCheckBox* box : {form.ErrorsCheckBox(), form.InfoCheckBox(), form.WarningsCheckBox()}) box->click();
    // Errors, information and warnings are off, so only the one critical warning is counted.
    EXPECT_EQ(form.edtErrors()->text(), "1");
    // The click on the last checked box is undone by the form. To turn that type off another must
    // be on first, as the next two clicks do, which leaves the two information entries.
    form.CritWarningsCheckBox()->click();
    EXPECT_TRUE(form.CritWarningsCheckBox()->isChecked());
    EXPECT_EQ(form.edtErrors()->text(), "1");
    form.InfoCheckBox()->click();
    form.CritWarningsCheckBox()->click();
    EXPECT_FALSE(form.CritWarningsCheckBox()->isChecked());
    EXPECT_EQ(form.edtErrors()->text(), "2");

    // A typed date counts when the edit is left; an emptied one at once.
    form.edtBeginDate()->setText("4/1/2011");
    // Setting the text is only typing: the count still shows both information entries. Leaving the
    // edit applies April 1st and drops "Import started" of March 1st, so one remains.
    EXPECT_EQ(form.edtErrors()->text(), "2");
    form.edtBeginDate()->ExitEdit();
    EXPECT_EQ(form.edtErrors()->text(), "1");
    form.edtBeginDate()->clear();
    EXPECT_EQ(form.edtErrors()->text(), "2");
    form.cbCategory()->setText("Import DOS UB Entries");
    // Information is still the only type checked, and the import run has one such entry.
    EXPECT_EQ(form.edtErrors()->text(), "1");
    qortest::saveScreenshot(form, "event_entries_report_dialog");

    // Without the category filter the form is shorter by the panel and the
    // count ignores the category.
    const int full = form.height();
    // Both heights are taken while the panel is shown, since hiding it changes the form.
    const int panel = form.pnlCategory()->height();
    form.HideCategoryFilter();
    // The form's new size is read only after the pending layout events have run.
    QApplication::processEvents();
    EXPECT_LE(form.height(), full - panel);
    EXPECT_TRUE(form.pnlCategory()->isHidden());
    // The combo box still holds "Import DOS UB Entries", yet the count goes from 1 back to 2: a
    // hidden filter no longer applies.
    form.RefreshCount();
    EXPECT_EQ(form.edtErrors()->text(), "2");
    EXPECT_GT(form.CloseButton()->geometry().bottom(), 0);
    qortest::saveScreenshot(form, "event_entries_report_dialog_without_category");
}

TEST_F(EventEntriesReportTest, MoreThanTenThousandEntriesAskToSkipThePreview)
{
    logRuns();
    EventEntriesCountedForm form(nullptr, &db.attachment());
    form.SetReportTitle(kSystemEventEntriesTitle);
    form.AppendTitleRecord(kSystemEventEntriesTitle);
    // Printing goes to this file instead of a printer, and whether it exists tells below if
    // anything was printed.
    form.ppReport().SetPrinterOutputFile(dir.file("printer.pdf"));

    // 10,000: the preview, no question.
    form.Count = 10000;
    // The form knows nothing of a changed Count until it counts again.
    form.RefreshCount();
    EXPECT_EQ(form.edtErrors()->CurrencyValue(), qor::Money::fromUnits(10000));
    // Rejecting the preview closes it without printing.
    presenter.QueueDialog([](QDialog& d) { d.reject(); });
    form.PrintButtonClick();
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorReportPreviewForm"});

    // 10,001 and No: the preview after the question.
    form.Count = 10001;
    form.RefreshCount();
    // The question comes before the preview, so its answer is queued first.
    presenter.QueueAnswer(mrNo);
    presenter.QueueDialog([](QDialog& d) { d.reject(); });
    form.PrintButtonClick();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "The number of errors is very large, do you wish to skip the preview form?");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(presenter.Messages[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    // The presenter keeps its lists from step to step, so the preview of the 10,000 case is one of
    // these two.
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("printer.pdf")));

    // Yes: straight to the printer, with the dialog's title.
    presenter.QueueAnswer(mrYes);
    form.PrintButtonClick();
    // Still two: answering Yes opened no preview.
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    // The "-" as output file makes pdftotext write to its standard output, which is the text
    // searched here.
    const std::string text = qortest::RunTool("pdftotext", {"-layout", dir.file("printer.pdf"), "-"});
    EXPECT_NE(text.find("System Event Entries Report"), std::string::npos) << text;
    // Only the count was made up. The report prints the entries really logged, the second run's
    // included.
    EXPECT_NE(text.find("Receipts posted"), std::string::npos) << text;
}

TEST_F(EventEntriesReportTest, ProcessEntriesPrintToPdfInEntryOrderWithTheirDescriptions)
{
    logRuns();
    TQOREventEntriesReportForm form(nullptr, &db.attachment());
    // A fixed print time, so that the date on the page and the comparison with the stored pictures
    // come out the same on any day.
    form.ppReport().SetPrintDateTime(qortest::ReportFixtureDate());
    const std::string pdf = dir.file("import.pdf");
    form.ppReport().SetPrinterOutputFile(pdf);
    form.PrintProcessEntries(importProcess, "Import DOS UB Entries - Exceptions");

    const std::string text = qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
    // Each text is looked for after the one before it, which proves the order of entries and
    // columns. The stamp with half a second prints as 23:59:59 and is not rounded up into April
    // 1st.
    qortest::ExpectInOrder(text, {"Import DOS UB Entries - Exceptions",
                                  "Date and Time",
                                  "Type",
                                  "Sub-Category",
                                  "03/01/2011 08:00:00",
                                  "I",
                                  "SYSDBA",
                                  "Import DOS UB Entries",
                                  "START - REVIEW",
                                  "Import started",
                                  "03/15/2011 09:30:00",
                                  "E",
                                  "Line 12 rejected",
                                  "correct the line in the",
                                  "file and import it again",
                                  "03/31/2011 23:59:59",
                                  "W",
                                  "Line 14 has no payer",
                                  "03/14/2026",
                                  "Page 1 of 1"});
    // Only the run's entries.
    EXPECT_EQ(text.find("Receipts posted"), std::string::npos);
    // This and the entry above belong to the receipts run, which has another process ID.
    EXPECT_EQ(text.find("out of balance"), std::string::npos);
    qortest::ExpectPdfPagesLikePictures(pdf, dir.file("page"), "sysevent", 1);

    // The preview shows the same report and the last title given.
    presenter.QueueDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TQorReportPreviewForm&>(d);
        EXPECT_EQ(preview.pageCount(), 1);
        EXPECT_FALSE(form.ppReport().AutoSearch());
        EXPECT_TRUE(form.ppReport().TextSearch());
        d.reject();
    });
    // The queued handler runs inside this call, while the report is set up for the preview.
    form.PreviewProcessEntries(importProcess, "Second title");
    // One dialog in all, so the print further up opened none.
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorReportPreviewForm"});
}

TEST_F(EventEntriesReportTest, EntryPointsOpenTheDialogOnTheConnectionModulesDatabase)
{
    logRuns();
    // The entry points are given no attachment and work on this module's database, so it has to
    // stay connected until the last of them has run.
    TQorIbxDataModule connection;
    connection.IBDatabase.connect(db.params());
    RegisterFrameworkReportEntryPoints();
    // An entry point is looked up by name and signature. The result is tested before it is used,
    // because an empty function cannot be called.
    const auto system = FindEntryPoint<void()>(kSystemEventEntriesEntry);
    ASSERT_TRUE(system);
    ASSERT_TRUE(FindEntryPoint<void()>("PrintRightsReport"));
    // The extra parentheses are needed: without them the macro would take the comma between the
    // template's parameter types for one between its own arguments.
    ASSERT_TRUE((FindEntryPoint<void(const std::string&, const std::string&)>("PrintProcessEntries")));

    // The main window's command: the whole log, without the category filter.
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TQOREventEntriesReportForm&>(d);
        // isHidden tells whether the panel itself was hidden, while isVisible would also depend on
        // the windows around it.
        EXPECT_TRUE(form.pnlCategory()->isHidden());
        EXPECT_EQ(form.edtErrors()->text(), "5");
        EXPECT_EQ(form.ReportTitle(), kSystemEventEntriesTitle);
        d.accept();
    });
    // This calls the entry point found above; the local name hides the C library's system
    // function.
    system();
    // With the categories, for one process.
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TQOREventEntriesReportForm&>(d);
        EXPECT_FALSE(form.pnlCategory()->isHidden());
        // Nothing in this test fills the list, so the entry point has loaded the names of both
        // runs, although the count of 3 covers only the import process.
        EXPECT_EQ(form.cbCategory()->Items().Count(), 2);
        EXPECT_EQ(form.edtErrors()->text(), "3");
        d.accept();
    });
    FindEntryPoint<void(const std::string&)>("ShowEventEntriesWithCategories")(importProcess);
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_EQ(FindEntryPoint<std::string(const std::string&, const std::string&)>("LastEntryProcess")(
                  "Import DOS UB Entries", logger->Source()),
              importProcess);
    // Entry points are registered for the whole program, so they are taken out again before other
    // tests run.
    for (const char* name :
         {kSystemEventEntriesEntry, "ShowEventEntries", "ShowEventEntriesWithCategories", "ShowProcessEntries",
          "PreviewProcessEntries", "PrintProcessEntries", "LastEntryProcess", "PrintRightsReport"})
        UnregisterEntryPoint(name);
}

TEST_F(EventEntriesReportTest, ProcessDialogAndAMissingTemplate)
{
    logRuns();
    {
        TQOREventEntriesReportForm form(nullptr, &db.attachment());
        // Queued before the dialog opens, because ShowProcessEntries returns only after the dialog
        // has closed.
        presenter.QueueDialog([](QDialog& d) {
            auto& shown = dynamic_cast<TQOREventEntriesReportForm&>(d);
            EXPECT_TRUE(shown.pnlCategory()->isHidden());
            EXPECT_EQ(shown.edtErrors()->text(), "3");
            EXPECT_EQ(shown.ReportTitle(), "Import DOS UB Entries - Exceptions");
            d.accept();
        });
        form.ShowProcessEntries(importProcess, "Import DOS UB Entries - Exceptions");
        // Showing the dialog for a process leaves one title row, not one for each time a title is
        // set.
        EXPECT_EQ(form.DataModule().TitleRows()->rowCount(), 1);
    }
    // Without the template in the reports folder Print is off from the
    // start, and a direct print fails with the file error.
    AppOptions()->WriteString("Paths", "Reports", dir.file("empty"));
    // Built after the reports path was changed, since the form decides on the Print button when it
    // is made.
    TQOREventEntriesReportForm form(nullptr, &db.attachment());
    EXPECT_FALSE(form.PrintButton()->isEnabled());
    EXPECT_ANY_THROW(form.PreviewProcessEntries(importProcess, "Title"));
    // The one dialog is the process dialog above: the failed preview threw before it showed
    // anything.
    EXPECT_TRUE(presenter.Dialogs.size() == 1u);
}

}  // namespace
