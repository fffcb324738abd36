/*
 * Text helpers for code tables, plus one that adds extra properties to a model's generated
 * property table.
 */
#include "CrCodeTableSupport.h"

#include "IncRowText.h"
#include "QorText.h"

std::string CrUpper(std::string_view text)
{
    return qor::Upper1252(text);
}

bool CrYesNoBool(std::string_view flag)
{
    const std::string upper = qor::UpperAscii(std::string(flag));
    return upper == "Y" || upper == "YES";
}

// The zip loses one trailing dash and an empty state leaves no leading blank: "Springfield", "IL",
// "62701-" gives "Springfield, IL 62701". With all three empty only the comma remains, which is
// returned as an empty text.
std::string CrCitySTZipStr(std::string_view city, std::string_view state, std::string_view zip)
{
    std::string zipText = qor::Trimmed(zip);
    if (!zipText.empty() && zipText.back() == '-') zipText.pop_back();
    std::string tail = std::string(state) + " " + zipText;
    size_t first = 0;
    while (first < tail.size() && qor::IsTrimmedByte(tail[first])) ++first;
    tail.erase(0, first);
    std::string result = qor::Trimmed(qor::Trimmed(city) + ", " + tail);
    return result == "," ? std::string() : result;
}

TPropertyTable CrExtendProperties(const kydao::TTableModel& model, std::initializer_list<TPropInfo> extra)
{
    TPropertyTable table = kydao::TableProperties(model.Info());
    for (const TPropInfo& prop : extra) table.Add(prop);
    return table;
}
