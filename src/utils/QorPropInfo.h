#pragma once
// Properties by name. An object that lets the binding framework move values
// between its controls and its business rules publishes a table of its
// properties (name, kind, type name, getter and setter); the functions here
// read and write them by name, as text or as a variant.
//
// Values travel as QVariant: integer kinds (integer, character, wide
// character, enumeration ordinal, 64-bit integer) as qlonglong, a set as a
// qulonglong with bit n for the member of ordinal n, floating point as
// double (dates and times as the day count, Currency as the amount), the
// string kinds as QByteArray holding the program's 8-bit text, a variant
// as itself. A class property is read through GetObject.
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "QorExceptions.h"
#include "StringList.h"

namespace qor {
// An unknown or read-only property, or a value of a kind it cannot take.
QOR_DECLARE_EXCEPTION(EPropertyError, Exception);
// A value that cannot be converted to the property's kind.
QOR_DECLARE_EXCEPTION(EVariantTypeCastError, Exception);
}  // namespace qor

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkInt64
};

class TTypeKinds {
public:
    constexpr TTypeKinds() = default;
    constexpr TTypeKinds(std::initializer_list<TTypeKind> kinds)
    {
        for (TTypeKind k : kinds) bits_ |= bit(k);
    }
    static constexpr TTypeKinds Any()
    {
        TTypeKinds all;
        all.bits_ = 0x3FFF;
        return all;
    }
    constexpr bool contains(TTypeKind k) const { return (bits_ & bit(k)) != 0; }

private:
    static constexpr uint32_t bit(TTypeKind k) { return 1u << static_cast<unsigned>(k); }
    uint32_t bits_ = 0;
};

class IQorPublished;

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    // "Integer", "Boolean", "TDate", "TDateTime", "Currency", "TNotifyEvent"...
    std::string TypeName;
    // Enumeration: the value names by ordinal (Boolean: "False", "True").
    // Set: the names of its members by ordinal.
    std::vector<std::string> ValueNames;
    // Short strings: the declared length (0 for any other kind).
    int MaxLength = 0;
    std::function<QVariant(const IQorPublished&)> Get;
    std::function<void(IQorPublished&, const QVariant&)> Set;       // empty: read-only
    std::function<IQorPublished*(const IQorPublished&)> GetObject;  // class properties
};

// The published properties of a class, found by name without case.
class TPropertyTable {
public:
    TPropertyTable() = default;
    TPropertyTable(std::initializer_list<TPropInfo> props);
    TPropertyTable& Add(TPropInfo prop);
    // By a hash of the lower-case names: binding a screen looks every
    // control's property up.
    const TPropInfo* Find(std::string_view name) const;
    const std::vector<TPropInfo>& Properties() const { return props_; }

private:
    std::vector<TPropInfo> props_;
    std::unordered_map<std::string, size_t> byName_;
};

// An object with published properties.
class IQorPublished {
public:
    virtual ~IQorPublished() = default;
    virtual const TPropertyTable& PublishedProperties() const = 0;
};

// Builds a property of class C from typed accessors.
template <class C>
TPropInfo MakeProp(std::string name, TTypeKind kind, std::string typeName, std::function<QVariant(const C&)> get,
                   std::function<void(C&, const QVariant&)> set = {})
{
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    p.TypeName = std::move(typeName);
    p.Get = [get](const IQorPublished& o) { return get(static_cast<const C&>(o)); };
    if (set) p.Set = [set](IQorPublished& o, const QVariant& v) { set(static_cast<C&>(o), v); };
    return p;
}

// The property of that name among the kinds; nullptr when the object has none.
const TPropInfo* GetPropInfo(const IQorPublished* object, std::string_view name, TTypeKinds kinds = TTypeKinds::Any());

// True when the object publishes an enumeration (Boolean) property
// "ReadOnly" whose value is not 0.
bool HasReadOnlyProperty(const IQorPublished* object);

// The value as text by the property's kind: ordinal kinds as numbers,
// enumerations by name (by ordinal when `numbers` is set), TDate by
// DateToDisplay, TDateTime/TTime/TTimeStamp by DateTimeToDisplay, Currency
// by CurrToDisplay, other floats as general numbers, strings as they are,
// sets as member names joined by ",", methods by their type name; the
// empty text without a property.
std::string PropertyText(const IQorPublished* object, const TPropInfo* prop, bool numbers);

// Writes the value into the property of that name. A string written into a
// float property whose type name begins with "TDate" or "TTime" is read as
// a date with an optional time first (EConvertError when it is none).
// Raises EPropertyError for an unknown or read-only property and
// EVariantTypeCastError for a value the property cannot take.
void AssignPropertyVariant(IQorPublished* object, std::string_view name, const QVariant& value);

// Clears the list and adds name=ordinal for every value of the property's
// enumeration type; EAssertionFailed for another kind.
void EnumNamesWithValues(const TPropInfo* prop, qor::StringList& list);

// A path "Address_City" follows the class property Address and finds City
// on the object it holds; `object` ends at the object owning the property
// found. nullptr when a part is missing or a middle object is empty.
const TPropInfo* FindNestedPropInfo(IQorPublished*& object, std::string_view path, TTypeKinds kinds);

// A date with an optional time, typed in the program's short date format
// and its time format ("3/15/2024 2:30 PM"); EConvertError when it is none.
double TextToDateTimeValue(std::string_view text);
