/*
 * Shared text, flag and property-table helpers for the code-table classes.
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
    // Anything else is false: "1", "true" and an empty flag all read as no.
    const std::string upper = qor::UpperAscii(std::string(flag));
    return upper == "Y" || upper == "YES";
}

TPropertyTable CrExtendProperties(const kydao::TTableModel& model, std::initializer_list<TPropInfo> extra)
{
    TPropertyTable table = kydao::TableProperties(model.Info());
    for (const TPropInfo& prop : extra) table.Add(prop);
    return table;
}
