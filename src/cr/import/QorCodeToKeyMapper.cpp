/*
 * Keeps lookup tables from codes to integer keys and from old texts to new ones, all searched by
 * trimmed, lower-cased keys. TCodeToKeyMapper holds plain and department codes in one map, where a
 * tab in the department keys keeps the two kinds apart. Department lookups go through findDept,
 * which falls back to the entry with a blank department. A failed lookup either throws ENotFound
 * or gives 0 or a blank, depending on the method called.
 */
#include "QorCodeToKeyMapper.h"

#include "QorText.h"

namespace {

// Adding and searching must both use this form: " Ab " and "AB" become the same key "ab".
std::string codeMapperKey(std::string_view code)
{
    return qor::LowerAscii(qor::Trimmed(code));
}

// A tab cannot survive in a trimmed .ASC field, so it parts the two texts.
std::string codeMapperDeptKey(std::string_view dept, std::string_view code)
{
    return codeMapperKey(dept) + '\t' + codeMapperKey(code);
}

}  // namespace

void TCodeToKeyMapper::AddCode(std::string_view code, int key)
{
    // A code added again takes the new key.
    keys_[codeMapperKey(code)] = key;
}

int TCodeToKeyMapper::KeyOf(std::string_view code) const
{
    auto it = keys_.find(codeMapperKey(code));
    if (it == keys_.end()) throw ENotFound("Code '" + qor::Trimmed(code) + "' not found in mapper: '" + name_ + "'.");
    return it->second;
}

int TCodeToKeyMapper::KeyOfOrZero(std::string_view code) const
{
    auto it = keys_.find(codeMapperKey(code));
    // A stored key of 0 looks the same as a missing code; HasCode tells them apart.
    return it == keys_.end() ? 0 : it->second;
}

bool TCodeToKeyMapper::HasCode(std::string_view code) const
{
    return keys_.count(codeMapperKey(code)) != 0;
}

void TCodeToKeyMapper::AddDeptCode(std::string_view dept, std::string_view code, int key)
{
    // A blank department makes the entry the fallback for that code in each department.
    keys_[codeMapperDeptKey(dept, code)] = key;
}

const int* TCodeToKeyMapper::findDept(std::string_view dept, std::string_view code) const
{
    auto it = keys_.find(codeMapperDeptKey(dept, code));
    // For department "10" and code "A" the search tries "10\ta", then "\ta". A code added by
    // AddCode is stored as "a", without the tab, and is not found here.
    if (it == keys_.end()) it = keys_.find(codeMapperDeptKey({}, code));
    return it == keys_.end() ? nullptr : &it->second;
}

int TCodeToKeyMapper::KeyOfDept(std::string_view dept, std::string_view code) const
{
    if (const int* key = findDept(dept, code)) return *key;
    // Leaves out the slash when no department was given.
    std::string shown = qor::Trimmed(dept).empty() ? qor::Trimmed(code) : qor::Trimmed(dept) + "/" + qor::Trimmed(code);
    throw ENotFound("Code '" + shown + "' not found in mapper: '" + name_ + "'.");
}

int TCodeToKeyMapper::KeyOfDeptOrZero(std::string_view dept, std::string_view code) const
{
    const int* key = findDept(dept, code);
    return key ? *key : 0;
}

bool TCodeToKeyMapper::HasDeptCode(std::string_view dept, std::string_view code) const
{
    return findDept(dept, code) != nullptr;
}

std::string TDosToVelnorMapper::KeyOf(std::string_view oldText)
{
    // Lets mapBankNameCodes compare name codes by the same rule this map uses.
    return codeMapperKey(oldText);
}

void TDosToVelnorMapper::AddValue(std::string_view oldText, std::string_view newText)
{
    std::string key = codeMapperKey(oldText);
    std::string value = qor::Trimmed(newText);
    // A blank new text removes an earlier entry, so the last call for a text decides.
    if (value.empty())
        values_.erase(key);
    else
        values_[key] = std::move(value);
}

std::string TDosToVelnorMapper::ValueOf(std::string_view oldText) const
{
    auto it = values_.find(codeMapperKey(oldText));
    if (it == values_.end()) throw ENotFound("DosValue '" + qor::Trimmed(oldText) + "' not found in mapper");
    return it->second;
}

std::string TDosToVelnorMapper::ValueOfOrBlank(std::string_view oldText) const
{
    auto it = values_.find(codeMapperKey(oldText));
    // AddValue stores no blank texts, so an empty result means there is no entry.
    return it == values_.end() ? std::string() : it->second;
}
