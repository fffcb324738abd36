/*
 * Turns a report definition and its data pipelines into finished pages, handed one at a time to a
 * sink. A pass walks the pipeline's rows and renders each band into a LayoutBand, whose pieces
 * carry positions relative to the band; placing the band then gives them page coordinates and
 * breaks pages or columns where needed. Cursor, column edges, page number and running totals are
 * members of the pass, so placing a band can start a new page in the middle of a row and later
 * bands carry on from there. A two-pass report is laid out first without a sink, to learn the page
 * count, and then again with that count. Template code runs along the way, with the pass as its
 * host.
 */
#include "QorReportLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "MoneyChecked.h"
#include "QorAnsi.h"
#include "QorReportComponents.h"
#include "QorReportFonts.h"
#include "QorText.h"

namespace qor::reports {

// Named, not anonymous: the layout pass keeps these as members.
namespace reportlayout {

// The smallest unit a page break keeps whole. The top counts from the band's top and the items' y
// from the piece's top, so moving a piece to another page changes one offset and not its items.
struct LayoutPiece {
    double top = 0, height = 0;
    std::vector<PageItem> items;
};

// A band rendered but not yet placed. The height covers the designed height and any stretched
// piece below it; sub-reports wait here until the band has its place on the page.
struct LayoutBand {
    double height = 0;
    bool splittable = false;
    std::vector<LayoutPiece> pieces;
    std::vector<std::pair<const ReportComponent*, double>> subReports;  // with x offset
};

// A running total of one calculation. Integers and amounts add up exactly
// as Money, whose checked operations raise on leaving the range; a float
// field (not money) makes the total a float.
struct LayoutAccumulator {
    // Also tells whether a minimum and maximum exist yet. Count calculations raise it directly in
    // accumulate, without going through add.
    int64_t count = 0;
    bool floats = false;
    qor::Money sum, min, max;
    double fsum = 0, fmin = 0, fmax = 0;

    // Adds one value, staying exact until the first double arrives. After integers 2 and 3 a
    // double 1.5 turns the sum 5 into 5.0 and then 6.5; later integers and amounts are converted
    // too, and the total does not go back to Money.
    void add(const ReportValue& v)
    {
        if (const auto* d = std::get_if<double>(&v)) {
            // The switch happens once and carries over what was added so far; doing it again would
            // overwrite the float totals with the old exact ones.
            if (!floats) {
                floats = true;
                fsum = sum.toDouble(), fmin = min.toDouble(), fmax = max.toDouble();
            }
            addFloat(*d);
        } else {
            qor::Money m;
            if (const auto* a = std::get_if<qor::Money>(&v))
                m = *a;
            else if (const auto* i = std::get_if<int64_t>(&v))
                m = qor::CheckedFromUnits(*i);
            else if (const auto* b = std::get_if<bool>(&v))
                m = qor::Money::fromUnits(*b ? 1 : 0);
            if (floats) {
                addFloat(m.toDouble());
            } else {
                // The first value seeds both ends. Starting from the default amount instead would
                // give a minimum of zero for amounts that are all positive.
                if (count == 0) min = max = m;
                min = std::min(min, m);
                max = std::max(max, m);
                sum = qor::CheckedAdd(sum, m);
            }
        }
        // Raised last, because the seeding of minimum and maximum here and in addFloat tests for a
        // count of zero.
        ++count;
    }
    void addFloat(double d)
    {
        if (count == 0) fmin = fmax = d;
        fmin = std::min(fmin, d);
        fmax = std::max(fmax, d);
        fsum += d;
    }
    // What the calculation prints: counts as integers, the rest as amounts
    // (an average rounded half away from zero to four places) or floats.
    ReportValue result(CalcType type) const
    {
        switch (type) {
            case CalcType::Count:
                return count;
            case CalcType::Sum:
                return floats ? ReportValue(fsum) : ReportValue(sum);
            case CalcType::Min:
                return floats ? ReportValue(fmin) : ReportValue(min);
            case CalcType::Max:
                return floats ? ReportValue(fmax) : ReportValue(max);
            case CalcType::Average:
                if (floats) return count ? fsum / static_cast<double>(count) : 0.0;
                // Divides the raw fixed-point sum, so no double is involved: 5.00 over 3 values
                // gives 1.6667. Without values the average is a zero amount and not a division by
                // zero.
                return count ? qor::CheckedRoundedQuotient(sum.raw(), count) : qor::Money{};
        }
        return {};
    }
};

// Marks a text item as the number it prints, unless a switch or code
// changed its text into something that no longer reads as that number.
void layoutMarkNumber(PageItem& it, const ReportValue& value, const std::string& printed,
                      const std::string& displayFormat)
{
    // Must run after the switch and the code have had the text. The value kept is the unrounded
    // one, while decimals records how many places the print shows.
    it.numeric = IsNumericValue(value) && (it.text == printed || SameNumberText(it.text, printed));
    if (!it.numeric) return;
    it.value = value;
    it.decimals = PrintedDecimals(value, displayFormat);
}

// Decides whether a plain check box is ticked. Text is compared trimmed and without case, so " yes
// " is true, but the text "2" is false although the number 2 is true.
bool layoutTruthy(const ReportValue& v)
{
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (IsNumericValue(v)) return NumericValue(v) != 0;
    if (const auto* s = std::get_if<std::string>(&v)) {
        const std::string u = qor::UpperAscii(qor::Trimmed(*s));
        return u == "Y" || u == "YES" || u == "T" || u == "TRUE" || u == "1";
    }
    return false;
}

// Finds calculations at any depth of regions, but does not enter sub-reports, which collect their
// own in runReport. The pointers serve as keys of the totals, so the component lists must not be
// rearranged during a pass.
void layoutCollectCalcs(const std::vector<ReportComponent>& list, std::vector<const ReportComponent*>& out)
{
    for (const ReportComponent& c : list) {
        if (c.kind == ComponentKind::Calc) out.push_back(&c);
        if (c.kind == ComponentKind::Region) layoutCollectCalcs(c.children, out);
    }
}

}  // namespace reportlayout

using namespace reportlayout;

// One walk through the whole report, built afresh for each pass so that cursor, numbering and
// totals start from nothing. Only the template code's run is carried from one pass to the next.
class TQorReportLayout::Pass : public IQorRapHost {
public:
    // An empty pointer behind shared means this pass creates the run; a filled one means an
    // earlier pass left its run there. The sink is kept by reference and must outlive the pass.
    Pass(const TQorReportLayout& owner, int pageCount, const ReportPageSink& sink,
         std::unique_ptr<TQorRapRun>* shared = nullptr)
        : owner_(owner), report_(*owner.report_), pageCount_(pageCount), sink_(sink)
    {
        folder_ = std::filesystem::path(report_.fileName).parent_path().string();
        // The template's code changes its own definition while it runs; the
        // run puts every change back when it ends. Both passes share one run,
        // so the report's start (and its questions) happens once.
        if (report_.program) {
            if (shared && *shared) {
                // The run still has the earlier pass as its host, and that object is gone by now,
                // so the host is replaced before anything else is asked of the run.
                rap_ = std::move(*shared);
                rap_->SetHost(*this);
                rap_->Rewind();
                rewound_ = true;
            } else {
                rap_ = std::make_unique<TQorRapRun>(report_.program, const_cast<ReportDefinition&>(report_), *this);
            }
        }
        shared_ = shared;
    }
    // Leaves the run for a following pass only if this pass created it. A pass that took it over
    // keeps it, and the run ends with that pass.
    ~Pass() override
    {
        if (shared_ && rap_ && !rewound_) *shared_ = std::move(rap_);
    }

    // What template code sees of the run.
    int PageNo() const override { return pageNo_; }
    int CurrentColumn() const override { return column_ + 1; }
    // Detail bands printed so far in the current column of this page.
    int DetailCount() const override { return countKey_ == pageNo_ * 4096 + column_ ? detailCount_ : 0; }
    double PrintPositionLeft() const override { return columnLeft(); }
    // With columns this is the right edge of the current column, otherwise that of the printable
    // width.
    double PrintPositionRight() const override
    {
        return report_.columns > 1 ? columnLeft() + columnWidth() : report_.pageWidth() - report_.marginRight;
    }
    double PrintPositionTop() const override { return y_; }
    // Goes straight onto the current page at the given place, so it neither moves the cursor nor
    // takes part in page breaks. The font is static because the item keeps only its address, and
    // the band number is new so the text does not join the band printed before it.
    void AddDrawText(const std::string& text, double left, double top, double width, double height) override
    {
        static const ReportFont drawFont;
        PageItem it;
        it.kind = PageItem::Kind::Text;
        it.x = left, it.y = top, it.width = width, it.height = height;
        it.text = text;
        it.font = &drawFont;
        it.band = ++bandSeq_;
        page_.items.push_back(std::move(it));
    }
    TQorReportPipelines* Pipelines() const override { return &owner_.pipelines_; }
    bool HasPrintDialog() const override { return owner_.hasPrintDialog_; }
    std::string DeviceName() const override { return owner_.deviceName_; }

    // Returns the number of the last page, which a first pass reports as the page count. The
    // checkpoint comes directly after the start code, as this is the state a second pass rewinds
    // to.
    int run()
    {
        if (rap_ && !rewound_) {
            rap_->StartReport();
            rap_->Checkpoint();
        }
        startPage();
        runReport(report_, mainPipeline(report_), {}, {}, 0, true);
        finishPage(true);
        return pageNo_;
    }

private:
    // The calculations of one report and their totals. The main report's scope is a member, since
    // startPage resets its page totals; each sub-report run gets a scope of its own and so starts
    // from empty totals.
    struct Scope {
        std::vector<const ReportComponent*> calcs;
        std::map<const ReportComponent*, LayoutAccumulator> totals;
    };

    // No name means a report without data, which prints its detail once. A name that cannot be
    // found raises, so a mistyped pipeline does not pass for an empty report.
    TQorReportPipeline* mainPipeline(const ReportDefinition& def)
    {
        if (def.pipeline.empty()) return nullptr;
        TQorReportPipeline* p = owner_.pipelines_.find(def.pipeline);
        if (!p) throw qor::Exception("Data pipeline " + def.pipeline + " not found");
        return p;
    }

    // A component's own pipeline wins over that of its band. The result is null when the component
    // names none and the band has none, so callers test it.
    TQorReportPipeline* pipelineOf(const ReportComponent& c, TQorReportPipeline* fallback)
    {
        if (c.pipeline.empty()) return fallback;
        TQorReportPipeline* p = owner_.pipelines_.find(c.pipeline);
        if (!p) throw qor::Exception("Data pipeline " + c.pipeline + " of " + c.name + " not found");
        return p;
    }

    // --- Bands to pieces -------------------------------------------------
    double columnWidth() const
    {
        return (report_.pageWidth() - report_.marginLeft - report_.marginRight) / static_cast<double>(report_.columns);
    }
    // On paper 210 wide with margins of 15, three columns are 60 wide each, and the second
    // (column_ 1) starts at 15 + 60 = 75.
    double columnLeft() const { return report_.marginLeft + (report_.columns > 1 ? columnWidth() * column_ : 0); }

    // Builds a band without touching the cursor or the page. Pass fire as false where the caller
    // has already run BeforePrint, as runReport does for the main detail; otherwise the code would
    // run twice for one print.
    LayoutBand render(const ReportBand& band, double x0, TQorReportPipeline* pipe, Scope& scope, bool fire = true)
    {
        // Comes before the test of visible, because the code may hide or show the band.
        if (rap_ && fire) rap_->BeforePrint(band);
        LayoutBand out;
        if (!band.visible) return out;
        out.height = band.height;
        ++bandSeq_;
        renderList(band.components, x0, 0, pipe, scope, out);
        // A band 10 high with a memo at 2 that wraps to four lines of 5 has its last piece at 17,
        // so the height becomes 22.
        for (const LayoutPiece& p : out.pieces) out.height = std::max(out.height, p.top + p.height);
        return out;
    }

    // The item keeps pointers to the component and its font, so the report definition must live as
    // long as the items are in use.
    PageItem item(const ReportComponent& c, PageItem::Kind kind, double x, double y)
    {
        PageItem it;
        it.kind = kind;
        it.x = x + c.left;
        it.y = y + c.top;
        it.width = c.width;
        it.height = c.height;
        it.component = &c;
        it.field = c.field;
        it.saveToText = c.saveToText;
        it.alignment = c.alignment;
        it.font = &c.font;
        it.band = bandSeq_;
        it.weight = c.weight;
        return it;
    }

    // Moves the item's y into the piece's top and leaves the item at 0 within the piece; place and
    // putPieces add the two together again.
    void addPiece(LayoutBand& band, PageItem it)
    {
        LayoutPiece piece;
        piece.top = it.y;
        piece.height = it.height;
        it.y = 0;
        piece.items.push_back(std::move(it));
        band.pieces.push_back(std::move(piece));
    }

    // The origin x0, y0 is that of the list's container: the band's left edge and 0 at first, the
    // region's corner inside a region. Pieces come out in the order of the design, which place
    // keeps for pieces of equal top.
    void renderList(const std::vector<ReportComponent>& list, double x0, double y0, TQorReportPipeline* pipe,
                    Scope& scope, LayoutBand& band)
    {
        for (const ReportComponent& c : list) {
            if (!c.visible) continue;
            switch (c.kind) {
                case ComponentKind::Label: {
                    PageItem it = item(c, PageItem::Kind::Text, x0, y0);
                    it.text = c.caption;
                    if (rap_) rap_->GetText(c, it.text);
                    addPiece(band, std::move(it));
                    break;
                }
                case ComponentKind::DBText: {
                    TQorReportPipeline* p = pipelineOf(c, pipe);
                    const ReportValue v = p ? p->fieldValue(c.field) : ReportValue{};
                    PageItem it = item(c, PageItem::Kind::Text, x0, y0);
                    it.text = FormatValue(v, c.displayFormat);
                    // Kept before the display switch and the code can change the text, as
                    // layoutMarkNumber compares the outcome with it.
                    const std::string printed = it.text;
                    if (c.kindName == "QORDBText") it.text = QorDBTextDisplay(c, it.text);
                    if (rap_) rap_->GetText(c, it.text);
                    layoutMarkNumber(it, v, printed, c.displayFormat);
                    addPiece(band, std::move(it));
                    break;
                }
                case ComponentKind::Memo:
                case ComponentKind::DBMemo:
                case ComponentKind::RichText: {
                    std::string text;
                    if (c.kind == ComponentKind::DBMemo) {
                        TQorReportPipeline* p = pipelineOf(c, pipe);
                        text = p ? FormatValue(p->fieldValue(c.field)) : std::string();
                    } else if (c.kind == ComponentKind::RichText) {
                        std::string rtf;
                        // The line ends added here do not print: plainRichText drops raw ones and
                        // breaks lines only at its own codes.
                        for (const std::string& l : c.lines) rtf += l + "\n";
                        text = plainRichText(rtf);
                    } else {
                        for (size_t i = 0; i < c.lines.size(); ++i) text += (i ? "\n" : "") + c.lines[i];
                    }
                    if (text.empty()) {
                        // Nothing to print, but a place: the CSV's field of
                        // an empty memo.
                        PageItem it = item(c, PageItem::Kind::Text, x0, y0);
                        // Without height the item cannot stretch the band. It still takes a memo
                        // number, and leaving here means an empty memo does not make the band
                        // splittable.
                        it.height = 0;
                        it.memo = ++memoSeq_;
                        addPiece(band, std::move(it));
                        break;
                    }
                    const double lh = c.lineSpacing > 0 ? c.lineSpacing : measure_.lineHeight(c.font);
                    const std::vector<QString> lines = measure_.wrap(c.font, qor::ansiToQString(text), c.width);
                    // The lines become separate items, and this shared number is what shows that
                    // they belong to one memo.
                    const int memo = ++memoSeq_;
                    for (size_t i = 0; i < lines.size(); ++i) {
                        const double top = static_cast<double>(i) * lh;
                        // A memo that does not stretch stops at the last line that fits whole.
                        // With a height of 15 and lines of 5 the lines at 0, 5 and 10 print and
                        // the one at 15 does not; the 0.01 keeps rounding from losing the third.
                        if (!c.stretch && top + lh > c.height + 0.01) break;
                        PageItem it = item(c, PageItem::Kind::Text, x0, y0);
                        it.y += top;
                        it.height = lh;
                        it.text = qStringToAnsi(lines[i]);
                        it.memo = memo;
                        addPiece(band, std::move(it));
                    }
                    if (c.stretch) band.splittable = true;
                    break;
                }
                case ComponentKind::CheckBox: {
                    TQorReportPipeline* p = pipelineOf(c, pipe);
                    PageItem it = item(c, PageItem::Kind::CheckBox, x0, y0);
                    if (c.kindName == "QORDBCheckBox")
                        it.checked = p && QorDBCheckBoxChecked(p->fieldValue(c.field));
                    else
                        it.checked = p && layoutTruthy(p->fieldValue(c.field));
                    it.text = it.checked ? "X" : "";
                    addPiece(band, std::move(it));
                    break;
                }
                case ComponentKind::Calc: {
                    PageItem it = item(c, PageItem::Kind::Text, x0, y0);
                    // The total as it stands when the band is rendered. The row is accumulated
                    // before its detail prints, so a calculation in the detail includes the
                    // current row, while a group header shows the total before its group's first
                    // row.
                    const ReportValue v = scope.totals[&c].result(c.calcType);
                    it.text = FormatValue(v, c.displayFormat);
                    const std::string printed = it.text;
                    if (rap_) rap_->GetText(c, it.text);
                    layoutMarkNumber(it, v, printed, c.displayFormat);
                    addPiece(band, std::move(it));
                    break;
                }
                case ComponentKind::SystemVariable: {
                    PageItem it = item(c, PageItem::Kind::Text, x0, y0);
                    // Only marked here; the text is filled in when the item reaches a page,
                    // because a break while placing the band can still change the page number.
                    it.variable = static_cast<int>(c.variable);
                    addPiece(band, std::move(it));
                    break;
                }
                case ComponentKind::Line: {
                    PageItem it = item(c, PageItem::Kind::Line, x0, y0);
                    // A line lies on one edge of its box.
                    switch (c.position) {
                        case LinePosition::Top:
                            it.height = 0;
                            break;
                        case LinePosition::Bottom:
                            it.y += c.height, it.height = 0;
                            break;
                        case LinePosition::Left:
                            it.width = 0;
                            break;
                        case LinePosition::Right:
                            it.x += c.width, it.width = 0;
                            break;
                    }
                    // Built by hand and not by addPiece, as the piece must keep the full box while
                    // the line sits on one edge. For a bottom line in a box at 4 and 10 high, y is
                    // 14 and becomes 10 within the piece.
                    LayoutPiece piece;
                    piece.top = y0 + c.top;
                    piece.height = c.height;
                    it.y -= piece.top;
                    piece.items.push_back(std::move(it));
                    band.pieces.push_back(std::move(piece));
                    break;
                }
                case ComponentKind::Shape: {
                    const PageItem::Kind kind = c.shape == ShapeType::Ellipse     ? PageItem::Kind::Ellipse
                                                : c.shape == ShapeType::RoundRect ? PageItem::Kind::RoundRect
                                                                                  : PageItem::Kind::Rectangle;
                    addPiece(band, item(c, kind, x0, y0));
                    break;
                }
                case ComponentKind::Image: {
                    PageItem it = item(c, PageItem::Kind::Image, x0, y0);
                    // A relative picture name is looked up from the template's folder, not from
                    // the process's current directory.
                    it.imageFile = std::filesystem::path(c.fileName).is_absolute()
                                       ? c.fileName
                                       : (std::filesystem::path(folder_) / c.fileName).string();
                    addPiece(band, std::move(it));
                    break;
                }
                case ComponentKind::Region:
                    if (c.border) addPiece(band, item(c, PageItem::Kind::Rectangle, x0, y0));
                    // The children become pieces of the band itself, so a stretching memo inside a
                    // region can still be cut at a page end. A child at 3, 2 in a region at 20, 5
                    // lands at x0 + 23 and y0 + 7.
                    renderList(c.children, x0 + c.left, y0 + c.top, pipe, scope, band);
                    break;
                case ComponentKind::SubReport:
                    // Leaves no item behind. The child report starts below the band, whose end is
                    // known only after place.
                    band.subReports.emplace_back(&c, x0 + c.left);
                    break;
                case ComponentKind::Setting:
                    break;
            }
        }
    }

    // The text of the rich-text subset the letters use, without its codes.
    static std::string plainRichText(const std::string& rtf);

    // --- Pages -----------------------------------------------------------
    double bodyTop() const { return report_.marginTop + (report_.pageHeader ? report_.pageHeader->height : 0); }
    // Uses the footer's designed height whether or not it is visible, so hiding it does not move
    // the page breaks. A page 297 high with a margin of 10 and a footer of 12 ends its body at
    // 275.
    double bodyBottom() const
    {
        return report_.pageHeight() - report_.marginBottom - (report_.pageFooter ? report_.pageFooter->height : 0);
    }

    // The page number rises first, so that the header and its code already see the new page. The
    // body starts at bodyTop even when the header is hidden.
    void startPage()
    {
        ++pageNo_;
        page_ = ReportPage{};
        page_.number = pageNo_;
        page_.count = pageCount_;
        page_.width = report_.pageWidth();
        page_.height = report_.pageHeight();
        // Page totals are cleared here and not in finishPage's first steps, because the old page's
        // footer has to print them first.
        for (auto& [c, a] : mainScope_.totals)
            if (c->reset == CalcReset::Page) a = LayoutAccumulator{};
        y_ = report_.marginTop;
        if (report_.pageHeader && report_.pageHeader->visible) {
            LayoutBand band = render(*report_.pageHeader, report_.marginLeft, currentMain_, mainScope_);
            putPieces(band, y_);
        }
        y_ = bodyTop();
        column_ = 0;
        columnTop_ = y_;
        columnBottom_ = y_;
    }

    // Closes the page in a fixed order: the end-of-page code, which may still add texts or change
    // the footer, then the footer, then the sink. Unless it is the last page the next one starts
    // at once, so callers must read y_ and column_ again afterwards.
    void finishPage(bool last)
    {
        if (rap_) rap_->EndPage();
        if (report_.pageFooter && report_.pageFooter->visible) {
            LayoutBand band = render(*report_.pageFooter, report_.marginLeft, currentMain_, mainScope_);
            putPieces(band, report_.pageHeight() - report_.marginBottom - report_.pageFooter->height);
        }
        // The sink is empty in a first pass, which only counts pages. The items are cleared right
        // after the call, so a sink has to take what it needs during it.
        if (sink_) sink_(page_);
        page_.items.clear();
        if (!last) startPage();
    }

    // Puts headers and footers at a fixed place without a check for room; using place could end
    // the page from within finishPage or startPage. The items are moved out, so the band is used
    // up.
    void putPieces(LayoutBand& band, double top)
    {
        for (LayoutPiece& p : band.pieces)
            for (PageItem& it : p.items) {
                it.y += top + p.top;
                resolveVariable(it);
                page_.items.push_back(std::move(it));
            }
    }

    // Fills in a system variable once its page is certain; a negative variable marks an ordinary
    // item.
    void resolveVariable(PageItem& it)
    {
        if (it.variable < 0) return;
        const auto v = static_cast<SystemVariableType>(it.variable);
        // A count of 0 means it is not known, as in a first pass or a report of a single pass, and
        // prints as "?".
        const std::string count = pageCount_ ? std::to_string(pageCount_) : std::string("?");
        const std::string format = it.component ? it.component->displayFormat : std::string();
        switch (v) {
            case SystemVariableType::PageSetDesc:
                it.text = "Page " + std::to_string(pageNo_) + " of " + count;
                break;
            case SystemVariableType::PageNo:
                it.text = std::to_string(pageNo_);
                break;
            case SystemVariableType::PageCount:
                it.text = count;
                break;
            case SystemVariableType::PrintDate:
                it.text = FormatValue(owner_.printTime_.datePart(), format);
                break;
            case SystemVariableType::PrintDateTime: {
                if (!format.empty()) {
                    it.text = FormatValue(owner_.printTime_, format);
                    break;
                }
                int h = 0, m = 0, s = 0, ms = 0;
                owner_.printTime_.decodeTime(h, m, s, ms);
                char buffer[32];
                // A twelve-hour clock: 0:05 prints as 12:05 AM, 12:30 as 12:30 PM and 13:07 as
                // 1:07 PM.
                std::snprintf(buffer, sizeof buffer, " %d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, h < 12 ? "AM" : "PM");
                it.text = FormatValue(owner_.printTime_.datePart()) + buffer;
                break;
            }
        }
    }

    // Places a band at the cursor, breaking to new pages where it does not
    // fit: a band that cannot split moves whole to the next page; a
    // stretching one is cut between its pieces.
    void place(LayoutBand& band, double width)
    {
        const double limit = bodyBottom();
        // A band already at the top of the body stays there even if it is too high, as moving it
        // would only leave an empty page. The small tolerance lets a band that fits exactly pass
        // despite rounding.
        if (!band.splittable && y_ + band.height > limit + 1e-6 && y_ > bodyTop() + 1e-6) finishPage(false);
        // A cut works only with tops in rising order, since all later pieces are offset from the
        // piece that opened the page. The sort is stable so that pieces of equal top keep their
        // drawing order.
        std::stable_sort(band.pieces.begin(), band.pieces.end(),
                         [](const LayoutPiece& a, const LayoutPiece& b) { return a.top < b.top; });
        // The band's offset shift lies at base on the current page. With y_ 250, a limit of 275, a
        // body top of 30 and lines of 5, the line at 20 still fits; the one at 25 opens a page
        // with base 30 and shift 25, and the one at 30 lands at 35.
        double base = y_, shift = 0;
        for (LayoutPiece& p : band.pieces) {
            double pos = base + p.top - shift;
            // The last test keeps pieces beside the one that opened the page with it, where
            // another break would gain no room. A band that is not splittable is cut here too if
            // it is higher than the body.
            if (pos + p.height > limit + 1e-6 && pos > bodyTop() + 1e-6 && p.top - shift > 1e-6) {
                finishPage(false);
                base = y_;
                shift = p.top;
                pos = base;
            }
            for (PageItem& it : p.items) {
                it.y += pos;
                resolveVariable(it);
                page_.items.push_back(std::move(it));
            }
        }
        (void)width;
        // Only the part after the last cut counts: a band 40 high cut at 25, with base 30, leaves
        // the cursor at 45.
        y_ = base + std::max(band.height - shift, 0.0);
    }

    // Detail bands in columns: down a column then across (or across then
    // down), a new page when the last column is full.
    void placeDetail(const ReportBand& detail, const ReportDefinition& def, TQorReportPipeline* pipe, Scope& scope,
                     double x0, bool main)
    {
        if (main) {
            // Counted where the band lands (it may move to the next column).
            struct CountAfter {
                Pass& p;
                ~CountAfter()
                {
                    // Page and column in one number, so the count starts over when either changes:
                    // page 3, column_ 1 gives 12289. Columns must stay below 4096 for the keys to
                    // differ.
                    const int key = p.pageNo_ * 4096 + p.column_;
                    if (key != p.countKey_) p.countKey_ = key, p.detailCount_ = 0;
                    ++p.detailCount_;
                }
            } countAfter{*this};
            placeDetailAt(detail, def, pipe, scope, x0, main);
            return;
        }
        placeDetailAt(detail, def, pipe, scope, x0, main);
    }

    void placeDetailAt(const ReportBand& detail, const ReportDefinition& def, TQorReportPipeline* pipe, Scope& scope,
                       double x0, bool main)
    {
        // Sub-report details take this path as well and run at their own x offset, without
        // columns. Their BeforePrint fires inside render, the main detail's has already run in
        // runReport.
        if (!main || report_.columns <= 1) {
            LayoutBand band = render(detail, x0, pipe, scope, !main);
            place(band, 0);
            runSubReports(band, pipe);
            return;
        }
        const double colWidth =
            (report_.pageWidth() - report_.marginLeft - report_.marginRight) / static_cast<double>(report_.columns);
        // Rendered for the current column to learn its height. The column's x is already in the
        // items, so a band that moves to another column has to be rendered again.
        LayoutBand band = render(detail, x0 + colWidth * column_, pipe, scope, false);
        const double limit = bodyBottom();
        if (report_.traversal == ColumnTraversal::TopToBottom) {
            // A band that is the first in its column stays, however high, since the next column
            // would offer no more room.
            if (y_ + band.height > limit + 1e-6 && y_ > columnTop_ + 1e-6) {
                ++column_;
                if (column_ >= report_.columns) {
                    // The new page has put column_ back to 0 and the cursor at the body's top,
                    // which the render below relies on.
                    finishPage(false);
                } else {
                    // The next column begins where this set of columns began, below a title or
                    // group header, and not at the top of the page.
                    y_ = columnTop_;
                }
                // A band of its own number: the record devices tell bands
                // apart by it (the discarded render's number stays unused).
                band = render(detail, x0 + colWidth * column_, pipe, scope, false);
            }
            place(band, colWidth);
            columnBottom_ = std::max(columnBottom_, y_);
        } else {
            // Bands of one row share their top, and the next row starts below the highest. In
            // three columns from 50 with heights 10, 14 and 12 the next row starts at 64.
            const double rowTop = y_;
            if (rowTop + band.height > limit + 1e-6 && rowTop > bodyTop() + 1e-6) {
                finishPage(false);
                band = render(detail, x0, pipe, scope, false);
            }
            // Read again, because the row may have moved to a new page; rowTop would then belong
            // to the old one.
            const double top = y_;
            place(band, colWidth);
            columnBottom_ = std::max(columnBottom_, y_);
            ++column_;
            if (column_ >= report_.columns) {
                column_ = 0;
                y_ = columnBottom_;
            } else {
                y_ = top;
            }
        }
        (void)def;
    }

    // Back to full width below every column.
    void closeColumns()
    {
        // Goes below the deepest column, not just the one printed last, so that a full-width band
        // does not print over a longer neighbour. With one column the cursor is already right.
        if (report_.columns > 1) {
            y_ = std::max(y_, columnBottom_);
            column_ = 0;
            columnTop_ = y_;
            columnBottom_ = y_;
        }
    }

    // Prints one full-width band together with its sub-reports; a null band is allowed. The column
    // edges are set again at the end, so that details after a header start their columns below it.
    void placeBand(const ReportBand* band, double x0, TQorReportPipeline* pipe, Scope& scope)
    {
        if (!band || !band->visible) return;
        closeColumns();
        LayoutBand b = render(*band, x0, pipe, scope);
        place(b, 0);
        runSubReports(b, pipe);
        columnTop_ = y_;
        columnBottom_ = y_;
    }

    // Must run after the band is placed, as the child prints from the cursor on. A sub-report's
    // own bands can bring further sub-reports, so this and runReport call each other.
    void runSubReports(LayoutBand& band, TQorReportPipeline* master)
    {
        for (const auto& [sub, x] : band.subReports) {
            // The layout's setting, when there is one, overrides the template's for all
            // drill-downs. Sub-reports without a drill-down component print either way.
            const bool expanded = owner_.drillDownsExpanded_ ? *owner_.drillDownsExpanded_ : sub->expandAll;
            if (!sub->drillDownComponent.empty() && !expanded) continue;
            const ReportDefinition& child = *sub->child;
            TQorReportPipeline* pipe = mainPipeline(child);
            std::vector<ReportValue> values;
            // The master values are read before the child's pipeline moves, which matters when
            // both use the same one.
            for (const std::string& f : sub->masterFields)
                values.push_back(master ? master->fieldValue(f) : ReportValue{});
            runReport(child, pipe, sub->masterFields, values, x, false);
        }
    }

    // Adds the current row to every calculation of the scope, so it must be called once per
    // record, with the pipeline on that record.
    void accumulate(Scope& scope, TQorReportPipeline* pipe, bool detailVisible = true)
    {
        for (const ReportComponent* c : scope.calcs) {
            if (c->skipInvisibleDetailLines && !detailVisible) continue;
            LayoutAccumulator& a = scope.totals[c];
            TQorReportPipeline* p = pipelineOf(*c, pipe);
            // Counts rows, not values: a null field counts too. The other kinds skip nulls, so the
            // average of 4, null and 8 is 6.
            if (c->calcType == CalcType::Count) {
                ++a.count;
                continue;
            }
            const ReportValue v = p ? p->fieldValue(c->field) : ReportValue{};
            if (IsNullValue(v)) continue;
            try {
                a.add(v);
            } catch (const qor::EIntOverflow& e) {
                // Raised again with the report and the calculation in the message, as the
                // accumulator knows neither.
                const std::string file = report_.fileName.empty() ? report_.name : report_.fileName;
                throw qor::EIntOverflow("Error in " + file + ", " + c->name + ": " + e.message());
            }
        }
    }

    // Prints a report or sub-report: title, then for each row the group footers and headers it
    // calls for and the detail, then the last footers and the summary. Without rows, title and
    // summary still print, except for a sub-report whose pipeline asks to be skipped.
    void runReport(const ReportDefinition& def, TQorReportPipeline* pipe, const std::vector<std::string>& masterFields,
                   const std::vector<ReportValue>& masterValues, double xOffset, bool main)
    {
        std::vector<int> rows;
        if (pipe)
            rows = pipe->traversal(masterFields, masterValues);
        else
            rows.push_back(-1);  // no pipeline: the detail prints once
        if (!main && pipe && rows.empty() && pipe->skipWhenNoRecords()) return;

        Scope localScope;
        Scope& scope = main ? mainScope_ : localScope;
        for (const ReportBand* b : def.bands()) layoutCollectCalcs(b->components, scope.calcs);
        for (const ReportComponent* c : scope.calcs) scope.totals[c];
        // Page headers and footers read from this pipeline, also when a sub-report causes the page
        // break.
        if (main) currentMain_ = pipe;

        const double x0 = main ? report_.marginLeft : xOffset;
        placeBand(def.title.get(), x0, pipe, scope);

        std::vector<std::string> previous(def.groups.size());
        // A sub-report may share a pipeline with the report around it, so its position is put back
        // at the end; the outer rows would otherwise go on from the wrong record.
        const int savedCurrent = pipe ? pipe->current() : -1;
        int last = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            if (pipe) pipe->setCurrent(row);
            std::vector<std::string> keys;
            for (const ReportGroup& g : def.groups)
                keys.push_back(pipe ? qor::UpperAscii(FormatValue(pipe->fieldValue(g.breakField))) : std::string());
            // Becomes the outermost group whose key differs, and the number of groups means no
            // change. With groups for region and city, going from EAST, ROME to WEST, ROME gives
            // 0, which closes and opens both although the city is the same.
            size_t changed = def.groups.size();
            if (i == 0)
                changed = 0;
            else
                for (size_t g = 0; g < def.groups.size(); ++g)
                    if (keys[g] != previous[g]) {
                        changed = g;
                        break;
                    }
            if (i > 0 && changed < def.groups.size()) {
                // Footers belong to the group that has just ended, so their fields must read its
                // last record and not the first of the next.
                if (pipe) pipe->setCurrent(last);
                groupFooters(def, changed, pipe, scope, x0);
                if (pipe) pipe->setCurrent(row);
            }
            for (size_t g = changed; g < def.groups.size(); ++g) {
                // The first row is left out, because the report has only just begun and a title
                // would be left alone on its page.
                if (def.groups[g].newPage && i > 0) {
                    closeColumns();
                    finishPage(false);
                }
                placeBand(def.groups[g].header.get(), x0, pipe, scope);
            }
            previous = keys;
            if (main && rap_ && def.detail) {
                // The detail's code runs before each print of it and may hide
                // it; totals that skip hidden lines see its choice.
                for (int n = 0; n < report_.bandsPerRecord; ++n) {
                    rap_->BeforePrint(*def.detail);
                    // Added once per record even when the record prints several times, and after
                    // the first BeforePrint, which decides whether it is visible.
                    if (n == 0) accumulate(scope, pipe, def.detail->visible);
                    if (def.detail->visible) placeDetail(*def.detail, def, pipe, scope, x0, main);
                }
            } else if (def.detail && def.detail->visible) {
                accumulate(scope, pipe);
                for (int n = 0; n < (main ? report_.bandsPerRecord : 1); ++n)
                    placeDetail(*def.detail, def, pipe, scope, x0, main);
            } else {
                // Totals still build up when the detail is absent or hidden, so a report of group
                // footers and a summary alone shows its sums.
                accumulate(scope, pipe);
            }
            last = row;
        }
        // Sub-reports in the detail may have moved the pipeline; the closing footers and the
        // summary read the last record.
        if (!rows.empty() && last >= 0 && pipe) pipe->setCurrent(last);
        if (!rows.empty()) groupFooters(def, 0, pipe, scope, x0);
        placeBand(def.summary.get(), x0, pipe, scope);
        closeColumns();
        if (pipe && !main) pipe->setCurrent(savedCurrent);
    }

    // Closes groups from the innermost out to down. The decrement inside the test keeps the
    // unsigned index from wrapping: with three groups and down 1 it visits 2 and 1, and with down
    // 0 it ends after 0.
    void groupFooters(const ReportDefinition& def, size_t down, TQorReportPipeline* pipe, Scope& scope, double x0)
    {
        for (size_t g = def.groups.size(); g-- > down;) {
            placeBand(def.groups[g].footer.get(), x0, pipe, scope);
            // Reset after the footer has printed the totals, and for each group closed, so an
            // outer break also clears the inner groups' totals.
            for (auto& [c, a] : scope.totals)
                if (c->reset == CalcReset::Group &&
                    qor::UpperAscii(c->resetGroup) == qor::UpperAscii(def.groups[g].name))
                    a = LayoutAccumulator{};
        }
    }

    const TQorReportLayout& owner_;
    const ReportDefinition& report_;
    int pageCount_;
    const ReportPageSink& sink_;
    std::string folder_;
    TQorTextMeasure measure_;
    ReportPage page_;
    int pageNo_ = 0;
    // Rises through the whole pass and is not reset per page, so the parts of a band cut by a page
    // break keep one number.
    int bandSeq_ = 0;
    int memoSeq_ = 0;
    double y_ = 0;
    int column_ = 0;
    // The top and the deepest end so far of the current set of columns; startPage, placeBand and
    // closeColumns set both anew.
    double columnTop_ = 0, columnBottom_ = 0;
    Scope mainScope_;
    TQorReportPipeline* currentMain_ = nullptr;
    int detailCount_ = 0;
    bool rewound_ = false;
    std::unique_ptr<TQorRapRun>* shared_ = nullptr;
    // The page and column that detailCount_ belongs to; -1 matches no page, so the count reads 0
    // before the first detail.
    int countKey_ = -1;
    std::unique_ptr<TQorRapRun> rap_;
};

// Reads the text in one walk, following only the depth of braces. "{\rtf1{\fonttbl{\f0
// Arial;}}Dear \b Sir\par}" gives "Dear Sir": the font table is skipped as a group, \b vanishes
// with its space, and the line end from \par is trimmed at the end.
std::string TQorReportLayout::Pass::plainRichText(const std::string& rtf)
{
    // Groups of destinations (font and colour tables, pictures) are skipped;
    // \par and \line end lines; \'hh is a Windows-1252 byte.
    std::string out;
    // While a group is skipped, skipDepth holds its depth, so inner groups closing do not end the
    // skip; -1 means text is being kept.
    int depth = 0, skipDepth = -1;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            // Only looks ahead at the group's first code, without moving i; the loop meets the
            // same code again and handles it as usual.
            if (i + 1 < rtf.size() && rtf[i + 1] == '\\') {
                size_t j = i + 2;
                std::string word;
                if (j < rtf.size() && rtf[j] == '*') word = "*";
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
                if (skipDepth < 0 && (word == "*" || word == "fonttbl" || word == "colortbl" || word == "stylesheet" ||
                                      word == "info" || word == "pict"))
                    skipDepth = depth;
            }
        } else if (c == '}') {
            if (skipDepth == depth) skipDepth = -1;
            --depth;
        } else if (c == '\\') {
            if (i + 1 >= rtf.size()) break;
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                if (skipDepth < 0) out += n;
                ++i;
            } else if (n == '\'') {
                if (skipDepth < 0 && i + 3 < rtf.size())
                    out += static_cast<char>(std::strtol(rtf.substr(i + 2, 2).c_str(), nullptr, 16));
                // Stops on the second hex digit, and the loop's own step goes past it. A code cut
                // short at the end of the text adds nothing.
                i += 3;
            } else {
                // A code is its letters, an optional number and one space that ends it, all of
                // which are dropped. A second space is text and is kept.
                size_t j = i + 1;
                std::string word;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
                while (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) ++j;
                if (j < rtf.size() && rtf[j] == ' ') ++j;
                if (skipDepth < 0 && (word == "par" || word == "line")) out += '\n';
                if (skipDepth < 0 && word == "tab") out += ' ';
                i = j - 1;
            }
        } else if (c != '\r' && c != '\n' && skipDepth < 0 && depth > 0) {
            // Text outside the outermost braces is dropped, so input without braces gives an empty
            // result. Raw line ends are no text in this format.
            out += c;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The time is taken once, so every page and both passes print the same moment. The pipelines are
// held by reference and must outlive the layout.
TQorReportLayout::TQorReportLayout(std::shared_ptr<const ReportDefinition> report, TQorReportPipelines& pipelines)
    : report_(std::move(report)), pipelines_(pipelines), printTime_(qor::DateTime::now())
{
}

TQorReportLayout::~TQorReportLayout() = default;

// Returns the number of pages. A report of a single pass goes straight to the sink with a count of
// 0.
int TQorReportLayout::run(const ReportPageSink& sink)
{
    int count = 0;
    std::unique_ptr<TQorRapRun> rap;
    if (report_->twoPass) {
        const ReportPageSink none;
        // This pass is a temporary that ends with the statement, and its destructor puts the run
        // into rap. That has to happen before the second pass is built, which otherwise would
        // start the template's code anew.
        count = Pass(*this, 0, none, &rap).run();
    }
    return Pass(*this, count, sink, &rap).run();
}

}  // namespace qor::reports
