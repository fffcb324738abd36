#pragma once
// The exception root of the program and the general-purpose errors that the
// rest of the code raises where a run-time library would (bad conversion,
// list index out of range, invalid cast, abstract call, overflow, I/O).
#include <stdexcept>
#include <string>

namespace qor {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }

private:
    std::string message_;
};

#define QOR_DECLARE_EXCEPTION(Name, Base)                   \
    class Name : public Base {                              \
    public:                                                 \
        using Base::Base;                                   \
    }

QOR_DECLARE_EXCEPTION(EConvertError, Exception);
QOR_DECLARE_EXCEPTION(EListError, Exception);
QOR_DECLARE_EXCEPTION(EInvalidCast, Exception);
QOR_DECLARE_EXCEPTION(EAbstractError, Exception);
QOR_DECLARE_EXCEPTION(EIntOverflow, Exception);
QOR_DECLARE_EXCEPTION(EInOutError, Exception);
QOR_DECLARE_EXCEPTION(EFileError, Exception);
QOR_DECLARE_EXCEPTION(EStreamError, Exception);
QOR_DECLARE_EXCEPTION(EAbort, Exception);
// A failed internal consistency check (the platform's assertion failure).
QOR_DECLARE_EXCEPTION(EAssertionFailed, Exception);
QOR_DECLARE_EXCEPTION(ERangeError, Exception);

// The usual message of a list index out of range.
[[noreturn]] void throwListIndexError(long long index);
[[noreturn]] void throwInvalidCast();
[[noreturn]] void throwAbstractError();
// "Range check error", as an out-of-range argument reports it.
[[noreturn]] void throwRangeError();

}  // namespace qor
