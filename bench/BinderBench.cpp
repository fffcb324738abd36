// The UI binder and the grid binding at two sizes.
//
//   binder_bench [google benchmark flags]
//
// Binder: a frame of N line edits (edtF0 ... edtFn) bound through the binder
// to a business object publishing N text properties; one pass is ShowValues
// then PullValues over every control, the median of 50 passes at 40 and at
// 400 controls. Target: 400 / 40 at most 12.
// Grid: a grid view bound to a collection of N items with three columns
// (name, city, amount), one screen of rows painted into an image, the median
// of 25 paints at 1,000 and at 100,000 items. Target: 100,000 / 1,000 at
// most 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorUIBinder.h"
#include "QorUIFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures how binder passes and grid painting grow with the number of controls and items.
// BinderPass and GridPaint each build their own model, rules object and frame, time repeated
// passes, and store the median seconds here under a name and size such as "grid@1000". The two
// benchmark functions just call them with the registered sizes. main runs the benchmarks first and
// then divides the stored medians, so the keys built here and the ones it asks for must agree.
std::map<std::string, double> figures;

// Works on a copy and takes the element at half the size: index 25 of 50 passes, the upper middle
// one, and index 12 of 25 paints, the exact middle. The vector must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A business object with n text properties F0 ... Fn-1.
class BenchRecord : public TCustomModel {
public:
    // The table is built per object because the number of properties depends on n. values_ gets
    // its full size first and is not resized afterwards.
    explicit BenchRecord(int n) : values_(static_cast<size_t>(n))
    {
        for (int i = 0; i < n; ++i) {
            values_[static_cast<size_t>(i)] = "value " + std::to_string(i);
            const size_t at = static_cast<size_t>(i);
            table_.Add(MakeProp<BenchRecord>(
                "F" + std::to_string(i), TTypeKind::tkString, "String",
                [at](const BenchRecord& r) { return QVariant(QByteArray::fromStdString(r.values_[at])); },
                [at](BenchRecord& r, const QVariant& v) { r.values_[at] = v.toByteArray().toStdString(); }));
        }
    }
    const TPropertyTable& PublishedProperties() const override { return table_; }

private:
    std::vector<std::string> values_;
    TPropertyTable table_;
};

// Building the frame and binding it are left out of the times. The declaration order matters:
// locals are destroyed in reverse, so the frame goes before the rules and the rules before the
// record they point to.
void BinderPass(int n)
{
    BenchRecord record(n);
    TQORBusinessRules rules(&record);
    TQORUIFrame frame;
    for (int i = 0; i < n; ++i) {
        // The frame is the parent and deletes the edits.
        auto* edit = new QLineEdit(&frame);
        // The name is edt plus the property's name, so edtF7 stands for F7. No other link between
        // an edit and its property is made here.
        edit->setObjectName(QStringLiteral("edtF%1").arg(i));
    }
    frame.Binder().BindRules(&rules);
    std::vector<double> times;
    for (int pass = 0; pass < 50; ++pass) {
        const auto start = Clock::now();
        // One pass goes both ways, from the record to the edits and back, so the values stay the
        // same from pass to pass.
        frame.Binder().ShowValues(nullptr, nullptr);
        frame.Binder().PullValues();
        times.push_back(Seconds(start));
    }
    figures["binder@" + std::to_string(n)] = Median(times);
}

// A collection row: name, city, amount.
class BenchItem : public TCustomModel {
public:
    static const ModelClass Class;
    std::string Name, City;
    double Amount = 0;
    const TPropertyTable& PublishedProperties() const override
    {
        // One table serves all rows, as their properties are the same. With 100000 items a table
        // per object would cost memory and filling time.
        static const TPropertyTable table{
            MakeProp<BenchItem>(
                "Name", TTypeKind::tkString, "String",
                [](const BenchItem& i) { return QVariant(QByteArray::fromStdString(i.Name)); },
                [](BenchItem& i, const QVariant& v) { i.Name = v.toByteArray().toStdString(); }),
            MakeProp<BenchItem>(
                "City", TTypeKind::tkString, "String",
                [](const BenchItem& i) { return QVariant(QByteArray::fromStdString(i.City)); },
                [](BenchItem& i, const QVariant& v) { i.City = v.toByteArray().toStdString(); }),
            MakeProp<BenchItem>(
                "Amount", TTypeKind::tkFloat, "Currency", [](const BenchItem& i) { return QVariant(i.Amount); },
                [](BenchItem& i, const QVariant& v) { i.Amount = v.toDouble(); })};
        return table;
    }
};
// Handed to the holder's collection as its row class, which is why GridPaint can cast what
// AddModel returns to BenchItem.
const ModelClass BenchItem::Class{"BenchItem", &MakeModel<BenchItem>};

// The data object: the items as its collection property "Items".
class BenchHolder : public TCustomModel {
public:
    TCustomModels Items{BenchItem::Class};
    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            // The value getter answers an empty QVariant because a collection is not a plain
            // value; the object itself is reached through GetObject.
            TPropInfo items = MakeProp<BenchHolder>("Items", TTypeKind::tkClass, "TCustomModels",
                                                    [](const BenchHolder&) { return QVariant(); });
            // Hands out the address of the holder's own member, so ownership does not move and the
            // pointer lasts as long as the holder. The cast holds only for a BenchHolder, and the
            // const is dropped because the result must be a mutable pointer.
            items.GetObject = [](const IQorPublished& o) -> IQorPublished* {
                return &const_cast<BenchHolder&>(static_cast<const BenchHolder&>(o)).Items;
            };
            return TPropertyTable{items};
        }();
        return table;
    }
};

// Filling, binding, the first layout and the scrolling all happen before the clock starts, so the
// figure covers repainting one screen.
void GridPaint(int n)
{
    BenchHolder holder;
    for (int i = 0; i < n; ++i) {
        auto* item = static_cast<BenchItem*>(holder.Items.AddModel());
        item->Name = "Customer " + std::to_string(i);
        item->City = "Salem";
        item->Amount = i * 1.25;
    }
    TQORBusinessRules rules(&holder);
    TQORUIFrame frame;
    auto* grid = new TQorGridView(&frame);
    grid->setObjectName("cxgItems");
    grid->AddColumn("cxgcItems_Name", "Name", TQorGridEditorKind::Text, 160);
    grid->AddColumn("cxgcItems_City", "City", TQorGridEditorKind::Text, 100);
    grid->AddColumn("cxgcItems_Amount", "Amount", TQorGridEditorKind::Money, 100);
    // The size is fixed, so both item counts paint the same area and a higher time must come from
    // the number of items.
    grid->resize(420, 400);
    frame.resize(420, 400);
    frame.Binder().BindRules(&rules);
    rules.ChangePublisher().RefreshAll();
    frame.show();
    QApplication::processEvents();
    // The screen in the middle of the list.
    grid->SetFocusedCell(n / 2, 0);
    // Lets pending events run before the viewport is measured and painted.
    QApplication::processEvents();
    QWidget* viewport = grid->TableView()->viewport();
    // One image serves all paints, which keeps its allocation out of the times.
    QImage image(viewport->size(), QImage::Format_ARGB32);
    std::vector<double> times;
    for (int pass = 0; pass < 25; ++pass) {
        const auto start = Clock::now();
        QPainter painter(&image);
        viewport->render(&painter);
        // Ended by hand so that finishing the paint falls inside the measured span.
        painter.end();
        times.push_back(Seconds(start));
    }
    figures["grid@" + std::to_string(n)] = Median(times);
}

void BM_Binder(benchmark::State& state)
{
    for (auto _ : state) BinderPass(static_cast<int>(state.range(0)));
}
// A single iteration is enough, since BinderPass repeats the work itself and keeps the median.
// More iterations would rebuild the frame and overwrite the figure.
BENCHMARK(BM_Binder)->Arg(40)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GridPaint(benchmark::State& state)
{
    for (auto _ : state) GridPaint(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GridPaint)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed; with
    // offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ratio = [](const char* a, const char* b) {
        // A benchmark filter on the command line can leave a size out. The check skips that ratio,
        // where indexing the map would add a zero entry and divide by it.
        if (!figures.count(a) || !figures.count(b)) return;
        std::printf("%s: %.3f ms, %s: %.3f ms, ratio %.2f\n", a, figures[a] * 1e3, b, figures[b] * 1e3,
                    figures[a] / figures[b]);
    };
    // The larger size comes first, as the ratio is the first figure over the second: 6 ms at 400
    // controls and 0.5 ms at 40 would print 12.00.
    ratio("binder@400", "binder@40");
    ratio("grid@100000", "grid@1000");
    return 0;
}
