/*
 * Converts values on their way into and out of an object's published properties. A write runs from
 * AssignPropertyVariant through GetPropInfo to the table entry, then by the property's kind to a
 * conversion helper; the setter comes last, so a value that fails to convert raises before the
 * object is touched. A read runs the other way: PropertyText calls the getter and formats the
 * result by kind. Separators and the AM and PM markers are taken from qor::formatSettings() at
 * each call, so the same text can read differently once those settings change.
 */
#include "QorPropInfo.h"

#include <QByteArray>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Money.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDateFormat.h"
#include "QorDateTime.h"
#include "QorDebug.h"
#include "QorFormatSettings.h"
#include "QorText.h"

namespace {

bool isStringVariant(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

// A byte array is taken as 8-bit text already and passes unchanged; any other variant goes through
// QString and is converted to the ANSI text.
std::string variantBytes(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray().toStdString();
    return qor::qStringToAnsi(v.toString());
}

// Serves only the error message of cannotConvert. An invalid variant is answered first, as
// "Empty", because it has no type to name.
const char* variantTypeName(const QVariant& v)
{
    if (!v.isValid()) return "Empty";
    switch (v.metaType().id()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return "String";
        case QMetaType::Bool:
            return "Boolean";
        case QMetaType::Double:
        case QMetaType::Float:
            return "Double";
        case QMetaType::Int:
        case QMetaType::UInt:
            return "Integer";
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return "Int64";
        default:
            return v.typeName();
    }
}

[[noreturn]] void cannotConvert(const QVariant& v, std::string_view into)
{
    throw qor::EVariantTypeCastError(
        qor::formatText("Could not convert variant of type (%s) into type (%s)", {variantTypeName(v), into}));
}

// The platform's general float text: up to 15 significant digits, the
// exponent form "1E20" for very large and very small values.
std::string generalFloatText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    const size_t e = text.find('E');
    if (e != std::string::npos) {
        // The exponent loses its plus sign and leading zeros: "1E+20" becomes "1E20" and "1E-07"
        // becomes "1E-7". The loop keeps the last digit, so the exponent never ends up empty.
        std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
        while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    const size_t dot = text.find('.');
    // toFloat turns this separator back into a dot, so the text can be read again under the same
    // settings.
    if (dot != std::string::npos) text[dot] = qor::formatSettings().decimalSeparator;
    return text;
}

long long toInteger(const QVariant& v, std::string_view into)
{
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            // True counts as -1 here, all bits set. An enumeration needs ordinal 1 instead, which
            // is why enumOrdinal handles Bool before it calls this function.
            return v.toBool() ? -1 : 0;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // The bound lies just under 2^63, about 9.223e18, so llrint cannot overflow; NaN and
            // the infinities are refused as well.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) cannotConvert(v, into);
            return std::llrint(d);  // to the nearest, halves to even
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const std::string text = qor::Trimmed(variantBytes(v));
            char* end = nullptr;
            errno = 0;
            const long long n = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
            // The empty test must come first: strtoll was not called then, and end is still null.
            // errno catches numbers outside 64 bits, and *end catches trailing characters such as
            // the "a" in "12a".
            if (text.empty() || errno != 0 || *end != '\0') cannotConvert(v, into);
            return n;
        }
        default:
            break;
    }
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    if (!ok) cannotConvert(v, into);
    return n;
}

double toFloat(const QVariant& v)
{
    if (isStringVariant(v)) {
        std::string text = qor::Trimmed(variantBytes(v));
        const char sep = qor::formatSettings().decimalSeparator;
        // strtod is given a dot whatever the separator in the settings: with a comma set, "1,5"
        // becomes "1.5".
        for (char& c : text)
            if (c == sep) c = '.';
        char* end = nullptr;
        const double d = text.empty() ? 0 : std::strtod(text.c_str(), &end);
        // strtod would also accept hexadecimal numbers, "inf" and "nan"; the search for x and n in
        // either case refuses them. As in toInteger, the empty test guards the null end pointer.
        if (text.empty() || *end != '\0' || text.find_first_of("xXnN") != std::string::npos) cannotConvert(v, "Double");
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) cannotConvert(v, "Double");
    return d;
}

// Text must match a value name without case, so a numeric string such as "1" works only if it is
// itself a name. Other values become a number that has to fall within ValueNames: with "False" and
// "True", 0 and 1 pass while 2 or -1 raises.
int enumOrdinal(const TPropInfo& prop, const QVariant& v)
{
    long long ordinal = 0;
    if (isStringVariant(v)) {
        const std::string name = qor::Trimmed(variantBytes(v));
        ordinal = -1;
        for (size_t i = 0; i < prop.ValueNames.size() && ordinal < 0; ++i)
            if (qor::sameText(prop.ValueNames[i], name)) ordinal = static_cast<long long>(i);
        if (ordinal < 0) throw qor::EPropertyError("Invalid property value");
    } else if (v.metaType().id() == QMetaType::Bool) {
        ordinal = v.toBool() ? 1 : 0;
    } else {
        ordinal = toInteger(v, prop.TypeName);
    }
    if (ordinal < 0 || ordinal >= static_cast<long long>(prop.ValueNames.size()))
        throw qor::EPropertyError("Invalid property value");
    return static_cast<int>(ordinal);
}

// A non-string value is taken as the finished bit mask. Text is a comma list with optional
// brackets: for members A, B and C, "[A, C]" sets bits 0 and 2 and gives 5. Empty text or "[]"
// gives the empty set, while an unknown name raises.
unsigned long long setBits(const TPropInfo& prop, const QVariant& v)
{
    if (!isStringVariant(v)) return static_cast<unsigned long long>(toInteger(v, prop.TypeName));
    std::string text = qor::Trimmed(variantBytes(v));
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    unsigned long long bits = 0;
    size_t start = 0;
    // start may equal the size, for empty text or after a trailing comma; substr then returns an
    // empty piece, which is skipped.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string name =
            qor::Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!name.empty()) {
            bool found = false;
            // The mask has 64 bits, and shifting by 64 or more would be undefined, so members past
            // ordinal 63 are not considered.
            for (size_t i = 0; i < prop.ValueNames.size() && i < 64 && !found; ++i)
                if (qor::sameText(prop.ValueNames[i], name)) bits |= 1ull << i, found = true;
            if (!found) throw qor::EPropertyError("Invalid property value");
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return bits;
}

// The value converted to what the property's kind carries.
QVariant convertedFor(const TPropInfo& prop, const QVariant& value)
{
    switch (prop.Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
        case TTypeKind::tkInt64:
            return QVariant(static_cast<qlonglong>(toInteger(value, prop.TypeName)));
        case TTypeKind::tkEnumeration:
            return QVariant(static_cast<qlonglong>(enumOrdinal(prop, value)));
        case TTypeKind::tkSet:
            return QVariant(static_cast<qulonglong>(setBits(prop, value)));
        case TTypeKind::tkFloat:
            return QVariant(toFloat(value));
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString: {
            // An empty or null variant clears a string property instead of raising. The numeric
            // kinds have no such case and refuse an invalid variant.
            if (!value.isValid() || value.isNull()) return QVariant(QByteArray());
            if (isStringVariant(value)) return QVariant(QByteArray::fromStdString(variantBytes(value)));
            // Doubles take their own path so that the text gets the separator and exponent form of
            // generalFloatText, not Qt's.
            if (value.metaType().id() == QMetaType::Double)
                return QVariant(QByteArray::fromStdString(generalFloatText(value.toDouble())));
            if (!value.canConvert<QString>()) cannotConvert(value, "String");
            return QVariant(QByteArray::fromStdString(qor::qStringToAnsi(value.toString())));
        }
        case TTypeKind::tkVariant:
            return value;
        // Class, method and unknown kinds end here and raise, since no value can be written to
        // them by conversion.
        default:
            break;
    }
    throw qor::EPropertyError("Invalid property type: " + prop.Name);
}

// An ordinal without a name is shown as its number, so reading a property never fails on an
// unexpected value.
std::string nameOrNumber(const TPropInfo& prop, long long ordinal)
{
    if (ordinal >= 0 && ordinal < static_cast<long long>(prop.ValueNames.size()))
        return prop.ValueNames[static_cast<size_t>(ordinal)];
    return std::to_string(ordinal);
}

// Hours, minutes, seconds and an AM/PM marker; false when the text is no time.
bool readTime(std::string_view text, double& fraction)
{
    const qor::FormatSettings& fs = qor::formatSettings();
    std::string t = qor::Trimmed(text);
    int pm = -1;  // -1 none, 0 AM, 1 PM
    const auto endsWith = [&](const std::string& marker) {
        // An empty marker would match the end of every text, so it counts as absent. The length
        // test keeps the subtraction below from wrapping around.
        if (marker.empty() || t.size() < marker.size()) return false;
        return qor::sameText(std::string_view(t).substr(t.size() - marker.size()), marker);
    };
    // The marker is cut off before the digits are parsed, because the loop below accepts only
    // digits and time separators.
    if (endsWith(fs.timeAMString))
        pm = 0, t = qor::Trimmed(t.substr(0, t.size() - fs.timeAMString.size()));
    else if (endsWith(fs.timePMString))
        pm = 1, t = qor::Trimmed(t.substr(0, t.size() - fs.timePMString.size()));
    // Minutes and seconds left out stay 0, so "2 PM" reads as 14:00:00.
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (i < t.size() && count < 3) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        int n = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n = n * 10 + (t[i++] - '0');
        parts[count++] = n;
        if (i < t.size()) {
            if (t[i] != fs.timeSeparator) return false;
            ++i;
        }
    }
    // Fails when there are no digits at all, or when text remains after the third number.
    if (count == 0 || i < t.size()) return false;
    int hour = parts[0];
    if (pm >= 0) {
        if (hour < 1 || hour > 12) return false;
        // The remainder turns 12 into 0 before the PM offset is added: 12 AM gives 0, 12 PM gives
        // 12 and 2 PM gives 14.
        hour = hour % 12 + (pm == 1 ? 12 : 0);
    }
    if (hour > 23 || parts[1] > 59 || parts[2] > 59) return false;
    // The result is a fraction of a day: 14:30 is 52200 seconds, and 52200 / 86400 is about 0.604.
    fraction = (hour * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
    return true;
}

}  // namespace

TPropertyTable::TPropertyTable(std::initializer_list<TPropInfo> props)
{
    for (const TPropInfo& p : props) Add(p);
}

TPropertyTable& TPropertyTable::Add(TPropInfo prop)
{
    // The first property of a name wins, as a search in order would find it.
    byName_.emplace(qor::LowerAscii(prop.Name), props_.size());
    // Comes after the emplace, which needs both the name before it is moved away and the old size
    // as the new entry's index. The map holds indexes because growing the vector may move its
    // elements.
    props_.push_back(std::move(prop));
    return *this;
}

// The pointer leads into props_, so a later Add can invalidate it; a table should be complete
// before its entries are handed out.
const TPropInfo* TPropertyTable::Find(std::string_view name) const
{
    const auto found = byName_.find(qor::LowerAscii(std::string(name)));
    return found == byName_.end() ? nullptr : &props_[found->second];
}

// A property of a kind not asked for is reported like a missing one, and a null object simply has
// no properties.
const TPropInfo* GetPropInfo(const IQorPublished* object, std::string_view name, TTypeKinds kinds)
{
    if (!object) return nullptr;
    const TPropInfo* prop = object->PublishedProperties().Find(name);
    return prop && kinds.contains(prop->Kind) ? prop : nullptr;
}

bool HasReadOnlyProperty(const IQorPublished* object)
{
    const TPropInfo* prop = GetPropInfo(object, "ReadOnly", {TTypeKind::tkEnumeration});
    return prop && prop->Get && prop->Get(*object).toLongLong() != 0;
}

std::string PropertyText(const IQorPublished* object, const TPropInfo* prop, bool numbers)
{
    if (!object || !prop) return {};
    // Methods and classes are handled before the getter is tested, since neither branch uses Get.
    // A class property yields the held object's address as a decimal number, "0" when there is
    // none.
    if (prop->Kind == TTypeKind::tkMethod) return prop->TypeName;
    if (prop->Kind == TTypeKind::tkClass) {
        const IQorPublished* held = prop->GetObject ? prop->GetObject(*object) : nullptr;
        return std::to_string(reinterpret_cast<uintptr_t>(held));
    }
    if (!prop->Get) return {};
    const QVariant value = prop->Get(*object);
    switch (prop->Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
        case TTypeKind::tkInt64:
            return std::to_string(value.toLongLong());
        case TTypeKind::tkEnumeration:
            return numbers ? std::to_string(value.toLongLong()) : nameOrNumber(*prop, value.toLongLong());
        case TTypeKind::tkFloat: {
            const double d = value.toDouble();
            // The type name picks the display format, because all of these share the kind tkFloat.
            // The names must match exactly; any other float type is shown as a general number.
            if (prop->TypeName == "TDate") return DateToDisplay(qor::DateTime(d));
            if (prop->TypeName == "TDateTime" || prop->TypeName == "TTime" || prop->TypeName == "TTimeStamp")
                return DateTimeToDisplay(qor::DateTime(d));
            if (prop->TypeName == "Currency") return CurrToDisplay(qor::Money::fromDouble(d));
            return generalFloatText(d);
        }
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkVariant:
            return value.isValid() ? variantBytes(value) : std::string();
        case TTypeKind::tkSet: {
            const unsigned long long bits = value.toULongLong();
            std::string text;
            // Goes from bit 0 upwards, so names come out in ordinal order whatever order they were
            // written in: the value 5 lists members 0 and 2.
            for (size_t i = 0; i < 64; ++i) {
                if (!(bits & (1ull << i))) continue;
                if (!text.empty()) text += ',';
                text += nameOrNumber(*prop, static_cast<long long>(i));
            }
            return text;
        }
        default:
            return {};
    }
}

double TextToDateTimeValue(std::string_view text)
{
    const std::string t = qor::Trimmed(text);
    // Only the first blank splits the text, so "3/15/2024 2:30 PM" leaves "2:30 PM" whole for
    // readTime. Without a blank, the date part is the entire text.
    const size_t blank = t.find(' ');
    const std::string datePart = t.substr(0, blank);
    qor::DateTime date;
    double time = 0;
    bool ok = qor::tryTextToDateValue(datePart, date);
    if (ok && blank != std::string::npos) ok = readTime(t.substr(blank + 1), time);
    if (!ok) {
        // A time alone is a time of day 0.
        ok = readTime(t, time);
        // Drops a date that the first attempt may have parsed before its time part failed.
        date = qor::DateTime();
    }
    if (!ok) throw qor::EConvertError(qor::formatText("'%s' is not a valid date and time", {t}));
    return date.days() + time;
}

void AssignPropertyVariant(IQorPublished* object, std::string_view name, const QVariant& value)
{
    const TPropInfo* prop = GetPropInfo(object, name);
    if (!prop) throw qor::EPropertyError("Unknown property: " + std::string(name));
    if (!prop->Set) throw qor::EPropertyError("Property is read-only: " + prop->Name);
    // Five letters are enough to cover TDate, TDateTime, TTime and TTimeStamp.
    const std::string prefix = prop->TypeName.substr(0, 5);
    // Has to come before convertedFor, whose toFloat would refuse text such as "3/15/2024" at the
    // first slash.
    if (prop->Kind == TTypeKind::tkFloat && (prefix == "TDate" || prefix == "TTime") && isStringVariant(value)) {
        prop->Set(*object, QVariant(TextToDateTimeValue(variantBytes(value))));
        return;
    }
    prop->Set(*object, convertedFor(*prop, value));
}

void EnumNamesWithValues(const TPropInfo* prop, qor::StringList& list)
{
    if (!prop || prop->Kind != TTypeKind::tkEnumeration)
        throw qor::EAssertionFailed("EnumNamesWithValues: not an enumeration property");
    list.clear();
    // A Boolean property gives "False=0" and "True=1".
    for (size_t i = 0; i < prop->ValueNames.size(); ++i) list.add(prop->ValueNames[i] + "=" + std::to_string(i));
}

// Each underscore separates two parts, so a property whose own name contains one is not found by
// this function. The caller's object changes only when a nested path succeeds; after a nullptr it
// is as it was.
const TPropInfo* FindNestedPropInfo(IQorPublished*& object, std::string_view path, TTypeKinds kinds)
{
    if (path.find('_') == std::string_view::npos) return GetPropInfo(object, path, kinds);
    IQorPublished* current = object;
    size_t start = 0;
    for (;;) {
        const size_t underscore = path.find('_', start);
        if (underscore == std::string_view::npos) break;
        const TPropInfo* holder = GetPropInfo(current, path.substr(start, underscore - start), {TTypeKind::tkClass});
        if (!holder || !holder->GetObject) return nullptr;
        // Steps into the held object, which becomes the owner for the next part. For
        // "Address_City" the loop runs once and leaves "City" for the final lookup, where the
        // requested kinds apply.
        current = holder->GetObject(*current);
        if (!current) return nullptr;
        start = underscore + 1;
    }
    const TPropInfo* found = GetPropInfo(current, path.substr(start).substr(0, 999), kinds);
    if (found) object = current;
    return found;
}
