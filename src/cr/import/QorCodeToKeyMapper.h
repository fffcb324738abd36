#pragma once
// The maps a conversion leaves behind: old code to new integer key, and old
// text to new text. Codes are matched whole (trimmed), without letter case.
#include <string>
#include <string_view>
#include <unordered_map>

#include "QorExceptions.h"

class ENotFound : public qor::Exception {
public:
    using qor::Exception::Exception;
};

class TCodeToKeyMapper {
public:
    explicit TCodeToKeyMapper(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Replaces an earlier key of the same code.
    void AddCode(std::string_view code, int key);
    // Raises ENotFound "Code '<code>' not found in mapper: '<name>'." for an unknown code.
    int KeyOf(std::string_view code) const;
    int KeyOfOrZero(std::string_view code) const;
    bool HasCode(std::string_view code) const;

    // Codes that only mean something within a department (transaction and
    // quick codes): kept under department and code; a lookup tries the given
    // department first, then the blank one.
    void AddDeptCode(std::string_view dept, std::string_view code, int key);
    int KeyOfDept(std::string_view dept, std::string_view code) const;
    int KeyOfDeptOrZero(std::string_view dept, std::string_view code) const;
    bool HasDeptCode(std::string_view dept, std::string_view code) const;
    int Count() const { return static_cast<int>(keys_.size()); }
    void Clear() { keys_.clear(); }

private:
    const int* findDept(std::string_view dept, std::string_view code) const;
    std::string name_;
    std::unordered_map<std::string, int> keys_;
};

class TDosToVelnorMapper {
public:
    // An empty new text forgets the old text.
    void AddValue(std::string_view oldText, std::string_view newText);
    // Raises ENotFound "DosValue '<text>' not found in mapper" for an unknown text.
    std::string ValueOf(std::string_view oldText) const;
    std::string ValueOfOrBlank(std::string_view oldText) const;
    int Count() const { return static_cast<int>(values_.size()); }
    void Clear() { values_.clear(); }
    // The form in which old texts are matched: trimmed, in lower case.
    static std::string KeyOf(std::string_view oldText);

private:
    std::unordered_map<std::string, std::string> values_;
};
