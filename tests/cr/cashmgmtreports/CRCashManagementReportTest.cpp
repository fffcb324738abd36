// The cash management report over an embedded suite database whose deposits
// the deposit run's strategies made: receipts of Abbott Farms, Baker and
// Cole Hardware (split over GEN and SEW) deposited on 12/12/2025, Dunn
// Electric on 12/13/2025, beside the reconciled stored deposit 900 of GEN.
// The count and the rows with their CountOnlyYn, the condition, order and
// FilterInfo the filter form gives, the filter description, a cancelled
// filter, and the standard template printed to PDF with and without the
// receipts and grouped by bank account.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "CRCMWFilterFrm.h"
#include "CRRptCashManagementExec.h"
#include "CrDepositsTestDb.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorRadioGroup.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorRtmTables.h"
#include "QorScriptedDialogPresenter.h"
#include "TestQorRadioButtonv3.h"
#include "ReportFixture.h"

using namespace qor::reports;

namespace {

// The two deposit dates lie one day apart, so the order by date can be told from the order by
// account. They are also the ends of the date range that the filter description prints as
// 12/12/2025 to 12/13/2025.
const qor::DateTime kFirstRun = qor::DateTime::fromDate(2025, 12, 12);
const qor::DateTime kSecondRun = qor::DateTime::fromDate(2025, 12, 13);

std::string cmTemplate()
{
    return std::string(QOR_STANDARD_REPORTS) + "/deposits/CashManagement.rtm";
}

// Finds the column by its name and formats the value as text, so the tests compare plain strings
// whatever type the column has. The row must exist; callers check the row count or loop within it.
std::string cmText(const TQorReportRowSet& rows, int row, const std::string& field)
{
    return FormatValue(rows.value(row, rows.fieldIndex(field)));
}

// Records CountOnlyYn of every parameter assignment.
class TCmRecordingRunner : public TCRRptCashManageExec {
public:
    using TCRRptCashManageExec::TCRRptCashManageExec;
    // Holds one entry per assignment, in the order they were made, with "(null)" for a flag that
    // had no value. A test that runs the same runner twice clears it in between.
    std::vector<std::string> Flags;
    void AssignQueryParams() override
    {
        // The inherited assignment has to come first, because it sets the parameter that the next
        // line reads. The other way round, each entry would show the value of the assignment
        // before.
        TCRRptCashManageExec::AssignQueryParams();
        Flags.push_back(QueryParams().Value("CountOnlyYn").value_or("(null)"));
    }
};

// What the clerk chooses in the cash management filter.
struct CmChoices {
    // The defaults describe an open filter: every reconciled state, no range, with receipts,
    // oldest date first. A test therefore sets just the choices it is about.
    std::string firstSort = "Date";
    bool descending = false;
    bool detail = true;
    // This is the item index in the form's Reconciled group, so 0 is Yes, 1 is No and 2 is All. If
    // the form's buttons change places, these numbers must follow.
    int reconciled = 2;  // Yes, No, All
    std::string beginNumber, endNumber;
    qor::DateTime beginDate, endDate;
    std::string beginBank, endBank, beginAccount, endAccount;
};

// Each test starts from the same four deposits: gen1 and sew1 of the first run, gen2 of the
// second, and the stored 900. Choose answers the filter, the run or Preview follows, and the
// helpers read the rows, FilterInfo or PDF back as text. ToPdf must come before Preview.
class CrCashManagementReports : public crtest::CrConsolidationDb {
protected:
    void SetUp() override
    {
        CrConsolidationDb::SetUp();
        // The second bank gives the SEW deposits a bank name of their own, which is what lets a
        // bank range ending at "First" leave them out.
        Exec("insert into BB_BANKS (BANK_ID, NAME) values (2, 'Second Federal')");
        // Firebird's "update or insert" with "matching" works whether or not the row is already
        // there, so this line does not depend on what the base class stored.
        Exec("update or insert into GL_CHT_OPTIONS (ORGANIZATION) values ('Velnor County') matching (ORGANIZATION)");
        // Deposit numbers that stand out in the printed text.
        Exec("set generator cr_deposits_ids to 4100");
        using S = TCrReceiptStatusEnum;
        const int abbott = SaveReceipt(S::esNotDeposited, "d", "d", "NONE", "100.00", "Abbott Farms");
        const int baker = SaveReceipt(S::esNotDeposited, "d", "d", "NONE", "40.00", "Baker, Susan");
        const int cole = SaveReceipt(S::esNotDeposited, "d", "d", "SPLIT", "60.00", "Cole Hardware");
        // One run makes a deposit per bank account. Cole's receipt is split over GEN and SEW, so
        // these three receipts give two deposits, while Dunn's alone gives one below.
        Deposit({abbott, baker, cole}, 0, kFirstRun);
        const int dunn = SaveReceipt(S::esNotDeposited, "d", "d", "NONE", "25.00", "Dunn Electric");
        Deposit({dunn}, 0, kSecondRun);
        // The sewer account is kept at the second bank: its deposits and the
        // receipts' shares in it.
        Exec("update CR_DEPOSITS set BANK_ID = 2 where BANK_ACCOUNT_CODE = 'SEW'");
        Exec("update CR_RECEIPT_BANKS set BANK_ID = 2 where BANK_ACCOUNT_CODE = 'SEW'");
        // Deposit 900 is the sole reconciled one, so the choices Yes, No and All must give one,
        // three and four deposits.
        Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = 900");
        // GEN has several deposits, so the date is needed to pick the one of the first run. SEW
        // has a single deposit and needs no date, and the second run is found by its date alone.
        gen1 = Value("select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'GEN' and CR_DEPOSIT_DATE = "
                     "'2025-12-12'");
        sew1 = Value("select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'SEW'");
        gen2 = Value("select CR_DEPOSIT_ID from CR_DEPOSITS where CR_DEPOSIT_DATE = '2025-12-13'");
    }
    void TearDown() override
    {
        // The runner registry is not part of the fixture, so a registration made by one test would
        // still be there for the next. This runs after each test, also after those that registered
        // nothing.
        UnregisterReportRunner(kCrRptCashManageKey);
        CrConsolidationDb::TearDown();
    }

    // Takes the choices through the real filter form and its OK button.
    void Choose(TCRRptCashManageExec& runner, const CmChoices& c)
    {
        // The script is queued before the filter is asked for, because the dialog opens inside
        // TakeFilterChoices and is answered there. The choices are captured by copy, so the script
        // does not depend on the caller's object.
        presenter.QueueDialog([c](QDialog& dialog) {
            // A cast to a reference throws std::bad_cast when another dialog appears, so a wrong
            // form fails here and not at some later widget.
            auto& form = dynamic_cast<TCRCMWFilterForm&>(dialog);
            TIncCombo& first = *form.SortByIncCombo(1);
            first.SelectItem(first.IndexOfText(c.firstSort));
            // Selecting the item from code is followed by a direct call of the list's close
            // handler, as when a clerk picks from it. This helper sets the first sort field only;
            // with "Bank Account" chosen, the order still becomes
            // BANK_ACCOUNT_CODE,CR_DEPOSIT_DATE.
            first.OnCloseUp(first);
            if (c.descending) form.rbDescending(1)->setChecked(true);
            form.rgSummaryDetail()->SetItemIndex(c.detail ? 1 : 0);
            form.rgReconcile()->SetItemIndex(c.reconciled);
            form.edtBeginDepositNbr()->setText(QString::fromStdString(c.beginNumber));
            form.edtEndDepositNbr()->setText(QString::fromStdString(c.endNumber));
            // These widgets are looked up by object name. Renaming one in the form still compiles
            // and breaks this helper only when it runs.
            form.findChild<TQORCalendarEdit*>("edtBeginDepositDate")->SetDateValue(c.beginDate);
            form.findChild<TQORCalendarEdit*>("edtEndDepositDate")->SetDateValue(c.endDate);
            form.cbBeginBank()->AssignText(c.beginBank);
            form.findChild<TIncCombo*>("cbEndBank")->AssignText(c.endBank);
            form.findChild<TIncCombo*>("cbBeginBankAcnt")->AssignText(c.beginAccount);
            form.findChild<TIncCombo*>("cbEndBankAcnt")->AssignText(c.endAccount);
            TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
        });
        // A fatal assertion can stand only in a function returning void, and it leaves just this
        // helper: the calling test goes on after a failure here.
        ASSERT_TRUE(runner.TakeFilterChoices());
    }
    // Keeps the order of the rows, so one comparison checks both which deposits were selected and
    // how they were sorted.
    std::vector<std::string> DepositIds(const TQorReportRowSet& rows)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < rows.rowCount(); ++i) ids.push_back(cmText(rows, i, "CR_DEPOSIT_ID"));
        return ids;
    }
    // Reads the last row, because every parameter assignment adds one and a run makes two. The
    // result joins the two flags: "Yn" means with receipts and not grouped by bank account.
    // Without any row it gives "(none)".
    std::string LastInfo(const TCRRptCashManageExec& runner)
    {
        const TQorReportRowSet& info = runner.FilterInfo();
        if (info.rowCount() == 0) return "(none)";
        return cmText(info, info.rowCount() - 1, "Detail") + cmText(info, info.rowCount() - 1, "OrderByBankYn");
    }
    // Must be called before Preview, which takes the device, file name and print date from here.
    // The fixed print date keeps the printed pages equal from day to day, which the comparison
    // with the stored pictures needs.
    void ToPdf(TCRRptCashManageExec& runner, const std::string& pdf)
    {
        runner.OutputDevice = "Portable Document Format (PDF)";
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetTextFileName(pdf);
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2025, 12, 15));
    }
    std::string PdfText(const std::string& pdf) { return qortest::RunTool("pdftotext", {"-layout", pdf, "-"}); }
    void ExpectPagesLikePictures(const std::string& pdf, const std::string& reference)
    {
        // The output is kept in a named string because std::smatch holds iterators into it. The
        // page count is read only after the match was asserted, since std::stoi throws on an empty
        // group.
        const std::string info = qortest::RunTool("pdfinfo", {pdf});
        std::smatch pages;
        ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
        qortest::ExpectPdfPagesLikePictures(pdf, dir.file(reference), reference, std::stoi(pages[1]));
    }

    // The deposit ids are held as text, so they compare directly with the row values and can be
    // searched for in the printed page.
    std::string gen1, sew1, gen2;
};

// gen2 comes first as the newest, then the two deposits of the first run; 900 is left out until
// the criteria ask for "All". The second run on the same runner shows that the flag and the rows
// start afresh.
TEST_F(CrCashManagementReports, CountsWithYAndReadsWithNNewestFirst)
{
    TCmRecordingRunner runner(cmTemplate());
    runner.RunAsSubReport();
    ASSERT_TRUE(runner.RunCompleted);
    // The count asks "y", the rows "n"; the flag stays "n" afterwards.
    EXPECT_EQ(runner.Flags, (std::vector<std::string>{"y", "n"}));
    EXPECT_EQ(runner.CountFlag(), "n");
    // Unreconciled deposits only, as the criteria start.
    EXPECT_EQ(runner.RecordCount, 3);
    EXPECT_EQ(DepositIds(runner.ReportData()), (std::vector<std::string>{gen2, gen1, sew1}));
    EXPECT_EQ(runner.SortFields, "cr_deposit_date desc");
    EXPECT_EQ(runner.QueryParams().Value("WhereSQL").value_or(""), runner.Criteria().WhereClause(false));
    // One FilterInfo row per assignment; no form: summary, sorted by date.
    EXPECT_EQ(runner.FilterInfo().rowCount(), 2);
    EXPECT_EQ(LastInfo(runner), "Nn");

    runner.Criteria().Reconciled = "All";
    runner.Flags.clear();
    runner.RunAsSubReport();
    EXPECT_EQ(runner.Flags, (std::vector<std::string>{"y", "n"}));
    EXPECT_EQ(runner.RecordCount, 4);
    EXPECT_EQ(DepositIds(runner.ReportData()), (std::vector<std::string>{"900", gen2, gen1, sew1}));
}

TEST_F(CrCashManagementReports, AConditionLongerThanTheProcedureTakesIsRefusedBeforeAnyCall)
{
    TCmRecordingRunner runner(cmTemplate());
    std::string users;
    // Each name takes 11 characters with its quotes, as in 'USER10000', and a comma precedes all
    // but the first: 11 + 1499 * 12 = 17999 characters, well past the 16000 asserted below.
    for (int i = 0; i < 1500; ++i) users += (users.empty() ? "'USER" : ",'USER") + std::to_string(10000 + i) + "'";
    runner.Criteria().UserList = users;
    ASSERT_GT(runner.Criteria().WhereClause(false).size(), 16000u);
    // A try block is used in place of EXPECT_THROW because the message is checked too: it has to
    // name the parameter that was too long.
    try {
        runner.RunAsSubReport();
        ADD_FAILURE() << "the condition was not refused";
    } catch (const ECrReportCriteriaTooLong& e) {
        EXPECT_NE(std::string(e.what()).find("WhereSQL"), std::string::npos) << e.what();
    }
    // Nothing was bound, so neither the count nor the rows ran.
    EXPECT_TRUE(runner.Flags.empty());
    EXPECT_EQ(runner.ReportData().rowCount(), 0);
}

TEST_F(CrCashManagementReports, FilterChoicesGiveTheConditionOrderAndFilterInfo)
{
    struct Case {
        const char* name;
        CmChoices choices;
        const char* sortFields;
        const char* info;  // Detail, then OrderByBankYn
        std::vector<std::string> ids;
    };
    // Sets just the three choices that the cases vary. The rest keeps its defaults, so all four
    // deposits qualify unless the end bank narrows them.
    auto choices = [](const char* first, bool detail, const char* endBank) {
        CmChoices c;
        c.firstSort = first;
        c.detail = detail;
        c.endBank = endBank;
        return c;
    };
    const Case cases[] = {
        {"first by bank account, with receipts", choices("Bank Account", true, ""),
         "BANK_ACCOUNT_CODE,CR_DEPOSIT_DATE", "Yy", {}},
        {"first by bank account, summary", choices("Bank Account", false, ""), "BANK_ACCOUNT_CODE,CR_DEPOSIT_DATE",
         "Ny", {}},
        {"first by date, with receipts", choices("Date", true, ""), "CR_DEPOSIT_DATE,BANK_ACCOUNT_CODE", "Yn", {}},
        // The bank names compare on the procedure's NAME; the end reaches
        // every name that begins with it.
        {"banks up to First", choices("Date", false, "First"), "CR_DEPOSIT_DATE,BANK_ACCOUNT_CODE", "Nn", {}},
    };
    // Each case gets a new runner, so no criteria or FilterInfo rows carry over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCRRptCashManageExec runner(cmTemplate());
        Choose(runner, c.choices);
        EXPECT_EQ(runner.SortFields, c.sortFields);
        runner.RunAsSubReport();
        ASSERT_TRUE(runner.RunCompleted);
        EXPECT_EQ(LastInfo(runner), c.info);
        const std::string where = runner.QueryParams().Value("WhereSQL").value_or("");
        EXPECT_EQ(where, runner.Criteria().WhereClause(false));
        // The bank condition has to use the column name the procedure returns, NAME. The spaces
        // around it in the check below keep a longer name that merely contains it from passing.
        EXPECT_EQ(where.find("BANK_NAME"), std::string::npos) << where;
        std::vector<std::string> ids = DepositIds(runner.ReportData());
        if (std::string(c.choices.endBank) == "First") {
            EXPECT_NE(where.find(" NAME "), std::string::npos) << where;
            EXPECT_EQ(ids, (std::vector<std::string>{gen1, gen2, "900"}));
        } else if (std::string(c.choices.firstSort) == "Bank Account") {
            // GEN's three deposits come first in date order, then SEW's. With the date first, sew1
            // moves up behind gen1, because both are of 12/12 and the account decides between
            // them.
            EXPECT_EQ(ids, (std::vector<std::string>{gen1, gen2, "900", sew1}));
        } else {
            EXPECT_EQ(ids, (std::vector<std::string>{gen1, sew1, gen2, "900"}));
        }
    }
}

// The clerk sees the form's Reconciled and Print groups and clicks them: the
// report then holds the deposits of the choice, the reconciled one among
// them for "All", with or without their receipts.
TEST_F(CrCashManagementReports, TheReconciledAndPrintChoicesShownReachTheReport)
{
    const struct Case {
        const char* reconciled;
        const char* print;
        std::vector<std::string> ids;
        const char* detail;
    } cases[] = {
        {"All", "Summary", {gen1, sew1, gen2, "900"}, "N"},
        {"Yes", "Detail", {"900"}, "Y"},
        {"No", "Summary", {gen1, sew1, gen2}, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reconciled) + ", " + c.print);
        TCRRptCashManageExec runner(cmTemplate());
        // Capturing the case by reference is enough here, since the dialog is answered within
        // TakeFilterChoices, in the same pass of the loop.
        presenter.QueueDialog([&c](QDialog& dialog) {
            auto& form = dynamic_cast<TCRCMWFilterForm&>(dialog);
            // The form is shown and its events processed first, so that the visibility and
            // geometry checked below are those of a laid-out window.
            dialog.show();
            QApplication::processEvents();
            for (TQorRadioGroup* group : {form.rgReconcile(), form.rgSummaryDetail()}) {
                ASSERT_TRUE(group->isVisible());
                const char* choice = group == form.rgReconcile() ? c.reconciled : c.print;
                TTestQorRadioButtonv3* button = nullptr;
                for (TTestQorRadioButtonv3* b : group->Buttons())
                    if (b->text() == QString::fromLatin1(choice)) button = b;
                ASSERT_NE(button, nullptr) << choice;
                // Each button lies whole inside its group, as the clerk sees it.
                ASSERT_TRUE(group->rect().contains(button->geometry())) << choice;
                ASSERT_TRUE(button->isVisible()) << choice;
                // The click lands six pixels from the left edge at half height, near the circle of
                // the radio button, so it does not depend on how long the caption is.
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            }
            EXPECT_EQ(form.rgReconcile()->Buttons()[1]->text().toStdString(), "No");
            TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
        });
        ASSERT_TRUE(runner.TakeFilterChoices());
        EXPECT_EQ(runner.Criteria().Reconciled, c.reconciled);
        runner.RunAsSubReport();
        ASSERT_TRUE(runner.RunCompleted);
        EXPECT_EQ(DepositIds(runner.ReportData()), c.ids);
        EXPECT_EQ(LastInfo(runner).substr(0, 1), c.detail);
    }
}

TEST_F(CrCashManagementReports, FilterDescriptionListsTheChosenCriteriaInOrder)
{
    // Drops the properties without a value and keeps the order of the others, so the expected
    // lists show just the criteria that were set.
    auto described = [](const TCRRptCashManageExec& runner) {
        std::vector<std::string> lines;
        for (const TQorPublishedProperty& p : runner.PublishedProperties())
            if (!p.value.empty()) lines.push_back(p.name + "=" + p.value);
        return lines;
    };
    {
        TCRRptCashManageExec runner(cmTemplate());
        CmChoices c;
        c.firstSort = "Bank Account";
        c.reconciled = 1;
        c.beginNumber = "5";
        c.endNumber = "950";
        c.beginDate = kFirstRun;
        c.endDate = kSecondRun;
        c.beginBank = "First National";
        c.endBank = "Second Federal";
        c.beginAccount = "GEN";
        c.endAccount = "SEW";
        Choose(runner, c);
        EXPECT_EQ(described(runner),
                  (std::vector<std::string>{"Deposit_Number_Range=5 to 950", "Deposit_Date_Range=12/12/2025 to 12/13/2025",
                                            "Bank_Range=First National to Second Federal",
                                            "Bank_Account_Range=GEN to SEW", "Reconciled=No",
                                            "Order_By=Bank Account,Date"}));
    }
    {
        // Open ranges, every reconciled state: only the order is described.
        TCRRptCashManageExec runner(cmTemplate());
        Choose(runner, CmChoices{});
        EXPECT_EQ(described(runner), (std::vector<std::string>{"Order_By=Date,Bank Account"}));
        // One end of a range still shows the range.
        runner.Criteria().EndDepositNbr = 12;
        // The number range is the first property published, so front() finds it. The begin is
        // empty, which leaves the text starting with " to ".
        EXPECT_EQ(described(runner).front(), "Deposit_Number_Range= to 12");
    }
}

TEST_F(CrCashManagementReports, CancelledFilterRunsNothing)
{
    {
        TCRRptCashManageExec runner(cmTemplate());
        presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton"); });
        EXPECT_FALSE(runner.TakeFilterChoices());
        EXPECT_EQ(runner.SortFields, "cr_deposit_date desc");
        EXPECT_EQ(runner.FilterInfo().rowCount(), 0);
    }
    // From the report tree: the template names the runner; after Cancel no
    // preview (nor any message) follows the filter.
    RegisterCRCashManagementReportRunner();
    // The dialog of the block above was recorded as well. Clearing the list makes the comparison
    // below cover the run from the report tree alone.
    presenter.Dialogs.clear();
    presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton"); });
    RunReportFile(cmTemplate(), "VIEW", false, false);
    EXPECT_EQ(presenter.Dialogs, (std::vector<std::string>{"CRCMWFilterForm"}));
    EXPECT_EQ(presenter.Unanswered, 0);
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(CrCashManagementReports, PrintsTheDepositsWithTheirReceipts)
{
    const std::string pdf = dir.file("detail.pdf");
    TCRRptCashManageExec runner(cmTemplate());
    CmChoices c;
    c.descending = true;
    // No deposit number lies below 1, so this begin excludes nothing. It is there to make the
    // Criteria block with its Deposit Number Range print.
    c.beginNumber = "1";
    Choose(runner, c);
    EXPECT_EQ(runner.SortFields, "CR_DEPOSIT_DATE desc ,BANK_ACCOUNT_CODE");
    ToPdf(runner, pdf);
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    const std::string text = PdfText(pdf);
    // Newest first; each deposit's own receipts below it: the split receipt
    // under each of its two accounts, never the other account's part.
    qortest::ExpectInOrder(text, {"Cash Management Report", "With receipts", "Criteria", "Deposit Number Range",
                                  "900", "First National", "80.00", gen2, "Dunn Electric", "25.00", gen1,
                                  "Abbott Farms", "100.00", "Baker, Susan", "40.00", "Cole Hardware", sew1,
                                  "Second Federal", "Cole Hardware", "60.00", "Report total", "Page 1 of 1"});
    const size_t genBlock = text.find("Abbott Farms");
    const size_t sewBlock = text.find("Second Federal");
    // Starting from the GEN block, the second "Cole Hardware" must also be the last on the page,
    // so there is no third. The next check places the first of them before the SEW deposit's bank
    // name.
    EXPECT_EQ(text.find("Cole Hardware", text.find("Cole Hardware", genBlock) + 1), text.rfind("Cole Hardware"));
    EXPECT_LT(text.find("Cole Hardware", genBlock), sewBlock);
    EXPECT_EQ(text.find("Grouped by bank account"), std::string::npos) << text;
    ExpectPagesLikePictures(pdf, "CashManagement");
}

// A receipt deposited without a transaction date (a void and its reversal
// taken into a deposit before either was posted) is listed without a date;
// the deposits and the other receipts keep theirs.
TEST_F(CrCashManagementReports, AReceiptWithoutATransactionDatePrintsNoDate)
{
    // 1899-12-30 is the zero of Delphi-style date values and stands here for no date. Printed as
    // it is, it would show as 12/30/1899, which the last check rules out.
    Exec("update CR_RECEIPTS set TRANSACTION_DATE = '1899-12-30' where CUSTOMER_NAME = 'Baker, Susan'");
    const std::string pdf = dir.file("dateless.pdf");
    TCRRptCashManageExec runner(cmTemplate());
    Choose(runner, CmChoices{});
    ToPdf(runner, pdf);
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    const std::string text = PdfText(pdf);
    qortest::ExpectInOrder(text, {"Cash Management Report", gen1, "12/12/2025", "Abbott Farms", "Baker, Susan",
                                  "Cole Hardware", gen2, "12/13/2025", "Dunn Electric"});
    EXPECT_EQ(text.find("12/30/1899"), std::string::npos) << text;
}

TEST_F(CrCashManagementReports, SummaryPrintsNoReceipts)
{
    const std::string pdf = dir.file("summary.pdf");
    TCRRptCashManageExec runner(cmTemplate());
    CmChoices c;
    c.detail = false;
    Choose(runner, c);
    ToPdf(runner, pdf);
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    const std::string text = PdfText(pdf);
    qortest::ExpectInOrder(text, {"Cash Management Report", gen1, sew1, gen2, "900", "Report total", "4"});
    // These are texts of the receipt part of the report: payers, its column heading and the
    // title's note. Finding one would mean that receipts were printed in a summary.
    for (const char* receipt : {"Abbott Farms", "Cole Hardware", "Dunn Electric", "With receipts", "Payer"})
        EXPECT_EQ(text.find(receipt), std::string::npos) << receipt << "\n" << text;
    ExpectPagesLikePictures(pdf, "CashManagementSummary");
}

TEST_F(CrCashManagementReports, SortedFirstByBankAccountPrintsAGroupPerAccount)
{
    const std::string pdf = dir.file("bybank.pdf");
    TCRRptCashManageExec runner(cmTemplate());
    CmChoices c;
    c.firstSort = "Bank Account";
    Choose(runner, c);
    ToPdf(runner, pdf);
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    EXPECT_EQ(LastInfo(runner), "Yy");
    const std::string text = PdfText(pdf);
    // The group counts add up to the report's: GEN has gen1, gen2 and 900, which makes 3, SEW has
    // sew1, which makes 1, and the report total shows 4.
    qortest::ExpectInOrder(text, {"Grouped by bank account", "Bank Account:", "GEN", "First National", gen1,
                                  "Abbott Farms", gen2, "Dunn Electric", "900", "Bank account total", "GEN", "3",
                                  "Bank Account:", "SEW", "Second Federal", sew1, "Cole Hardware",
                                  "Bank account total", "SEW", "1", "Report total", "4"});
    ExpectPagesLikePictures(pdf, "CashManagementByBank");
}

}  // namespace
