#pragma once
// The column domains: their checks (Validate<Domain>) and SQL literal writers
// (<Domain>ToSql).
//
// The catalogue of domains is data (KYDao_DomainCatalogue.inc); a few generic
// routines serve every domain from it. Generated code names a domain by its
// enumerator (kydao::Domain::SyKeyValue) or looks it up by name
// (kydao::findDomain); hand-written code uses the named functions below.
//
// Literals are written in fixed, locale-independent forms that the server
// reads back as the values written: dates 'YYYY-MM-DD', date-times
// 'YYYY-MM-DD HH:MM:SS', '.' as decimal point, apostrophes doubled.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "KYDao_Domains.h"
#include "Money.h"
#include "QorDateTime.h"
#include "StringList.h"

namespace kydao {

enum class Domain : uint16_t {
#define QOR_DOMAIN(name, ...) name,
#include "KYDao_DomainCatalogue.inc"
    Count_,
#define QOR_DOMAIN_ALIAS(alias, name, kind, literal) alias = name,
#define QOR_DOMAIN_TYPE(type, name) type = name,
#include "KYDao_DomainCatalogue.inc"
};

inline constexpr int kDomainCount = static_cast<int>(Domain::Count_);

// What a field of the domain holds. Dates and date-times are day counts.
enum class DomainKind : uint8_t { ShortText, LongText, Int16, Int32, Int64, Money, Float, Date, DateTime };

enum class DomainRule : uint8_t {
    AlwaysValid,
    NotBlank,  // something other than blanks and control characters
    List       // one of the allowed values, compared exactly
};

enum class LiteralForm : uint8_t {
    None,  // read-only list-view domains: never written
    Integer,
    Money,
    Float,
    Date,
    DateTime,
    ServerTime,  // current_timestamp, whatever the value
    ServerUser,  // current_user, whatever the value
    Text
};

struct DomainInfo {
    std::string_view name;
    DomainKind kind;
    int length;  // short text only, else 0
    DomainRule rule;
    LiteralForm literal;
    std::span<const std::string_view> allowed;  // list domains, in stored order

    constexpr bool isText() const { return kind == DomainKind::ShortText || kind == DomainKind::LongText; }
    // Short texts of length 1 to 3 keep only that many characters, in the
    // check and in the writer.
    constexpr int cutLength() const { return kind == DomainKind::ShortText && length <= 3 ? length : 0; }
    constexpr bool hasWriter() const { return literal != LiteralForm::None; }
};

const DomainInfo& domainInfo(Domain domain);
// By name: the catalogue's names, their other names, and for domains with a
// declared text type also that type's name ("TSyAllYnDomain"). Null when unknown.
const DomainInfo* findDomain(std::string_view name);
// Same, answering the enumerator; throws qor::Exception for an unknown name.
Domain domainByName(std::string_view name);
std::span<const DomainInfo> allDomains();

// The check of a domain. Empties `messages` (when given) and adds at most one
// line, with `owner` as its object. Answers whether the value is valid.
bool validate(Domain domain, std::string_view value, std::string_view propertyName, qor::StringList* messages,
              void* owner);
bool validate(Domain domain, int64_t value, std::string_view propertyName, qor::StringList* messages, void* owner);
bool validate(Domain domain, double value, std::string_view propertyName, qor::StringList* messages, void* owner);
bool validate(Domain domain, qor::Money value, std::string_view propertyName, qor::StringList* messages, void* owner);
bool validate(Domain domain, qor::DateTime value, std::string_view propertyName, qor::StringList* messages,
              void* owner);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) bool validate(Domain domain, T value,
                                                                         std::string_view propertyName,
                                                                         qor::StringList* messages, void* owner)
{
    return validate(domain, static_cast<int64_t>(value), propertyName, messages, owner);
}

// The SQL literal of a value of the domain. The null sentinels are not
// recognised here: a caller writing a nullable column tests for them first.
// A value of a type the domain does not hold, or a domain without a writer,
// raises qor::EInvalidCast.
std::string toSql(Domain domain, std::string_view value);
std::string toSql(Domain domain, int64_t value);
std::string toSql(Domain domain, double value);  // floating-point, or a day count for dates
std::string toSql(Domain domain, qor::Money value);
std::string toSql(Domain domain, qor::DateTime value);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string toSql(Domain domain, T value)
{
    return toSql(domain, static_cast<int64_t>(value));
}

// What the writers of nullable columns send: the keyword null when the value
// is its null sentinel (NullString, NullInteger, NullDate), else toSql.
std::string toSqlOrNull(Domain domain, std::string_view value);
std::string toSqlOrNull(Domain domain, int64_t value);
std::string toSqlOrNull(Domain domain, double value);  // a day count for dates
std::string toSqlOrNull(Domain domain, qor::DateTime value);
std::string toSqlOrNull(Domain domain, qor::Money value);  // money has no sentinel
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string toSqlOrNull(Domain domain, T value)
{
    return toSqlOrNull(domain, static_cast<int64_t>(value));
}

// The value a literal of the domain stands for, for a statement that binds
// its values instead of writing them into its text: what the server reads
// back from the literal, so that both store the same bytes. Texts are cut as
// the writer cuts them; a date is its whole day; a date-time is cut to the
// second it is written with; a float is the 15 significant digits it is
// written with. A keyword (current_timestamp, current_user, and the texts
// of a float that is no number) stays in the statement's text.
struct SqlValue {
    enum class Kind : uint8_t { Null, Keyword, Integer, Money, Float, DateTime, Text };
    Kind kind = Kind::Null;
    int64_t integer = 0;    // Integer; Money: the raw amount (four decimals)
    double number = 0;      // Float; DateTime: the day count
    std::string_view text;  // Text (a view of the argument), Keyword
};
// The same checks as toSql: a value of a type the domain does not hold, or a
// domain without a writer, raises qor::EInvalidCast.
SqlValue toSqlValue(Domain domain, std::string_view value);
SqlValue toSqlValue(Domain domain, int64_t value);
SqlValue toSqlValue(Domain domain, double value);  // floating-point, or a day count for dates
SqlValue toSqlValue(Domain domain, qor::Money value);
SqlValue toSqlValue(Domain domain, qor::DateTime value);

// The literal forms themselves.
std::string integerLiteral(int64_t value);
std::string moneyLiteral(qor::Money value);
std::string floatLiteral(double value);
std::string dateLiteral(qor::DateTime value);
std::string dateTimeLiteral(qor::DateTime value);
// `cut` > 0 keeps only that many leading characters.
std::string textLiteral(std::string_view value, int cut = 0);

}  // namespace kydao

// The named checks and writers, one pair per domain (no writer for the
// list-view domains).
#define QOR_DOMAIN_VALUE_ShortText std::string_view
#define QOR_DOMAIN_VALUE_LongText std::string_view
#define QOR_DOMAIN_VALUE_Int16 int16_t
#define QOR_DOMAIN_VALUE_Int32 int32_t
#define QOR_DOMAIN_VALUE_Int64 int64_t
#define QOR_DOMAIN_VALUE_Money qor::Money
#define QOR_DOMAIN_VALUE_Float double
#define QOR_DOMAIN_VALUE_Date qor::DateTime
#define QOR_DOMAIN_VALUE_DateTime qor::DateTime

#define QOR_DOMAIN_WRITER_None(name, type)
#define QOR_DOMAIN_WRITER_(name, type)                   \
    inline std::string name##ToSql(type value)           \
    {                                                    \
        return kydao::toSql(kydao::Domain::name, value); \
    }
#define QOR_DOMAIN_WRITER_Integer QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_Money QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_Float QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_Date QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_DateTime QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_ServerTime QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_ServerUser QOR_DOMAIN_WRITER_
#define QOR_DOMAIN_WRITER_Text QOR_DOMAIN_WRITER_

#define QOR_DOMAIN_FUNCTIONS(name, type, literal)                                                                 \
    inline bool Validate##name(type value, std::string_view propertyName, qor::StringList* messages, void* owner) \
    {                                                                                                             \
        return kydao::validate(kydao::Domain::name, value, propertyName, messages, owner);                        \
    }                                                                                                             \
    QOR_DOMAIN_WRITER_##literal(name, type)

#define QOR_DOMAIN(name, kind, length, rule, literal, ...) QOR_DOMAIN_FUNCTIONS(name, QOR_DOMAIN_VALUE_##kind, literal)
#define QOR_DOMAIN_ALIAS(alias, name, kind, literal) QOR_DOMAIN_FUNCTIONS(alias, QOR_DOMAIN_VALUE_##kind, literal)
#include "KYDao_DomainCatalogue.inc"

#undef QOR_DOMAIN_FUNCTIONS
#undef QOR_DOMAIN_WRITER_None
#undef QOR_DOMAIN_WRITER_
#undef QOR_DOMAIN_WRITER_Integer
#undef QOR_DOMAIN_WRITER_Money
#undef QOR_DOMAIN_WRITER_Float
#undef QOR_DOMAIN_WRITER_Date
#undef QOR_DOMAIN_WRITER_DateTime
#undef QOR_DOMAIN_WRITER_ServerTime
#undef QOR_DOMAIN_WRITER_ServerUser
#undef QOR_DOMAIN_WRITER_Text
#undef QOR_DOMAIN_VALUE_ShortText
#undef QOR_DOMAIN_VALUE_LongText
#undef QOR_DOMAIN_VALUE_Int16
#undef QOR_DOMAIN_VALUE_Int32
#undef QOR_DOMAIN_VALUE_Int64
#undef QOR_DOMAIN_VALUE_Money
#undef QOR_DOMAIN_VALUE_Float
#undef QOR_DOMAIN_VALUE_Date
#undef QOR_DOMAIN_VALUE_DateTime
