#include "QorReportData.h"

#include "QorDateFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include <sys/mman.h>

#include "QorDateFormat.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace qor::reports {

namespace {

std::string reportDataDigits(unsigned __int128 value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::string reportDataGrouped(const std::string& digits)
{
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<size_t>(i)];
    }
    return out;
}

// Fixed decimals from a count of ten-thousandths, rounded half away from
// zero. 128 bits: every integer and every amount, the smallest included.
std::string reportDataFixed(__int128 raw, int decimals, bool grouping)
{
    const bool negative = raw < 0;
    unsigned __int128 magnitude =
        negative ? 0 - static_cast<unsigned __int128>(raw) : static_cast<unsigned __int128>(raw);
    unsigned __int128 scale = 1;
    for (int i = decimals; i < 4; ++i) scale *= 10;
    magnitude = (magnitude + scale / 2) / scale;
    unsigned __int128 unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    const std::string whole = reportDataDigits(magnitude / unit);
    std::string out = grouping ? reportDataGrouped(whole) : whole;
    if (decimals > 0) {
        std::string fraction = reportDataDigits(magnitude % unit);
        out += '.' + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return (negative && magnitude != 0 ? "-" : "") + out;
}

__int128 reportDataRaw(const ReportValue& value)
{
    if (const auto* m = std::get_if<qor::Money>(&value)) return m->raw();
    if (const auto* i = std::get_if<int64_t>(&value)) return static_cast<__int128>(*i) * qor::Money::kScale;
    const double scaled = NumericValue(value) * 10000.0;
    // Far beyond any amount; what is left of such a float prints as its limit.
    constexpr double kLimit = 1e36;
    if (!(scaled < kLimit)) return scaled != scaled ? 0 : static_cast<__int128>(kLimit);
    if (!(scaled > -kLimit)) return -static_cast<__int128>(kLimit);
    return static_cast<__int128>(std::round(scaled));  // halves away from zero
}

// The decimal places of a display format ("#,0.00": 2, "#,0.00##": 4), at
// most four.
int reportDataFormatDecimals(const std::string& displayFormat)
{
    const auto point = displayFormat.find('.');
    int decimals = 0;
    if (point != std::string::npos)
        while (point + 1 + static_cast<size_t>(decimals) < displayFormat.size() &&
               (displayFormat[point + 1 + static_cast<size_t>(decimals)] == '0' ||
                displayFormat[point + 1 + static_cast<size_t>(decimals)] == '#'))
            ++decimals;
    return std::min(decimals, 4);
}

// The places up to the format's last '0' always print ("#,0.00##": 2); the
// '#' places after them print a digit only when it is not a trailing zero,
// so that a rate shows the decimals it holds.
int reportDataRequiredDecimals(const std::string& displayFormat)
{
    const int decimals = reportDataFormatDecimals(displayFormat);
    const auto point = displayFormat.find('.');
    int required = 0;
    for (int i = 0; i < decimals; ++i)
        if (displayFormat[point + 1 + static_cast<size_t>(i)] == '0') required = i + 1;
    return required;
}

// Drops the trailing zeros the optional places hold, and the point when no
// decimal is left.
std::string reportDataTrimOptional(std::string text, int decimals, int required)
{
    if (decimals <= required) return text;
    const size_t keep = text.size() - static_cast<size_t>(decimals - required);
    size_t end = text.size();
    while (end > keep && text[end - 1] == '0') --end;
    if (required == 0 && end == keep) --end;  // the point
    text.resize(end);
    return text;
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

namespace {
constexpr size_t kReportHugePage = size_t{2} << 20;
}

void* AllocateReportBlock(size_t bytes)
{
    if (bytes < 4 * kReportHugePage) return ::operator new(bytes);
    const size_t rounded = (bytes + kReportHugePage - 1) / kReportHugePage * kReportHugePage;
    void* block = std::aligned_alloc(kReportHugePage, rounded);
    if (!block) throw std::bad_alloc();
    madvise(block, rounded, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
    return block;
}

void FreeReportBlock(void* block, size_t bytes)
{
    if (bytes < 4 * kReportHugePage)
        ::operator delete(block);
    else
        std::free(block);
}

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
        // The number formats templates use: "#,0.00", "0.00", "#,0", "0",
        // and "#,0.00##" for rates.
        const int decimals = reportDataFormatDecimals(displayFormat);
        const std::string prefix = displayFormat[0] == '$' ? "$" : "";
        return prefix + reportDataTrimOptional(reportDataFixed(reportDataRaw(value), decimals,
                                                               displayFormat.find(',') != std::string::npos),
                                               decimals, reportDataRequiredDecimals(displayFormat));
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

int PrintedDecimals(const ReportValue& value, const std::string& displayFormat)
{
    if (!displayFormat.empty()) return reportDataFormatDecimals(displayFormat);
    return std::holds_alternative<int64_t>(value) ? 0 : 2;
}

double PrintedNumber(const ReportValue& value, int decimals)
{
    const std::string text = reportDataFixed(reportDataRaw(value), std::clamp(decimals, 0, 4), false);
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

namespace {

// "-1234.5" for any way a number prints ("(1,234.50)", "$ -1,234.50");
// nothing for a text that is not one.
std::optional<std::string> reportDataNumberKey(std::string_view text)
{
    const std::string trimmed = qor::Trimmed(std::string(text));
    std::string_view t = trimmed;
    bool negative = false;
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        negative = true;
        t = t.substr(1, t.size() - 2);
    }
    auto skipBlanks = [&t] {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    };
    if (!t.empty() && t.front() == '-' && !negative) negative = true, t.remove_prefix(1), skipBlanks();
    if (!t.empty() && t.front() == '$') t.remove_prefix(1), skipBlanks();
    if (!t.empty() && t.front() == '-' && !negative) negative = true, t.remove_prefix(1);
    std::string whole, fraction;
    size_t i = 0;
    bool digits = false;
    for (; i < t.size() && t[i] != '.'; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            whole += c, digits = true;
        } else if (c == ',' && digits && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (i < t.size()) {
        for (++i; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9') return std::nullopt;
            fraction += t[i], digits = true;
        }
    }
    if (!digits) return std::nullopt;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (whole.empty() && fraction.empty()) return std::string("0");
    return (negative ? "-" : "") + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace

bool SameNumberText(const std::string& a, const std::string& b)
{
    const auto x = reportDataNumberKey(a);
    return x && x == reportDataNumberKey(b);
}

void TQorReportRowSet::addField(std::string name, ReportFieldType type)
{
    const size_t width = fields_.size();
    fields_.push_back(ReportField{std::move(name), type});
    ReportCells cells;
    cells.reserve(order_.size() * (width + 1));
    for (size_t r = 0; r < order_.size(); ++r) {
        for (size_t f = 0; f < width; ++f) cells.push_back(std::move(cells_[r * width + f]));
        cells.emplace_back();
    }
    cells_ = std::move(cells);
}

int TQorReportRowSet::fieldIndex(const std::string& name) const
{
    const std::string wanted = qor::UpperAscii(name);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (qor::UpperAscii(fields_[i].name) == wanted) return static_cast<int>(i);
    return -1;
}

void TQorReportRowSet::reserveRows(int rows)
{
    if (rows <= 0) return;
    order_.reserve(static_cast<size_t>(rows));
    cells_.reserve(static_cast<size_t>(rows) * fields_.size());
}

ReportValue* TQorReportRowSet::appendNullRow()
{
    if (order_.size() >= std::numeric_limits<uint32_t>::max()) throw qor::Exception("Too many rows in a report");
    const size_t first = cells_.size();
    cells_.resize(first + fields_.size());
    order_.push_back(static_cast<uint32_t>(order_.size()));
    return cells_.data() + first;
}

void TQorReportRowSet::appendRow(std::vector<ReportValue> values)
{
    ReportValue* cells = appendNullRow();
    for (size_t f = 0; f < fields_.size() && f < values.size(); ++f) cells[f] = std::move(values[f]);
}

void TQorReportRowSet::clearRows()
{
    cells_.clear();
    order_.clear();
}

namespace {

// The sort works on one record of 64-bit words per row, laid out side by
// side, so that comparing two rows reads nothing but the two records: word 0
// holds the stored row (low half) and a null bit per key (high half); each
// key adds words whose unsigned order is the order of its values. Sorting
// records instead of row numbers that point into the cells keeps the sort of
// a large report in step with its size instead of with cache misses.
enum class ReportSortKind {
    Null,     // no value in the column
    Integer,  // money only: its ten-thousandths
    Real,     // numbers of mixed kinds, or dates: as doubles
    RealMoney,  // money among other numbers: as doubles, then numbers of one
                // double by their ten-thousandths (two amounts exactly)
    Text,     // texts and booleans: upper-cased, first 15 bytes and length
    Mixed     // numbers or dates with texts: compared value by value
};

constexpr size_t kReportSortMaxWords = 8;
constexpr uint64_t kReportSortShortText = 15;

struct ReportSortKey {
    size_t field = 0;
    bool descending = false;
    ReportSortKind kind = ReportSortKind::Null;
    size_t word = 0;
    uint64_t nullBit = 0;
    size_t rows = 0;
    // Upper-cased texts by stored row: for Text keys only the values of 15
    // bytes or more (the record cannot tell those apart), for Mixed all.
    std::vector<std::string> texts;
};

size_t reportSortWords(ReportSortKind kind)
{
    if (kind == ReportSortKind::Text || kind == ReportSortKind::RealMoney) return 2;
    return kind == ReportSortKind::Integer || kind == ReportSortKind::Real ? 1 : 0;
}

ReportSortKind reportSortKindOf(unsigned presentTypes)
{
    auto only = [&](std::initializer_list<size_t> types) {
        unsigned allowed = 0;
        for (size_t t : types) allowed |= 1u << t;
        return (presentTypes & ~allowed) == 0;
    };
    const size_t integer = 1, real = 2, money = 3, text = 4, date = 5, boolean = 6;
    if (presentTypes == 0) return ReportSortKind::Null;
    // Two money values compare exactly, other numbers as doubles (CompareValues).
    if (only({money})) return ReportSortKind::Integer;
    if (only({integer, real, money}))
        return (presentTypes & (1u << money)) != 0 ? ReportSortKind::RealMoney : ReportSortKind::Real;
    if (only({date})) return ReportSortKind::Real;
    if (only({text, boolean})) return ReportSortKind::Text;
    return ReportSortKind::Mixed;
}

// A number in ten-thousandths, as an amount holds it, so that an amount and
// another number of one double tie only when they are equal; the range's ends
// beyond it, and a fraction of a ten-thousandth cut off. A long double holds
// a double times 10000 exactly.
int64_t reportSortTenThousandths(const ReportValue& value)
{
    if (const auto* m = std::get_if<qor::Money>(&value)) return m->raw();
    const auto* i = std::get_if<int64_t>(&value);
    const long double x = (i ? static_cast<long double>(*i) : static_cast<long double>(NumericValue(value))) * 10000;
    constexpr long double end = 9223372036854775808.0L;  // 2^63
    if (!(x > -end)) return std::numeric_limits<int64_t>::min();  // and NaN
    if (x >= end) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(std::floor(x));
}

uint64_t reportSortBigEndian(const unsigned char* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | bytes[i];
    return word;
}

void reportSortEncode(const ReportValue& value, ReportSortKey& key, uint32_t row, uint64_t* record)
{
    if (IsNullValue(value)) {
        record[0] |= key.nullBit;
        return;
    }
    uint64_t* words = record + key.word;
    switch (key.kind) {
        case ReportSortKind::Integer:
            words[0] = static_cast<uint64_t>(std::get<qor::Money>(value).raw()) ^ (uint64_t{1} << 63);
            break;
        case ReportSortKind::Real:
        case ReportSortKind::RealMoney: {
            const auto* date = std::get_if<qor::DateTime>(&value);
            double number = date ? date->days() : NumericValue(value);
            if (number == 0) number = 0;  // -0 equals 0
            const auto bits = std::bit_cast<uint64_t>(number);
            words[0] = bits >> 63 ? ~bits : bits | uint64_t{1} << 63;
            // Numbers of one double: amounts in their exact order, another
            // number beside the amounts it equals.
            if (key.kind == ReportSortKind::RealMoney)
                words[1] = static_cast<uint64_t>(reportSortTenThousandths(value)) ^ (uint64_t{1} << 63);
            break;
        }
        case ReportSortKind::Text: {
            const auto* s = std::get_if<std::string>(&value);
            const std::string_view text = s ? std::string_view(*s) : std::get<bool>(value) ? "TRUE" : "FALSE";
            unsigned char bytes[16] = {};
            const size_t shown = std::min<size_t>(text.size(), kReportSortShortText);
            for (size_t i = 0; i < shown; ++i) bytes[i] = static_cast<unsigned char>(qor::UpperAsciiChar(text[i]));
            // Equal first bytes: the shorter text first; two long ones are
            // told apart by their whole text.
            bytes[15] = static_cast<unsigned char>(shown);
            words[0] = reportSortBigEndian(bytes);
            words[1] = reportSortBigEndian(bytes + 8);
            if (shown == kReportSortShortText) {
                if (key.texts.empty()) key.texts.resize(key.rows);
                key.texts[row] = qor::UpperAscii(std::string(text));
            }
            break;
        }
        default:
            break;
    }
}

int reportSortOrderOf(uint64_t a, uint64_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The comparison of two values of a Mixed key, as CompareValues orders them,
// with the upper-cased texts made once.
int reportSortCompareMixed(const ReportSortKey& key, const ReportValue& x, const ReportValue& y, uint32_t a, uint32_t b)
{
    const bool typed = IsNullValue(x) || IsNullValue(y) || (IsNumericValue(x) && IsNumericValue(y)) ||
                       (std::holds_alternative<qor::DateTime>(x) && std::holds_alternative<qor::DateTime>(y));
    if (typed) return CompareValues(x, y);
    const int c = key.texts[a].compare(key.texts[b]);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A stable merge sort that halves top-down: the small halves are sorted
// while they are still in the processor's near cache, so a sort ten times as
// large costs about ten times as much plus one merge per doubling. `buffer`
// has room for half the records.
template <typename Record, typename Less>
void reportSortMerge(Record* data, size_t count, Record* buffer, const Less& less)
{
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i) {
            const Record moving = data[i];
            size_t j = i;
            for (; j > 0 && less(moving, data[j - 1]); --j) data[j] = data[j - 1];
            data[j] = moving;
        }
        return;
    }
    const size_t half = count / 2;
    reportSortMerge(data, half, buffer, less);
    reportSortMerge(data + half, count - half, buffer, less);
    if (!less(data[half], data[half - 1])) return;  // the halves are already in order
    std::copy(data, data + half, buffer);
    const Record* left = buffer;
    const Record* const leftEnd = buffer + half;
    const Record* right = data + half;
    const Record* const rightEnd = data + count;
    Record* out = data;
    while (left != leftEnd && right != rightEnd) *out++ = less(*right, *left) ? *right++ : *left++;
    std::copy(left, leftEnd, out);  // what is left of the right half is in place
}

// One digit of the radix sort: the bits (word >> shift) & mask of a record,
// flipped by `invert` for a descending key.
struct ReportSortPass {
    size_t word = 0;
    unsigned shift = 0;
    uint64_t mask = 0;
    uint64_t invert = 0;
};

// Below this many rows the merge sort is quicker than the radix sort's
// counting passes.
constexpr size_t kReportSortRadixMinRows = 256;

// The value types a key's column may hold for the kind it was given
// (always nulls); a value of another type changes the kind. Real takes no
// amounts: they sort exactly among themselves only as RealMoney, so a column
// of other numbers that turns out to hold amounts is sorted again.
unsigned reportSortAllowedTypes(ReportSortKind kind, unsigned presentTypes)
{
    constexpr unsigned null = 1u << 0, integer = 1u << 1, real = 1u << 2, money = 1u << 3, text = 1u << 4,
                       date = 1u << 5, boolean = 1u << 6;
    switch (kind) {
        case ReportSortKind::Null:
            return null;
        case ReportSortKind::Integer:
            return null | money;
        case ReportSortKind::Real:
            return (presentTypes & date) ? null | date : null | integer | real;
        case ReportSortKind::RealMoney:
            return null | integer | real | money;
        case ReportSortKind::Text:
            return null | text | boolean;
        default:
            return ~0u;
    }
}

// True when the records of two neighbouring sorted rows may still be out of
// order: every key up to a text of 15 bytes or more agrees in its words, so
// only the whole texts can tell the rows apart.
template <typename Record>
bool reportSortLongTie(const Record& x, const Record& y, const std::vector<ReportSortKey>& keys)
{
    for (const ReportSortKey& key : keys) {
        if ((x[0] ^ y[0]) & key.nullBit) return false;
        if (x[0] & key.nullBit) continue;
        const size_t words = reportSortWords(key.kind);
        for (size_t w = key.word; w < key.word + words; ++w)
            if (x[w] != y[w]) return false;
        if (key.kind == ReportSortKind::Text && (x[key.word + 1] & 0xff) == kReportSortShortText) return true;
    }
    return false;
}

// A stable least-significant-digit radix sort of the records by the key
// words, a byte (or a key's null bit) per pass, last key first; passes over
// bytes that are the same in every record are left out. Its time grows with
// the row count alone, where a comparison sort also pays a merge per
// doubling and, for a large report, the cache misses of each merge. Returns
// the sorted records, which are in `records` or in `buffer`.
template <typename Record>
Record* reportSortRadix(Record* records, Record* buffer, size_t count, const std::vector<ReportSortKey>& keys)
{
    constexpr size_t words = std::tuple_size_v<Record>;
    std::array<uint64_t, words> varying{};
    for (size_t i = 1; i < count; ++i)
        for (size_t w = 0; w < words; ++w) varying[w] |= records[i][w] ^ records[0][w];
    std::vector<ReportSortPass> passes;
    for (size_t k = keys.size(); k-- > 0;) {
        const ReportSortKey& key = keys[k];
        const uint64_t invert = key.descending ? 0xff : 0;
        for (size_t w = key.word + reportSortWords(key.kind); w-- > key.word;)
            for (unsigned shift = 0; shift < 64; shift += 8)
                if ((varying[w] >> shift) & 0xff) passes.push_back({w, shift, 0xff, invert});
        // A null (bit set) comes first, last when descending.
        if (varying[0] & key.nullBit) passes.push_back({0, static_cast<unsigned>(32 + k), 1, key.descending ? 0u : 1u});
    }
    std::vector<std::array<uint32_t, 256>> counts(passes.size());
    for (size_t i = 0; i < count; ++i)
        for (size_t p = 0; p < passes.size(); ++p) {
            const ReportSortPass& pass = passes[p];
            ++counts[p][((records[i][pass.word] >> pass.shift) & pass.mask) ^ pass.invert];
        }
    Record* from = records;
    Record* to = buffer;
    for (size_t p = 0; p < passes.size(); ++p) {
        const ReportSortPass pass = passes[p];
        std::array<uint32_t, 256> next;
        uint32_t sum = 0;
        for (size_t d = 0; d < 256; ++d) {
            next[d] = sum;
            sum += counts[p][d];
        }
        for (size_t i = 0; i < count; ++i)
            to[next[((from[i][pass.word] >> pass.shift) & pass.mask) ^ pass.invert]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

template <size_t Words>
bool reportSortRecords(std::vector<uint32_t>& order, const ReportCells& cells, size_t width,
                       std::vector<ReportSortKey>& keys, const std::vector<unsigned>& allowed)
{
    using Record = std::array<uint64_t, Words>;
    const size_t count = order.size();
    // Uninitialised: every record is written below.
    const std::unique_ptr<Record[]> records(new Record[count]);
    bool mixed = false, longTexts = false;
    for (const ReportSortKey& key : keys) mixed |= key.kind == ReportSortKind::Mixed;
    // The one read of the key columns: each value is checked against the
    // kind its key was given and written into the row's record.
    for (size_t i = 0; i < count; ++i) {
        Record& record = records[i];
        record.fill(0);
        record[0] = order[i];
        const ReportValue* row = cells.data() + static_cast<size_t>(order[i]) * width;
        for (size_t k = 0; k < keys.size(); ++k) {
            const ReportValue& value = row[keys[k].field];
            if (!((1u << value.index()) & allowed[k])) return false;
            if (keys[k].kind != ReportSortKind::Mixed) reportSortEncode(value, keys[k], order[i], record.data());
        }
    }
    for (const ReportSortKey& key : keys) longTexts |= key.kind == ReportSortKind::Text && !key.texts.empty();
    auto compare = [&](const Record& x, const Record& y) {
        for (const ReportSortKey& key : keys) {
            int c = 0;
            const auto a = static_cast<uint32_t>(x[0]), b = static_cast<uint32_t>(y[0]);
            if (key.kind == ReportSortKind::Mixed) {
                c = reportSortCompareMixed(key, cells[a * width + key.field], cells[b * width + key.field], a, b);
            } else if ((x[0] | y[0]) & key.nullBit) {
                c = reportSortOrderOf(~x[0] & key.nullBit, ~y[0] & key.nullBit);
            } else if (key.kind == ReportSortKind::Text) {
                const size_t w = key.word;
                c = x[w] != y[w] ? reportSortOrderOf(x[w], y[w]) : reportSortOrderOf(x[w + 1], y[w + 1]);
                if (c == 0 && (x[w + 1] & 0xff) == kReportSortShortText) {
                    const int t = key.texts[a].compare(key.texts[b]);
                    c = t < 0 ? -1 : t > 0 ? 1 : 0;
                }
            } else if (key.kind != ReportSortKind::Null) {
                const size_t end = key.word + reportSortWords(key.kind);
                for (size_t w = key.word; c == 0 && w < end; ++w) c = reportSortOrderOf(x[w], y[w]);
            }
            if (c != 0) return key.descending ? c > 0 : c < 0;
        }
        return false;
    };
    const bool radix = !mixed && count >= kReportSortRadixMinRows;
    const std::unique_ptr<Record[]> buffer(new Record[radix ? count : count / 2 + 1]);
    Record* sorted = records.get();
    if (!radix) {
        reportSortMerge(sorted, count, buffer.get(), compare);
    } else {
        sorted = reportSortRadix(records.get(), buffer.get(), count, keys);
        Record* spare = sorted == records.get() ? buffer.get() : records.get();
        // Rows whose long texts tie in the words are put in order by the
        // whole comparison, a run of such neighbours at a time (the runs
        // already stand right against the rows around them).
        if (longTexts)
            for (size_t start = 0, i = 1; i <= count; ++i) {
                if (i < count && reportSortLongTie(sorted[i - 1], sorted[i], keys)) continue;
                if (i - start > 1) reportSortMerge(sorted + start, i - start, spare, compare);
                start = i;
            }
    }
    for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(sorted[i][0]);
    return true;
}

template <size_t... Words>
bool reportSortDispatch(size_t words, std::index_sequence<Words...>, std::vector<uint32_t>& order,
                        const ReportCells& cells, size_t width, std::vector<ReportSortKey>& keys,
                        const std::vector<unsigned>& allowed)
{
    bool done = false;
    ((words == Words + 1 ? done = reportSortRecords<Words + 1>(order, cells, width, keys, allowed) : false), ...);
    return done;
}

// Sorts by the kinds of values the key columns hold (`present`, a bit per
// value type); false, with the order untouched, when a column holds a value
// outside its key's kind.
bool reportSortByKinds(std::vector<uint32_t>& order, const ReportCells& cells, size_t width,
                       const std::vector<size_t>& fields, const std::vector<IndexField>& index,
                       const std::vector<unsigned>& present)
{
    std::vector<ReportSortKey> keys;
    std::vector<unsigned> allowed;
    const size_t count = order.size();
    size_t words = 1;
    for (size_t k = 0; k < index.size(); ++k) {
        ReportSortKey key;
        key.field = fields[k];
        key.descending = index[k].descending;
        key.rows = count;
        key.kind = reportSortKindOf(present[k] & ~1u);
        allowed.push_back(reportSortAllowedTypes(key.kind, present[k]));
        // Keys past the record's room are compared value by value.
        if (k >= 32 || words + reportSortWords(key.kind) > kReportSortMaxWords) key.kind = ReportSortKind::Mixed;
        key.word = words;
        key.nullBit = k < 32 ? uint64_t{1} << (32 + k) : 0;
        words += reportSortWords(key.kind);
        if (key.kind == ReportSortKind::Mixed) {
            allowed.back() = ~0u;
            key.texts.resize(count);
            for (size_t r = 0; r < count; ++r) {
                const ReportValue& v = cells[r * width + key.field];
                if (!IsNullValue(v)) key.texts[r] = qor::UpperAscii(FormatValue(v));
            }
        }
        keys.push_back(std::move(key));
    }
    return reportSortDispatch(words, std::make_index_sequence<kReportSortMaxWords>(), order, cells, width, keys,
                              allowed);
}

}  // namespace

void TQorReportRowSet::sortBy(const std::vector<IndexField>& index)
{
    std::vector<size_t> fields;
    for (const IndexField& f : index) {
        const int i = fieldIndex(f.name);
        if (i < 0) throw qor::Exception("Field '" + f.name + "' not found");
        fields.push_back(static_cast<size_t>(i));
    }
    const size_t count = order_.size(), width = fields_.size();
    if (count < 2 || index.empty()) return;
    // Each key's kind as the first value in its column suggests: a report's
    // columns hold one type, so the sort reads the cells once. A column that
    // holds other types too is looked at whole, and the rows sorted again.
    std::vector<unsigned> present(index.size(), 0);
    for (size_t k = 0; k < index.size(); ++k)
        for (size_t r = 0; r < count && present[k] == 0; ++r)
            if (const ReportValue& v = cells_[r * width + fields[k]]; !IsNullValue(v)) present[k] = 1u << v.index();
    if (reportSortByKinds(order_, cells_, width, fields, index, present)) return;
    for (size_t k = 0; k < index.size(); ++k)
        for (size_t r = 0; r < count; ++r) present[k] |= 1u << cells_[r * width + fields[k]].index();
    reportSortByKinds(order_, cells_, width, fields, index, present);
}

void TQorReportRowSet::SaveToFile(const std::string& fileName) const
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw qor::EInOutError("Cannot create file \"" + fileName + "\"");
    out << "QORROWSET 1\n" << fields_.size() << "\n";
    for (const ReportField& f : fields_) out << static_cast<int>(f.type) << '\t' << reportDataEscape(f.name) << '\n';
    out << order_.size() << '\n';
    for (int r = 0; r < rowCount(); ++r) {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (i) out << '\t';
            const ReportValue& v = value(r, static_cast<int>(i));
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
    ReportCells cells;
    std::vector<uint32_t> order;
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
        for (std::string_view p : parts) {
            if (p.empty()) fail();
            const std::string_view body = p.substr(1);
            switch (p[0]) {
                case '~':
                    cells.emplace_back();
                    break;
                case 'i':
                    cells.emplace_back(reportDataParseNumber<int64_t>(body));
                    break;
                case 'f':
                    cells.emplace_back(reportDataParseNumber<double>(body));
                    break;
                case 'm':
                    cells.emplace_back(qor::Money::fromRaw(reportDataParseNumber<int64_t>(body)));
                    break;
                case 's':
                    cells.emplace_back(reportDataUnescape(body));
                    break;
                case 'd': {
                    // Days of the calendar's years 1 to 9999, as queries give them.
                    const double days = reportDataParseNumber<double>(body);
                    if (!(days >= -693593.0 && days < 2958466.0)) fail();
                    cells.emplace_back(qor::DateTime(days));
                    break;
                }
                case 'b':
                    cells.emplace_back(body == "1");
                    break;
                default:
                    fail();
            }
        }
        if (order.size() >= std::numeric_limits<uint32_t>::max()) fail();
        order.push_back(static_cast<uint32_t>(order.size()));
    }
    fields_ = std::move(fields);
    cells_ = std::move(cells);
    order_ = std::move(order);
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
