/*
 * Turns laid-out report pages into files or printer output. A device is found by name in a fixed
 * list, gets begin once, page for each wanted page in layout order, and end once. The painted,
 * text, HTML and RTF devices put out each page as it comes; the CSV device holds back lines that
 * may continue, and the spreadsheet devices collect cells and write the file in end, when the
 * whole set of columns is known. Places and sizes arrive in millimetres and are turned into the
 * unit a format needs. Report texts are ANSI and are converted where the format calls for it.
 */
#include "QorReportDevices.h"

#include <xlsxwriter.h>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "QorAnsi.h"
#include "QorFileUtils.h"
#include "QorReportFonts.h"
#include "QorReportPainter.h"

namespace qor::reports {

namespace {

// Binary mode writes the "\r\n" pairs of the devices byte for byte, with no line-end translation.
// An existing file is emptied right here, so a device that opens in begin has dropped the old
// content before the first page is laid out.
std::ofstream reportDevicesOpen(const std::string& fileName)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw qor::EInOutError("Cannot create file \"" + fileName + "\"");
    return out;
}

// Stream errors stick, so the one test here also catches a write that failed many pages earlier;
// the devices do not check their writes one by one. The flush has to come first, because bytes
// still in the buffer could otherwise fail in close, after the test.
void reportDevicesClose(std::ofstream& out, const std::string& fileName)
{
    out.flush();
    if (!out) throw qor::EInOutError("Cannot write file \"" + fileName + "\"");
    out.close();
}

// Goes through QString, which toStdString gives back as UTF-8. The length can change: é is one
// byte, 0xE9, in Windows-1252 and the two bytes C3 A9 in UTF-8.
std::string reportDevicesUtf8(const std::string& ansi)
{
    return qor::ansiToQString(ansi).toStdString();
}

// The shared filter of the text, HTML, RTF and spreadsheet devices. The CSV device does not use it
// and goes by saveToText alone, so an empty text still keeps its field there.
bool reportDevicesHasText(const PageItem& it)
{
    return (it.kind == PageItem::Kind::Text || it.kind == PageItem::Kind::CheckBox) && !it.text.empty();
}

// --- Painted devices -----------------------------------------------------
class PdfReportDevice : public TQorReportDevice {
public:
    // The report definition is not used: the document title comes from the program, not from the
    // report's caption. The file name is read as UTF-8.
    void begin(const ReportDefinition&, const std::string& fileName) override
    {
        fileName_ = fileName;
        writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(fileName));
        // Fixes the units of painting: at 300 dots to the inch a millimetre is 300 / 25.4 = 11.81
        // units, the scale page() passes on. It has to be set before the painter begins.
        writer_->setResolution(300);
        writer_->setTitle(qor::ansiToQString(PdfDocumentTitle()));
        writer_->setCreator(QString());
    }
    void page(const ReportPage& page) override
    {
        // The size must be set before begin or newPage, since it takes effect with the page that
        // is started next. Pages of one report may thus differ in size.
        writer_->setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!painter_.isActive()) {
            // The painter starts with the first page and stays active to the end. Starting it in
            // begin() would fix the first page before its size is known.
            if (!painter_.begin(writer_.get())) throw qor::EInOutError("Cannot create file \"" + fileName_ + "\"");
        } else {
            writer_->newPage();
        }
        PaintReportPage(painter_, page, writer_->resolution() / 25.4);
    }
    void end() override
    {
        if (!painter_.isActive()) {
            // A report without pages still gives a readable file.
            painter_.begin(writer_.get());
        }
        // The painter has to let go of the writer before the writer is destroyed.
        painter_.end();
        writer_.reset();
    }

private:
    std::string fileName_;
    std::unique_ptr<QPdfWriter> writer_;
    // Declared after writer_, so it is destroyed first. When an exception skips end(), the painter
    // still ends while its device exists.
    QPainter painter_;
};

// Pages painted onto a printer, one printer page per report page.
class PrinterPagePainter {
public:
    // Keeps a reference only: the printer must outlive this object, and its painter is active on
    // it from the first page to end().
    explicit PrinterPagePainter(QPrinter& printer) : printer_(printer) {}
    void page(const ReportPage& page)
    {
        printer_.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
        printer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!painter_.isActive()) {
            // The output is opened here, with the first page, so an unwritable file or an
            // unreachable printer is reported at this point and not when the object is made.
            if (!painter_.begin(&printer_)) throw qor::EInOutError(failure());
        } else {
            printer_.newPage();
        }
        // The resolution is asked from the printer instead of being fixed: at 600 dots to the inch
        // a millimetre is 23.62 units, and the same page comes out at the same size on paper.
        PaintReportPage(painter_, page, printer_.resolution() / 25.4);
    }
    void end()
    {
        // Without pages the painter was never started; it is begun here just to be ended.
        if (!painter_.isActive()) painter_.begin(&printer_);
        painter_.end();
    }

private:
    // One painter serves both printing to a file and printing on a device, so the message names
    // the output file if one is set and the printer otherwise.
    std::string failure() const
    {
        if (!printer_.outputFileName().isEmpty())
            return "Cannot create file \"" + printer_.outputFileName().toStdString() + "\"";
        return "Unable to print on " + qor::qStringToAnsi(printer_.printerName());
    }
    QPrinter& printer_;
    QPainter painter_;
};

// What the printer would get, through Qt's print path into a file (PDF on
// this platform).
class PrinterFileReportDevice : public TQorReportDevice {
public:
    void begin(const ReportDefinition&, const std::string& fileName) override
    {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The format is named outright because the file name may end in something other than .pdf,
        // such as the PRN of the device list.
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(fileName));
        // Puts the origin at the corner of the paper, from which the items are measured, and not
        // at the corner of the printable area.
        printer_->setFullPage(true);
        printer_->setDocName(qor::ansiToQString(PdfDocumentTitle()));
        pages_ = std::make_unique<PrinterPagePainter>(*printer_);
    }
    void page(const ReportPage& page) override { pages_->page(page); }
    void end() override
    {
        pages_->end();
        // The page painter refers to the printer, so it goes first. The member order gives the
        // same sequence when end() is never reached.
        pages_.reset();
        printer_.reset();
    }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrinterPagePainter> pages_;
};

// Writes one image file per page, each complete when page() returns, so nothing is left for end().
// Pages already saved stay on disk if a later one fails.
class ImageReportDevice : public TQorReportDevice {
public:
    explicit ImageReportDevice(const char* format) : format_(format) {}
    void begin(const ReportDefinition&, const std::string& fileName) override { fileName_ = fileName; }
    void page(const ReportPage& page) override
    {
        // Pixels to the millimetre at 96 to the inch, 3.78. A page of 210 by 297 mm becomes 794 by
        // 1123 pixels.
        const double k = 96 / 25.4;
        QImage image(static_cast<int>(std::lround(page.width * k)), static_cast<int>(std::lround(page.height * k)),
                     QImage::Format_RGB32);
        // Stores the density with the image so that viewers and printers can find the true size:
        // 3.7795 * 1000 rounds to 3780 dots to the metre.
        image.setDotsPerMeterX(static_cast<int>(std::lround(k * 1000)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(k * 1000)));
        // A new QImage has undefined pixels, and the page painter need not cover all of them.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved; it must not be active on
            // the image by then.
            QPainter painter(&image);
            PaintReportPage(painter, page, k);
        }
        const std::string name = PageImageFileName(fileName_, page.number);
        // The format is passed along, so the content follows the chosen device even if the user
        // typed another extension.
        if (!image.save(QString::fromStdString(name), format_))
            throw qor::EInOutError("Cannot create file \"" + name + "\"");
    }
    void end() override {}

private:
    // Holds the pointer without copying the text, so it must point to something lasting;
    // CreateReportDevice passes string literals.
    const char* format_;
    std::string fileName_;
};

// --- Text devices --------------------------------------------------------
// A character grid of 10 characters to the inch and 6 lines to the inch;
// pages end with a form feed. The fonts print narrower and the bands closer
// than the grid, so texts are not simply rounded onto it: texts whose tops
// lie within half a grid line share a line; a page's first line takes its
// place on the grid and each further line goes as many lines below the one
// before as the space between them measures, at least one; a text that
// would run into the one before it on its line starts a blank after it.
// Each printed line keeps a line of its own, in order, and every text is
// whole.
class TextFileReportDevice : public TQorReportDevice {
public:
    void begin(const ReportDefinition&, const std::string& fileName) override
    {
        fileName_ = fileName;
        out_ = reportDevicesOpen(fileName);
    }
    void page(const ReportPage& page) override
    {
        constexpr double kColumn = 2.54, kLine = 25.4 / 6;
        std::vector<const PageItem*> texts;
        for (const PageItem& it : page.items)
            if (reportDevicesHasText(it)) texts.push_back(&it);
        // The sort is stable, so texts at the same height stay in page order. The grouping below
        // depends on rising tops.
        std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) { return a->y < b->y; });
        std::vector<std::string> grid;
        size_t row = 0;
        double above = 0;  // the top of the line before
        for (size_t first = 0; first < texts.size();) {
            const double top = texts[first]->y;
            size_t last = first;
            while (last < texts.size() && texts[last]->y < top + kLine / 2) ++last;
            // A grid line is 4.23 mm. A first text at 12.7 mm gives 13.2 / 4.23 = 3.1, so row 3;
            // the added 0.5 mm keeps a top slightly above the grid line from falling a row back.
            // After that 6.5 mm of space rounds from 1.54 to 2 rows, and 1 mm would round to 0 but
            // counts as 1, so two printed lines never merge.
            row = first == 0 ? static_cast<size_t>(std::max(0.0, (top + 0.5) / kLine))
                             : row + static_cast<size_t>(std::max(1L, std::lround((top - above) / kLine)));
            above = top;
            // The row only grows from group to group, so this adds blank lines and never cuts off
            // a filled one.
            grid.resize(row + 1);
            std::vector<std::pair<long, const PageItem*>> line;
            for (size_t i = first; i < last; ++i) line.emplace_back(textColumn(*texts[i], kColumn), texts[i]);
            // Texts are ordered by starting column and not by x, since right-aligned and centred
            // texts start where their length puts them.
            std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::string& text = grid[row];
            for (const auto& [column, it] : line) {
                // With 12 characters on the line, a text for column 10 starts at 13, after one
                // blank; a text for column 20 starts at 20. The position is never below the
                // present length, so the resize only pads.
                const size_t at =
                    text.empty() ? static_cast<size_t>(column) : std::max(static_cast<size_t>(column), text.size() + 1);
                text.resize(at, ' ');
                text += it->text;
            }
            first = last;
        }
        while (!grid.empty() && grid.back().find_first_not_of(' ') == std::string::npos) grid.pop_back();
        // The form feed goes before a page numbered above 1 and not after each page, so the last
        // page is not followed by an empty one.
        if (page.number > 1) out_ << '\f';
        for (std::string& line : grid) {
            // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // line is cleared.
            line.erase(line.find_last_not_of(' ') + 1);
            out_ << line << "\r\n";
        }
    }
    void end() override { reportDevicesClose(out_, fileName_); }

private:
    // The column a text starts in by its place and alignment.
    static long textColumn(const PageItem& it, double width)
    {
        const long length = static_cast<long>(it.text.size());
        // Rounds the anchor of the text to a column and counts back from there. A right-aligned
        // text of 6 characters whose box ends at 75.4 mm is anchored at 75.4 / 2.54 = 29.7, so 30,
        // and starts in column 24. A text too long for its place would start below 0 and is moved
        // to column 0.
        long column = std::lround(it.x / width);
        if (it.alignment == TextAlignment::Right)
            column = std::lround((it.x + it.width) / width) - length;
        else if (it.alignment == TextAlignment::Center)
            column = std::lround((it.x + it.width / 2) / width) - length / 2;
        return std::max(column, 0L);
    }

    std::string fileName_;
    std::ofstream out_;
};

// The components saved to text, one line per printed band, left to right.
// A memo is one field, its lines joined by line breaks inside the quotes.
// A band cut by a page break continues on the next page, where its items
// join its line; so a line is written once the page after its band's last
// page is done.
class CsvReportDevice : public TQorReportDevice {
public:
    void begin(const ReportDefinition& report, const std::string& fileName) override
    {
        // Tested before the file is opened, so a refused report leaves an existing file as it was.
        if (!TemplateCanPrintToCSV(report)) throw qor::Exception("Report is not setup to print to a csv file.");
        fileName_ = fileName;
        out_ = reportDevicesOpen(fileName);
    }
    void page(const ReportPage& page) override
    {
        // The bands with saved items on this page. A waiting line whose band is missing here has
        // had its last page.
        std::set<int> printed;
        for (const PageItem& it : page.items) {
            if (!it.saveToText) continue;
            printed.insert(it.band);
            Line* line = nullptr;
            // Searches from the newest line, where the band being printed usually is.
            for (auto l = lines_.rbegin(); l != lines_.rend() && !line; ++l)
                if (l->band == it.band) line = &*l;
            if (!line) line = &lines_.emplace_back(Line{it.band, {}, {}});
            if (it.memo) {
                // A later piece of a memo is added to the field its first piece opened, even
                // across pages. The field keeps the x of that first piece. A memo number of 0
                // means the item belongs to no memo.
                const auto field = line->memoField.find(it.memo);
                if (field != line->memoField.end()) {
                    line->fields[field->second].second += "\r\n" + it.text;
                    continue;
                }
                line->memoField[it.memo] = line->fields.size();
            }
            line->fields.emplace_back(it.x, it.text);
        }
        // Only the front is tested, so lines leave in the order their bands first appeared. A band
        // that is still going on also holds back the lines behind it, even finished ones.
        while (!lines_.empty() && !printed.count(lines_.front().band)) {
            write(lines_.front());
            lines_.pop_front();
        }
    }
    void end() override
    {
        // Bands printed on the last page are still waiting here, as no further page came to
        // release them.
        for (Line& line : lines_) write(line);
        lines_.clear();
        reportDevicesClose(out_, fileName_);
    }

private:
    struct Line {
        int band;
        std::vector<std::pair<double, std::string>> fields;
        // Holds positions in fields, which stay valid because fields is only appended to until
        // write() sorts it, and a line is dropped after that.
        std::map<int, size_t> memoField;  // memo -> its field
    };

    // Every field is quoted, numbers too, so commas and line breaks inside a text need no special
    // case. A quote is doubled: 5" is written as "5""".
    void write(Line& line)
    {
        auto& fields = line.fields;
        // Orders by left edge, because items arrive in page order. Fields with the same edge keep
        // that order.
        std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) out_ << ',';
            std::string quoted = "\"";
            for (char c : fields[i].second) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            out_ << quoted << '"';
        }
        out_ << "\r\n";
    }

    std::string fileName_;
    std::ofstream out_;
    std::deque<Line> lines_;
};

// Works in one pass, so the & of an entity just written is not escaped again. The bytes of
// multi-byte UTF-8 characters are all above 0x7F and match no case. The double quote is covered as
// well, which makes the result usable inside attributes.
std::string reportDevicesXmlEscape(const std::string& utf8)
{
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Uses to_chars because it ignores the locale: style sheets need a decimal point, and a decimal
// comma would spoil the rule. 12.346 gives "12.35mm".
std::string reportDevicesMm(double value)
{
    char buffer[32];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 100) / 100, std::chars_format::fixed, 2);
    return std::string(buffer, r.ptr) + "mm";
}

// One file of positioned text: each page a box, each text at its place.
class HtmlReportDevice : public TQorReportDevice {
public:
    explicit HtmlReportDevice(bool xhtml) : xhtml_(xhtml) {}
    void begin(const ReportDefinition& report, const std::string& fileName) override
    {
        fileName_ = fileName;
        out_ = reportDevicesOpen(fileName);
        const std::string title = reportDevicesXmlEscape(reportDevicesUtf8(report.caption));
        // The two variants differ only in this head. The body is shared, so it has to stay
        // well-formed XML: each element is closed and each attribute quoted.
        if (xhtml_)
            out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
                    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n"
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\r\n";
        else
            out_ << "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"UTF-8\">\r\n";
        out_ << "<title>" << title << "</title>\r\n</head>\r\n<body>\r\n";
    }
    void page(const ReportPage& page) override
    {
        out_ << "<div class=\"page\" style=\"position: relative; width: " << reportDevicesMm(page.width)
             << "; height: " << reportDevicesMm(page.height)
             << "; border: 1px solid #c0c0c0; page-break-after: always;\">\r\n";
        for (const PageItem& it : page.items) {
            if (it.kind == PageItem::Kind::Line || it.kind == PageItem::Kind::Rectangle) {
                // A rectangle gets a second border rule after border-top; the later rule wins and
                // draws all four sides. A line shows only its top edge.
                out_ << "<div style=\"position: absolute; left: " << reportDevicesMm(it.x)
                     << "; top: " << reportDevicesMm(it.y) << "; width: " << reportDevicesMm(it.width)
                     << "; height: " << reportDevicesMm(it.height) << "; border-top: 1px solid black;"
                     << (it.kind == PageItem::Kind::Rectangle ? " border: 1px solid black;" : "") << "\"></div>\r\n";
                continue;
            }
            // A text without a font is left out, since the style below reads family, size, bold
            // and italic from it.
            if (!reportDevicesHasText(it) || !it.font) continue;
            const char* align = it.alignment == TextAlignment::Right    ? "right"
                                : it.alignment == TextAlignment::Center ? "center"
                                                                        : "left";
            out_ << "<div style=\"position: absolute; left: " << reportDevicesMm(it.x)
                 << "; top: " << reportDevicesMm(it.y) << "; width: " << reportDevicesMm(it.width)
                 << "; white-space: nowrap; text-align: " << align << "; font-family: '" << MappedFamily(*it.font)
                 << "'; font-size: " << it.font->size << "pt;" << (it.font->bold ? " font-weight: bold;" : "")
                 << (it.font->italic ? " font-style: italic;" : "") << "\">"
                 << reportDevicesXmlEscape(reportDevicesUtf8(it.text)) << "</div>\r\n";
        }
        out_ << "</div>\r\n";
    }
    void end() override
    {
        out_ << "</body>\r\n</html>\r\n";
        reportDevicesClose(out_, fileName_);
    }

private:
    static std::string MappedFamily(const ReportFont& font);
    bool xhtml_;
    std::string fileName_;
    std::ofstream out_;
};

std::string HtmlReportDevice::MappedFamily(const ReportFont& font)
{
    return MappedFontFamily(font.family).toStdString();
}

// Rich text of positioned frames (twips from the page's corner).
class RtfReportDevice : public TQorReportDevice {
public:
    void begin(const ReportDefinition& report, const std::string& fileName) override
    {
        fileName_ = fileName;
        out_ = reportDevicesOpen(fileName);
        // Opens the group that end() closes. The order of the font table matters: page() picks
        // fonts 0, 1 and 2 by number. Zero margins go with frames that are placed from the corner
        // of the page.
        out_ << "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu "
                "Serif;}{\\f2\\fmodern DejaVu Sans Mono;}}\r\n"
             << "\\paperw" << twips(report.pageWidth()) << "\\paperh" << twips(report.pageHeight())
             << "\\margl0\\margr0\\margt0\\margb0\r\n";
    }
    void page(const ReportPage& page) override
    {
        if (page.number > 1) out_ << "\\page\r\n";
        for (const PageItem& it : page.items) {
            if (!reportDevicesHasText(it) || !it.font) continue;
            const QString family = MappedFontFamily(it.font->family);
            // The mapped family is reduced to one of the three fonts of the table. Anything with
            // neither "Mono" nor "Serif" in its name falls to font 0.
            const int font = family.contains(QLatin1String("Mono"))    ? 2
                             : family.contains(QLatin1String("Serif")) ? 1
                                                                       : 0;
            // Each text is a paragraph in a group of its own, so its position and font do not
            // carry over to the next. Sizes are in half points: 10 pt is written as \fs20. The
            // blank before the text ends the last control word; without it a text starting with a
            // digit would be read as its number.
            out_ << "{\\pard\\pvpg\\phpg\\posx" << twips(it.x) << "\\posy" << twips(it.y) << "\\absw"
                 << std::max(1L, twips(it.width))
                 << (it.alignment == TextAlignment::Right    ? "\\qr"
                     : it.alignment == TextAlignment::Center ? "\\qc"
                                                             : "\\ql")
                 << "\\f" << font << "\\fs" << std::lround(it.font->size * 2) << (it.font->bold ? "\\b" : "")
                 << (it.font->italic ? "\\i" : "") << ' ' << escape(it.text) << "\\par}\r\n";
        }
    }
    void end() override
    {
        out_ << "}\r\n";
        reportDevicesClose(out_, fileName_);
    }

private:
    // 1440 twips to the inch: a width of 210 mm is 11905.5 and rounds to 11906.
    static long twips(double mm) { return std::lround(mm * 1440 / 25.4); }
    // Backslash and braces steer RTF and get a backslash in front. Bytes below 32 or from 128 up
    // become hex escapes, read in the code page the header declares: 0xE9 turns into \'e9. So the
    // file itself stays plain ASCII.
    static std::string escape(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (c == '\\' || c == '{' || c == '}')
                out += std::string("\\") + c;
            else if (b >= 128 || b < 32) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", b);
                out += hex;
            } else
                out += c;
        }
        return out;
    }
    std::string fileName_;
    std::ofstream out_;
};

// --- Spreadsheet devices ---------------------------------------------------

// "1 row", "65536 rows".
std::string reportDevicesCount(long long n, const std::string& what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// The printed texts as cells: a row per printed band that holds text (a
// band cut by a page break keeps its row), a column per distinct left edge
// (to the millimetre) over the whole report. What the page prints is what
// a cell holds: numbers stay numbers, made doubles only here and from the
// value rounded to the decimals printed; a memo is one cell, its lines
// joined by line breaks.
class SpreadsheetReportDevice : public TQorReportDevice {
public:
    void begin(const ReportDefinition&, const std::string& fileName) override { fileName_ = fileName; }
    void page(const ReportPage& page) override
    {
        for (const PageItem& it : page.items) {
            if (!reportDevicesHasText(it)) continue;
            // The size is taken before the insertion, so the first band gets row 0, the next new
            // one row 1, and so on. A band already known keeps its row.
            const auto row = rows_.try_emplace(it.band, static_cast<int>(rows_.size())).first->second;
            // Right-aligned texts are keyed by their right edge, so figures in boxes of different
            // width line up in one column: x 50 with width 30 and x 60 with width 20 both give 80.
            // A left-aligned text starting at 80 falls into that column too.
            const long edge = std::lround(it.alignment == TextAlignment::Right ? it.x + it.width : it.x);
            edges_.insert(edge);
            Cell cell{row, edge, it.text, it.numeric, 0, it.memo};
            if (it.numeric) cell.number = PrintedNumber(it.value, it.decimals);
            cells_.push_back(std::move(cell));
        }
    }
    void end() override
    {
        // The set is sorted, so columns run from left to right: edges 10, 80 and 120 become
        // columns 0, 1 and 2. This cannot be done earlier, as a late page may bring an edge that
        // shifts the numbers.
        std::map<long, int> columns;
        int n = 0;
        for (long e : edges_) columns[e] = n++;
        // A sheet the format cannot hold is refused whole: a report cut
        // short without a word would lose its last rows, and its totals.
        const long long rowCount = static_cast<long long>(rows_.size());
        // Comes before write(), which is what creates the file, so a refusal leaves the disk
        // untouched.
        if (rowCount > maxRows() || n > maxColumns())
            throw qor::Exception(
                "The report needs " + reportDevicesCount(rowCount, "row") + " and " + reportDevicesCount(n, "column") +
                ", and a " + formatName() + " holds at most " + reportDevicesCount(maxRows(), "row") + " and " +
                reportDevicesCount(maxColumns(), "column") + ".  Nothing was written to \"" + fileName_ + "\".");
        // Two texts of one band that meet in a column share the cell.
        std::map<std::pair<int, int>, Cell> grid;
        for (Cell& c : cells_) {
            // A map with row and column as key hands the cells to write() row by row and from left
            // to right.
            const auto key = std::make_pair(c.row, columns[c.edge]);
            auto it = grid.find(key);
            if (it == grid.end()) {
                grid.emplace(key, std::move(c));
            } else {
                // Pieces of the same memo are joined by a line break, unrelated texts by a blank.
                // The test for a nonzero memo keeps two plain texts, both 0, from passing as one
                // memo.
                it->second.text += (c.memo && c.memo == it->second.memo ? "\n" : " ") + c.text;
                // Joined content such as "12 pcs" is no longer one number, so the cell is written
                // as text.
                it->second.numeric = false;
            }
        }
        write(grid, n);
    }

protected:
    // Holds the edge and not the column, as columns are numbered only in end(). The number counts
    // only while numeric is true.
    struct Cell {
        int row;
        long edge;
        std::string text;
        bool numeric;
        double number;
        int memo;
    };
    // Called once by end(), with a grid already checked against the limits below. The grid may be
    // empty, and the format must cope with that.
    virtual void write(const std::map<std::pair<int, int>, Cell>& grid, int columns) = 0;
    // The largest sheet the format holds, and its name in the refusal.
    virtual long long maxRows() const = 0;
    virtual int maxColumns() const = 0;
    virtual std::string formatName() const = 0;
    std::string fileName_;

private:
    std::map<int, int> rows_;  // printed band -> its row
    std::set<long> edges_;
    std::vector<Cell> cells_;
};

// Writes through libxlsxwriter, which builds the workbook in memory and puts the file together
// when it is closed.
class XlsxReportDevice : public SpreadsheetReportDevice {
protected:
    long long maxRows() const override { return LXW_ROW_MAX; }
    int maxColumns() const override { return LXW_COL_MAX; }
    std::string formatName() const override { return "Excel file"; }

    void write(const std::map<std::pair<int, int>, Cell>& grid, int) override
    {
        lxw_workbook* book = workbook_new(fileName_.c_str());
        if (!book) throw qor::EInOutError("Cannot create file \"" + fileName_ + "\"");
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_error failed = LXW_NO_ERROR;
        for (const auto& [key, cell] : grid) {
            const auto row = static_cast<lxw_row_t>(key.first);
            const auto column = static_cast<lxw_col_t>(key.second);
            // The library takes UTF-8, so strings are converted first. Numbers are written without
            // a cell format: the cell holds the rounded value, but trailing zeros of the printed
            // text do not show.
            const lxw_error written =
                cell.numeric
                    ? worksheet_write_number(sheet, row, column, cell.number, nullptr)
                    : worksheet_write_string(sheet, row, column, reportDevicesUtf8(cell.text).c_str(), nullptr);
            // Keeps the first error for the message and goes on. Throwing here would leave the
            // workbook unreleased, as only workbook_close frees it. A text longer than a cell may
            // hold is one such error.
            if (written != LXW_NO_ERROR && failed == LXW_NO_ERROR) failed = written;
        }
        if (failed != LXW_NO_ERROR) {
            // Closing is needed to free the workbook but also writes the file, so the incomplete
            // file is removed afterwards. The error code overload keeps a failed removal from
            // replacing the real error.
            workbook_close(book);
            std::error_code ignored;
            std::filesystem::remove(fileName_, ignored);
            throw qor::EInOutError("Cannot write file \"" + fileName_ + "\": " + lxw_strerror(failed));
        }
        if (workbook_close(book) != LXW_NO_ERROR) throw qor::EInOutError("Cannot write file \"" + fileName_ + "\"");
    }
};

// The code page of worksheet labels: the version a release-2 worksheet
// declares in its first record gives its labels the Lotus multi-byte
// character set, whose default group is code page 850. The program's
// Windows-1252 text is converted to it; a character code page 850 cannot
// hold, and a control character (bytes below 0x20 start LMBCS groups), is
// written as "?". Tab, line feed (the line breaks of a memo) and carriage
// return pass.
std::string reportDevicesLotusText(const std::string& ansi)
{
    // Built once, on the first call, and used for every label after that. Each byte maps to
    // exactly one byte, so the text keeps its length.
    static const std::array<char, 256> map = [] {
        static const char16_t cp850[128] = {
            0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
            0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
            0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
            0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
            0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
            0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
            0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
            0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
            0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
            0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
        std::array<char, 256> m{};
        for (int b = 0; b < 256; ++b) {
            // The question mark stands unless a rule below finds something better.
            char out = '?';
            if (b >= 0x20 && b < 0x80) {
                out = static_cast<char>(b);
            } else if (b == '\t' || b == '\n' || b == '\r') {
                out = static_cast<char>(b);
            } else if (b >= 0x80) {
                // Bytes from 0x80 up go to Unicode and are looked up in the table. 0xE9 is U+00E9,
                // found at index 2, so it becomes 0x82. 0x80, the euro sign in Windows-1252, is
                // not in the table and stays "?".
                const QString unicode = qor::ansiToQString(std::string(1, static_cast<char>(b)));
                if (unicode.size() == 1)
                    for (int i = 0; i < 128; ++i)
                        if (cp850[i] == unicode[0].unicode()) out = static_cast<char>(0x80 + i);
            }
            m[static_cast<size_t>(b)] = out;
        }
        return m;
    }();
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) out += map[static_cast<unsigned char>(c)];
    return out;
}

// Lotus 1-2-3 release 2 (.WK1) and Quattro (.WQ1) worksheets: records of a
// 16-bit opcode, a 16-bit length and the data, little-endian. BOF (0) with
// the version (0x0406 for 1-2-3, 0x5120 for Quattro), RANGE (6) with the
// used area, LABEL (15: format, column, row, "'" + text + NUL, the text in
// the code page above), NUMBER (14: format, column, row, IEEE double) and
// EOF (1).
class LotusReportDevice : public SpreadsheetReportDevice {
public:
    // The version is written into the first record and also decides the format name in a refusal;
    // the records are otherwise the same for both programs.
    explicit LotusReportDevice(uint16_t version) : version_(version) {}

protected:
    // 256 columns; rows as far as the records' 16-bit row number reaches
    // (1-2-3 itself shows 8,192 of them, the spreadsheet programs of today
    // all), so that a long report keeps its totals.
    static constexpr int kLastColumn = 255, kLastRow = 65535;
    long long maxRows() const override { return kLastRow + 1; }
    int maxColumns() const override { return kLastColumn + 1; }
    std::string formatName() const override { return version_ == 0x5120 ? "Quattro Pro file" : "Lotus 1-2-3 file"; }

    void write(const std::map<std::pair<int, int>, Cell>& grid, int columns) override
    {
        std::string out;
        // Writes the low byte first whatever the machine's byte order: 0x0406 goes out as 06 04.
        auto u16 = [&](std::string& s, unsigned v) {
            s += static_cast<char>(v & 0xFF);
            s += static_cast<char>((v >> 8) & 0xFF);
        };
        // The length field has 16 bits. The largest record here is a label: 5 bytes of format,
        // column and row, the quote, 239 characters and the NUL, 246 bytes in all.
        auto record = [&](unsigned op, const std::string& data) {
            u16(out, op);
            u16(out, static_cast<unsigned>(data.size()));
            out += data;
        };
        std::string bof;
        u16(bof, version_);
        record(0x00, bof);
        int rows = 0;
        for (const auto& [key, cell] : grid) rows = std::max(rows, key.first + 1);
        std::string range;
        // First column and row, then last column and row, all counted from 0: 3 columns and 10
        // rows give 0, 0, 2, 9. An empty grid would give -1, which the clamp raises to 0.
        u16(range, 0), u16(range, 0), u16(range, static_cast<unsigned>(std::clamp(columns - 1, 0, kLastColumn)));
        u16(range, static_cast<unsigned>(std::clamp(rows - 1, 0, kLastRow)));
        record(0x06, range);
        for (const auto& [key, cell] : grid) {
            std::string data(1, static_cast<char>(0xFF));
            // Column and row fit in 16 bits because end() has refused grids beyond maxRows() and
            // maxColumns().
            u16(data, static_cast<unsigned>(key.second));
            u16(data, static_cast<unsigned>(key.first));
            if (cell.numeric) {
                char bytes[8];
                std::memcpy(bytes, &cell.number, 8);  // little-endian IEEE on this platform
                data.append(bytes, 8);
                record(0x0E, data);
            } else {
                // The text is cut to 239 characters, and the cut falls on a whole character
                // because the converted text has one byte for each. The leading quote marks the
                // label as left-aligned.
                data += '\'' + reportDevicesLotusText(cell.text).substr(0, 239) + '\0';
                record(0x0F, data);
            }
        }
        record(0x01, {});
        // The file is opened only when all records are ready in memory.
        std::ofstream file = reportDevicesOpen(fileName_);
        file << out;
        reportDevicesClose(file, fileName_);
    }

private:
    uint16_t version_;
};

}  // namespace

// The list lives as long as the program, so references and pointers into it stay valid. A new
// device needs an entry here and a branch in CreateReportDevice.
const std::vector<ReportDeviceInfo>& ReportFileDevices()
{
    static const std::vector<ReportDeviceInfo> devices = {
        {"TQorRTFDevice", "Rich Text (RTF)", "RTF", "Rich Text (RTF)|*.RTF|All Files|*.*"},
        {"TQorReportTextFileDevice", "Text File", "TXT", "Text Files|*.TXT|All Files|*.*"},
        {"TQorXLSDevice", "Excel File", "XLSX", "Excel Files|*.XLSX|All Files|*.*"},
        {"TQorPDFDevice", "Portable Document Format (PDF)", "PDF",
         "Portable Document Format Files (PDF)|*.PDF|All Files|*.*"},
        {"TQorPRNDevice", "Printer File", "PRN", "Printer Files|*.PRN|All Files|*.*"},
        {"TQorTextFileDevice", "Comma Separated Values", "csv", "CSV Files|*.CSV|All Files|*.*"},
        {"TQorXHTMLDevice", "XHTML", "HTM", "XHTML Files|*.HTM|All Files|*.*"},
        {"TQorHTMLDevice", "HTML file", "HTM", "HTML Files|*.HTM|All Files|*.*"},
        {"TQorBMPGraphicDevice", "BMP Graphic file", "BMP", "BMP Files|*.BMP|JPEG Files|*.JPG"},
        {"TQorJPGGraphicDevice", "JPEG Graphic file", "JPG", "JPEG Files|*.JPG|BMP Files|*.BMP"},
        {"TQorWQ1Device", "Quattro File", "WQ1", "Quattro Files|*.WQ1|All Files|*.*"},
        {"TQorWK1Device", "Lotus 123 File", "WK1", "Lotus 123 Files|*.WK1|All Files|*.*"},
    };
    return devices;
}

// Compares the name field exactly, including case, and not the class name. The result points into
// the static list and must not be deleted.
const ReportDeviceInfo* FindReportDevice(const std::string& name)
{
    for (const ReportDeviceInfo& d : ReportFileDevices())
        if (d.name == name) return &d;
    return nullptr;
}

// Goes from the name to the class name and from there to the device. Two entries are easily mixed
// up: TQorReportTextFileDevice gives the character grid, TQorTextFileDevice the comma separated
// values. An unknown name gives null.
std::unique_ptr<TQorReportDevice> CreateReportDevice(const std::string& name)
{
    const ReportDeviceInfo* info = FindReportDevice(name);
    if (!info) return nullptr;
    const std::string& c = info->className;
    if (c == "TQorRTFDevice") return std::make_unique<RtfReportDevice>();
    if (c == "TQorReportTextFileDevice") return std::make_unique<TextFileReportDevice>();
    if (c == "TQorXLSDevice") return std::make_unique<XlsxReportDevice>();
    if (c == "TQorPDFDevice") return std::make_unique<PdfReportDevice>();
    if (c == "TQorPRNDevice") return std::make_unique<PrinterFileReportDevice>();
    if (c == "TQorTextFileDevice") return std::make_unique<CsvReportDevice>();
    if (c == "TQorXHTMLDevice") return std::make_unique<HtmlReportDevice>(true);
    if (c == "TQorHTMLDevice") return std::make_unique<HtmlReportDevice>(false);
    if (c == "TQorBMPGraphicDevice") return std::make_unique<ImageReportDevice>("BMP");
    if (c == "TQorJPGGraphicDevice") return std::make_unique<ImageReportDevice>("JPG");
    if (c == "TQorWQ1Device") return std::make_unique<LotusReportDevice>(0x5120);
    if (c == "TQorWK1Device") return std::make_unique<LotusReportDevice>(0x0406);
    return nullptr;
}

// Returns the count that layout.run gives, which the filter does not lower, so it can be higher
// than the number of pages written. If anything throws, end() is not called and the device is
// simply destroyed.
int PrintReportToFile(TQorReportLayout& layout, const std::string& deviceName, const std::string& fileName,
                      const ReportPageFilter& wantPage)
{
    std::unique_ptr<TQorReportDevice> device = CreateReportDevice(deviceName);
    if (!device) throw qor::Exception("Unknown device " + deviceName);
    // Comes before the layout runs, so a device that refuses the report or cannot open its file
    // stops the job early.
    device->begin(layout.report(), fileName);
    const int pages = layout.run([&](const ReportPage& page) {
        // An empty filter means all pages. A page that is not wanted is still laid out and only
        // kept from the device, so page numbers stay those of the full report.
        if (!wantPage || wantPage(page.number)) device->page(page);
    });
    device->end();
    return pages;
}

// The same sequence as for a file, but on a printer the caller has set up and keeps. Only full
// page mode, page size and margins are changed on it, and they stay changed.
int PrintReportToPrinter(TQorReportLayout& layout, QPrinter& printer, const ReportPageFilter& wantPage)
{
    printer.setFullPage(true);
    PrinterPagePainter pages(printer);
    const int count = layout.run([&](const ReportPage& page) {
        if (!wantPage || wantPage(page.number)) pages.page(page);
    });
    pages.end();
    return count;
}

// Page 1 keeps the chosen name and later pages get their number before the extension: out.bmp,
// out2.bmp, out3.bmp.
std::string PageImageFileName(const std::string& fileName, int page)
{
    if (page <= 1) return fileName;
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    // A dot before the last slash belongs to a directory: for /a.b/out page 3 is /a.b/out3 and not
    // /a3.b/out.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + std::to_string(page);
    return fileName.substr(0, dot) + std::to_string(page) + fileName.substr(dot);
}

// The title for the PDF and printer file devices, taken from the file description of the running
// program. Callers convert it from ANSI themselves.
std::string PdfDocumentTitle()
{
    return VersionFileDescription(ProgramFileName());
}

}  // namespace qor::reports
