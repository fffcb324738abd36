#include "QorReportData.h"

#include "QorDateFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "QorDateFormat.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace qor::reports {

namespace {

std::string reportDataGrouped(int64_t whole)
{
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<size_t>(i)];
    }
    return out;
}

// Fixed decimals from a count of ten-thousandths, rounded half away from zero.
std::string reportDataFixed(int64_t raw, int decimals, bool grouping)
{
    const bool negative = raw < 0;
    int64_t magnitude = negative ? -raw : raw;
    int64_t scale = 1;
    for (int i = decimals; i < 4; ++i) scale *= 10;
    magnitude = (magnitude + scale / 2) / scale;
    int64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    const int64_t whole = magnitude / unit;
    std::string out = grouping ? reportDataGrouped(whole) : std::to_string(whole);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % unit);
        out += '.' + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return (negative && magnitude != 0 ? "-" : "") + out;
}

int64_t reportDataRaw(const ReportValue& value)
{
    if (const auto* m = std::get_if<qor::Money>(&value)) return m->raw();
    return static_cast<int64_t>(std::llround(NumericValue(value) * 10000.0));
}

std::string reportDataEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string reportDataUnescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string_view> reportDataSplitTabs(std::string_view line)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return parts;
        start = tab + 1;
    }
}

template <typename T>
T reportDataParseNumber(std::string_view text)
{
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

bool IsNullValue(const ReportValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

bool IsNumericValue(const ReportValue& value)
{
    return std::holds_alternative<int64_t>(value) || std::holds_alternative<double>(value) ||
           std::holds_alternative<qor::Money>(value);
}

double NumericValue(const ReportValue& value)
{
    if (const auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* m = std::get_if<qor::Money>(&value)) return m->toDouble();
    if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    return 0;
}

int CompareValues(const ReportValue& a, const ReportValue& b)
{
    if (IsNullValue(a) || IsNullValue(b)) return IsNullValue(a) == IsNullValue(b) ? 0 : IsNullValue(a) ? -1 : 1;
    if (const auto* m = std::get_if<qor::Money>(&a))
        if (const auto* n = std::get_if<qor::Money>(&b)) return m->raw() < n->raw() ? -1 : m->raw() > n->raw() ? 1 : 0;
    if (IsNumericValue(a) && IsNumericValue(b)) {
        const double x = NumericValue(a), y = NumericValue(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (const auto* d = std::get_if<qor::DateTime>(&a))
        if (const auto* e = std::get_if<qor::DateTime>(&b)) return *d < *e ? -1 : *e < *d ? 1 : 0;
    const std::string x = qor::UpperAscii(FormatValue(a)), y = qor::UpperAscii(FormatValue(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

std::string FormatValue(const ReportValue& value, const std::string& displayFormat)
{
    if (IsNullValue(value)) return {};
    if (!displayFormat.empty() && IsNumericValue(value)) {
        // The number formats templates use: "#,0.00", "0.00", "#,0", "0".
        const auto point = displayFormat.find('.');
        int decimals = 0;
        if (point != std::string::npos)
            while (point + 1 + static_cast<size_t>(decimals) < displayFormat.size() &&
                   (displayFormat[point + 1 + static_cast<size_t>(decimals)] == '0' ||
                    displayFormat[point + 1 + static_cast<size_t>(decimals)] == '#'))
                ++decimals;
        decimals = std::min(decimals, 4);
        const std::string prefix = displayFormat[0] == '$' ? "$" : "";
        return prefix + reportDataFixed(reportDataRaw(value), decimals, displayFormat.find(',') != std::string::npos);
    }
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (std::holds_alternative<double>(value) || std::holds_alternative<qor::Money>(value))
        return reportDataFixed(reportDataRaw(value), 2, true);
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    if (const auto* d = std::get_if<qor::DateTime>(&value)) {
        // A date format of the template ("mm/dd/yyyy hh:nn:ss"), in the
        // program's fixed settings, not the machine's.
        if (!displayFormat.empty()) return qor::formatDateTime(displayFormat, *d, qor::FormatSettings{});
        int y = 0, m = 0, day = 0;
        d->decodeDate(y, m, day);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", m, day, y);
        return buffer;
    }
    return {};
}

void TQorReportRowSet::addField(std::string name, ReportFieldType type)
{
    fields_.push_back(ReportField{std::move(name), type});
    for (auto& row : rows_) row.emplace_back();
}

int TQorReportRowSet::fieldIndex(const std::string& name) const
{
    const std::string wanted = qor::UpperAscii(name);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (qor::UpperAscii(fields_[i].name) == wanted) return static_cast<int>(i);
    return -1;
}

void TQorReportRowSet::appendRow(std::vector<ReportValue> values)
{
    values.resize(fields_.size());
    rows_.push_back(std::move(values));
}

void TQorReportRowSet::sortBy(const std::vector<IndexField>& index)
{
    std::vector<std::pair<size_t, bool>> keys;
    for (const IndexField& f : index) {
        const int i = fieldIndex(f.name);
        if (i < 0) throw qor::Exception("Field '" + f.name + "' not found");
        keys.emplace_back(static_cast<size_t>(i), f.descending);
    }
    // The comparison of values falls back to their upper-cased text; each
    // cell's text is made once here instead of twice per comparison, which
    // dominated the sort of large reports.
    const size_t count = rows_.size();
    std::vector<std::vector<std::string>> texts(keys.size(), std::vector<std::string>(count));
    for (size_t k = 0; k < keys.size(); ++k)
        for (size_t r = 0; r < count; ++r) {
            const ReportValue& v = rows_[r][keys[k].first];
            if (!IsNullValue(v)) texts[k][r] = qor::UpperAscii(FormatValue(v));
        }
    auto compare = [&](size_t k, size_t a, size_t b) {
        const ReportValue& x = rows_[a][keys[k].first];
        const ReportValue& y = rows_[b][keys[k].first];
        // Nulls, two numbers and two dates compare by value, as CompareValues does.
        const bool typed = IsNullValue(x) || IsNullValue(y) || (IsNumericValue(x) && IsNumericValue(y)) ||
                           (std::holds_alternative<qor::DateTime>(x) && std::holds_alternative<qor::DateTime>(y));
        if (typed) return CompareValues(x, y);
        const int c = texts[k][a].compare(texts[k][b]);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    std::vector<size_t> order(count);
    for (size_t r = 0; r < count; ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = compare(k, a, b);
            if (c != 0) return keys[k].second ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<std::vector<ReportValue>> sorted;
    sorted.reserve(count);
    for (size_t r : order) sorted.push_back(std::move(rows_[r]));
    rows_ = std::move(sorted);
}

void TQorReportRowSet::SaveToFile(const std::string& fileName) const
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw qor::EInOutError("Cannot create file \"" + fileName + "\"");
    out << "QORROWSET 1\n" << fields_.size() << "\n";
    for (const ReportField& f : fields_) out << static_cast<int>(f.type) << '\t' << reportDataEscape(f.name) << '\n';
    out << rows_.size() << '\n';
    for (const auto& row : rows_) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out << '\t';
            const ReportValue& v = row[i];
            if (IsNullValue(v))
                out << '~';
            else if (const auto* n = std::get_if<int64_t>(&v))
                out << 'i' << *n;
            else if (const auto* d = std::get_if<double>(&v)) {
                char buffer[64];
                const auto r = std::to_chars(buffer, buffer + sizeof buffer, *d);
                out << 'f' << std::string(buffer, r.ptr);
            } else if (const auto* m = std::get_if<qor::Money>(&v))
                out << 'm' << m->raw();
            else if (const auto* s = std::get_if<std::string>(&v))
                out << 's' << reportDataEscape(*s);
            else if (const auto* t = std::get_if<qor::DateTime>(&v)) {
                char buffer[64];
                const auto r = std::to_chars(buffer, buffer + sizeof buffer, t->days());
                out << 'd' << std::string(buffer, r.ptr);
            } else if (const auto* b = std::get_if<bool>(&v))
                out << 'b' << (*b ? '1' : '0');
        }
        out << '\n';
    }
    if (!out.flush()) throw qor::EInOutError("Cannot write file \"" + fileName + "\"");
}

void TQorReportRowSet::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + fileName + "\"");
    auto fail = [&] { throw qor::EInOutError("\"" + fileName + "\" is not a row set snapshot"); };
    std::string line;
    if (!std::getline(in, line) || line != "QORROWSET 1") fail();
    std::vector<ReportField> fields;
    std::vector<std::vector<ReportValue>> rows;
    if (!std::getline(in, line)) fail();
    const int fieldCount = reportDataParseNumber<int>(line);
    for (int i = 0; i < fieldCount; ++i) {
        if (!std::getline(in, line)) fail();
        const auto parts = reportDataSplitTabs(line);
        if (parts.size() != 2) fail();
        fields.push_back(ReportField{reportDataUnescape(parts[1]),
                                     static_cast<ReportFieldType>(reportDataParseNumber<int>(parts[0]))});
    }
    if (!std::getline(in, line)) fail();
    const int64_t rowCount = reportDataParseNumber<int64_t>(line);
    for (int64_t r = 0; r < rowCount; ++r) {
        if (!std::getline(in, line)) fail();
        const auto parts = reportDataSplitTabs(line);
        if (parts.size() != fields.size()) fail();
        std::vector<ReportValue> row;
        for (std::string_view p : parts) {
            if (p.empty()) fail();
            const std::string_view body = p.substr(1);
            switch (p[0]) {
                case '~':
                    row.emplace_back();
                    break;
                case 'i':
                    row.emplace_back(reportDataParseNumber<int64_t>(body));
                    break;
                case 'f':
                    row.emplace_back(reportDataParseNumber<double>(body));
                    break;
                case 'm':
                    row.emplace_back(qor::Money::fromRaw(reportDataParseNumber<int64_t>(body)));
                    break;
                case 's':
                    row.emplace_back(reportDataUnescape(body));
                    break;
                case 'd':
                    row.emplace_back(qor::DateTime(reportDataParseNumber<double>(body)));
                    break;
                case 'b':
                    row.emplace_back(body == "1");
                    break;
                default:
                    fail();
            }
        }
        rows.push_back(std::move(row));
    }
    fields_ = std::move(fields);
    rows_ = std::move(rows);
}

TQorReportPipeline::TQorReportPipeline(std::string name, std::string userName, std::shared_ptr<TQorReportRowSet> rows)
    : name_(std::move(name)), userName_(std::move(userName)), rows_(std::move(rows))
{
    if (!rows_) rows_ = std::make_shared<TQorReportRowSet>();
}

void TQorReportPipeline::setRange(PipelineRangeBegin begin, PipelineRangeEnd end, int count)
{
    rangeBegin_ = begin;
    rangeEnd_ = end;
    rangeCount_ = count;
}

void TQorReportPipeline::setRows(std::shared_ptr<TQorReportRowSet> rows)
{
    rows_ = rows ? std::move(rows) : std::make_shared<TQorReportRowSet>();
    indexedFields_.clear();
    detailIndex_.clear();
    current_ = -1;
}

std::vector<int> TQorReportPipeline::traversal(const std::vector<std::string>& masterFields,
                                               const std::vector<ReportValue>& masterValues)
{
    if (fetch_) fetch_();
    std::vector<int> rows;
    if (masterFields.empty()) {
        rows.resize(static_cast<size_t>(rows_->rowCount()));
        for (int i = 0; i < rows_->rowCount(); ++i) rows[static_cast<size_t>(i)] = i;
    } else {
        // One index per set of master fields, built on first use, so a
        // detail traversal does not scan the whole row set per master row.
        std::string fieldsKey;
        std::vector<int> columns;
        for (const std::string& f : masterFields) {
            fieldsKey += qor::UpperAscii(f) + '\x1f';
            columns.push_back(rows_->fieldIndex(f));
        }
        auto keyOf = [](const std::vector<ReportValue>& values) {
            std::string key;
            for (const ReportValue& v : values) key += qor::UpperAscii(FormatValue(v)) + '\x1f';
            return key;
        };
        if (fieldsKey != indexedFields_) {
            detailIndex_.clear();
            for (int r = 0; r < rows_->rowCount(); ++r) {
                std::vector<ReportValue> values;
                for (int c : columns) values.push_back(c < 0 ? ReportValue{} : rows_->value(r, c));
                detailIndex_[keyOf(values)].push_back(r);
            }
            indexedFields_ = fieldsKey;
        }
        const auto it = detailIndex_.find(keyOf(masterValues));
        if (it != detailIndex_.end()) rows = it->second;
    }
    if (rangeBegin_ == PipelineRangeBegin::CurrentRecord && current_ >= 0)
        rows.erase(rows.begin(), std::lower_bound(rows.begin(), rows.end(), current_));
    if (rangeEnd_ == PipelineRangeEnd::CurrentRecord && current_ >= 0)
        rows.erase(std::upper_bound(rows.begin(), rows.end(), current_), rows.end());
    if (rangeEnd_ == PipelineRangeEnd::Count && static_cast<int>(rows.size()) > rangeCount_)
        rows.resize(static_cast<size_t>(std::max(rangeCount_, 0)));
    return rows;
}

ReportValue TQorReportPipeline::fieldValue(const std::string& field) const
{
    const int column = rows_->fieldIndex(field);
    if (column < 0 || current_ < 0 || current_ >= rows_->rowCount()) return {};
    return rows_->value(current_, column);
}

ReportFieldType TQorReportPipeline::fieldType(const std::string& field) const
{
    const int column = rows_->fieldIndex(field);
    return column < 0 ? ReportFieldType::Text : rows_->fields()[static_cast<size_t>(column)].type;
}

bool TQorReportPipeline::hasField(const std::string& field) const
{
    return rows_->fieldIndex(field) >= 0;
}

TQorReportPipeline& TQorReportPipelines::add(std::string name, std::string userName,
                                             std::shared_ptr<TQorReportRowSet> rows)
{
    items_.push_back(std::make_unique<TQorReportPipeline>(std::move(name), std::move(userName), std::move(rows)));
    return *items_.back();
}

void TQorReportPipelines::remove(const TQorReportPipeline* pipeline)
{
    std::erase_if(items_, [&](const auto& p) { return p.get() == pipeline; });
}

TQorReportPipeline* TQorReportPipelines::find(const std::string& name) const
{
    const std::string wanted = qor::UpperAscii(qor::Trimmed(name));
    for (const auto& p : items_)
        if (qor::UpperAscii(p->name()) == wanted) return p.get();
    for (const auto& p : items_)
        if (qor::UpperAscii(p->userName()) == wanted) return p.get();
    return nullptr;
}

}  // namespace qor::reports
