/*
 * Each helper throws one exception type with a fixed text, the list error adding the offending
 * index in parentheses.
 */
#include "QorExceptions.h"

namespace qor {

void throwListIndexError(long long index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void throwInvalidCast() { throw EInvalidCast("Invalid class typecast"); }

void throwAbstractError() { throw EAbstractError("Abstract Error"); }

void throwRangeError() { throw ERangeError("Range check error"); }

}  // namespace qor
