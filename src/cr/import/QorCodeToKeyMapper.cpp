#include "QorCodeToKeyMapper.h"

#include "QorText.h"

namespace {

std::string codeMapperKey(std::string_view code)
{
    return qor::LowerAscii(qor::Trimmed(code));
}

}  // namespace

void TCodeToKeyMapper::AddCode(std::string_view code, int key)
{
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
    return it == keys_.end() ? 0 : it->second;
}

bool TCodeToKeyMapper::HasCode(std::string_view code) const
{
    return keys_.count(codeMapperKey(code)) != 0;
}

void TDosToVelnorMapper::AddValue(std::string_view oldText, std::string_view newText)
{
    std::string key = codeMapperKey(oldText);
    std::string value = qor::Trimmed(newText);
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
    return it == values_.end() ? std::string() : it->second;
}
