#pragma once
// The one exception type of the Firebird client layer. It carries what the
// server said: the formatted message, the SQL code and the GDS codes of the
// status vector, plus the constraint named by an integrity error, so that the
// layers above can decide (duplicate, lock conflict, lost connection, ...)
// without parsing message texts.
#include <cstdint>
#include <string>
#include <vector>

#include "QorExceptions.h"

namespace fb {

class Error : public qor::Exception {
public:
    // A client-side error (misuse of this layer): no SQL code, no GDS codes.
    explicit Error(std::string message);
    Error(std::string message, int sqlCode, std::vector<intptr_t> gdsCodes, std::string constraintName = {});

    // isc_sqlcode of the status vector (e.g. -204 unknown object, -803
    // duplicate value); 0 for a client-side error.
    int sqlCode() const noexcept { return sqlCode_; }
    // Every GDS code of the status vector, in order (isc_arg_gds entries).
    const std::vector<intptr_t>& gdsCodes() const noexcept { return gdsCodes_; }
    // The first GDS code, 0 when there is none.
    intptr_t gdsCode() const noexcept { return gdsCodes_.empty() ? 0 : gdsCodes_.front(); }
    bool hasGdsCode(intptr_t code) const noexcept;
    // Name of the constraint an integrity error reports (primary/unique key,
    // foreign key, check); empty otherwise.
    const std::string& constraintName() const noexcept { return constraintName_; }

    bool isDuplicateValue() const noexcept;
    bool isLockConflict() const noexcept;
    bool isUnknownObject() const noexcept;
    bool isForeignKeyViolation() const noexcept;
    bool isLoginError() const noexcept;
    bool isConnectionLost() const noexcept;
    // The embedded engine of another process holds the database file.
    bool isDatabaseOpenElsewhere() const noexcept;

    // The kind of the statement that failed, as the layer that sent it knows
    // it: 'I' insert, 'U' update, 'D' delete; 0 when not told. A constraint's
    // text for users depends on it (the same foreign key refuses a delete of
    // the parent and an insert of a child).
    char statementKind() const noexcept { return statementKind_; }
    void setStatementKind(char kind) noexcept { statementKind_ = kind; }

private:
    int sqlCode_ = 0;
    std::vector<intptr_t> gdsCodes_;
    std::string constraintName_;
    char statementKind_ = 0;
};

}  // namespace fb
