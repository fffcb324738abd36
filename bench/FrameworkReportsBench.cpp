// The framework's reports against the database: the event entries report
// to PDF at 1,000 and 100,000 entries (seconds per page), the dialog's count
// for a one-day range over 10,000 and 1,000,000 entries (the stamp index),
// and the users and rights report to PDF at 100 and 1,000 users. Each ratio
// is taken within one run; --runs=N (3 by default) gives the median and
// the range.
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QOREventEntriesReportDM.h"
#include "QorReportBuilderDM.h"
#include "QorUserReportDM.h"

using namespace qor::reports;

namespace {

using FrameworkClock = std::chrono::steady_clock;

double frameworkSeconds(FrameworkClock::time_point since)
{
    return std::chrono::duration<double>(FrameworkClock::now() - since).count();
}

// Templates are read from the source tree the program was built from, so that tree must still be
// in place when the bench runs.
std::string frameworkTemplate(const char* name)
{
    return std::string(QOR_SOURCE_DIR) + "/src/reports/system/" + name;
}

// In Firebird an unconditional count(*) visits every record, and such a visit is what clears out
// old record versions; the number itself is never read.
void frameworkReadAll(fb::Attachment& a)
{
    fb::Transaction tr(a);
    fb::Statement q(tr);
    q.prepare("select count(*) from SY_EVT_ENTRIES");
    q.open();
    q.close();
    tr.commit();
}

// n entries, 100 a day from 2001-01-01 on, every type and two categories.
void frameworkFillEntries(const fb::ConnectParams& params, int n)
{
    fb::Attachment a;
    a.connect(params);
    a.executeImmediate("delete from SY_EVT_ENTRIES");
    // The next reader collects the deleted rows' garbage: done here, so that
    // no measured side pays for the previous size.
    frameworkReadAll(a);
    // One block makes the rows inside the engine, which spares a round trip per row. Integer
    // division picks the day: row 250 gives 250 / 100 = 2, so 2001-01-03, with type 'I' (mod 4 is
    // 2, the third letter) and category 'Import'.
    a.executeImmediate(
        "execute block as declare i integer = 0; begin while (i < " + std::to_string(n) +
        ") do begin insert into SY_EVT_ENTRIES (ENTRY_ID, ENTRY_STAMP, ENTRY_USER, ENTRY_PROCESS, ENTRY_TYPE, "
        "ENTRY_SOURCE, ENTRY_CATEGORY, ENTRY_SUBCATEGORY, ENTRY_DESCRIPTION) values (:i, dateadd(:i / 100 day to "
        "timestamp '2001-01-01 08:00:00') + mod(:i, 100) / 86400.0, 'CLERK', '{BENCH}', "
        "substring('EWIC' from mod(:i, 4) + 1 for 1), 'cr', iif(mod(:i, 2) = 0, 'Import', 'Receipts'), 'FINISH', "
        "'Receipt ' || :i || ' was posted to the ledger and its deposit balanced with the bank account'); "
        "i = i + 1; end end");
    frameworkReadAll(a);
    a.disconnect();
}

// Times the whole job from building the data module to the PDF, so the fixed cost of set-up and
// template weighs more per page at the small size.
double frameworkEventReport(fb::Attachment& database, const std::string& pdf)
{
    const auto t0 = FrameworkClock::now();
    TQOREventEntriesReportDataModule module(&database);
    TQorReportBuilderDataModule report;
    report.Pipelines().add("DBPipelineSYEntry", "SYEntry", module.EntryRows());
    TQorReportPipeline& transfer = report.Pipelines().add("ppDBTransfer", "Transfer", module.TitleRows());
    // Confined to its current record, the pipeline yields the one title row. setCurrent(0) below
    // picks that row, so the title has to be appended first.
    transfer.setRange(PipelineRangeBegin::CurrentRecord, PipelineRangeEnd::CurrentRecord);
    module.AppendTitleRecord("System Event Entries Report");
    transfer.setCurrent(0);
    module.RestartTransaction();
    module.OpenEntries({});
    module.CommitIfActive();
    report.SetTemplateFile(frameworkTemplate("SysEvent.RTM"));
    report.LoadTemplate();
    report.SetPrintDialogShown(false);
    report.SetTextFileName(pdf);
    report.PrintToDevice("Portable Document Format (PDF)");
    return frameworkSeconds(t0);
}

// Scans the raw bytes; a file that cannot be opened gives an empty text and so 0 pages.
int frameworkPdfPages(const std::string& pdf)
{
    // Each page object of QPdfWriter's output is one "/Type /Page" entry.
    std::ifstream f(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    int pages = 0;
    // The page tree node "/Type /Pages" begins with the same eleven characters, so each hit is
    // compared over twelve and skipped when the "s" follows.
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

double frameworkCount(fb::Attachment& database)
{
    TQOREventEntriesReportDataModule module(&database);
    TEventEntriesChoice day;
    // This is 50 days after 2001-01-01, so it holds rows 5000 to 5099. Both table sizes reach that
    // far (10,000 rows cover 100 days): the answer is 100 at either size and only the table around
    // it grows.
    day.beginDate = qor::DateTime::fromDate(2001, 2, 20);
    day.endDate = day.beginDate;
    module.CountEntries(day);  // prepared and cached once
    const auto t0 = FrameworkClock::now();
    int64_t total = 0;
    for (int i = 0; i < 20; ++i) total += module.CountEntries(day);
    module.CommitIfActive();
    // A wrong total is only printed; the time is returned all the same.
    if (total != 20 * 100) std::printf("unexpected count %lld\n", static_cast<long long>(total));
    return frameworkSeconds(t0) / 20;
}

void frameworkFillUsers(const fb::ConnectParams& params, int users)
{
    fb::Attachment a;
    a.connect(params);
    a.executeImmediate("delete from SY_ATH_GROUPS_USERS where USER_CODE <> 'SYSDBA'");
    a.executeImmediate("delete from SY_ATH_USERS where USER_CODE <> 'SYSDBA'");
    // The groups and their six rights each survive the deletes above, so they are made only when
    // cr_bench is absent. The first loop leaves i at 6, hence the reset before the users. Each
    // user joins both groups: 100 users make 200 memberships, with 12 rights per user through the
    // groups.
    a.executeImmediate(
        "execute block as declare i integer = 0; begin "
        "if (not exists(select 1 from SY_ATH_GROUPS where GROUP_CODE = 'cr_bench')) then begin "
        "insert into SY_ATH_GROUPS values ('cr_bench', 'Bench clerks'); "
        "insert into SY_ATH_GROUPS values ('gl_bench', 'Bench posters'); "
        "while (i < 6) do begin "
        "insert into SY_ATH_RIGHTS values ('cr_bench_' || :i, 'Cash right ' || :i); "
        "insert into SY_ATH_RIGHTS values ('gl_bench_' || :i, 'Ledger right ' || :i); "
        "insert into SY_ATH_GROUPS_RIGHTS values ('cr_bench', 'cr_bench_' || :i); "
        "insert into SY_ATH_GROUPS_RIGHTS values ('gl_bench', 'gl_bench_' || :i); i = i + 1; end end "
        "i = 0; while (i < " +
        std::to_string(users) +
        ") do begin insert into SY_ATH_USERS values ('user' || lpad(:i, 5, '0'), 'First' || :i, 'Last' || :i); "
        "insert into SY_ATH_GROUPS_USERS values ('cr_bench', 'user' || lpad(:i, 5, '0')); "
        "insert into SY_ATH_GROUPS_USERS values ('gl_bench', 'user' || lpad(:i, 5, '0')); i = i + 1; end end");
    a.disconnect();
}

// Building the tables is timed along with the printing. Suite and ShowDetails are set first,
// before BuildTables runs.
double frameworkUsersReport(fb::Attachment& database, const std::string& pdf)
{
    const auto t0 = FrameworkClock::now();
    TQorUserReportDataModule module(&database);
    module.Suite = "cr";
    module.ShowDetails = true;
    module.BuildTables();
    module.ppReport().SetTemplateFile(frameworkTemplate("UserRights.RTM"));
    module.ppReport().LoadTemplate();
    module.ppReport().SetPrintDialogShown(false);
    module.ppReport().SetTextFileName(pdf);
    module.ppReport().PrintToDevice("Portable Document Format (PDF)");
    return frameworkSeconds(t0);
}

// Takes a copy, because the values are printed in run order before they are sorted. The median is
// the element at size / 2: the middle one of 3, the upper middle one of 4. At least one value is
// needed; the target is printed, not checked.
void frameworkSummary(const char* what, std::vector<double> v, const char* target)
{
    std::printf("%-40s", what);
    for (double x : v) std::printf(" %7.2f", x);
    std::sort(v.begin(), v.end());
    std::printf("   median %6.2f  range %.2f .. %.2f   target %s\n", v[v.size() / 2], v.front(), v.back(), target);
}

}  // namespace

int main(int argc, char** argv)
{
    // Line buffering shows each finished step at once, even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Set before QApplication is built, since Qt picks its platform plugin there; no display is
    // then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::RunsOption(argc, argv, 3);
    QApplication app(argc, argv);
    bench::ScratchDb db("framework_reports", false);
    {
        fb::Attachment a;
        a.connect(db.params());
        bench::RunScript(a, "kys_tables.sql");
        bench::RunScript(a, "sy_security.sql");
    }
    const std::string folder = QDir::tempPath().toStdString() + "/framework_reports_bench";
    QDir().mkpath(QString::fromStdString(folder));
    // Settings that Qt keeps under this path land in the bench's own folder, not among the user's,
    // and go with it at the end.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder + "/config"));

    std::vector<double> pageRatios, countRatios, userRatios;
    for (int run = 1; run <= runs; ++run) {
        double perPage[2] = {0, 0};
        double count[2] = {0, 0};
        const int entrySizes[2] = {1000, 100000};
        const int countSizes[2] = {10000, 1000000};
        for (int s = 0; s < 2; ++s) {
            frameworkFillEntries(db.params(), entrySizes[s]);
            fb::Attachment a;
            a.connect(db.params());
            const std::string pdf = folder + "/events.pdf";
            const double seconds = frameworkEventReport(a, pdf);
            const int pages = frameworkPdfPages(pdf);
            // With no page found the divisor is 1, so the figure is the whole time and not a
            // division by zero.
            perPage[s] = seconds / std::max(pages, 1);
            std::printf("run %d: %7d entries %6d pages %8.3f s  %.5f s/page\n", run, entrySizes[s], pages, seconds,
                        perPage[s]);
        }
        for (int s = 0; s < 2; ++s) {
            frameworkFillEntries(db.params(), countSizes[s]);
            fb::Attachment a;
            a.connect(db.params());
            count[s] = frameworkCount(a);
            std::printf("run %d: %7d entries, one-day count %.5f s\n", run, countSizes[s], count[s]);
        }
        double users[2] = {0, 0};
        const int userSizes[2] = {100, 1000};
        for (int s = 0; s < 2; ++s) {
            frameworkFillUsers(db.params(), userSizes[s]);
            fb::Attachment a;
            a.connect(db.params());
            users[s] = frameworkUsersReport(a, folder + "/users.pdf");
            std::printf("run %d: %7d users, report %.3f s\n", run, userSizes[s], users[s]);
        }
        // Entries grow 100-fold but are costed per page, so steady printing stays near 1. Users
        // grow 10-fold and the whole report is compared, so linear work gives about 10.
        pageRatios.push_back(perPage[1] / perPage[0]);
        countRatios.push_back(count[1] / count[0]);
        userRatios.push_back(users[1] / users[0]);
    }
    frameworkSummary("s/page 100,000 / 1,000 entries", pageRatios, "<= 1.25");
    frameworkSummary("one-day count 1,000,000 / 10,000 entries", countRatios, "<= 2");
    frameworkSummary("users report 1,000 / 100 users", userRatios, "<= 12");
    QDir(QString::fromStdString(folder)).removeRecursively();
    return 0;
}
