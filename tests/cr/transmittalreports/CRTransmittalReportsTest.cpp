// The transmittal report and the transmittal receipt over an embedded suite
// database: receipts saved through the receipt rules and sent by deposit
// runs of a sending department (a transmittal per bank account, with
// receipts split over two), received through the transmittal reconciliation
// rules; the runner's rows, count and tables, each sheet of a run totalling
// its own transmittal, every transmittal of a day on its own row of the
// filter, the report of a transmittal without distributions, the filter the
// fixed documents skip, and both standard templates printed to PDF through
// the entry points and read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "CRDepositBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CRProcessDeposits.h"
#include "CRReportDispatch.h"
#include "CRRptTransmittalExec.h"
#include "CRSmallFilterFrms.h"
#include "CRVelnorMetadataSyncAppUserOptions.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrTransmittalTestDb.h"
#include "IncCombo.h"
#include "Money.h"
#include "QorConversions.h"
#include "QorFormCore.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportPrintDialog.h"
#include "QorRtmTables.h"
#include "ReportFixture.h"
#include "ReportSetupEnvironment.h"
#include "VelnorIniFiles.h"

using namespace qor::reports;

namespace {

using crtest::ConsolidationTestDateRule;
using crtest::CrMoney;
using crtest::kConsolidationToday;

const char* const kPdfDevice = "Portable Document Format (PDF)";
const qor::DateTime kSentOn = crtest::kTransmittalSentOn;

std::string txText(const TQorReportRowSet& rows, int row, const std::string& field)
{
    return FormatValue(rows.value(row, rows.fieldIndex(field)));
}

// The rows of a table as "a|b|c" lines of the given fields.
std::vector<std::string> txRows(const TQorReportRowSet& rows, const std::vector<std::string>& fields)
{
    std::vector<std::string> lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        std::string line;
        for (const std::string& field : fields) line += (line.empty() ? "" : "|") + txText(rows, i, field);
        lines.push_back(line);
    }
    return lines;
}

std::string txTemplate(const std::string& relative)
{
    return std::string(QOR_STANDARD_REPORTS) + "/" + relative;
}

class CrTransmittalReports : public crtest::CrTransmittalDb {
protected:
    void ToPdf(TCRRptTransmittalExec& runner, const std::string& pdf)
    {
        runner.OutputDevice = kPdfDevice;
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetTextFileName(pdf);
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2025, 12, 15));
    }
    // The shipped templates below the test's reports root.
    void ShipTemplates()
    {
        std::filesystem::create_directories(env->Standard + "deposits");
        for (const char* name : {"TransmittalReport.rtm", "TransmittalReceipt.rtm"})
            std::filesystem::copy_file(txTemplate(std::string("deposits/") + name), env->Standard + "deposits/" + name);
    }
    // "Forms Print" prints straight to the printer, here a PDF file.
    void PrintFormsDirectly(const std::string& pdf)
    {
        AppOptions()->WriteString("ReportPreferences", "TaskListTypeKeyVals", "PrintButtons&ReportsTab&FormandReports");
        UserOptionsService().OptionFile().WriteString("ReportPreferences", "TaskListTypePrintToPrinter", "F&F&T");
        TQorReportBuilderDataModule::DefaultPrinterOutputFile() = pdf;
    }
    // The print dialog chooses the printer; answers whether it was shown.
    void AcceptPrintDialog(bool& shown)
    {
        presenter.QueueDialog([&shown](QDialog& dialog) {
            shown = dynamic_cast<TQorReportPrintDialog*>(&dialog) != nullptr;
            dialog.accept();
        });
    }
    std::string PdfText(const std::string& pdf) { return qortest::RunTool("pdftotext", {"-layout", pdf, "-"}); }
    void ExpectPagesLikePictures(const std::string& pdf, const std::string& reference)
    {
        const std::string info = qortest::RunTool("pdfinfo", {pdf});
        std::smatch pages;
        ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
        qortest::ExpectPdfPagesLikePictures(pdf, dir.file(reference), reference, std::stoi(pages[1]));
    }

};

TEST_F(CrTransmittalReports, TheReportTotalsTheTransmittalByFundAndBankWithTheAmountsSentAndReceived)
{
    Receive(transmittal, "40.00", "25.00", "30.00");
    const std::string pdf = dir.file("transmittal.pdf");
    TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
    ToPdf(runner, pdf);
    runner.PrintForDeposit(transmittal);
    ASSERT_TRUE(runner.RunCompleted);
    EXPECT_TRUE(presenter.Dialogs.empty()) << "no filter form";
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_EQ(runner.QueryParams().Value("cr_deposit_id"), std::to_string(transmittal));
    // Three distributions of GEN counted, one fund printed: O'Brien's SEW
    // line went with the SEW transmittal.
    EXPECT_EQ(runner.RecordCount, 3);
    EXPECT_EQ(txRows(runner.ReportData(), {"DEPT_NAME", "RECEIPT_CAPTION", "FUND_CODE", "DESCRIPTION", "SUM"}),
              (std::vector<std::string>{"Clerk|Clerk of Courts|100|General|95.00"}));
    EXPECT_EQ(txRows(runner.ReportTables().TableByName("BankTotals").Rows(), {"BANK_ACCOUNT_CODE", "NAME", "SUM"}),
              (std::vector<std::string>{"GEN|First National|95.00"}));
    // Sent: the cash kept after change, GEN's part of the check and the card.
    EXPECT_EQ(txRows(runner.ReportTables().TableByName("TransmitValues").Rows(),
                     {"TOTAL_CASH", "TOTAL_CHECKS", "TOTAL_CREDIT_CARD", "TOTAL_AMOUNT"}),
              (std::vector<std::string>{"40.00|25.00|30.00|95.00"}));
    EXPECT_EQ(txRows(runner.ReportTables().TableByName("ReconcileValues").Rows(),
                     {"CASHAMT", "CHECKAMT", "CREDITCARD", "TOTALAMT"}),
              (std::vector<std::string>{"40.00|25.00|30.00|95.00"}));
    EXPECT_EQ(runner.FilterInfo().rowCount(), 0);

    const std::string text = PdfText(pdf);
    qortest::ExpectInOrder(text, {"Velnor County",
                                  "Transmittal Report",
                                  "Department:",
                                  "Clerk",
                                  std::to_string(transmittal),
                                  "Clerk of Courts",
                                  "12/12/2025",
                                  "Totals by Fund",
                                  "100",
                                  "General",
                                  "95.00",
                                  "Total",
                                  "$95.00",
                                  "Totals by Bank Account",
                                  "GEN",
                                  "First National",
                                  "95.00",
                                  "Total",
                                  "$95.00",
                                  "Transmittal Amounts",
                                  "Sent",
                                  "Reconciled",
                                  "Cash",
                                  "40.00",
                                  "40.00",
                                  "Checks",
                                  "25.00",
                                  "25.00",
                                  "Credit Card/EFT",
                                  "30.00",
                                  "30.00",
                                  "Total",
                                  "$95.00",
                                  "$95.00",
                                  "Page 1 of 1"});
    for (const char* other : {"Water", "SEW", "60.50", "85.50", "155.50"})
        EXPECT_EQ(text.find(other), std::string::npos) << other << "\n" << text;
    ExpectPagesLikePictures(pdf, "TransmittalReport");
}

// The sheets of a run, one per bank account: each totals its own stored
// transmittal by fund, by bank account and in what was sent, its cash is
// that of its deposit slip, and the run's sheets together send its receipts
// whole. O'Brien's check (GEN 25.00, SEW 60.50) is shared by account; so
// are Dunn Hardware's tenders (GEN 7.00, SEW 4.00: 7.00 in cash, 4.00 by
// check), to the cent, the cash as the deposit slip shares it and the check
// the rest, and Fenn Supply's card (GEN 2.00, SEW 1.00).
TEST_F(CrTransmittalReports, EachSheetOfARunTotalsItsOwnTransmittal)
{
    const qor::DateTime nextDay = qor::DateTime::fromDate(2025, 12, 13);
    Stored({{"NONE", "7.00"}, {"SEWR", "4.00"}}, "Dunn Hardware", "7.00", "0", "4.00", "0");
    Stored({{"NONE", "2.00"}, {"SEWR", "1.00"}}, "Fenn Supply", "0", "0", "0", "3.00", 7);
    SendOpenReceipts(nextDay);
    struct Case {
        const char* sentOn;
        const char* account;
        const char* fund;  // FUND_CODE|SUM
        const char* bank;  // BANK_ACCOUNT_CODE|SUM
        const char* sent;  // cash|checks|card|total
    };
    const Case cases[] = {
        {"2025-12-12", "GEN", "100|95.00", "GEN|95.00", "40.00|25.00|30.00|95.00"},
        {"2025-12-12", "SEW", "200|60.50", "SEW|60.50", "0.00|60.50|0.00|60.50"},
        {"2025-12-13", "GEN", "100|9.00", "GEN|9.00", "4.45|2.55|2.00|9.00"},
        {"2025-12-13", "SEW", "200|5.00", "SEW|5.00", "2.55|1.45|1.00|5.00"},
    };
    const std::vector<std::string> tenders = {"TOTAL_CASH", "TOTAL_CHECKS", "TOTAL_CREDIT_CARD"};
    auto money = [](const std::string& text) { return CrMoney(text.c_str()).toString(); };
    // Each run's sheets added up, tender by tender.
    std::map<std::string, std::vector<qor::Money>> sentByRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentOn) + " " + c.account);
        const std::string deposit = Value(std::string("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and "
                                                      "BANK_ACCOUNT_CODE = '") +
                                          c.account + "' and CR_DEPOSIT_DATE = '" + c.sentOn + "'");
        const std::string stored =
            CrMoney(Value("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = " + deposit).c_str())
                .toString();
        TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
        ToPdf(runner, dir.file(deposit + ".pdf"));
        runner.PrintForDeposit(std::stoi(deposit));
        ASSERT_TRUE(runner.RunCompleted);
        const TQorReportRowSet& banks = runner.ReportTables().TableByName("BankTotals").Rows();
        const TQorReportRowSet& sent = runner.ReportTables().TableByName("TransmitValues").Rows();
        EXPECT_EQ(txRows(runner.ReportData(), {"FUND_CODE", "SUM"}), std::vector<std::string>{c.fund});
        EXPECT_EQ(txRows(banks, {"BANK_ACCOUNT_CODE", "SUM"}), std::vector<std::string>{c.bank});
        EXPECT_EQ(txRows(sent, {"TOTAL_CASH", "TOTAL_CHECKS", "TOTAL_CREDIT_CARD", "TOTAL_AMOUNT"}),
                  std::vector<std::string>{c.sent});
        ASSERT_EQ(sent.rowCount(), 1);
        EXPECT_EQ(money(txText(runner.ReportData(), 0, "SUM")), stored);
        EXPECT_EQ(money(txText(banks, 0, "SUM")), stored);
        EXPECT_EQ(money(txText(sent, 0, "TOTAL_AMOUNT")), stored);
        EXPECT_EQ(money(txText(sent, 0, "TOTAL_CASH")),
                  money(Value("select sum(CASH_AMOUNT_PAID) from CR_RPT_DEPOSITSLIP_EXEC('n', "
                              "'cr_receipts.cr_receipt_id in (select cr_receipt_id from cr_deposit_details where "
                              "cr_deposit_details.cr_deposit_id in (" +
                              deposit + ")) ')")))
            << "the cash of the deposit slip";
        std::vector<qor::Money>& run = sentByRun[c.sentOn];
        run.resize(tenders.size());
        for (size_t i = 0; i < tenders.size(); ++i) run[i] += CrMoney(txText(sent, 0, tenders[i]).c_str());
    }
    for (const auto& [sentOn, run] : sentByRun) {
        SCOPED_TRACE(sentOn);
        const std::string receipts =
            " from CR_RECEIPTS where CR_RECEIPT_ID in (select dd.CR_RECEIPT_ID from "
            "CR_DEPOSIT_DETAILS dd join CR_DEPOSITS d on d.CR_DEPOSIT_ID = dd.CR_DEPOSIT_ID "
            "where d.STATUS = 'tr' and d.CR_DEPOSIT_DATE = '" +
            sentOn + "')";
        const std::string whole[] = {"CASH_AMOUNT_PAID - CHANGE_DUE", "CHECK_AMOUNT_PAID", "ELECTRONIC_AMOUNT_PAID"};
        for (size_t i = 0; i < tenders.size(); ++i)
            EXPECT_EQ(run[i].toString(), money(Value("select sum(" + whole[i] + ")" + receipts))) << tenders[i];
    }
}

// A sheet printed again reads what was stored when its money was sent:
// after a summary code moved to another account of its fund, each
// transmittal of the run still totals its own receipts by fund and by its
// own bank account. O'Brien's receipt is split over GEN and SEW.
TEST_F(CrTransmittalReports, ASheetPrintedAgainAfterASummaryCodeMovedTotalsItsStoredTransmittal)
{
    const struct Case {
        const char* movedCode;  // summary code
        const char* account;    // its new bank account
        const char* fund;
    } cases[] = {{"1", "GEN2", "100"}, {"2", "SEW2", "200"}};
    auto sheet = [&](const char* account) {
        const std::string deposit =
            Value(std::string("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and BANK_ACCOUNT_CODE = '") +
                  account + "'");
        TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
        ToPdf(runner, dir.file(std::string(account) + ".pdf"));
        runner.PrintForDeposit(std::stoi(deposit));
        EXPECT_TRUE(runner.RunCompleted);
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        presenter.Messages.clear();
        std::vector<std::string> lines = txRows(runner.ReportData(), {"FUND_CODE", "SUM"});
        for (const std::string& bank :
             txRows(runner.ReportTables().TableByName("BankTotals").Rows(), {"BANK_ACCOUNT_CODE", "NAME", "SUM"}))
            lines.push_back(bank);
        lines.push_back("count " + std::to_string(runner.RecordCount));
        return lines;
    };
    const std::vector<std::string> gen{"100|95.00", "GEN|First National|95.00", "count 3"};
    const std::vector<std::string> sew{"200|60.50", "SEW|First National|60.50", "count 1"};
    ASSERT_EQ(sheet("GEN"), gen);
    ASSERT_EQ(sheet("SEW"), sew);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("summary code ") + c.movedCode + " moved to " + c.account);
        const std::string before = Value("select BANK_ACCOUNT_CODE from CR_SUMMARY_CODES where CR_SUMMARY_ID = " +
                                         std::string(c.movedCode));
        AddBankAccount(c.account, c.fund, false);
        Exec(std::string("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = '") + c.account +
             "' where CR_SUMMARY_ID = " + c.movedCode);
        EXPECT_EQ(sheet("GEN"), gen);
        EXPECT_EQ(sheet("SEW"), sew);
        Exec("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = '" + before + "' where CR_SUMMARY_ID = " + c.movedCode);
    }
}

// Transmittals of one department, date and amount each have their row in
// the report's filter, told apart by their numbers, and each row prints its
// own transmittal; the other rows look as before.
TEST_F(CrTransmittalReports, EveryTransmittalOfADayHasItsRowAndPrintsItsOwnSheet)
{
    const qor::DateTime sentOn = qor::DateTime::fromDate(2025, 12, 13);
    for (const char* amount : {"9.00", "17.00", "17.00"}) {
        Stored({{"NONE", amount}}, "Ellis Tack", amount, "0", "0", "0");
        SendOpenReceipts(sentOn);
    }
    auto key = [&](const char* pick, const char* amount) {
        return Value(std::string("select ") + pick +
                     "(CR_DEPOSIT_ID) from CR_DEPOSITS where CR_DEPOSIT_DATE = "
                     "'2025-12-13' and CR_DEPOSIT_AMOUNT = " +
                     amount);
    };
    const std::string nine = key("min", "9"), first = key("min", "17"), second = key("max", "17");
    ASSERT_NE(first, second);
    const std::string sew =
        Value("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and BANK_ACCOUNT_CODE = 'SEW'");
    const std::string day13 = DateToDisplay(sentOn), day12 = DateToDisplay(kSentOn);
    const std::string dollars17 = CurrToDisplay(CrMoney("17.00"));
    {
        TCRTransmittalReportFilterForm form;
        form.FormCore().RunPendingStartup();
        TIncCombo& combo = *form.cbTransmittal();
        EXPECT_EQ(combo.Items().Texts(),
                  (std::vector<std::string>{"Clerk;" + day13 + ";" + CurrToDisplay(CrMoney("9.00")) + ";",
                                            "Clerk (Transmittal " + first + ");" + day13 + ";" + dollars17 + ";",
                                            "Clerk (Transmittal " + second + ");" + day13 + ";" + dollars17 + ";",
                                            "Clerk;" + day12 + ";" + CurrToDisplay(CrMoney("60.50")) + ";",
                                            "Clerk;" + day12 + ";" + CurrToDisplay(CrMoney("95.00")) + ";"}));
        EXPECT_EQ(combo.Keys(), (std::vector<std::string>{nine, first, second, sew, std::to_string(transmittal)}));
    }
    const struct {
        int row;
        std::string key;
        const char* amount;
    } rows[] = {{0, nine, "$9.00"}, {1, first, "$17.00"}, {2, second, "$17.00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const std::string pdf = dir.file(row.key + ".pdf");
        TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
        ToPdf(runner, pdf);
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRTransmittalReportFilterForm&>(dialog);
            form.FormCore().RunPendingStartup();
            form.cbTransmittal()->SelectItem(row.row);
            form.OKButton()->click();
        });
        ASSERT_TRUE(runner.TakeFilterChoices());
        runner.Preview();
        ASSERT_TRUE(runner.RunCompleted);
        EXPECT_EQ(runner.QueryParams().Value("cr_deposit_id"), row.key);
        const std::string text = PdfText(pdf);
        EXPECT_TRUE(std::regex_search(text, std::regex("Transmittal:\\s+" + row.key + "\\s"))) << text;
        qortest::ExpectInOrder(text, {"Transmittal Report", "Clerk", day13, "Totals by Fund", "100", "Total",
                                      row.amount, "Totals by Bank Account", "GEN", "Total", row.amount});
    }
}

TEST_F(CrTransmittalReports, ATransmittalWithoutDistributionsHasNoRecords)
{
    auto& empty = dynamic_cast<TCRDeposit&>(*storage.CrDepositsWorking().AddModel());
    empty.SetCrDepositId(storage.NextGeneratorValue("cr_deposits_ids", 1));
    empty.SetBankId(1);
    empty.SetBankAccountCode("GEN");
    empty.SetCrDepositDate(kSentOn.days());
    empty.SetCrDepositAmount(qor::Money());
    empty.SetCrDeptId(5);
    empty.StoreStatusEnum(TCrDepositStatus::dsTransmittal);
    empty.SetReconciledYn("n");
    const int key = empty.CrDepositId();
    storage.ApplyUpdates();
    const std::string pdf = dir.file("empty.pdf");
    TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
    ToPdf(runner, pdf);
    runner.PrintForDeposit(key);
    EXPECT_TRUE(runner.NoRecords);
    EXPECT_EQ(runner.RecordCount, 0);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "No records were found that match the specified criteria.");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(CrTransmittalReports, TheReportTreeAsksForTheTransmittalWhereTheFixedDocumentsSkipTheFilter)
{
    TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
    runner.AllowPrinterChoice = false;
    bool hidden = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRTransmittalReportFilterForm&>(dialog);
        hidden = form.ckbToPrinter()->isHidden();
        dialog.reject();
    });
    EXPECT_FALSE(runner.TakeFilterChoices());
    EXPECT_TRUE(hidden) << "the printer choice follows AllowPrinterChoice";
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    runner.SkipFilterForm = true;
    EXPECT_TRUE(runner.TakeFilterChoices());
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
}

TEST_F(CrTransmittalReports, TheEntryPointsPrintTheReportAndTheReceiptOfADeposit)
{
    Receive(transmittal, "40.00", "25.00", "30.00");
    ShipTemplates();
    // A new installation lists the standard report for the task, once, and
    // a user without a list of their own gets it.
    EXPECT_TRUE(SeedTransmittalReportList());
    EXPECT_FALSE(SeedTransmittalReportList());
    TCRVelnorMetadataSyncAppUserOptions().Run();
    EXPECT_EQ(PreferredReportTemplate("Print Transmittal"), kCrTransmittalReportTemplate);

    const std::string report = dir.file("report.pdf");
    PrintFormsDirectly(report);
    bool printDialog = false;
    AcceptPrintDialog(printDialog);
    ShowTransmittalReport(transmittal);
    EXPECT_TRUE(printDialog) << "printed, not previewed";
    EXPECT_TRUE(presenter.Messages.empty());
    ASSERT_TRUE(std::filesystem::exists(report));
    qortest::ExpectInOrder(PdfText(report), {"Transmittal Report", "Clerk", "General", "95.00",
                                             "Totals by Bank Account", "GEN", "Transmittal Amounts"});

    const std::string receipt = dir.file("receipt.pdf");
    TQorReportBuilderDataModule::DefaultPrinterOutputFile() = receipt;
    printDialog = false;
    AcceptPrintDialog(printDialog);
    ShowTransmittalReceipt(transmittal);
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(presenter.Messages.empty());
    ASSERT_TRUE(std::filesystem::exists(receipt));
    const std::string text = PdfText(receipt);
    qortest::ExpectInOrder(text, {"Velnor County",
                                  "Transmittal Receipt",
                                  "From Department:",
                                  "Clerk",
                                  std::to_string(transmittal),
                                  "Clerk of Courts",
                                  "Date Sent:",
                                  "12/12/2025",
                                  "Sent",
                                  "Received",
                                  "Cash",
                                  "40.00",
                                  "40.00",
                                  "Checks",
                                  "25.00",
                                  "25.00",
                                  "Credit Card/EFT",
                                  "30.00",
                                  "30.00",
                                  "Total",
                                  "$95.00",
                                  "$95.00",
                                  "Sent by (signature)",
                                  "Date",
                                  "Received by (signature)",
                                  "Date",
                                  "Page 1 of 1"});
    // One receipt, however many funds the transmittal has.
    EXPECT_EQ(text.find("Transmittal Receipt", text.find("Transmittal Receipt") + 1), std::string::npos) << text;
    ExpectPagesLikePictures(receipt, "TransmittalReceipt");
}

}  // namespace
