// Paging through the list/detail rollup window: the first, next, prior and
// last page and going to a value, each as the window does it (clause,
// reader, fill of 60 list rows), over CR_LIST_DEPARTMENTS with `large` and
// with `small` departments, sorted by DEP_NAME_UPPER and by key. And a popup
// tool window filling its list with 5,000 and with 500 departments.
//
//   rollup_bench [--small=10000] [--large=1000000] [--runs=3] [--keep=DIR]
//
// Next and prior pages start from a page in the middle of the list; going to
// a value looks up a value in the middle of the order that is not on the page
// shown (a name from the first page, a key from the last). Each figure is the median of 15 operations on the process's
// CPU clock; every ratio is taken within one run, and the summary gives the median and the range of each ratio over the
// runs. --keep=DIR keeps the filled databases (rollup_<n>.fdb) for later runs.
#include <time.h>

#include <QApplication>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "KYSViewPopupToolWindowFrm.h"
#include "QorBusinessRollupFrm.h"
#include "QorFormRegistry.h"
#include "SearchTestSupport.h"

namespace {

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// n departments, names "DEPT nnnnn" spread over 99,991 values.
class DepartmentsDb : public bench::ScratchDb {
public:
    DepartmentsDb(int n, const std::string& keepDir)
        : bench::ScratchDb("rollup", false,
                           keepDir.empty() ? std::string() : keepDir + "/rollup_" + std::to_string(n) + ".fdb")
    {
        if (!Fresh()) return;
        fb::Attachment a;
        a.connect(params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        for (int from = 0; from < n; from += 100000) {
            const int to = std::min(n, from + 100000);
            a.executeImmediate("execute block as declare i integer = " + std::to_string(from) +
                               "; declare p varchar(20); begin while (i < " + std::to_string(to) +
                               ") do begin p = 'DEPT ' || lpad(cast(mod(:i * 7919, 99991) as varchar(5)), 5, '0'); "
                               "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, ACTIVE_YN, "
                               "DEP_NAME_UPPER) values (:i + 1, :p, 'D', 'y', :p); i = i + 1; end end");
        }
        a.disconnect();
        Keep();
    }
};

class BenchRollupForm : public TQORBusinessRollupForm {
public:
    BenchRollupForm(KYDao::TStorage& storage, int initialColumn)
    {
        InitialSortColumn = initialColumn;
        SetSearch(std::make_unique<searchtest::TDeptSearch>(storage));
        SetViewService(std::make_unique<searchtest::TDeptViewService>(Search()));
        UseListForm("TBenchDeptListForm");
    }
    void ColumnFieldAndProperty(int column, std::string& fields, std::string& props) override
    {
        fields = column == 0 ? "DEP_NAME_UPPER" : "CR_DEPT_ID";
        props = column == 0 ? "DepNameUpper" : "CrDeptId";
    }
    void FillListItem(QTreeWidgetItem& item) override
    {
        searchtest::FillDeptListItem(static_cast<searchtest::TDeptRules*>(ViewService()->CurrentRules())->Row(), item);
    }
    void ReloadObjects() override
    {
        ReadFirstPage();
        ViewService()->GoFirst();
    }
    void ApplyRecordChanges() override {}
    void CancelRecordChanges() override {}
};

// "first/name@1000000" -> median seconds.
using Figures = std::map<std::string, double>;

Figures measure(int n, const std::string& keepDir)
{
    DepartmentsDb db(n, keepDir);
    KYDao::TStorage& s = KYDao::SuiteStorage();
    searchtest::OpenDeptStorage(s, db.params());
    Figures f;
    for (int column : {0, 2}) {
        const std::string order = column == 0 ? "name" : "key";
        BenchRollupForm form(s, column);
        const auto time = [&](const std::string& kind, const std::function<void()>& setUp,
                              const std::function<void()>& op) {
            std::vector<double> t;
            for (int i = 0; i < 15; ++i) {
                setUp();
                const double t0 = cpuSeconds();
                op();
                t.push_back(cpuSeconds() - t0);
                s.ResetModels();
            }
            f[kind + "/" + order + "@" + std::to_string(n)] = median(t);
        };
        // The middle of the list, reached by going to a value there. The page
        // compares a sought value with its rows as text, so a key is sought
        // from the last page, where the middle key sorts before the first row
        // (from the first page "500000" would land on row "6").
        const bool byKey = column != 0;
        const QVariant middle = byKey ? QVariant(qlonglong(n / 2)) : QVariant(QByteArray("DEPT 50000"));
        const auto startPage = [&] {
            if (byKey)
                form.actLastPageExecute();
            else
                form.actFirstPageExecute();
        };
        const auto toMiddle = [&] {
            startPage();
            form.GoToValue(middle, false);
        };
        const QVariant other = byKey ? QVariant(qlonglong(n / 2 - n / 20)) : QVariant(QByteArray("DEPT 49000"));
        time("first", toMiddle, [&] { form.actFirstPageExecute(); });
        time("next", toMiddle, [&] { form.actNextPageExecute(); });
        time("prior", toMiddle, [&] { form.actPriorPageExecute(); });
        time("last", toMiddle, [&] { form.actLastPageExecute(); });
        time("goto", startPage, [&] { form.GoToValue(other, false); });
    }
    searchtest::CloseDeptStorage(s);
    return f;
}

class BenchToolWindow : public TKYSViewPopupToolWindowForm {
public:
    explicit BenchToolWindow(KYDao::TStorage& storage)
    {
        OrderBy = "DEP_NAME_UPPER";
        SetSearch(std::make_unique<searchtest::TDeptSearch>(storage));
        SetViewService(std::make_unique<searchtest::TDeptViewService>(Search()));
        Search()->SetPageSize(1000000);
        UseListForm("TBenchToolListForm");
    }
    void FillListItem(QTreeWidgetItem& item) override
    {
        searchtest::FillDeptListItem(static_cast<searchtest::TDeptRules*>(ViewService()->CurrentRules())->Row(), item);
    }
    void AfterApplyChanges() override {}
    void AfterCancelChanges() override {}
};

// Seconds to reload and fill the tool window's list with `rows` departments.
Figures measureToolWindow(const std::string& keepDir)
{
    DepartmentsDb db(5000, keepDir);
    KYDao::TStorage& s = KYDao::SuiteStorage();
    searchtest::OpenDeptStorage(s, db.params());
    Figures f;
    {
        BenchToolWindow window(s);
        for (int rows : {500, 5000}) {
            window.Filter = "CR_DEPT_ID <= " + std::to_string(rows);
            std::vector<double> t;
            for (int i = 0; i < 7; ++i) {
                const double t0 = cpuSeconds();
                window.ReloadList();
                t.push_back(cpuSeconds() - t0);
            }
            f["fill@" + std::to_string(rows)] = median(t);
        }
    }
    searchtest::CloseDeptStorage(s);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int small = 10000, large = 1000000, runs = 3;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--small=", 0) == 0) small = std::atoi(a.c_str() + 8);
        if (a.rfind("--large=", 0) == 0) large = std::atoi(a.c_str() + 8);
        if (a.rfind("--runs=", 0) == 0) runs = std::atoi(a.c_str() + 7);
        if (a.rfind("--keep=", 0) == 0) keep = a.substr(7);
    }
    QApplication app(argc, argv);
    for (const char* name : {"TBenchDeptListForm", "TBenchToolListForm"}) {
        TQorFormClass listForm;
        listForm.ClassName = name;
        listForm.Create = &searchtest::MakeDeptListForm;
        RegisterFormClass(listForm);
    }
    SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
    std::map<std::string, std::vector<double>> ratios;
    for (int r = 0; r < runs; ++r) {
        Figures f = measure(small, keep);
        const Figures big = measure(large, keep);
        f.insert(big.begin(), big.end());
        for (const char* kind : {"first", "next", "prior", "last", "goto"})
            for (const char* order : {"name", "key"}) {
                const std::string k = std::string(kind) + "/" + order;
                const double a = f[k + "@" + std::to_string(large)], b = f[k + "@" + std::to_string(small)];
                std::printf("run %d %-12s %9.3f ms at %d, %9.3f ms at %d, ratio %.2f\n", r + 1, k.c_str(), a * 1e3,
                            large, b * 1e3, small, a / b);
                ratios[k].push_back(a / b);
            }
    }
    std::vector<double> toolRatios;
    for (int r = 0; r < runs; ++r) {
        const Figures f = measureToolWindow(keep);
        const double ratio = f.at("fill@5000") / f.at("fill@500");
        std::printf("run %d tool window fill %9.3f ms at 5000, %9.3f ms at 500, ratio %.2f\n", r + 1,
                    f.at("fill@5000") * 1e3, f.at("fill@500") * 1e3, ratio);
        toolRatios.push_back(ratio);
    }
    std::sort(toolRatios.begin(), toolRatios.end());
    std::printf("\ntool window fill 5000/500 (target <= 12): %.2f [%.2f, %.2f]\n", toolRatios[toolRatios.size() / 2],
                toolRatios.front(), toolRatios.back());
    std::printf("\nratio large/small (target <= 2): median [min, max] over %d runs\n", runs);
    for (auto& [k, v] : ratios) {
        std::sort(v.begin(), v.end());
        std::printf("%-12s %.2f [%.2f, %.2f]\n", k.c_str(), v[v.size() / 2], v.front(), v.back());
    }
    return 0;
}
