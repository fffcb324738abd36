/*
 * Turns the parsed object tree of a template into a ReportDefinition, refusing what it cannot
 * place with the file name and line. One builder walks the tree from the top: the report reads its
 * bands and groups, these read their components, and a sub-report component goes back to the
 * report step for its child. Event code met on the way is only collected, then compiled in a
 * second step that needs the finished definition, because the code points at bands and components
 * by address. The free functions below wrap this walk, look up paper sizes and search a finished
 * definition for text output.
 */
#include "QorReportModel.h"

#include <climits>
#include <functional>

#include "QorReportComponents.h"
#include "QorText.h"

namespace qor::reports {

namespace {

// Serves one template: report() must run first and compileCode() after it on the same builder,
// since events_ carries the code from one to the other.
class ReportModelBuilder {
public:
    explicit ReportModelBuilder(std::string fileName) : fileName_(std::move(fileName)) {}

    // Reads the root Report, and also the ChildReport of a sub-report when component() calls back
    // with child set. Both go through the same paper, margin and band checks.
    std::shared_ptr<ReportDefinition> report(const RtmObject& object, bool child)
    {
        if (object.kind != (child ? "ChildReport" : "Report"))
            fail(object.line, child ? "A sub-report holds one ChildReport" : "The template must open with a Report");
        auto report = std::make_shared<ReportDefinition>();
        report->name = object.name;
        report->fileName = fileName_;
        report->caption = object.text("ArchiveFileName");
        report->tag = whole(object, "Tag", 0);
        report->pipeline = object.text("DataPipeline");
        // A known paper name fills both sizes. An unknown one is accepted only when the template
        // also gives PaperWidth, because PaperSize then leaves the sizes as they were.
        if (object.has("PaperName")) {
            report->paperName = object.text("PaperName");
            if (!PaperSize(report->paperName, report->paperWidth, report->paperHeight) && !object.has("PaperWidth"))
                fail(object.find("PaperName")->line, "Unknown paper \"" + report->paperName + "\"");
        }
        // The size found so far is the fallback, so explicit sizes win over the paper name: A4
        // with a PaperWidth of 200 gives 200 by 297. This has to stay after the name lookup.
        report->paperWidth = positive(object, "PaperWidth", report->paperWidth);
        report->paperHeight = positive(object, "PaperHeight", report->paperHeight);
        // The paper sizes stay portrait here; pageWidth() and pageHeight() swap them when
        // landscape is set.
        report->landscape = choice(object, "Orientation", {"Portrait", "Landscape"}, 0) == 1;
        report->marginTop = object.number("MarginTop", report->marginTop);
        report->marginBottom = object.number("MarginBottom", report->marginBottom);
        report->marginLeft = object.number("MarginLeft", report->marginLeft);
        report->marginRight = object.number("MarginRight", report->marginRight);
        // The fallback index is 1, so a template without PassSetting runs two passes.
        report->twoPass = choice(object, "PassSetting", {"OnePass", "TwoPass"}, 1) == 1;
        report->columns = count(object, "Columns");
        // The index becomes the enumerator directly, so the names must stand in the order of
        // ColumnTraversal. The other casts of choice() depend on their enums in the same way.
        report->traversal =
            static_cast<ColumnTraversal>(choice(object, "ColumnTraversal", {"TopToBottom", "LeftToRight"}, 0));
        report->bandsPerRecord = count(object, "BandsPerRecord");
        gather(object, RapEvent::StartReport);
        gather(object, RapEvent::EndPage);
        // Needs orientation and margins already read. Letter with the default margins keeps 215.9
        // - 6.35 - 6.35 = 203.2 mm of width in portrait and 266.7 mm in landscape.
        if (report->pageWidth() - report->marginLeft - report->marginRight <= 0 ||
            report->pageHeight() - report->marginTop - report->marginBottom <= 0)
            fail(object.line, "The margins leave no room on the paper");

        // The children may come in any order. Each single band has one slot and a second one is
        // refused, while groups may repeat and keep the order of the template.
        for (const RtmObject& c : object.children) {
            if (c.kind == "TitleBand")
                set(report->title, c);
            else if (c.kind == "HeaderBand")
                set(report->pageHeader, c);
            else if (c.kind == "DetailBand")
                set(report->detail, c);
            else if (c.kind == "FooterBand")
                set(report->pageFooter, c);
            else if (c.kind == "SummaryBand")
                set(report->summary, c);
            else if (c.kind == "Group")
                report->groups.push_back(group(c));
            else if (c.kind == "ParameterList") {
                // A setting is read and checked as the component it is written as, and only then
                // becomes a Setting; kindName still tells the original kind.
                for (const RtmObject& s : c.children) {
                    ReportComponent setting = component(s);
                    setting.kind = ComponentKind::Setting;
                    report->settings.push_back(std::move(setting));
                }
            } else
                fail(c.line, "Unknown band kind \"" + c.kind + "\"");
        }
        // Only the page header and footer count here. Portrait Letter with default margins has
        // 279.4 - 12.7 = 266.7 mm, so a header of 100 and a footer of 170 are refused, and so is a
        // sum equal to the room.
        const double room = report->pageHeight() - report->marginTop - report->marginBottom;
        const double fixed = (report->pageHeader ? report->pageHeader->height : 0) +
                             (report->pageFooter ? report->pageFooter->height : 0);
        if (fixed >= room) fail(object.line, "The page header and footer leave no room for the bands");
        return report;
    }

private:
    // Being noreturn, it lets choice() end in a failure without a return value.
    [[noreturn]] void fail(int line, const std::string& reason) const
    {
        throw ERtmFormatError(fileName_, line, reason);
    }

    // The fallback must itself be above zero. A refused value then came from the template, so
    // find() has a property to take the line from.
    double positive(const RtmObject& o, const char* key, double fallback) const
    {
        const double value = o.number(key, fallback);
        if (value <= 0) fail(o.find(key)->line, std::string(key) + " must be greater than zero");
        return value;
    }

    // A number the engine keeps whole: its whole part, refused beyond the
    // range of the engine's integers.
    int whole(const RtmObject& o, const char* key, int fallback) const
    {
        const double value = o.number(key, fallback);
        // The bounds are those of the truncated value: 2147483647.9 passes and becomes 2147483647,
        // while 2147483648 is refused. Checking before the cast matters, as converting a double
        // outside the range of int is undefined.
        if (value <= static_cast<double>(INT_MIN) - 1 || value >= static_cast<double>(INT_MAX) + 1)
            fail(o.find(key)->line, std::string(key) + " is out of range");
        return static_cast<int>(value);
    }

    // A count (columns, bands a record): a whole part of at least 1.
    int count(const RtmObject& o, const char* key) const
    {
        // Zero and negative values already fail in positive(). The next test catches fractions
        // such as 0.5, which would truncate to 0, while 2.7 passes and counts as 2.
        const double value = positive(o, key, 1);
        if (value < 1) fail(o.find(key)->line, std::string(key) + " must be at least 1");
        return whole(o, key, 1);
    }

    // Returns the position of the property's text in names, compared without case. A missing
    // property gives the fallback, but a present one that matches no name is an error, not the
    // fallback.
    int choice(const RtmObject& o, const char* key, std::initializer_list<const char*> names, int fallback) const
    {
        const RtmProperty* p = o.find(key);
        if (!p) return fallback;
        int i = 0;
        for (const char* n : names) {
            if (qor::UpperAscii(p->value.text) == qor::UpperAscii(n)) return i;
            ++i;
        }
        fail(p->line, "Unknown " + std::string(key) + " \"" + p->value.text + "\"");
    }

    // Fills an empty slot and refuses a duplicate before the second band is read. Both report()
    // and group() go through it, so each kind of band occurs at most once in its owner.
    void set(std::unique_ptr<ReportBand>& slot, const RtmObject& o)
    {
        if (slot) fail(o.line, "A second " + o.kind);
        slot = band(o);
    }

    // The callers have already checked the kind, so one of the table's names matches; without a
    // match the band would stay a Detail.
    std::unique_ptr<ReportBand> band(const RtmObject& o)
    {
        static const std::pair<const char*, BandKind> kinds[] = {{"TitleBand", BandKind::Title},
                                                                 {"HeaderBand", BandKind::PageHeader},
                                                                 {"GroupHeaderBand", BandKind::GroupHeader},
                                                                 {"DetailBand", BandKind::Detail},
                                                                 {"GroupFooterBand", BandKind::GroupFooter},
                                                                 {"FooterBand", BandKind::PageFooter},
                                                                 {"SummaryBand", BandKind::Summary}};
        auto b = std::make_unique<ReportBand>();
        for (const auto& [name, kind] : kinds)
            if (o.kind == name) b->kind = kind;
        b->name = o.name;
        b->height = o.number("Height", 0);
        // The fallback of 0 passes this test, so a failure means the property exists and find()
        // can give its line.
        if (b->height < 0) fail(o.find("Height")->line, "Height must not be negative");
        b->visible = o.flag("Visible", true);
        gather(o, RapEvent::BeforePrint);
        for (const RtmObject& c : o.children) b->components.push_back(component(c));
        return b;
    }

    // Reads a group with its optional header and footer. The bands sit behind unique_ptr, so they
    // keep their addresses when the group is moved into the report's list.
    ReportGroup group(const RtmObject& o)
    {
        ReportGroup g;
        g.name = o.name;
        g.breakField = o.text("BreakName");
        // Without a break field there would be nothing to tell where one group ends, so the group
        // is refused by name.
        if (g.breakField.empty()) fail(o.line, "The group " + o.name + " has no BreakName");
        g.newPage = o.flag("NewPage");
        for (const RtmObject& c : o.children) {
            if (c.kind == "GroupHeaderBand")
                set(g.header, c);
            else if (c.kind == "GroupFooterBand")
                set(g.footer, c);
            else
                fail(c.line, "A group holds only GroupHeaderBand and GroupFooterBand");
        }
        return g;
    }

    // Reads the shared properties without regard to the kind, so a bad Alignment or Shape is
    // refused even on a component that has no use for it. The rules of single kinds follow at the
    // end.
    ReportComponent component(const RtmObject& o)
    {
        static const std::pair<const char*, ComponentKind> kinds[] = {{"Label", ComponentKind::Label},
                                                                      {"DBText", ComponentKind::DBText},
                                                                      {"Memo", ComponentKind::Memo},
                                                                      {"DBMemo", ComponentKind::DBMemo},
                                                                      {"DBCheckBox", ComponentKind::CheckBox},
                                                                      {"DBCalc", ComponentKind::Calc},
                                                                      {"SystemVariable", ComponentKind::SystemVariable},
                                                                      {"Line", ComponentKind::Line},
                                                                      {"Shape", ComponentKind::Shape},
                                                                      {"Image", ComponentKind::Image},
                                                                      {"Region", ComponentKind::Region},
                                                                      {"RichText", ComponentKind::RichText},
                                                                      {"SubReport", ComponentKind::SubReport},
                                                                      {"QORDBText", ComponentKind::DBText},
                                                                      {"QORDBCheckBox", ComponentKind::CheckBox},
                                                                      {"QORDBCalc", ComponentKind::Calc}};
        ReportComponent c;
        bool known = false;
        for (const auto& [name, kind] : kinds)
            if (o.kind == name) {
                c.kind = kind;
                known = true;
            }
        // Asked only for names missing from the table above, so the table wins for a name known to
        // both.
        if (!known) known = FindReportComponentKind(o.kind, c.kind);
        if (!known) fail(o.line, "Unknown component kind \"" + o.kind + "\"");
        c.name = o.name;
        c.line = o.line;
        // Several template names lead to one kind, such as DBText and QORDBText, so the written
        // name is kept beside it.
        c.kindName = o.kind;
        c.tag = whole(o, "Tag", 0);
        // The switches are read for this kind alone; on a plain DBText they stay false even if the
        // template sets them.
        if (o.kind == "QORDBText") {
            c.upperCase = o.flag("UpperCase");
            c.lowerCase = o.flag("LowerCase");
            c.switchToUnderscore = o.flag("SwitchtoUnderscore");
            c.switchNAtoBlank = o.flag("SwitchNAtoBlank");
            c.switchDateOld = o.flag("SwitchDateOld");
            c.switchDateDao = o.flag("SwitchDateDao");
        }
        // On by default for this kind, while other components, DBCalc included, keep false.
        if (o.kind == "QORDBCalc") c.skipInvisibleDetailLines = o.flag("SkipInvisibleDetailLines", true);
        gather(o, RapEvent::GetText);
        c.left = o.number("Left");
        c.top = o.number("Top");
        c.width = o.number("Width");
        c.height = o.number("Height");
        if (c.width < 0 || c.height < 0) fail(o.line, "Width and Height must not be negative");
        c.font.family = o.text("Font.Name", c.font.family);
        c.font.size = positive(o, "Font.Size", c.font.size);
        c.font.bold = o.flag("Font.Bold");
        c.font.italic = o.flag("Font.Italic");
        c.font.underline = o.flag("Font.Underline");
        c.alignment = static_cast<TextAlignment>(choice(o, "Alignment", {"Left", "Center", "Right"}, 0));
        c.saveToText = o.flag("SaveToText");
        c.visible = o.flag("Visible", true);
        c.stretch = o.flag("Stretch");
        c.lineSpacing = o.number("LineSpacing");
        if (c.lineSpacing < 0) fail(o.line, "LineSpacing must not be negative");
        c.userName = o.text("UserName");
        c.caption = o.text("Caption");
        c.pipeline = o.text("DataPipeline");
        c.field = o.text("DataField");
        c.displayFormat = o.text("DisplayFormat");
        // Rich text keeps its content under a property of its own; the other kinds share Lines.
        c.lines = c.kind == ComponentKind::RichText ? o.lines("RichText") : o.lines("Lines");
        c.calcType = static_cast<CalcType>(choice(o, "CalcType", {"Sum", "Count", "Min", "Max", "Average"}, 0));
        c.reset = static_cast<CalcReset>(choice(o, "ResetType", {"Report", "Page", "Group"}, 0));
        c.resetGroup = o.text("ResetGroup");
        // A named group overrides ResetType: Page together with a ResetGroup still resets by
        // group.
        if (!c.resetGroup.empty()) c.reset = CalcReset::Group;
        c.variable = static_cast<SystemVariableType>(
            choice(o, "VarType", {"PageSetDesc", "PageNo", "PageCount", "PrintDate", "PrintDateTime"}, 0));
        c.shape = static_cast<ShapeType>(choice(o, "Shape", {"Rectangle", "Ellipse", "RoundRect"}, 0));
        c.position = static_cast<LinePosition>(choice(o, "Position", {"Top", "Bottom", "Left", "Right"}, 0));
        c.weight = o.number("Weight", c.weight);
        c.border = o.flag("Border");
        c.fileName = o.text("FileName");
        // Components bound to data need a field. A Count total is the exception, since it can
        // count records without reading one.
        if ((c.kind == ComponentKind::DBText || c.kind == ComponentKind::DBMemo || c.kind == ComponentKind::CheckBox ||
             c.kind == ComponentKind::Calc) &&
            c.field.empty() && !(c.kind == ComponentKind::Calc && c.calcType == CalcType::Count))
            fail(o.line, "The component " + o.name + " has no DataField");
        // Regions nest to any depth through this recursion.
        if (c.kind == ComponentKind::Region)
            for (const RtmObject& child : o.children) c.children.push_back(component(child));
        if (c.kind == ComponentKind::SubReport) {
            if (o.children.size() != 1) fail(o.line, "A sub-report holds one ChildReport");
            // The child is a full report of its own, and report() refuses it unless its kind is
            // ChildReport. Event code inside it lands in the same events_ list as the outer
            // report's.
            c.child = report(o.children[0], true);
            const std::string master = o.text("MasterFields");
            size_t start = 0;
            // Splits at semicolons, trims the parts and drops empty ones: "A; B;;" gives A and B.
            while (start < master.size()) {
                size_t end = master.find(';', start);
                // The last part has no semicolon after it; taking the end of the text sets start
                // past the size and ends the loop.
                if (end == std::string::npos) end = master.size();
                const std::string field = qor::Trimmed(master.substr(start, end - start));
                if (!field.empty()) c.masterFields.push_back(field);
                start = end + 1;
            }
            c.drillDownComponent = o.text("DrillDownComponent");
            c.expandAll = o.flag("ExpandAll");
        } else if (!o.children.empty() && c.kind != ComponentKind::Region) {
            fail(o.children[0].line, "The component " + o.name + " holds no objects");
        }
        return c;
    }

public:
    // Code is gathered while building and compiled once the definition's
    // objects have their final addresses.
    void compileCode(ReportDefinition& report)
    {
        // Without code the program stays null, which is how the definition marks a template
        // without any.
        if (events_.empty()) return;
        std::vector<RapEventCode> events;
        for (PendingEvent& e : events_) {
            if (e.event == RapEvent::StartReport || e.event == RapEvent::EndPage) {
                // The stored line is one past the property's line, so subtracting 1 names the
                // property itself in the message.
                if (e.code.object != report.name) fail(e.code.line - 1, "Code in a sub-report is not supported");
                e.code.target = &report;
            } else if (e.event == RapEvent::BeforePrint) {
                for (const ReportBand* b : report.bands())
                    if (b->name == e.code.object) e.code.target = b;
            } else {
                // The first component of that name wins, in the order of bands(). For bands above,
                // a later one of the same name replaces an earlier one.
                for (const ReportBand* b : report.bands())
                    if (!e.code.target) e.code.target = findComponent(b->components, e.code.object);
            }
            // No target means the object lies outside the bands of this report and their regions,
            // as the contents of a child report do.
            if (!e.code.target) fail(e.code.line - 1, "Code in a sub-report is not supported");
            events.push_back(e.code);
        }
        report.program = CompileRapProgram(report, events);
    }

private:
    // Code waiting for its target. It knows its object only by name until compileCode() finds the
    // address.
    struct PendingEvent {
        RapEvent event;
        RapEventCode code;
    };

    // Searches depth first, a region before its contents, and does not enter the child of a
    // sub-report. The result points into the vectors, so they must not change while it is in use.
    static const ReportComponent* findComponent(const std::vector<ReportComponent>& list, const std::string& name)
    {
        for (const ReportComponent& c : list) {
            if (c.name == name) return &c;
            if (const ReportComponent* inner = findComponent(c.children, name)) return inner;
        }
        return nullptr;
    }

    // Adds nothing when the object has no property for the event.
    void gather(const RtmObject& o, RapEvent event)
    {
        const RtmProperty* p = o.find(RapEventKey(event));
        if (!p) return;
        RapEventCode code;
        code.event = event;
        code.object = o.name;
        code.line = p->line + 1;
        // A value that is not a list of lines counts as one line of code.
        code.lines = p->value.kind == RtmValue::Kind::Lines ? p->value.lines : std::vector<std::string>{p->value.text};
        events_.push_back({event, std::move(code)});
    }

    std::vector<PendingEvent> events_;
    std::string fileName_;
};

// Works together with TemplateCanPrintToCSV: a region is searched here, a sub-report's child
// through that function, which comes back here for each of the child's bands.
bool reportModelBandSavesText(const ReportBand* band)
{
    if (!band) return false;
    // A std::function, because the lambda has to call itself for nested regions.
    std::function<bool(const std::vector<ReportComponent>&)> any = [&](const std::vector<ReportComponent>& list) {
        for (const ReportComponent& c : list) {
            if (c.saveToText) return true;
            if (c.kind == ComponentKind::Region && any(c.children)) return true;
            if (c.kind == ComponentKind::SubReport && c.child && TemplateCanPrintToCSV(*c.child)) return true;
        }
        return false;
    };
    return !band->components.empty() && any(band->components);
}

}  // namespace

// The pointers are borrowed and hold only while the definition lives and keeps its bands. Absent
// bands are left out, so no entry is null.
std::vector<const ReportBand*> ReportDefinition::bands() const
{
    std::vector<const ReportBand*> out;
    for (const auto* b : {title.get(), pageHeader.get(), detail.get(), pageFooter.get(), summary.get()})
        if (b) out.push_back(b);
    // Group bands follow the five single ones: a title, a detail and one group with a header come
    // out as title, detail, group header.
    for (const ReportGroup& g : groups) {
        if (g.header) out.push_back(g.header.get());
        if (g.footer) out.push_back(g.footer.get());
    }
    return out;
}

// The two steps must keep this order. The compiled code points into the definition, which may
// therefore not be rebuilt or have its components moved afterwards.
std::shared_ptr<ReportDefinition> BuildReportDefinition(const RtmObject& root, const std::string& fileName)
{
    ReportModelBuilder builder(fileName);
    auto report = builder.report(root, false);
    builder.compileCode(*report);
    return report;
}

std::shared_ptr<ReportDefinition> LoadReportDefinition(const std::string& fileName)
{
    return BuildReportDefinition(LoadRtmFile(fileName), fileName);
}

// The name is compared without case. Both sizes stay untouched for an unknown name, and report()
// counts on that to keep its defaults.
bool PaperSize(const std::string& name, double& width, double& height)
{
    const std::string upper = qor::UpperAscii(name);
    if (upper == "LETTER")
        width = 215.9, height = 279.4;
    else if (upper == "LEGAL")
        width = 215.9, height = 355.6;
    else if (upper == "A4")
        width = 210, height = 297;
    else
        return false;
    return true;
}

// Stops at the first band that qualifies. Settings of the parameter list are not part of bands()
// and so have no say.
bool TemplateCanPrintToCSV(const ReportDefinition& report)
{
    for (const ReportBand* band : report.bands())
        if (reportModelBandSavesText(band)) return true;
    return false;
}

}  // namespace qor::reports
