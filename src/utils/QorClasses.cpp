/*
 * Keeps codes, integers and named values in small containers. TCodeMapper asks and records in one
 * step, so a new code is stored by the very call that asks about it. TNamedVariantList holds its
 * values in a separate vector, lengthened when an index beyond its end is first touched, on reads
 * too.
 */
#include "QorClasses.h"

#include "QorExceptions.h"

namespace {
const char* const kDuplicatesMessage = "String list does not allow duplicates";
}

TCodeMapper::TCodeMapper()
{
    codes_.setSorted(true);
    codes_.setDuplicates(qor::StringList::Duplicates::Error);
}

bool TCodeMapper::IsDuplicateCode(const std::string& code)
{
    try {
        codes_.add(code);
        return false;
    } catch (const qor::EListError& e) {
        // The test rests on the exact wording of the message. Other list errors are no repeat and
        // go on to the caller.
        if (e.message() == kDuplicatesMessage) return true;
        throw;
    }
}

int TIntegerList::AddInteger(int32_t value)
{
    items_.push_back(value);
    return Count() - 1;
}

int32_t TIntegerList::IntegerAt(int index) const
{
    if (index < 0 || index >= Count()) qor::throwListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

int TIntegerList::IndexOfInteger(int32_t value) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)] == value) return i;
    return -1;
}

void TIntegerList::Delete(int index)
{
    if (index < 0 || index >= Count()) qor::throwListIndexError(index);
    items_.erase(items_.begin() + index);
}

int TNamedVariantList::AddNamedValue(const std::string& name, const QVariant& value)
{
    const int index = add(name);
    SetValueAt(index, value);
    return index;
}

void TNamedVariantList::checkValueIndex(int index) const
{
    // The string list's count is the limit, as values_ may lag behind it: touching index 10 with
    // 10 values makes 20.
    if (index < 0 || index >= count()) qor::throwListIndexError(index);
    // Grown with room to spare, new values empty.
    if (static_cast<size_t>(index) >= values_.size()) values_.resize(static_cast<size_t>(index) + 10);
}

QVariant TNamedVariantList::ValueAt(int index) const
{
    checkValueIndex(index);
    return values_[static_cast<size_t>(index)];
}

void TNamedVariantList::SetValueAt(int index, const QVariant& value)
{
    checkValueIndex(index);
    values_[static_cast<size_t>(index)] = value;
}
