/*
 * Prepares, binds, runs and fetches SQL statements through Firebird's object interface. prepare
 * keeps the text and gets a handle, and describe turns the server's metadata into columns,
 * parameter slots and a row buffer. Param writes values into the slots; execute packs them into a
 * message with buildInput and either opens a cursor or runs the statement directly; next fills the
 * row buffer, which Field decodes on demand. Calls that need the handle go through ensurePrepared,
 * which prepares again when the connection's generation has changed. A cursor, its row and its
 * blobs belong to the transaction that opened it.
 */
#include "FbStatement.h"

#include <ibase.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "FbClient.h"
#include "FbCore.h"
#include "QorText.h"

namespace fb {

using namespace Firebird;
using detail::Status;

namespace {

// ISC_DATE counts days from 17 November 1858; our day 0 is 30 December 1899.
constexpr int64_t kIscDateOfDayZero = 15018;
constexpr int64_t kTicksPerDay = 864000000;  // ISC_TIME units (1/10000 s)

// Names compare in ASCII upper case whatever the process locale.
std::string upper(std::string_view s)
{
    return qor::UpperAscii(std::string(s));
}

// Gives a view into the text passed in, so a temporary string may be trimmed only within the same
// expression.
std::string_view trimmed(std::string_view s)
{
    return qor::TrimmedView(s);
}

// The cast matters for bytes above 127: a negative char passed to std::isalpha is undefined
// behaviour.
bool isIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// A dollar sign may follow but not start a name, so :RDB$ID is one marker.
bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// ":NAME" markers outside literals, quoted names and comments become "?".
std::string replaceNamedMarkers(const std::string& sql, std::vector<std::string>& names)
{
    // One pass over the text, copying whole the parts where a colon is no marker. Each marker adds
    // its upper-case name, repeats included, so names[i] belongs to the i-th marker replaced: a =
    // :id or b = :Id becomes a = ? or b = ? with the names ID, ID.
    std::string out;
    out.reserve(sql.size());
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const size_t end = sql.find(c, i + 1);
            // An unclosed literal runs to the end of the text, leaving the complaint to the
            // server.
            const size_t stop = end == std::string::npos ? n : end + 1;
            out.append(sql, i, stop - i);
            i = stop;  // a doubled quote reads as two adjacent literals: same text
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string::npos ? n : end;
            out.append(sql, i, stop - i);
            i = stop;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            out.append(sql, i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < n && isIdentStart(sql[i + 1])) {
            // Only a letter or underscore after the colon leads here, so an array range such as
            // [1:5] is copied as it is.
            size_t j = i + 1;
            while (j < n && isIdentChar(sql[j])) ++j;
            names.push_back(upper(std::string_view(sql).substr(i + 1, j - i - 1)));
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Powers up to 18 fit an int64_t; zero or less gives 1.
int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// Writes value times 10^scale from its digits, with no detour through double. For -1250 at scale
// -2 the digits split into 12 and 50, the trailing zero goes and the result is -12.5. For 5 at
// scale -3 the padding gives 0005, hence 0.005.
std::string formatScaled(int64_t value, int scale)
{
    if (scale >= 0) return std::to_string(value * pow10(scale));
    const bool negative = value < 0;
    // Magnitude as unsigned so that INT64_MIN formats too.
    uint64_t mag = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(mag);
    const size_t decimals = static_cast<size_t>(-scale);
    if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
    std::string intPart = digits.substr(0, digits.size() - decimals);
    std::string frac = digits.substr(digits.size() - decimals);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string r = intPart;
    if (!frac.empty()) r += "." + frac;
    if (negative && r != "0") r.insert(0, "-");
    return r;
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3, at the price that some
// doubles do not read back bit for bit. to_chars ignores the locale, so the decimal point is a
// dot.
std::string formatDouble(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

[[noreturn]] void invalidConversion()
{
    throw qor::EConvertError("Invalid data conversion");
}

// The whole trimmed text must be a number: 12.5 or an empty text raises a conversion error, a
// value past 64 bits an overflow. from_chars takes no leading plus, so it is stepped over.
int64_t parseInteger(std::string_view text)
{
    const std::string_view t = trimmed(text);
    int64_t v = 0;
    const char* begin = t.data();
    if (!t.empty() && t.front() == '+') ++begin;
    auto res = std::from_chars(begin, t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) throw qor::EIntOverflow("Integer overflow");
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size())
        throw qor::EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

// Reads a dot as the decimal point whatever the locale. Leftover text as in 1.5x is refused, and a
// value out of a double's range is reported as invalid too.
double parseDouble(std::string_view text)
{
    const std::string_view t = trimmed(text);
    double v = 0;
    const char* begin = t.data();
    if (!t.empty() && t.front() == '+') ++begin;
    auto res = std::from_chars(begin, t.data() + t.size(), v);
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size())
        throw qor::EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

qor::DateTime parseDateTime(std::string_view text)
{
    const std::string t(trimmed(text));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The tail catches leftovers: 2024-03-05 14:30:00 fills six fields, while a fraction after it
    // fills the seventh and is refused. A bare date fills three and must be ten characters long,
    // so 2024-3-5 is refused.
    const int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    const bool dateOnly = n == 3 && t.size() == 10;
    if (!(dateOnly || n == 6) || !QDate::isValid(y, mo, d) || h > 23 || mi > 59 || s > 59)
        throw qor::EConvertError("'" + std::string(text) + "' is not a valid date and time");
    return qor::DateTime::fromDateTime(y, mo, d, h, mi, s);
}

// Day count with time fraction -> ISC_DATE and ISC_TIME (time in 1/10000 s).
void encodeDays(double days, ISC_DATE& date, ISC_TIME& time)
{
    // The fraction is taken without its sign, since it counts forward even before day 0: 1.25
    // gives date 15019 and -1.25 gives date 15017, both with 216000000 ticks, which is 6 a.m.
    const double whole = std::trunc(days);
    int64_t day = static_cast<int64_t>(whole);
    int64_t ticks = std::llround(std::fabs(days - whole) * static_cast<double>(kTicksPerDay));
    if (ticks >= kTicksPerDay) {  // rounded up to the next midnight
        ticks -= kTicksPerDay;
        day += 1;
    }
    date = static_cast<ISC_DATE>(day + kIscDateOfDayZero);
    time = static_cast<ISC_TIME>(ticks);
}

// Before day 0 the fraction still counts forward from midnight (-1.25 is
// 29 December 1899, 6 a.m.).
double decodeDays(ISC_DATE date, ISC_TIME time)
{
    const double day = static_cast<double>(static_cast<int64_t>(date) - kIscDateOfDayZero);
    const double frac = static_cast<double>(time) / static_cast<double>(kTicksPerDay);
    // Undoes encodeDays: date 15017 with 216000000 ticks is day -1 less 0.25, so -1.25.
    return day >= 0 ? day + frac : day - frac;
}

// Copies the bytes instead of casting the pointer, because a byte buffer promises no alignment for
// T and a cast would break the aliasing rules.
template <class T>
T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Types not listed become Unknown, and the Field conversions raise on a non-null value of such a
// type.
FieldType fieldTypeOf(unsigned sqlType)
{
    switch (sqlType) {
        case SQL_TEXT:
            return FieldType::Char;
        case SQL_VARYING:
            return FieldType::VarChar;
        case SQL_SHORT:
            return FieldType::SmallInt;
        case SQL_LONG:
            return FieldType::Integer;
        case SQL_INT64:
            return FieldType::BigInt;
        case SQL_FLOAT:
            return FieldType::Float;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldType::Double;
        case SQL_TYPE_DATE:
            return FieldType::Date;
        case SQL_TYPE_TIME:
            return FieldType::Time;
        case SQL_TIMESTAMP:
            return FieldType::Timestamp;
        case SQL_BLOB:
            return FieldType::Blob;
        case SQL_BOOLEAN:
            return FieldType::Boolean;
        case SQL_NULL:
            return FieldType::Null;
        default:
            return FieldType::Unknown;
    }
}

bool isTextType(unsigned t)
{
    return t == SQL_TEXT || t == SQL_VARYING;
}

}  // namespace

// ---------------------------------------------------------------- Param

Param& Param::assign(Value value)
{
    // A name used twice holds two positions, and each gets a copy. The positions belong to the
    // present preparation, so take a new Param after another prepare.
    for (unsigned i : indexes_) statement_->values_[i] = value;
    return *this;
}

Param& Param::setNull()
{
    return assign(std::monostate{});
}
Param& Param::set(int32_t value)
{
    // Widened so that integers have a single representation, which buildInput sends as 64 bits.
    return assign(int64_t{value});
}
Param& Param::set(int64_t value)
{
    return assign(value);
}
Param& Param::set(double value)
{
    return assign(value);
}
Param& Param::set(qor::Money value)
{
    return assign(value);
}
Param& Param::set(qor::DateTime value)
{
    return assign(value);
}
Param& Param::set(std::string value)
{
    return assign(std::move(value));
}
Param& Param::set(bool value)
{
    return assign(value);
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Transaction& transaction) : core_(transaction.core()), transaction_(&transaction)
{
    // Registered so that the core can reach its statements; the destructor takes the entry out
    // again.
    core_->statements.push_back(this);
}

Statement::Statement(Attachment& attachment, Transaction* transaction)
    : core_(attachment.core()), transaction_(transaction)
{
    // The transaction may be null here, but then one must be set before execute.
    if (transaction && transaction->core() != core_) throw Error("Transaction belongs to another database");
    core_->statements.push_back(this);
}

Statement::~Statement()
{
    releaseHandles();
    detail::AttachmentCore::remove(core_->statements, this);
}

void Statement::setTransaction(Transaction& transaction)
{
    if (transaction.core() != core_) throw Error("Transaction belongs to another database");
    // An open cursor lives in the transaction that opened it and cannot move to another. The
    // prepared handle can, so it is kept.
    if (&transaction != transaction_) close();
    transaction_ = &transaction;
}

void Statement::prepare(std::string sql, ParamStyle style)
{
    // Values bound to an earlier statement are dropped here. When the server refuses the text,
    // sql_ stays set, so a later call that needs the handle tries to prepare it again.
    releaseHandles();
    paramNames_.clear();
    values_.clear();
    sql_ = std::move(sql);
    serverSql_ = style == ParamStyle::Named ? replaceNamedMarkers(sql_, paramNames_) : sql_;
    if (sql_.empty()) throw Error("Empty SQL statement");
    ensurePrepared();
}

void Statement::unprepare()
{
    releaseHandles();
    sql_.clear();
    serverSql_.clear();
    paramNames_.clear();
    values_.clear();
}

void Statement::ensurePrepared()
{
    if (sql_.empty()) throw Error("SQL statement not prepared");
    // A handle counts only for the generation it was made in. When the core has moved on, the
    // handle is released and the same text prepared anew; bound values survive as long as the
    // parameter count is the same.
    if (handle_ && generation_ == core_->generation) return;
    releaseHandles();
    IAttachment* att = core_->require();
    if (traced_) core_->traceEvent(TraceKind::Prepare, sql_, sensitive_ || carriesPassword(sql_));

    // The server prepares within a transaction; borrow a short one when
    // ours is not running, so that preparing has no effect on it.
    Status st;
    ITransaction* borrowed = nullptr;
    ITransaction* tra = transaction_ && transaction_->inTransaction() ? transaction_->handle() : nullptr;
    if (!tra) {
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
        borrowed = att->startTransaction(st.get(), sizeof tpb, tpb);
        st.check();
        tra = borrowed;
    }
    IStatement* stmt =
        att->prepare(st.get(), tra, static_cast<unsigned>(serverSql_.size()), serverSql_.c_str(),
                     static_cast<unsigned>(core_->params.dialect), IStatement::PREPARE_PREFETCH_METADATA);
    // The error is copied out and the borrowed transaction ended, with a status of its own, before
    // anything is thrown. Otherwise a refused statement would leave that transaction open.
    const bool failed = st.failed();
    Error error = failed ? detail::errorFromStatus(st.get()) : Error("");
    if (borrowed) {
        Status st2;
        borrowed->commit(st2.get());
        // A successful commit releases the interface itself, so only a failed one leaves it to us.
        if (st2.failed()) borrowed->release();
    }
    if (failed) {
        traceError(error);
        throw error;
    }
    // Set before describe, which reads through handle_.
    handle_ = stmt;
    generation_ = core_->generation;
    describe();
}

void Statement::describe()
{
    Status st;
    typeCode_ = handle_->getType(st.get());
    st.check();
    inMeta_ = handle_->getInputMetadata(st.get());
    st.check();
    outMeta_ = handle_->getOutputMetadata(st.get());
    st.check();

    const unsigned inCount = inMeta_->getCount(st.get());
    st.check();
    // Keeps values bound before ensurePrepared had to prepare again. After prepare the vector is
    // empty, so the slots of a new statement start as null.
    if (values_.size() != inCount) values_.assign(inCount, std::monostate{});
    // Names and slots must agree in number, or param(name) could give an index past the end.
    // Places added here get an empty name.
    if (!paramNames_.empty() && paramNames_.size() != inCount) paramNames_.resize(inCount);

    columns_.clear();
    const unsigned outCount = outMeta_->getCount(st.get());
    st.check();
    for (unsigned i = 0; i < outCount; ++i) {
        Column c;
        c.name = outMeta_->getAlias(st.get(), i);
        // Lookups use this upper-case key, while name keeps the server's spelling.
        c.key = upper(c.name);
        c.relation = outMeta_->getRelation(st.get(), i);
        c.sqlType = outMeta_->getType(st.get(), i);
        c.scale = outMeta_->getScale(st.get(), i);
        c.subType = outMeta_->getSubType(st.get(), i);
        c.length = outMeta_->getLength(st.get(), i);
        c.offset = outMeta_->getOffset(st.get(), i);
        c.nullOffset = outMeta_->getNullOffset(st.get(), i);
        st.check();
        columns_.push_back(std::move(c));
    }
    // Fetches write into this one buffer; the column offsets above are positions in it.
    row_.assign(outMeta_->getMessageLength(st.get()), 0);
    st.check();
    blobCache_.assign(columns_.size(), std::nullopt);
    hasRow_ = false;
    eof_ = true;
}

void Statement::releaseHandles()
{
    // The cursor goes before its statement. With the connection gone there is no server to call,
    // so the interfaces are only released; a successful free releases the handle itself. The SQL
    // text and the values stay, which lets ensurePrepared start over from here.
    close();
    if (handle_) {
        Status st;
        if (core_->handle) handle_->free(st.get());
        if (!core_->handle || st.failed()) handle_->release();
        handle_ = nullptr;
    }
    for (IMessageMetadata** m : {&inMeta_, &outMeta_, &lastInMeta_}) {
        if (*m) (*m)->release();
        *m = nullptr;
    }
    // The shape describes lastInMeta_, so the two must go together.
    lastShape_.clear();
    generation_ = 0;
}

void Statement::closeCursorOf(const Transaction* transaction)
{
    // cursorTransaction_ is also set for a row returned without a cursor, so such a row is dropped
    // here too.
    if (cursorTransaction_ == transaction) close();
}

void Statement::forgetTransaction(const Transaction* transaction)
{
    closeCursorOf(transaction);
    // Leaves the statement without a transaction; execute raises until another is set.
    if (transaction_ == transaction) transaction_ = nullptr;
}

StatementType Statement::type()
{
    ensurePrepared();
    switch (typeCode_) {
        case isc_info_sql_stmt_select:
            return StatementType::Select;
        case isc_info_sql_stmt_select_for_upd:
            return StatementType::SelectForUpdate;
        case isc_info_sql_stmt_insert:
            return StatementType::Insert;
        case isc_info_sql_stmt_update:
            return StatementType::Update;
        case isc_info_sql_stmt_delete:
            return StatementType::Delete;
        case isc_info_sql_stmt_ddl:
            return StatementType::Ddl;
        case isc_info_sql_stmt_exec_procedure:
            return StatementType::ExecProcedure;
        case isc_info_sql_stmt_start_trans:
            return StatementType::StartTransaction;
        case isc_info_sql_stmt_commit:
            return StatementType::Commit;
        case isc_info_sql_stmt_rollback:
            return StatementType::Rollback;
        case isc_info_sql_stmt_set_generator:
            return StatementType::SetGenerator;
        case isc_info_sql_stmt_savepoint:
            return StatementType::SavePoint;
        case 0:
            return StatementType::Unknown;
        default:
            return StatementType::Other;
    }
}

std::string Statement::plan()
{
    ensurePrepared();
    Status st;
    // The false asks for the short form of the plan. A null text, meaning no plan, becomes an
    // empty string.
    const char* text = handle_->getPlan(st.get(), false);
    st.check();
    return text ? std::string(text) : std::string();
}

bool Statement::isSelect()
{
    const StatementType t = type();
    return t == StatementType::Select || t == StatementType::SelectForUpdate;
}

unsigned Statement::paramCount()
{
    ensurePrepared();
    return static_cast<unsigned>(values_.size());
}

Statement::ParamType Statement::paramType(unsigned index)
{
    // paramCount prepares when needed, so inMeta_ can be used after this line. The answer is the
    // type the server declared, not that of the bound value.
    if (index >= paramCount()) throw Error("Parameter index " + std::to_string(index) + " out of range");
    Status st;
    ParamType t;
    t.type = fieldTypeOf(inMeta_->getType(st.get(), index));
    t.scale = inMeta_->getScale(st.get(), index);
    t.length = inMeta_->getLength(st.get(), index);
    st.check();
    return t;
}

Param Statement::param(unsigned index)
{
    if (index >= paramCount()) throw Error("Parameter index " + std::to_string(index) + " out of range");
    return Param(this, {index});
}

unsigned Statement::checkedIndex(long long index)
{
    // Checked in the wide type, because a cast alone would turn -1 into 4294967295.
    if (index < 0 || index > std::numeric_limits<unsigned>::max())
        throw Error("Index " + std::to_string(index) + " out of range");
    return static_cast<unsigned>(index);
}

Param Statement::param(std::string_view name)
{
    ensurePrepared();
    const std::string key = upper(name);
    std::vector<unsigned> idx;
    // Collects each place with the name: in a = :ID or b = :ID it stands for positions 0 and 1.
    for (unsigned i = 0; i < paramNames_.size(); ++i) {
        if (paramNames_[i] == key) idx.push_back(i);
    }
    if (idx.empty()) throw Error("Parameter \"" + std::string(name) + "\" not found");
    return Param(this, std::move(idx));
}

void Statement::clearParams()
{
    // The slots stay, now null, so the statement can run again without being prepared.
    for (auto& v : values_) v = std::monostate{};
}

// Packs values_ into one message in two passes: the first picks a wire shape for each value, the
// second writes each value at the offset the metadata gives. meta stays owned by the statement as
// lastInMeta_, so the caller must not release it; it is null when there are no parameters. The
// transaction must be running, as text for a blob parameter is uploaded on the way.
void Statement::buildInput(std::vector<unsigned char>& buffer, IMessageMetadata*& meta)
{
    Status st;
    const unsigned n = static_cast<unsigned>(values_.size());
    if (n == 0) {
        buffer.clear();
        meta = nullptr;
        return;
    }
    // The wire type follows the value; the server converts to the
    // parameter's declared type (and rescales numerics).
    std::vector<InputShape> shape(n);
    for (unsigned i = 0; i < n; ++i) {
        InputShape decl{inMeta_->getType(st.get(), i), inMeta_->getLength(st.get(), i), inMeta_->getScale(st.get(), i),
                        inMeta_->getSubType(st.get(), i), inMeta_->getCharSet(st.get(), i)};
        st.check();
        const Param::Value& v = values_[i];
        InputShape& s = shape[i];
        if (std::holds_alternative<std::monostate>(v)) {
            // A null has no type of its own, so it takes the declared one.
            s = decl;
        } else if (std::holds_alternative<int64_t>(v)) {
            s = {SQL_INT64, 8, 0, 0, 0};
        } else if (std::holds_alternative<bool>(v)) {
            // A parameter not declared as boolean gets 1 or 0 as an integer, which suits flags
            // kept in numeric columns.
            s = decl.type == SQL_BOOLEAN ? InputShape{SQL_BOOLEAN, 1, 0, 0, 0} : InputShape{SQL_INT64, 8, 0, 0, 0};
        } else if (std::holds_alternative<double>(v)) {
            s = {SQL_DOUBLE, 8, 0, 0, 0};
        } else if (std::holds_alternative<qor::Money>(v)) {
            // Money counts ten-thousandths, so 12.5 travels as 125000 with scale -4.
            s = {SQL_INT64, 8, -4, 0, 0};
        } else if (std::holds_alternative<qor::DateTime>(v)) {
            if (decl.type == SQL_TYPE_DATE)
                s = {SQL_TYPE_DATE, 4, 0, 0, 0};
            else if (decl.type == SQL_TYPE_TIME)
                s = {SQL_TYPE_TIME, 4, 0, 0, 0};
            else
                s = {SQL_TIMESTAMP, 8, 0, 0, 0};
        } else {
            const std::string& text = std::get<std::string>(v);
            if (decl.type == SQL_BLOB) {
                s = {SQL_BLOB, 8, 0, decl.subType, decl.charset};
            } else {
                // This is the longest VARCHAR the server takes, in bytes.
                if (text.size() > 32765) throw Error("String parameter too long");
                // Taking at least the declared length keeps the shape steady: for a 20-byte
                // parameter, texts of 3 and 15 bytes both give 20 and share the metadata below. A
                // longer text goes with its real length, so the server sees all of it. An empty
                // text for a parameter of another type still gets length 1.
                const unsigned len =
                    std::max(isTextType(decl.type) ? decl.length : 0u, static_cast<unsigned>(text.size()));
                s = {SQL_VARYING, std::max(len, 1u), 0, 0, isTextType(decl.type) ? decl.charset : 0u};
            }
        }
    }
    // Metadata is rebuilt only when a shape differs, which saves the work when one statement runs
    // many times. The new object is complete before the old one is released, so an error on the
    // way leaves lastInMeta_ and lastShape_ a matching pair.
    if (!lastInMeta_ || shape != lastShape_) {
        detail::Ref<IMetadataBuilder> builder(inMeta_->getBuilder(st.get()));
        st.check();
        for (unsigned i = 0; i < n; ++i) {
            builder->setType(st.get(), i, shape[i].type);
            builder->setSubType(st.get(), i, shape[i].subType);
            builder->setLength(st.get(), i, shape[i].length);
            builder->setCharSet(st.get(), i, shape[i].charset);
            builder->setScale(st.get(), i, shape[i].scale);
            st.check();
        }
        IMessageMetadata* built = builder->getMetadata(st.get());
        st.check();
        if (lastInMeta_) lastInMeta_->release();
        lastInMeta_ = built;
        lastShape_ = shape;
    }
    meta = lastInMeta_;
    // Filled with zeros, so the slot of a null holds nothing from the previous run.
    buffer.assign(meta->getMessageLength(st.get()), 0);
    st.check();
    for (unsigned i = 0; i < n; ++i) {
        unsigned char* p = buffer.data() + meta->getOffset(st.get(), i);
        unsigned char* nullFlag = buffer.data() + meta->getNullOffset(st.get(), i);
        st.check();
        const Param::Value& v = values_[i];
        // The two-byte indicator is -1 for null and 0 for a value.
        store<int16_t>(nullFlag, std::holds_alternative<std::monostate>(v) ? -1 : 0);
        // The cases are positions in Param::Value: null, int64_t, double, Money, DateTime, string,
        // bool. A change in the variant's order must be made here too.
        switch (v.index()) {
            case 0:
                break;
            case 1:
                store<int64_t>(p, std::get<int64_t>(v));
                break;
            case 2:
                store<double>(p, std::get<double>(v));
                break;
            case 3:
                store<int64_t>(p, std::get<qor::Money>(v).raw());
                break;
            case 4: {
                ISC_DATE date;
                ISC_TIME time;
                // Rounding can carry just before midnight: 1.999999999999 becomes date 15020 with
                // 0 ticks. A TIMESTAMP needs that carry, a TIME takes the ticks alone, and a DATE
                // goes back to the unrounded value.
                encodeDays(std::get<qor::DateTime>(v).days(), date, time);
                if (shape[i].type == SQL_TYPE_DATE) {
                    // A DATE keeps the day only, never rounded into the next one.
                    store<ISC_DATE>(
                        p, static_cast<ISC_DATE>(static_cast<int64_t>(std::trunc(std::get<qor::DateTime>(v).days())) +
                                                 kIscDateOfDayZero));
                } else if (shape[i].type == SQL_TYPE_TIME) {
                    store<ISC_TIME>(p, time);
                } else {
                    store<ISC_TIMESTAMP>(p, ISC_TIMESTAMP{date, time});
                }
                break;
            }
            case 5: {
                const std::string& text = std::get<std::string>(v);
                if (shape[i].type == SQL_BLOB) {
                    IAttachment* att = core_->require();
                    // The text is first stored as a blob in the statement's transaction, and the
                    // message then carries only its id. An empty text makes an empty blob, not a
                    // null.
                    ISC_QUAD id{};
                    detail::Ref<IBlob> blob(att->createBlob(st.get(), transaction_->handle(), &id, 0, nullptr));
                    st.check();
                    // A segment's length is a 16-bit number, so long text goes in pieces: 70000
                    // bytes make 32768, 32768 and 4464.
                    for (size_t pos = 0; pos < text.size(); pos += 32768) {
                        const size_t chunk = std::min<size_t>(32768, text.size() - pos);
                        blob->putSegment(st.get(), static_cast<unsigned>(chunk), text.data() + pos);
                        st.check();
                    }
                    blob->close(st.get());
                    st.check();
                    blob.release();  // close released it
                    store<ISC_QUAD>(p, id);
                } else {
                    // A VARYING value is a two-byte length followed by the bytes.
                    store<uint16_t>(p, static_cast<uint16_t>(text.size()));
                    if (!text.empty()) std::memcpy(p + 2, text.data(), text.size());
                }
                break;
            }
            case 6:
                // The test is on the shape, not the value: a boolean slot is one byte wide, and an
                // eight-byte write would run past it.
                if (shape[i].type == SQL_BOOLEAN)
                    store<unsigned char>(p, std::get<bool>(v) ? 1 : 0);
                else
                    store<int64_t>(p, std::get<bool>(v) ? 1 : 0);
                break;
        }
    }
}

void Statement::resetRow()
{
    hasRow_ = false;
    eof_ = true;
    // Entries are emptied but not removed, as readBlob indexes the vector by column.
    for (auto& b : blobCache_) b.reset();
}

void Statement::traceError(const Error& error) const
{
    // The flag is worked out from the SQL, because an error message may quote parts of it.
    core_->traceEvent(TraceKind::Error, error.message(), sensitive_ || carriesPassword(sql_));
}

void Statement::execute()
{
    ensurePrepared();
    // The old cursor has to close before the handle runs again, and the transaction has to be
    // running before buildInput, which may create blobs in it.
    close();
    if (!transaction_) throw Error("No transaction assigned to the statement");
    transaction_->ensureStarted();
    IMessageMetadata* inMeta = nullptr;
    buildInput(inBuffer_, inMeta);
    if (traced_) core_->traceEvent(TraceKind::Execute, sql_, sensitive_ || carriesPassword(sql_));
    resetRow();
    Status st;
    unsigned char* inBuf = inBuffer_.empty() ? nullptr : inBuffer_.data();
    // A select opens a cursor and fetches its first row at once. After execute the end-of-data
    // state is thus already known, and the first row is read without a call to next.
    if (typeCode_ == isc_info_sql_stmt_select || typeCode_ == isc_info_sql_stmt_select_for_upd) {
        cursor_ = handle_->openCursor(st.get(), transaction_->handle(), inMeta, inBuf, outMeta_, 0);
        if (st.failed()) {
            cursor_ = nullptr;
            Error e = detail::errorFromStatus(st.get());
            traceError(e);
            throw e;
        }
        cursorTransaction_ = transaction_;
        next();
        return;
    }
    // Columns without a cursor mean a single row, as from INSERT ... RETURNING or a procedure; it
    // lands in row_ directly.
    const bool returnsRow = !columns_.empty();
    ITransaction* after = handle_->execute(st.get(), transaction_->handle(), inMeta, inBuf,
                                           returnsRow ? outMeta_ : nullptr, returnsRow ? row_.data() : nullptr);
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        traceError(e);
        throw e;
    }
    // The server hands back the transaction as it stands after the statement, which a COMMIT or
    // ROLLBACK sent as SQL changes.
    transaction_->statementRan(after);
    if (returnsRow) {
        hasRow_ = true;
        eof_ = false;
        // Set although there is no cursor, so that blobs are read in the right transaction and
        // closeCursorOf drops the row.
        cursorTransaction_ = transaction_;
    }
}

void Statement::open()
{
    if (!isSelect()) throw Error("Statement does not return a result set");
    execute();
}

bool Statement::next()
{
    // A single returned row takes this path as well: the data is at its end, but hasRow_ stays
    // set, so the fields can still be read.
    if (!cursor_) {
        eof_ = true;
        return false;
    }
    Status st;
    const int r = cursor_->fetchNext(st.get(), row_.data());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        traceError(e);
        throw e;
    }
    // The cache belongs to the former row; if kept, it would give that row's text for the new one.
    for (auto& b : blobCache_) b.reset();
    if (r == IStatus::RESULT_OK) {
        hasRow_ = true;
        eof_ = false;
        return true;
    }
    // hasRow_ is not touched at the end, so a loop must go by the return value or the end flag.
    eof_ = true;
    if (traced_) core_->traceEvent(TraceKind::Fetch, sql_, sensitive_ || carriesPassword(sql_));
    return false;
}

void Statement::close()
{
    // May be called with no cursor open. The prepared handle and the values stay, ready for
    // another execute.
    if (cursor_) {
        Status st;
        if (core_->handle) cursor_->close(st.get());
        if (!core_->handle || st.failed()) cursor_->release();
        cursor_ = nullptr;
    }
    cursorTransaction_ = nullptr;
    resetRow();
}

uint64_t Statement::rowsAffected()
{
    ensurePrepared();
    Status st;
    const ISC_UINT64 n = handle_->getAffectedRecords(st.get());
    st.check();
    return n;
}

unsigned Statement::fieldCount()
{
    ensurePrepared();
    return static_cast<unsigned>(columns_.size());
}

std::optional<unsigned> Statement::fieldIndex(std::string_view name)
{
    ensurePrepared();
    // The first of several equal names wins; the others can be reached by index.
    const std::string key = upper(trimmed(name));
    for (unsigned i = 0; i < columns_.size(); ++i) {
        if (columns_[i].key == key) return i;
    }
    return std::nullopt;
}

Field Statement::field(unsigned index)
{
    // fieldCount also prepares when needed, which fills columns_ before the index is compared.
    if (index >= fieldCount()) throw Error("Field index " + std::to_string(index) + " out of range");
    return Field(this, index);
}

Field Statement::field(std::string_view name)
{
    const auto index = fieldIndex(name);
    if (!index) throw Error("Field \"" + std::string(name) + "\" not found");
    return Field(this, *index);
}

const Statement::Column& Statement::column(unsigned index) const
{
    // The bound is checked again here because a Field can outlive the preparation it was made for.
    return columns_.at(index);
}

std::string Statement::readBlob(unsigned index) const
{
    // Several conversions of one field in the same row read the server only once.
    if (blobCache_[index]) return *blobCache_[index];
    // A blob id is good in the transaction that produced the row, so that one is preferred.
    const Transaction* tx = cursorTransaction_ ? cursorTransaction_ : transaction_;
    if (!tx || !tx->inTransaction()) throw Error("Blob read outside its transaction");
    IAttachment* att = core_->require();
    ISC_QUAD id = load<ISC_QUAD>(row_.data() + columns_[index].offset);
    Status st;
    detail::Ref<IBlob> blob(att->openBlob(st.get(), tx->handle(), &id, 0, nullptr));
    st.check();
    std::string content;
    std::vector<char> buf(32768);
    for (;;) {
        unsigned len = 0;
        // A segment longer than the buffer arrives in parts; each is appended until the server
        // reports no more data.
        const int r = blob->getSegment(st.get(), static_cast<unsigned>(buf.size()), buf.data(), &len);
        st.check();
        if (r == IStatus::RESULT_NO_DATA) break;
        content.append(buf.data(), len);
    }
    blob->close(st.get());
    // A good close has released the blob, so the Ref must let go of it; after a failed one the Ref
    // does the releasing. The content is complete by then, so the failure is not raised.
    if (!st.failed()) blob.release();
    blobCache_[index] = content;
    return content;
}

// ---------------------------------------------------------------- Field

const std::string& Field::name() const
{
    return statement_->column(index_).name;
}
const std::string& Field::relation() const
{
    return statement_->column(index_).relation;
}
FieldType Field::type() const
{
    return fieldTypeOf(statement_->column(index_).sqlType);
}
int Field::scale() const
{
    return statement_->column(index_).scale;
}
int Field::subType() const
{
    return statement_->column(index_).subType;
}
unsigned Field::length() const
{
    return statement_->column(index_).length;
}

// Points into row_, so the next fetch overwrites what it shows and a new preparation may move it.
const unsigned char* Field::data() const
{
    return statement_->row_.data() + statement_->column(index_).offset;
}

bool Field::isNull() const
{
    // Having no row counts as null, so the conversions then give their empty or zero value without
    // reading row_.
    if (!statement_->hasRow_) return true;
    const auto& c = statement_->column(index_);
    return load<int16_t>(statement_->row_.data() + c.nullOffset) != 0;
}

namespace {

// Meant for the three integer types only, since anything else would be read as eight bytes.
int64_t integerOf(unsigned type, const unsigned char* p)
{
    switch (type) {
        case SQL_SHORT:
            return load<int16_t>(p);
        case SQL_LONG:
            return load<int32_t>(p);
        default:
            return load<int64_t>(p);
    }
}

}  // namespace

std::string Field::asString() const
{
    if (isNull()) return {};
    const auto& c = statement_->column(index_);
    const unsigned char* p = data();
    switch (c.sqlType) {
        case SQL_TEXT:
            // A CHAR comes with its padding, at the full declared length; asTrimmedString drops
            // the trailing blanks.
            return std::string(reinterpret_cast<const char*>(p), c.length);
        case SQL_VARYING:
            return std::string(reinterpret_cast<const char*>(p + 2), load<uint16_t>(p));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            return formatScaled(integerOf(c.sqlType, p), c.scale);
        case SQL_FLOAT:
            // The value is widened to double first, so 0.1 stored as FLOAT prints as
            // 0.100000001490116.
            return formatDouble(load<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return formatDouble(load<double>(p));
        case SQL_TYPE_DATE:
            return asDateTime().isoDate();
        case SQL_TIMESTAMP:
            return asDateTime().isoDateTime();
        case SQL_TYPE_TIME: {
            // Ticks become whole seconds and the fraction is dropped: 522000000 gives 52200,
            // printed as 14:30:00.
            const uint32_t t = load<ISC_TIME>(p) / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", t / 3600, t / 60 % 60, t % 60);
            return buf;
        }
        case SQL_BLOB:
            return statement_->readBlob(index_);
        case SQL_BOOLEAN:
            return load<unsigned char>(p) ? "True" : "False";
        default:
            invalidConversion();
    }
}

std::string Field::asTrimmedString() const
{
    std::string s = asString();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int64_t Field::asInt64() const
{
    if (isNull()) return 0;
    const auto& c = statement_->column(index_);
    const unsigned char* p = data();
    switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const int64_t v = integerOf(c.sqlType, p);
            // Decimals are cut towards zero: 1299 at scale -2 gives 12, and -1299 gives -12.
            if (c.scale < 0) return v / pow10(-c.scale);
            return v * pow10(c.scale);
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            // 2^63 itself does not fit an int64_t, hence the strict upper bound. The negated test
            // also catches NaN, for which both comparisons are false; casting either would be
            // undefined.
            const double d = std::trunc(asDouble());
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
                throw qor::EIntOverflow("Integer overflow");
            return static_cast<int64_t>(d);
        }
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            // Text must be a whole number: 12.5 in a VARCHAR raises, though a NUMERIC of that
            // value gives 12.
            return parseInteger(asString());
        case SQL_BOOLEAN:
            return load<unsigned char>(p) ? 1 : 0;
        default:
            invalidConversion();
    }
}

int32_t Field::asInt32() const
{
    // Narrowed only after the range check, so 2147483648 raises instead of turning negative.
    const int64_t v = asInt64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw qor::EIntOverflow("Integer overflow");
    return static_cast<int32_t>(v);
}

double Field::asDouble() const
{
    if (isNull()) return 0;
    const auto& c = statement_->column(index_);
    const unsigned char* p = data();
    switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const double v = static_cast<double>(integerOf(c.sqlType, p));
            return c.scale < 0 ? v / static_cast<double>(pow10(-c.scale)) : v * static_cast<double>(pow10(c.scale));
        }
        case SQL_FLOAT:
            return load<float>(p);
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return load<double>(p);
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP:
            // For these three types asDateTime does not call asDouble, so the two cannot loop.
            return asDateTime().days();
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            return parseDouble(asString());
        case SQL_BOOLEAN:
            return load<unsigned char>(p) ? 1 : 0;
        default:
            invalidConversion();
    }
}

qor::Money Field::asMoney() const
{
    if (isNull()) return {};
    const auto& c = statement_->column(index_);
    const unsigned char* p = data();
    switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const int64_t v = integerOf(c.sqlType, p);
            // 12345 at scale -2 gives shift 2 and raw 1234500, which is 123.45. 1234550 at scale
            // -6 gives shift -2: 12345 with remainder 50, rounded to 12346, which is 1.2346.
            const int shift = 4 + c.scale;  // decimals to add (or drop when negative)
            if (shift >= 0) {
                const int64_t f = pow10(shift);
                // Tested by division before multiplying, as signed overflow is undefined and could
                // not be detected afterwards.
                if (v > std::numeric_limits<int64_t>::max() / f || v < std::numeric_limits<int64_t>::min() / f)
                    throw qor::EIntOverflow("Integer overflow");
                return qor::Money::fromRaw(v * f);
            }
            const int64_t f = pow10(-shift);
            const int64_t q = v / f;
            const int64_t r = v % f;
            // Halves away from zero.
            const int64_t adj = (r * 2 >= f) ? 1 : (r * 2 <= -f) ? -1 : 0;
            return qor::Money::fromRaw(q + adj);
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return qor::Money::fromDouble(asDouble());
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            // The temporary string lives until the end of the full expression, so the trimmed view
            // holds while parse reads it.
            return qor::Money::parse(trimmed(asString()));
        case SQL_BOOLEAN:
            return qor::Money::fromUnits(load<unsigned char>(p) ? 1 : 0);
        default:
            invalidConversion();
    }
}

qor::DateTime Field::asDateTime() const
{
    if (isNull()) return qor::DateTime();
    const auto& c = statement_->column(index_);
    const unsigned char* p = data();
    switch (c.sqlType) {
        case SQL_TYPE_DATE:
            return qor::DateTime(decodeDays(load<ISC_DATE>(p), 0));
        case SQL_TYPE_TIME:
            // A time alone falls on day 0, so 6 a.m. is 0.25.
            return qor::DateTime(decodeDays(kIscDateOfDayZero, load<ISC_TIME>(p)));
        case SQL_TIMESTAMP: {
            const auto ts = load<ISC_TIMESTAMP>(p);
            return qor::DateTime(decodeDays(ts.timestamp_date, ts.timestamp_time));
        }
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            return parseDateTime(asString());
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            // A number counts as days with a fraction. Booleans have no case here and raise.
            return qor::DateTime(asDouble());
        default:
            invalidConversion();
    }
}

bool Field::asBool() const
{
    if (isNull()) return false;
    const auto& c = statement_->column(index_);
    if (c.sqlType == SQL_BOOLEAN) return load<unsigned char>(data()) != 0;
    if (isTextType(c.sqlType)) {
        // Trimming lets a blank-padded CHAR pass, so a Y in a CHAR(5) is true. Text in neither
        // list, an empty one included, raises instead of counting as false.
        const std::string t = upper(trimmed(asString()));
        if (t == "TRUE" || t == "T" || t == "Y" || t == "1") return true;
        if (t == "FALSE" || t == "F" || t == "N" || t == "0") return false;
        throw qor::EConvertError("'" + asString() + "' is not a valid boolean value");
    }
    // Dates and times have no integer form, so they raise in asInt64.
    return asInt64() != 0;
}

}  // namespace fb
