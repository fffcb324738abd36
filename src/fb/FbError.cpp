/*
 * Classifies a failed call by the codes kept from the status vector. Most predicates go through
 * hasGdsCode, while isUnknownObject reads the SQL code. An Error built from a message alone has
 * neither, so every predicate answers false for it.
 */
#include "FbError.h"

#include <ibase.h>

#include <algorithm>

namespace fb {

Error::Error(std::string message) : qor::Exception(std::move(message)) {}

Error::Error(std::string message, int sqlCode, std::vector<intptr_t> gdsCodes, std::string constraintName)
    : qor::Exception(std::move(message)),
      sqlCode_(sqlCode),
      gdsCodes_(std::move(gdsCodes)),
      constraintName_(std::move(constraintName))
{
}

// Searches the whole vector, since the telling code may follow a more general one.
bool Error::hasGdsCode(intptr_t code) const noexcept
{
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), code) != gdsCodes_.end();
}

// A constraint and a plain unique index report a duplicate under different codes.
bool Error::isDuplicateValue() const noexcept
{
    return hasGdsCode(isc_unique_key_violation) || hasGdsCode(isc_no_dup);
}

bool Error::isLockConflict() const noexcept
{
    return hasGdsCode(isc_lock_conflict) || hasGdsCode(isc_update_conflict) || hasGdsCode(isc_deadlock);
}

bool Error::isUnknownObject() const noexcept
{
    return sqlCode_ == -204;
}

bool Error::isForeignKeyViolation() const noexcept
{
    return hasGdsCode(isc_foreign_key);
}

bool Error::isLoginError() const noexcept
{
    return hasGdsCode(isc_login);
}

// One matching code is enough, whether the network failed or the server shut the connection down.
bool Error::isConnectionLost() const noexcept
{
    for (intptr_t code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_shutdown,
                          isc_att_shutdown}) {
        if (hasGdsCode(code)) return true;
    }
    return false;
}

bool Error::isDatabaseOpenElsewhere() const noexcept
{
    return hasGdsCode(isc_already_opened);
}

}  // namespace fb
