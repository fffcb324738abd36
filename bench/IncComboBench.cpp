// The incremental combo at two sizes.
//
//   inc_combo_bench [google benchmark flags]
//
// Refill: a list strategy over a real embedded CR_CUSTOMERS table (LIKE on
// CUSTOMER_NAME_UPPER built with LikePattern, ordered by it, the first 50
// rows), refilled through the combo's timer fill for a typed prefix, at 1,000
// and at 100,000 customers; the median of 25 refills. Target: ratio <= 2.
// Keystroke: one typed character (search and completion) in a combo holding
// every row, at 1,000 and 10,000 rows; the median of 400. Target: <= 12.
// Fill: N rows with keys added in one batch and the columns measured, at
// 2,000 and 20,000 rows; the median of 7. Target: <= 12.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncComboEngine.h"
#include "IncRowText.h"
#include "QorAnsi.h"
#include "QorComboList.h"
#include "QorText.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

// The code below relies on there being twenty: the row number modulo 20 picks the name, in the SQL
// and in LoadRows alike. 1,000 customers therefore give exactly 50 per surname, just enough for a
// full page.
const char* const kSurnames[] = {"ADAMS",  "BAKER", "CLARK",   "DAVIS", "EVANS",  "FOSTER", "GARCIA",
                                 "HARRIS", "JONES", "KING",    "LEWIS", "MILLER", "NELSON", "OWENS",
                                 "PARKER", "QUINN", "ROBERTS", "SMITH", "TAYLOR", "WILSON"};

// A suite database with n customers, named surname + number.
class CustomersDb : public bench::ScratchDb {
public:
    explicit CustomersDb(int n) : bench::ScratchDb("inccombo", false)
    {
        fb::Attachment a;
        a.connect(params());
        bench::RunScript(a, "kys_tables.sql");
        // The customers' name index as the schema scripts create it.
        std::ifstream script(std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/cr_procedures.sql", std::ios::binary);
        std::stringstream text;
        text << script.rdbuf();
        for (const TSqlScriptStatement& st : ParseSqlScript(text.str()))
            if (st.Text.find("IX_CR_CUSTOMERS_NAME_UPPER") != std::string::npos) a.executeImmediate(st.Text);
        // Builds a decode over the surnames: row 37 has mod 17, so it becomes 'SMITH 37' under id
        // 38. The names are upper case already, so one expression serves both name columns.
        std::string names = "decode(mod(:i, 20)";
        for (int s = 0; s < 20; ++s) names += ", " + std::to_string(s) + ", '" + kSurnames[s] + "'";
        names += ") || ' ' || :i";
        a.executeImmediate("execute block as declare i integer = 0; begin while (i < " + std::to_string(n) +
                           ") do begin insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, "
                           "CITY, ACTIVEYN) values (:i + 1, " +
                           names + ", " + names + ", 'SPRINGFIELD', 'y'); i = i + 1; end end");
        // Firebird's optimizer goes by stored index selectivity, which inserts do not refresh;
        // without this it would plan with the figure from before the rows were added.
        a.executeImmediate("set statistics index IX_CR_CUSTOMERS_NAME_UPPER");
        a.disconnect();
    }
};

// The list strategy a customer combo attaches: the first page of customers
// whose upper-case name begins with the typed text.
class BenchCustomerList : public TQorComboList {
public:
    explicit BenchCustomerList(fb::Attachment& attachment) : transaction_(attachment) {}
    // The text is trimmed and upper-cased to match the column, so "smi" finds SMITH; an empty text
    // takes the first 50 of all customers. Rows and keys are cleared together and grow together,
    // so that key i belongs to row i.
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override
    {
        const std::string upper = qor::Upper1252(qor::Trimmed(filter));
        const std::string where =
            upper.empty() ? std::string("1=1") : "CUSTOMER_NAME_UPPER like " + LikePattern(upper, 30);
        fb::Statement st(transaction_);
        st.prepare("select first 50 CR_CUSTOMER_ID, CUSTOMER_NAME, CITY from CR_CUSTOMERS where " + where +
                   " order by CUSTOMER_NAME_UPPER");
        rows.Clear();
        combo.Keys().clear();
        for (st.open(); !st.eof(); st.next()) {
            rows.Add(st.field(1).asTrimmedString() + ";" + st.field(2).asTrimmedString());
            combo.Keys().push_back(std::to_string(st.field(0).asInt32()));
        }
        st.close();
    }

private:
    // Lives as long as the list, so the list has to go before its attachment is disconnected.
    fb::Transaction transaction_;
};

void MeasureText(TIncComboEngine& combo)
{
    combo.MeasureText = [font = QFontMetrics(QApplication::font())](const std::string& text, bool) {
        return font.horizontalAdvance(qor::ansiToQString(text));
    };
}

void MeasureRefill(int n)
{
    CustomersDb db(n);
    fb::Attachment a;
    a.connect(db.params());
    {
        // The inner block ends the list and the combo before the disconnect below. The combo is
        // declared after the list, so it is destroyed first and never outlives the list attached
        // to it.
        BenchCustomerList list(a);
        TIncComboEngine combo;
        MeasureText(combo);
        combo.IsFocused = [] { return true; };
        combo.AttachComboList(&list);
        combo.Enter();
        const char* const typed[] = {"smi", "bak", "wil", "jon", "tay"};
        std::vector<double> times;
        // Of 27 rounds the first two are dropped as warm-up. The text is assigned and selected
        // before the clock starts, so only the fill is timed.
        for (int r = 0; r < 27; ++r) {
            combo.AssignText(typed[r % 5]);
            combo.SelectAll();
            const auto t0 = Clock::now();
            combo.FillNow();
            const double seconds = Seconds(t0);
            // Each prefix fits one surname, which has 50 customers at the small size and 5,000 at
            // the large, so the page is full at both. Another count is reported, but the round
            // still enters the median.
            if (combo.Items().Count() != 50)
                std::fprintf(stderr, "%d rows for %s\n", combo.Items().Count(), typed[r % 5]);
            if (r >= 2) times.push_back(seconds);
        }
        bench::Figures()["refill@" + std::to_string(n)] = Median(times);
    }
    a.disconnect();
}

// Row 21 reads "BAKER 21;C-21;SPRINGFIELD" with key "22"; the two semicolons part it into three
// columns.
void LoadRows(TIncComboEngine& combo, int n)
{
    combo.BeginItemsUpdate();
    for (int i = 0; i < n; ++i)
        combo.AddItemWithKey(
            std::string(kSurnames[i % 20]) + " " + std::to_string(i) + ";C-" + std::to_string(i) + ";SPRINGFIELD",
            std::to_string(i + 1));
    combo.EndItemsUpdate();
}

void MeasureKeystroke(int n)
{
    TIncComboEngine combo;
    MeasureText(combo);
    combo.IsFocused = [] { return true; };
    LoadRows(combo, n);
    combo.Enter();
    // Each letter begins at least one surname, so the search has a row to find. The last text is
    // selected before each key, for the new letter to replace it; the first 10 rounds are dropped.
    const char letters[] = "sbwjtakm";
    std::vector<double> times;
    for (int r = 0; r < 410; ++r) {
        combo.SelectAll();
        const auto t0 = Clock::now();
        combo.KeyPress(letters[r % 8]);
        const double seconds = Seconds(t0);
        if (r >= 10) times.push_back(seconds);
    }
    bench::Figures()["key@" + std::to_string(n)] = Median(times);
}

// Each round fills a new engine, so no width measured earlier is reused, and the first of 8 is
// dropped. The measuring callback is set before the rows go in; the column count then shows that
// measuring took place.
void MeasureFill(int n)
{
    std::vector<double> times;
    for (int r = 0; r < 8; ++r) {
        TIncComboEngine combo;
        MeasureText(combo);
        const auto t0 = Clock::now();
        LoadRows(combo, n);
        const double seconds = Seconds(t0);
        if (combo.MeasuredColCount() != 3) std::fprintf(stderr, "measured %d columns\n", combo.MeasuredColCount());
        if (r >= 1) times.push_back(seconds);
    }
    bench::Figures()["fill@" + std::to_string(n)] = Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // One iteration is enough, because the measure repeats its work itself and stores a median;
    // more would rebuild the database each time.
    for (int n : {1000, 100000})
        benchmark::RegisterBenchmark("Refill", bench::RunMeasure, MeasureRefill)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    for (int n : {1000, 10000})
        benchmark::RegisterBenchmark("Keystroke", bench::RunMeasure, MeasureKeystroke)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    for (int n : {2000, 20000})
        benchmark::RegisterBenchmark("FillAndMeasure", bench::RunMeasure, MeasureFill)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    // Reads the medians stored as name@size, so the sizes must match those registered and the run
    // must come first. Ten times the rows give a ratio of 10 for linear work, just under the 12
    // allowed below; a refill reads 50 rows at either size, hence the 2.
    bench::ReportRatio("refill", "refill", 1000, 100000, 2);
    bench::ReportRatio("keystroke", "key", 1000, 10000, 12);
    bench::ReportRatio("fill", "fill", 2000, 20000, 12);
    return 0;
}
