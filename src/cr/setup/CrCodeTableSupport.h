#pragma once
// What the business classes of the cash-receipts code tables share: the
// yes/no reading of their flags, the extra published properties they add to
// the generated columns, the delete warning and the one-line city, state and
// zip text of customers.
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "KYDao_TableBase.h"
#include "QorPropInfo.h"

inline constexpr const char* kCrDeleteWarning =
    "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?";

// Upper-case copies and lookups use the Windows-1252 letters (accented ones
// included), as the server's UPPER does for the database's character set.
std::string CrUpper(std::string_view text);

// A "y"/"n" column as a Boolean: "Y" or "YES" in any case is true.
bool CrYesNoBool(std::string_view flag);
inline const char* CrYesNoFlag(bool value)
{
    return value ? "y" : "n";
}

// The generated columns of the model's table followed by the extra properties.
TPropertyTable CrExtendProperties(const kydao::TTableModel& model, std::initializer_list<TPropInfo> extra);

template <class C>
TPropInfo CrBoolProp(std::string name, std::function<bool(const C&)> get, std::function<void(C&, bool)> set = {})
{
    std::function<void(C&, const QVariant&)> setter;
    if (set) setter = [set](C& c, const QVariant& v) { set(c, v.toLongLong() != 0); };
    TPropInfo p = MakeProp<C>(
        std::move(name), TTypeKind::tkEnumeration, "Boolean",
        [get](const C& c) { return QVariant(static_cast<qlonglong>(get(c) ? 1 : 0)); }, setter);
    p.ValueNames = {"False", "True"};
    return p;
}

template <class C>
TPropInfo CrTextProp(std::string name, std::function<std::string(const C&)> get)
{
    return MakeProp<C>(std::move(name), TTypeKind::tkLString, "AnsiString",
                       [get](const C& c) { return QVariant(QByteArray::fromStdString(get(c))); });
}
