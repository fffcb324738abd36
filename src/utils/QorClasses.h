#pragma once
// Small containers: a code list that reports repeats, a list of 32-bit
// integers and a string list whose items carry variant values.
#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

#include "StringList.h"

// Remembers codes and tells whether a code was seen before, without regard
// to letter case (the data import checks imported codes with it).
class TCodeMapper {
public:
    TCodeMapper();
    // Adds the code; false when it was new, true when the list held it.
    bool IsDuplicateCode(const std::string& code);
    const qor::StringList& Codes() const { return codes_; }

private:
    qor::StringList codes_;
};

class TIntegerList {
public:
    int AddInteger(int32_t value);
    // Raises "List index out of bounds (%d)" outside 0..Count-1.
    int32_t IntegerAt(int index) const;
    // First index holding the value, -1 when absent.
    int IndexOfInteger(int32_t value) const;
    int Count() const { return static_cast<int>(items_.size()); }
    void Delete(int index);
    void Clear() { items_.clear(); }

private:
    std::vector<int32_t> items_;
};

// A string list with a value beside each item. Values stay at the index
// where they were stored: deleting, inserting or sorting items does not move
// them, so the list is filled by appending only.
class TNamedVariantList : public qor::StringList {
public:
    int AddNamedValue(const std::string& name, const QVariant& value);
    // A copy of the stored value; an empty variant when none was stored.
    QVariant ValueAt(int index) const;
    void SetValueAt(int index, const QVariant& value);

private:
    void checkValueIndex(int index) const;
    mutable std::vector<QVariant> values_;
};
