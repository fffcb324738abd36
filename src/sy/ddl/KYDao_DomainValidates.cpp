/*
 * Checks column values against their domain and turns them into SQL, driven by tables expanded
 * from one domain catalogue. A call looks up the domain's description, refuses a value of the
 * wrong C++ type with an exception, and then applies the rule or the writer that the description
 * names. Values leave in two parallel forms, literal text from toSql and bindable values from
 * toSqlValue. The two must change together, since a bound value has to store what the literal
 * would. The name index is built on first use; the rest is constant data.
 */
#include "KYDao_DomainValidates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "QorExceptions.h"

namespace kydao {

namespace {

// Allowed values of each domain, with one empty entry after them so that a
// domain without a list still has an array (the entry is not counted).
#define QOR_DOMAIN(name, kind, length, rule, literal, ...) \
    constexpr std::string_view kAllowed_##name[] = {__VA_ARGS__ __VA_OPT__(, ) std::string_view()};
#include "KYDao_DomainCatalogue.inc"

// A row's position is its Domain enumerator, which domainInfo and domainByName rely on, so
// catalogue and enum must keep the same order; the assertion below compares only the counts. The
// size minus one leaves the empty filler entry out of the allowed values, so an empty text passes
// a list only when the catalogue names it.
constexpr DomainInfo kDomains[] = {
#define QOR_DOMAIN(name, kind, length, rule, literal, ...) \
    {#name,                                                \
     DomainKind::kind,                                     \
     length,                                               \
     DomainRule::rule,                                     \
     LiteralForm::literal,                                 \
     std::span<const std::string_view>(kAllowed_##name, std::size(kAllowed_##name) - 1)},
#include "KYDao_DomainCatalogue.inc"
};
static_assert(std::size(kDomains) == static_cast<size_t>(kDomainCount));

// Another name of a domain must describe the same domain.
#define QOR_DOMAIN_ALIAS(alias, name, kindName, literalName)                                        \
    static_assert(kDomains[static_cast<int>(Domain::name)].kind == DomainKind::kindName &&          \
                      kDomains[static_cast<int>(Domain::name)].literal == LiteralForm::literalName, \
                  #alias " differs from " #name);
#include "KYDao_DomainCatalogue.inc"

// One searchable name. Main names, aliases and type names all get an entry, and the enumerator
// stored with each serves as an index into kDomains.
struct NamedDomain {
    std::string name;
    Domain domain;
};

// Built once, on the first call, and sorted by name because findDomain does a binary search with
// the same byte-wise comparison.
const std::vector<NamedDomain>& namesByText()
{
    static const std::vector<NamedDomain> names = [] {
        std::vector<NamedDomain> v;
#define QOR_DOMAIN(name, ...) v.push_back({#name, Domain::name});
#define QOR_DOMAIN_ALIAS(alias, name, kind, literal) v.push_back({#alias, Domain::alias});
#define QOR_DOMAIN_TYPE(type, name) v.push_back({#type, Domain::type});
#include "KYDao_DomainCatalogue.inc"
        std::sort(v.begin(), v.end(), [](const NamedDomain& a, const NamedDomain& b) { return a.name < b.name; });
        return v;
    }();
    return names;
}

// A type mismatch raises instead of returning false, so a false from validate always concerns the
// content of a text.
[[noreturn]] void wrongValueType(const DomainInfo& info)
{
    throw qor::EInvalidCast("Invalid value type for domain " + std::string(info.name));
}

// Messages of an earlier check are dropped before the rule runs, so after a valid value the list
// is empty. Callers that want only the yes or no pass null.
void clearMessages(qor::StringList* messages)
{
    if (messages) messages->clear();
}

// The value is cut first, so the rule judges the part that toSql would write. With a cut of 3 and
// "ABC" in the list, "ABCD" becomes "ABC" and passes; a refusal likewise quotes the cut text.
bool checkText(const DomainInfo& info, std::string_view value, std::string_view propertyName, qor::StringList* messages,
               void* owner)
{
    if (const int cut = info.cutLength(); cut > 0 && value.size() > static_cast<size_t>(cut))
        value = value.substr(0, cut);
    clearMessages(messages);
    switch (info.rule) {
        case DomainRule::AlwaysValid:
            return true;
        // An empty text counts as blank, since all_of is true for an empty range. The cast to
        // unsigned keeps bytes above 127 from turning negative and passing for blanks.
        case DomainRule::NotBlank: {
            // Blank means nothing but characters up to the space (NUL included).
            const bool blank =
                std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
            if (!blank) return true;
            if (messages) {
                const std::string p(propertyName);
                messages->add(p + " may not be blank. Please enter a " + p + ".", owner);
            }
            return false;
        }
        case DomainRule::List:
            // The comparison is exact, including case and trailing spaces: where only "Y" is
            // allowed, "y" and "Y " are refused.
            if (std::find(info.allowed.begin(), info.allowed.end(), value) != info.allowed.end()) return true;
            if (messages)
                messages->add("'" + std::string(value) + "' is not in the list of allowed " +
                                  std::string(propertyName) + " values.",
                              owner);
            return false;
    }
    return true;
}

bool isInteger(DomainKind kind)
{
    return kind == DomainKind::Int16 || kind == DomainKind::Int32 || kind == DomainKind::Int64;
}

bool isDate(DomainKind kind)
{
    return kind == DomainKind::Date || kind == DomainKind::DateTime;
}

// Numbers, money and dates are always valid; only the value's type is checked.
bool checkAlwaysValid(const DomainInfo& info, bool typeFits, qor::StringList* messages)
{
    // A numeric, money or date domain that carries any other rule also ends here with an
    // exception, because those rules are only implemented for text.
    if (!typeFits || info.rule != DomainRule::AlwaysValid) wrongValueType(info);
    clearMessages(messages);
    return true;
}

// The literals that do not depend on the value at all.
bool serverLiteral(const DomainInfo& info, std::string& out)
{
    // True means that out holds the finished literal and the caller must ignore its value; false
    // leaves out untouched. The writers test the value's type before they ask, so a wrong type is
    // reported ahead of a missing writer.
    switch (info.literal) {
        case LiteralForm::ServerTime:
            out = "current_timestamp";
            return true;
        case LiteralForm::ServerUser:
            out = "current_user";
            return true;
        case LiteralForm::None:
            throw qor::EInvalidCast("Domain " + std::string(info.name) + " has no SQL writer");
        default:
            return false;
    }
}

// Nothing is escaped here; it serves the date literals only. Free text goes through textLiteral,
// which doubles its quotes.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

}  // namespace

const DomainInfo& domainInfo(Domain domain)
{
    // A negative enumerator becomes a huge unsigned number, so the single comparison below catches
    // both ends of the range.
    const auto index = static_cast<size_t>(domain);
    if (index >= std::size(kDomains)) throw qor::EListError("Unknown column domain");
    return kDomains[index];
}

// Gives null for an unknown name. The pointer refers to the constant table and stays valid for the
// life of the process.
const DomainInfo* findDomain(std::string_view name)
{
    const auto& names = namesByText();
    const auto it = std::lower_bound(names.begin(), names.end(), name,
                                     [](const NamedDomain& n, std::string_view key) { return n.name < key; });
    // lower_bound stops at the first name that is not less than the key, which may be a different
    // one, hence the test for equality.
    if (it == names.end() || it->name != name) return nullptr;
    return &kDomains[static_cast<size_t>(it->domain)];
}

Domain domainByName(std::string_view name)
{
    const DomainInfo* info = findDomain(name);
    if (!info) throw qor::Exception("Unknown column domain " + std::string(name));
    // The distance from the start of the table is the enumerator again, so an alias comes back as
    // the domain whose row it shares.
    return static_cast<Domain>(info - kDomains);
}

std::span<const DomainInfo> allDomains()
{
    return kDomains;
}

bool validate(Domain domain, std::string_view value, std::string_view propertyName, qor::StringList* messages,
              void* owner)
{
    const DomainInfo& info = domainInfo(domain);
    if (!info.isText()) wrongValueType(info);
    return checkText(info, value, propertyName, messages, owner);
}

bool validate(Domain domain, int64_t value, std::string_view, qor::StringList* messages, void*)
{
    (void)value;
    const DomainInfo& info = domainInfo(domain);
    // Whole numbers are accepted for a Float domain too, matching toSql, which widens them to
    // double.
    return checkAlwaysValid(info, isInteger(info.kind) || info.kind == DomainKind::Float, messages);
}

bool validate(Domain domain, double, std::string_view, qor::StringList* messages, void*)
{
    const DomainInfo& info = domainInfo(domain);
    // A date may arrive as a plain double because toSql reads such a number as a DateTime.
    return checkAlwaysValid(info, info.kind == DomainKind::Float || isDate(info.kind), messages);
}

bool validate(Domain domain, qor::Money, std::string_view, qor::StringList* messages, void*)
{
    const DomainInfo& info = domainInfo(domain);
    return checkAlwaysValid(info, info.kind == DomainKind::Money, messages);
}

bool validate(Domain domain, qor::DateTime, std::string_view, qor::StringList* messages, void*)
{
    const DomainInfo& info = domainInfo(domain);
    return checkAlwaysValid(info, isDate(info.kind), messages);
}

std::string toSql(Domain domain, std::string_view value)
{
    const DomainInfo& info = domainInfo(domain);
    if (!info.isText()) wrongValueType(info);
    std::string out;
    if (serverLiteral(info, out)) return out;
    return textLiteral(value, info.cutLength());
}

std::string toSql(Domain domain, int64_t value)
{
    const DomainInfo& info = domainInfo(domain);
    std::string out;
    // This must come before the integer test, which would refuse a Float domain.
    if (info.kind == DomainKind::Float) return toSql(domain, static_cast<double>(value));
    if (!isInteger(info.kind)) wrongValueType(info);
    if (serverLiteral(info, out)) return out;
    return integerLiteral(value);
}

std::string toSql(Domain domain, double value)
{
    const DomainInfo& info = domainInfo(domain);
    if (isDate(info.kind)) return toSql(domain, qor::DateTime(value));
    if (info.kind != DomainKind::Float) wrongValueType(info);
    std::string out;
    if (serverLiteral(info, out)) return out;
    return floatLiteral(value);
}

std::string toSql(Domain domain, qor::Money value)
{
    const DomainInfo& info = domainInfo(domain);
    if (info.kind != DomainKind::Money) wrongValueType(info);
    std::string out;
    if (serverLiteral(info, out)) return out;
    return moneyLiteral(value);
}

std::string toSql(Domain domain, qor::DateTime value)
{
    const DomainInfo& info = domainInfo(domain);
    if (!isDate(info.kind)) wrongValueType(info);
    std::string out;
    if (serverLiteral(info, out)) return out;
    // Every literal form other than Date that gets this far is written with its time of day.
    return info.literal == LiteralForm::Date ? dateLiteral(value) : dateTimeLiteral(value);
}

std::string toSqlOrNull(Domain domain, std::string_view value)
{
    // The sentinel is tested before the domain is looked at, so it gives null even where the
    // domain would write a server keyword.
    return IsNullString(value) ? "null" : toSql(domain, value);
}

std::string toSqlOrNull(Domain domain, int64_t value)
{
    return IsNullInteger(value) ? "null" : toSql(domain, value);
}

std::string toSqlOrNull(Domain domain, double value)
{
    // A floating-point column has no sentinel; only dates are tested.
    if (isDate(domainInfo(domain).kind) && IsNullDate(value)) return "null";
    return toSql(domain, value);
}

std::string toSqlOrNull(Domain domain, qor::DateTime value)
{
    return IsNullDate(value) ? "null" : toSql(domain, value);
}

std::string toSqlOrNull(Domain domain, qor::Money value)
{
    // Money has no sentinel: a zero amount is written as 0, not as null.
    return toSql(domain, value);
}

namespace {

// The keywords the server-time and server-user writers answer, as values.
bool serverValue(const DomainInfo& info, SqlValue& out)
{
    // Must answer the same forms as serverLiteral. The Keyword kind marks text that stands in the
    // statement itself instead of being bound as a parameter.
    switch (info.literal) {
        case LiteralForm::ServerTime:
            out.kind = SqlValue::Kind::Keyword;
            out.text = "current_timestamp";
            return true;
        case LiteralForm::ServerUser:
            out.kind = SqlValue::Kind::Keyword;
            out.text = "current_user";
            return true;
        case LiteralForm::None:
            throw qor::EInvalidCast("Domain " + std::string(info.name) + " has no SQL writer");
        default:
            return false;
    }
}

SqlValue floatValue(double value)
{
    SqlValue out;
    if (std::isnan(value) || std::isinf(value)) {
        // Not a number the server reads: the literal's text stays in the statement.
        out.kind = SqlValue::Kind::Keyword;
        out.text = std::isnan(value) ? std::string_view("NAN") : value < 0 ? std::string_view("-INF") : "INF";
        return out;
    }
    // The number the literal's digits give, rounded as the server rounds them.
    const std::string literal = floatLiteral(value);
    double read = 0;
    // from_chars expects a point whatever the locale, which is what floatLiteral writes. For
    // example 0.1 + 0.2, held as 0.30000000000000004, gives the literal "0.3" and is bound as 0.3.
    std::from_chars(literal.data(), literal.data() + literal.size(), read);
    out.kind = SqlValue::Kind::Float;
    out.number = read;
    return out;
}

SqlValue dateTimeValue(const DomainInfo& info, qor::DateTime value)
{
    SqlValue out;
    out.kind = SqlValue::Kind::DateTime;
    // Only the whole day is bound, as dateLiteral writes no time.
    if (info.literal == LiteralForm::Date) {
        out.number = value.datePart().days();
        return out;
    }
    // The fields the literal is written from, fractions of a second dropped.
    int year, month, day, hour, minute, second, msec;
    value.decodeDate(year, month, day);
    value.decodeTime(hour, minute, second, msec);
    out.number = qor::DateTime::fromDateTime(year, month, day, hour, minute, second).days();
    return out;
}

}  // namespace

SqlValue toSqlValue(Domain domain, std::string_view value)
{
    const DomainInfo& info = domainInfo(domain);
    if (!info.isText()) wrongValueType(info);
    SqlValue out;
    if (serverValue(info, out)) return out;
    // The cut is repeated here because this path does not pass through textLiteral. Quotes stay
    // single, since a bound text is not parsed as SQL.
    if (const int cut = info.cutLength(); cut > 0 && value.size() > static_cast<size_t>(cut))
        value = value.substr(0, static_cast<size_t>(cut));
    out.kind = SqlValue::Kind::Text;
    // No copy is made, so the caller's text must outlive the returned value.
    out.text = value;
    return out;
}

SqlValue toSqlValue(Domain domain, int64_t value)
{
    const DomainInfo& info = domainInfo(domain);
    if (info.kind == DomainKind::Float) return toSqlValue(domain, static_cast<double>(value));
    if (!isInteger(info.kind)) wrongValueType(info);
    SqlValue out;
    if (serverValue(info, out)) return out;
    out.kind = SqlValue::Kind::Integer;
    out.integer = value;
    return out;
}

SqlValue toSqlValue(Domain domain, double value)
{
    const DomainInfo& info = domainInfo(domain);
    if (isDate(info.kind)) return toSqlValue(domain, qor::DateTime(value));
    if (info.kind != DomainKind::Float) wrongValueType(info);
    SqlValue out;
    if (serverValue(info, out)) return out;
    return floatValue(value);
}

SqlValue toSqlValue(Domain domain, qor::Money value)
{
    const DomainInfo& info = domainInfo(domain);
    if (info.kind != DomainKind::Money) wrongValueType(info);
    SqlValue out;
    if (serverValue(info, out)) return out;
    out.kind = SqlValue::Kind::Money;
    // The scaled integer is handed over as it is, so no rounding through a double can occur.
    out.integer = value.raw();
    return out;
}

SqlValue toSqlValue(Domain domain, qor::DateTime value)
{
    const DomainInfo& info = domainInfo(domain);
    if (!isDate(info.kind)) wrongValueType(info);
    SqlValue out;
    if (serverValue(info, out)) return out;
    return dateTimeValue(info, value);
}

std::string integerLiteral(int64_t value)
{
    return std::to_string(value);
}

std::string moneyLiteral(qor::Money value)
{
    const int64_t raw = value.raw();
    // Unsigned so that the smallest amount has a magnitude too.
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    const auto scale = static_cast<uint64_t>(qor::Money::kScale);
    std::string out = raw < 0 ? "-" : "";
    out += std::to_string(magnitude / scale);
    // The fraction is padded to four digits and then loses its trailing zeros. With a kScale of
    // 10000, raw 10500 leaves a fraction of 500, which becomes "0500", then "05", and gives
    // "1.05". A scale with more decimals would make the padding count wrap around.
    if (uint64_t fraction = magnitude % scale; fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        out += '.' + digits;
    }
    return out;
}

std::string floatLiteral(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero also compares equal to 0 and so loses its sign. With zero gone, the first
    // digit read below is nonzero.
    if (value == 0) return "0";
    // Round to 15 significant digits first; the exponent after rounding
    // decides between the positional and the scientific form.
    char buf[64];
    // One digit before the point and 14 after it make the 15. For 1234.5 the digits become "12345"
    // and the exponent 3, so four digits stand before the point.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // Read the digits and the exponent without assuming the C library's
    // decimal point, which follows the process locale.
    const std::string_view text(buf);
    const size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c >= '0' && c <= '9') digits += c;
    const int exponent = std::atoi(buf + ePos + 1);
    digits.erase(digits.find_last_not_of('0') + 1);  // the first digit is never 0
    const bool negative = value < 0;

    std::string out = negative ? "-" : "";
    // Exponents from -4 to 14 are written positionally, so the whole part never needs more than
    // the 15 digits kept. 999999999999999.9 rounds up to exponent 15 and comes out as "1E15".
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += "0.";
            // 0.00012 has exponent -4, so three zeros go between the point and "12".
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                // Restores the zeros trimmed above: 1200 has digits "12" and four whole places, so
                // two zeros are added.
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole) + '.' + digits.substr(whole);
            }
        }
    } else {
        out += digits.front();
        // A single digit gets no point: 1.5e20 gives "1.5E20", while 0.00001 gives "1E-5".
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    }
    return out;
}

std::string dateLiteral(qor::DateTime value)
{
    return quoted(value.isoDate());
}

std::string dateTimeLiteral(qor::DateTime value)
{
    return quoted(value.isoDateTime());
}

std::string textLiteral(std::string_view value, int cut)
{
    // A cut of zero or less means no limit. Cutting comes before the quotes are doubled, so the
    // added quotes do not count and a pair is never split: "O'Neil" with a cut of 4 becomes
    // 'O''Ne'.
    if (cut > 0 && value.size() > static_cast<size_t>(cut)) value = value.substr(0, cut);
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (char c : value) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

}  // namespace kydao
