#pragma once
// Every font family a template names is drawn with one font package
// (DejaVu, fonts-dejavu-core), so pages come out alike on every machine:
// fixed-pitch families map onto DejaVu Sans Mono, serif families onto DejaVu
// Serif, all others onto DejaVu Sans.
#include <QFont>
#include <string>

#include "QorReportModel.h"

namespace qor::reports {

QString MappedFontFamily(const std::string& family);
// The font at pixelsPerMm device pixels per millimetre.
QFont ReportQFont(const ReportFont& font, double pixelsPerMm);

// Text widths and line heights in millimetres, measured on the mapped fonts.
class TQorTextMeasure {
public:
    double lineHeight(const ReportFont& font);
    double width(const ReportFont& font, const QString& text);
    // The text's lines (CR LF, LF) each broken at blanks to fit width.
    std::vector<QString> wrap(const ReportFont& font, const QString& text, double width);

private:
    struct Cached;
    const Cached& metrics(const ReportFont& font);
    std::vector<std::pair<std::string, std::shared_ptr<Cached>>> cache_;
};

}  // namespace qor::reports
