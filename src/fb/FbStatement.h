#pragma once
// A statement prepared once and executed many times with typed parameters,
// and the forward-only cursor of a select.
//
// SQL texts go to the server as they stand ("?" marks a parameter), so a
// colon inside a literal is never taken for a parameter. With
// ParamStyle::Named, ":NAME" markers outside literals, quoted names and
// comments are turned into "?" and set by name.
//
// Cursor: open() (or execute() of a select) runs the statement and stands on
// the first row, eof() when there is none; next() moves on, and at the end
// eof() becomes true while the fields still show the last row read.
//
// Field values and conversions:
//   null            asString "" , numbers 0, asDateTime 0 (isNull() tells)
//   CHAR            asString raw (blank padded), asTrimmedString without the padding
//   NUMERIC(p,s)    scaled exactly; asString the shortest decimal form
//                   ("12.5", "0", "-3.25"); asMoney rescaled to four decimals
//                   (halves away from zero beyond four); asInt32/asInt64 truncated
//   DOUBLE, FLOAT   asString up to 15 significant digits; asInt* truncated
//   DATE/TIMESTAMP  day count since 1899-12-30, fraction = time of day;
//                   asString "YYYY-MM-DD" / "YYYY-MM-DD HH:MM:SS"; TIME gives a
//                   fraction only and "HH:MM:SS"
//   BLOB            read whole on first access (text blobs as bytes)
//   text -> number  parsed (blanks trimmed); qor::EConvertError when not a number
//   out of range    qor::EIntOverflow
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "FbAttachment.h"
#include "FbTransaction.h"
#include "Money.h"
#include "QorDateTime.h"

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace fb {

enum class StatementType {
    Unknown,
    Select,
    SelectForUpdate,
    Insert,
    Update,
    Delete,
    Ddl,
    ExecProcedure,
    StartTransaction,
    Commit,
    Rollback,
    SetGenerator,
    SavePoint,
    Other
};

enum class ParamStyle { Positional, Named };

enum class FieldType {
    Char,
    VarChar,
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Blob,
    Boolean,
    Null,
    Unknown
};

class Statement;

// One column of the current row.
class Field {
public:
    const std::string& name() const;  // the alias (column name unless renamed)
    const std::string& relation() const;
    FieldType type() const;
    int scale() const;        // 0 or negative (digits after the point)
    int subType() const;      // blob sub type (1 = text)
    unsigned length() const;  // bytes of the value in the message

    bool isNull() const;
    std::string asString() const;
    std::string asTrimmedString() const;  // trailing blanks removed
    int32_t asInt32() const;
    int64_t asInt64() const;
    double asDouble() const;
    qor::Money asMoney() const;
    qor::DateTime asDateTime() const;
    bool asBool() const;

private:
    friend class Statement;
    Field(const Statement* statement, unsigned index) : statement_(statement), index_(index) {}
    const unsigned char* data() const;
    const Statement* statement_;
    unsigned index_;
};

// One parameter, or every position of a named one.
class Param {
public:
    Param& setNull();
    Param& set(int32_t value);
    Param& set(int64_t value);
    Param& set(double value);
    Param& set(qor::Money value);
    Param& set(qor::DateTime value);
    Param& set(std::string value);
    Param& set(const char* value) { return set(std::string(value)); }
    Param& set(bool value);
    Param& setInt32(int32_t value) { return set(value); }
    Param& setInt64(int64_t value) { return set(value); }
    Param& setDouble(double value) { return set(value); }
    Param& setMoney(qor::Money value) { return set(value); }
    Param& setDateTime(qor::DateTime value) { return set(value); }
    Param& setString(std::string value) { return set(std::move(value)); }

private:
    friend class Statement;
    using Value = std::variant<std::monostate, int64_t, double, qor::Money, qor::DateTime, std::string, bool>;
    Param(Statement* statement, std::vector<unsigned> indexes) : statement_(statement), indexes_(std::move(indexes)) {}
    Param& assign(Value value);
    Statement* statement_;
    std::vector<unsigned> indexes_;
};

class Statement {
public:
    // Runs in the given transaction, on its attachment.
    explicit Statement(Transaction& transaction);
    // On the attachment; give a transaction before executing.
    explicit Statement(Attachment& attachment, Transaction* transaction = nullptr);
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setTransaction(Transaction& transaction);
    Transaction* transaction() const { return transaction_; }

    // Keeps the text; the server prepares it at once (in the statement's
    // transaction when active, else in a short one of its own), and again
    // after a reconnect. Parameters are cleared.
    void prepare(std::string sql, ParamStyle style = ParamStyle::Positional);
    // Releases the prepared statement and forgets the text.
    void unprepare();
    bool isPrepared() const { return !sql_.empty(); }
    // The text as given (before named markers were replaced).
    const std::string& sql() const { return sql_; }
    // Hide this statement's text from the SQL trace (it carries a password).
    void setSensitive(bool sensitive) { sensitive_ = sensitive; }
    // Leave this statement's prepares, executes and fetches out of the SQL
    // trace (its caller traces the statement in a form of its own); errors
    // are traced all the same.
    void setTraced(bool traced) { traced_ = traced; }

    StatementType type();
    bool isSelect();
    // The server's access plan of the prepared statement ("PLAN ...").
    std::string plan();

    unsigned paramCount();
    // What the server declared for a parameter: its type, scale (0 or
    // negative, for numerics) and length in bytes.
    struct ParamType {
        FieldType type = FieldType::Unknown;
        int scale = 0;
        unsigned length = 0;
    };
    ParamType paramType(unsigned index);
    Param param(unsigned index);
    template <std::integral I>
    requires(!std::same_as<I, unsigned>) Param param(I index)
    {
        return param(checkedIndex(static_cast<long long>(index)));
    }
    // Named style: every position of ":name" (case-insensitive); else fb::Error.
    Param param(std::string_view name);
    const std::vector<std::string>& paramNames() const { return paramNames_; }
    void clearParams();

    // Runs the statement with the current parameters in its transaction
    // (started when not active). A select opens its cursor; a statement that
    // returns one row (EXECUTE PROCEDURE, RETURNING) makes it the current row.
    void execute();
    // Same as execute() for a select; fb::Error for other statements.
    void open();
    bool isOpen() const { return cursor_ != nullptr; }
    bool eof() const { return eof_; }
    // Moves to the next row; false (and eof) when there is none.
    bool next();
    void close();
    // Rows inserted, updated or deleted by the last execute.
    uint64_t rowsAffected();

    unsigned fieldCount();
    Field field(unsigned index);
    // Any integer type picks a field by index (a plain 0 included).
    template <std::integral I>
    requires(!std::same_as<I, unsigned>) Field field(I index)
    {
        return field(checkedIndex(static_cast<long long>(index)));
    }
    Field field(std::string_view name);
    Field field(const char* name) { return field(std::string_view(name)); }
    Field operator[](unsigned index) { return field(index); }
    template <std::integral I>
    Field operator[](I index)
    {
        return field(index);
    }
    Field operator[](const char* name) { return field(std::string_view(name)); }
    Field operator[](std::string_view name) { return field(name); }
    std::optional<unsigned> fieldIndex(std::string_view name);

    // Internal: the connection went away or the transaction ended.
    void releaseHandles();
    void closeCursorOf(const Transaction* transaction);
    void forgetTransaction(const Transaction* transaction);

private:
    friend class Field;
    friend class Param;
    struct Column;
    static unsigned checkedIndex(long long index);
    void ensurePrepared();
    void describe();
    void buildInput(std::vector<unsigned char>& buffer, Firebird::IMessageMetadata*& meta);
    void resetRow();
    void traceError(const Error& error) const;
    const Column& column(unsigned index) const;
    std::string readBlob(unsigned index) const;

    std::shared_ptr<detail::AttachmentCore> core_;
    Transaction* transaction_ = nullptr;
    std::string sql_;
    std::string serverSql_;
    bool sensitive_ = false;
    bool traced_ = true;
    std::vector<std::string> paramNames_;  // per position, named style only
    uint64_t generation_ = 0;
    Firebird::IStatement* handle_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    const Transaction* cursorTransaction_ = nullptr;
    unsigned typeCode_ = 0;

    struct Column {
        std::string name;
        std::string key;  // the name upper-cased, for lookups by name
        std::string relation;
        unsigned sqlType = 0;
        int scale = 0;
        int subType = 0;
        unsigned length = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    std::vector<Column> columns_;
    std::vector<unsigned char> row_;
    bool hasRow_ = false;
    bool eof_ = true;
    mutable std::vector<std::optional<std::string>> blobCache_;

    std::vector<Param::Value> values_;
    // Input message of the last execute, reused while the parameter shapes stay the same.
    struct InputShape {
        unsigned type;
        unsigned length;
        int scale;
        int subType;
        unsigned charset;
        bool operator==(const InputShape&) const = default;
    };
    std::vector<InputShape> lastShape_;
    Firebird::IMessageMetadata* lastInMeta_ = nullptr;
    std::vector<unsigned char> inBuffer_;
};

}  // namespace fb
