#pragma once
// Ledger account text and small suite helpers. A ledger account is shown and
// typed as fund "-" activity "-" account "." subaccount; a description may
// follow after three blanks, and every reader cuts the text there.
#include <string>
#include <string_view>

#include "QorDateTime.h"

namespace KYDao {
class TStorage;
}

// The suite storage while a database is open, else null.
KYDao::TStorage* KysOpenStorage();

// A model heap of the storage for a scope: the rows a lookup fetched into it
// go with it.
class TKysModelHeapScope {
public:
    explicit TKysModelHeapScope(KYDao::TStorage& storage);
    ~TKysModelHeapScope();
    TKysModelHeapScope(const TKysModelHeapScope&) = delete;
    TKysModelHeapScope& operator=(const TKysModelHeapScope&) = delete;

private:
    KYDao::TStorage& storage_;
};

// The cycle code of the fund's GL_CHT_FUNDS row (read by key). Empty without
// an open database, for a blank fund code and for a fund without a row.
std::string CycleCodeOfFund(std::string_view fund);

// The four parts trimmed and joined by "-", "-" and "."; always joins, so
// four empty parts give "--.".
std::string LedgerAccountText(std::string_view fund, std::string_view activity, std::string_view account,
                              std::string_view subaccount);

// Splits an account text (a description after three blanks is cut off).
// A text without "-" gives four empty parts; a third piece without "." gives
// neither account nor subaccount; pieces after the third are ignored.
void SplitLedgerAccountText(std::string_view text, std::string& fund, std::string& activity, std::string& account,
                            std::string& subaccount);

// A key value or description held as the object of a list entry.
class TQorPKInfo {
public:
    explicit TQorPKInfo(std::string value) : value_(std::move(value)) {}
    virtual ~TQorPKInfo() = default;
    virtual std::string Value() const { return value_; }

private:
    std::string value_;
};

// The blank date: 30 December 1899, day 0 of the day count.
class TQorBlankDate {
public:
    static constexpr int16_t Day = 30;
    static constexpr int16_t Month = 12;
    static constexpr int16_t Year = 1899;
    static qor::DateTime AsDateTime() { return qor::DateTime(0.0); }
};
