#pragma once
// One read of the first field of a statement's first row, in a short
// transaction of its own on the suite storage's database (committed, or
// rolled back and the error raised again): counts and single lookups that
// must not hold the storage's transaction open.
#include <cstdint>
#include <string>

struct TKysFirstField {
    bool Found = false;  // the statement returned a row
    bool IsNull = true;
    std::string Text;  // trimmed
};

TKysFirstField KysReadFirstField(const std::string& sql);
// The first field as a count (0 when there is no row).
int32_t KysCount(const std::string& sql);
// Runs one statement that returns no rows in a short transaction of its own
// (committed, or rolled back and the error raised again).
void KysExecuteStatement(const std::string& sql);
