#pragma once
// Published properties of the cash-receipts business classes built from
// their typed accessors: texts as the program's 8-bit strings, booleans as
// the ordinal of "False"/"True", money as the amount.
#include <QByteArray>
#include <QVariant>
#include <string>
#include <string_view>

#include "Money.h"
#include "QorPropInfo.h"

template <class C>
TPropInfo CrStringProp(std::string name, std::string (C::*get)() const, void (C::*set)(std::string_view) = nullptr)
{
    std::function<void(C&, const QVariant&)> setter;
    if (set) setter = [set](C& m, const QVariant& v) { (m.*set)(v.toByteArray().toStdString()); };
    return MakeProp<C>(
        std::move(name), TTypeKind::tkLString, "string",
        [get](const C& m) { return QVariant(QByteArray::fromStdString((m.*get)())); }, setter);
}

template <class C>
TPropInfo CrBoolProp(std::string name, bool (C::*get)() const, void (C::*set)(bool) = nullptr)
{
    std::function<void(C&, const QVariant&)> setter;
    if (set) setter = [set](C& m, const QVariant& v) { (m.*set)(v.toLongLong() != 0 || v.toBool()); };
    TPropInfo p = MakeProp<C>(
        std::move(name), TTypeKind::tkEnumeration, "Boolean",
        [get](const C& m) { return QVariant(static_cast<qlonglong>((m.*get)() ? 1 : 0)); }, setter);
    p.ValueNames = {"False", "True"};
    return p;
}
