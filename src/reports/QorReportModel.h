#pragma once
// A template read into the engine's terms: paper, bands, groups and
// components, in millimetres. Built from the parsed text; a kind or value the
// engine does not know is refused with the template's file and line.
#include <memory>
#include <string>
#include <vector>

#include "QorReportLanguage.h"
#include "QorRtmText.h"

namespace qor::reports {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };
enum class ComponentKind {
    Label,
    DBText,
    Memo,
    DBMemo,
    CheckBox,
    Calc,
    SystemVariable,
    Line,
    Shape,
    Image,
    Region,
    RichText,
    SubReport,
    Setting  // a label of the parameter list that holds a template setting
};
enum class TextAlignment { Left, Center, Right };
enum class CalcType { Sum, Count, Min, Max, Average };
enum class CalcReset { Report, Page, Group };
enum class SystemVariableType { PageSetDesc, PageNo, PageCount, PrintDate, PrintDateTime };
enum class ShapeType { Rectangle, Ellipse, RoundRect };
enum class LinePosition { Top, Bottom, Left, Right };
enum class ColumnTraversal { TopToBottom, LeftToRight };

struct ReportFont {
    std::string family = "Arial";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct ReportDefinition;

struct ReportComponent {
    std::string name;
    ComponentKind kind = ComponentKind::Label;
    int line = 0;
    double left = 0, top = 0, width = 0, height = 0;
    ReportFont font;
    TextAlignment alignment = TextAlignment::Left;
    bool saveToText = false;
    bool visible = true;
    bool stretch = false;  // memos and rich text grow and flow over pages
    double lineSpacing = 0;  // memo line pitch in millimetres; 0: the font's own
    std::string userName;
    std::string caption;
    std::string pipeline;
    std::string field;
    std::string displayFormat;
    std::vector<std::string> lines;  // memo text, rich text
    CalcType calcType = CalcType::Sum;
    CalcReset reset = CalcReset::Report;
    std::string resetGroup;
    SystemVariableType variable = SystemVariableType::PageSetDesc;
    ShapeType shape = ShapeType::Rectangle;
    LinePosition position = LinePosition::Top;
    double weight = 0.75;                   // pen width in points
    bool border = false;                    // region frame
    std::string fileName;                   // image, relative to the template's folder
    std::vector<ReportComponent> children;  // region
    // The kind as the template names it ("QORDBText" is a DBText with switches).
    std::string kindName;
    int tag = 0;
    // The program's own data-aware components: case and blanking switches
    // of the text, and the total that skips hidden detail lines.
    bool upperCase = false, lowerCase = false, switchToUnderscore = false, switchNAtoBlank = false;
    bool switchDateOld = false, switchDateDao = false;
    bool skipInvisibleDetailLines = false;
    // Sub-report: its own bands over a detail pipeline, fed by the master
    // fields of the band's pipeline; a drill-down prints expanded only when
    // the template says so.
    std::shared_ptr<ReportDefinition> child;
    std::vector<std::string> masterFields;
    std::string drillDownComponent;
    bool expandAll = false;
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    std::string name;
    double height = 0;
    bool visible = true;
    std::vector<ReportComponent> components;
};

struct ReportGroup {
    std::string name;
    std::string breakField;
    bool newPage = false;
    std::unique_ptr<ReportBand> header;
    std::unique_ptr<ReportBand> footer;
};

struct ReportDefinition {
    std::string name;
    std::string fileName;
    std::string caption;
    int tag = 0;
    std::string paperName = "Letter";
    bool landscape = false;
    double paperWidth = 215.9, paperHeight = 279.4;
    double marginTop = 6.35, marginBottom = 6.35, marginLeft = 6.35, marginRight = 6.35;
    bool twoPass = true;
    int columns = 1;
    ColumnTraversal traversal = ColumnTraversal::TopToBottom;
    int bandsPerRecord = 1;
    std::string pipeline;
    std::unique_ptr<ReportBand> title, pageHeader, detail, pageFooter, summary;
    std::vector<ReportGroup> groups;  // outermost first
    std::vector<ReportComponent> settings;
    // The template's code, compiled when the template was read (null
    // without code); runs change the definition and put it back.
    std::shared_ptr<const TQorRapProgram> program;

    double pageWidth() const { return landscape ? paperHeight : paperWidth; }
    double pageHeight() const { return landscape ? paperWidth : paperHeight; }
    // Every band of the report proper, in print order of kinds.
    std::vector<const ReportBand*> bands() const;
};

// Builds the definition of a parsed template; raises ERtmFormatError.
std::shared_ptr<ReportDefinition> BuildReportDefinition(const RtmObject& root, const std::string& fileName = {});
std::shared_ptr<ReportDefinition> LoadReportDefinition(const std::string& fileName);

// Paper sizes in millimetres (portrait); false for an unknown name.
bool PaperSize(const std::string& name, double& width, double& height);

// True when a band holding components has one saved to text, or a sub-report
// leads to a child report for which this is true (at any depth).
bool TemplateCanPrintToCSV(const ReportDefinition& report);

}  // namespace qor::reports
