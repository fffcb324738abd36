/*
 * Maps template font names to the DejaVu families and measures text with them. ReportQFont builds
 * the font for a given resolution; TQorTextMeasure builds the same font at one fixed resolution,
 * keeps its metrics in a cache and converts the results to millimetres. Drawing code should take
 * its fonts from ReportQFont too, or the measured line breaks will not fit what is drawn.
 */
#include "QorReportFonts.h"

#include <QFontMetricsF>

#include "QorText.h"

namespace qor::reports {

namespace {
// Fonts are measured this many pixels to the millimetre, then scaled.
constexpr double kReportFontsMeasureScale = 20.0;
}  // namespace

QString MappedFontFamily(const std::string& family)
{
    const std::string upper = qor::UpperAscii(family);
    // Fixed pitch is tested first, so a name holding both words, such as "Mono Serif", becomes the
    // mono font.
    if (upper.find("COURIER") != std::string::npos || upper.find("MONO") != std::string::npos ||
        upper.find("CONSOL") != std::string::npos || upper.find("FIXED") != std::string::npos)
        return QStringLiteral("DejaVu Sans Mono");
    if (upper.find("TIMES") != std::string::npos || upper.find("SERIF") != std::string::npos ||
        upper.find("GEORGIA") != std::string::npos || upper.find("GARAMOND") != std::string::npos)
        return QStringLiteral("DejaVu Serif");
    return QStringLiteral("DejaVu Sans");
}

QFont ReportQFont(const ReportFont& font, double pixelsPerMm)
{
    QFont f(MappedFontFamily(font.family));
    // Points to millimetres (25.4 / 72) to pixels, rounded: 10 points at 20 pixels per millimetre
    // are 70.56, so 71. The lower bound of 1 is there because Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, static_cast<int>(font.size * 25.4 / 72.0 * pixelsPerMm + 0.5)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setKerning(false);
    // Any letter spacing turns ligatures off, so "ff" stays two letters for
    // the text and search devices; this one is below a device pixel.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return f;
}

struct TQorTextMeasure::Cached {
    explicit Cached(const QFont& f) : metrics(f) {}
    QFontMetricsF metrics;
};

const TQorTextMeasure::Cached& TQorTextMeasure::metrics(const ReportFont& font)
{
    const std::string key = font.family + '|' + std::to_string(font.size) + (font.bold ? "b" : "") +
                            (font.italic ? "i" : "") + (font.underline ? "u" : "");
    // The entries are held by pointer, so a returned reference stays valid when the vector grows.
    for (const auto& [k, m] : cache_)
        if (k == key) return *m;
    cache_.emplace_back(key, std::make_shared<Cached>(ReportQFont(font, kReportFontsMeasureScale)));
    return *cache_.back().second;
}

double TQorTextMeasure::lineHeight(const ReportFont& font)
{
    return metrics(font).metrics.lineSpacing() / kReportFontsMeasureScale;
}

double TQorTextMeasure::width(const ReportFont& font, const QString& text)
{
    return metrics(font).metrics.horizontalAdvance(text) / kReportFontsMeasureScale;
}

std::vector<QString> TQorTextMeasure::wrap(const ReportFont& font, const QString& text, double width)
{
    std::vector<QString> out;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const double limit = width * kReportFontsMeasureScale;
    const QFontMetricsF& m = metrics(font).metrics;
    for (const QString& paragraph : normal.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || m.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            out.push_back(line);
            line = word;
        }
        // A word wider than the line is broken where it overflows.
        while (!line.isEmpty() && m.horizontalAdvance(line) > limit && line.size() > 1) {
            // Looks for the longest beginning that fits, but takes at least one character, so the
            // loop ends even when the width is below that of a single letter.
            int n = static_cast<int>(line.size()) - 1;
            while (n > 1 && m.horizontalAdvance(line.left(n)) > limit) --n;
            out.push_back(line.left(n));
            line = line.mid(n);
        }
        // An empty paragraph also adds a line, which keeps blank lines in the output.
        out.push_back(line);
    }
    return out;
}

}  // namespace qor::reports
