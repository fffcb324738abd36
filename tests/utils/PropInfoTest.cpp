// Properties by name: texts by kind, assignment from variants, enumeration
// lists and nested paths.
#include <gtest/gtest.h>

#include <QByteArray>

#include "QorDateTime.h"
#include "QorFormatSettings.h"
#include "QorPropInfo.h"

namespace {

// Wraps the text as raw bytes, one per character, where other cases pass a QString. The assignment
// tests use both, because the two kinds of text variant reach a property by different conversions.
QVariant bytes(const char* text)
{
    return QVariant(QByteArray(text));
}

// The inner object for the nested path tests. City is a tkString while Customer's Name is a
// tkLString, so a search for both kinds has something to find at each level.
struct Address : IQorPublished {
    std::string City;
    const TPropertyTable& PublishedProperties() const override
    {
        // The table is built on the first call and shared by all objects of the type. That is why
        // the accessors receive the object as an argument, and why pointers to its entries stay
        // valid and can be compared.
        static const TPropertyTable table{MakeProp<Address>(
            "City", TTypeKind::tkString, "string", [](const Address& a) { return bytes(a.City.c_str()); },
            [](Address& a, const QVariant& v) { a.City = v.toByteArray().toStdString(); })};
        return table;
    }
};

// Holds one property for each kind under test, with plain members behind them, so a test can set a
// member and read the property's text, or assign the property and look at the member.
struct Customer : IQorPublished {
    long long Count = 0;
    bool Active = false;
    long long Color = 0;
    unsigned long long Options = 0;
    double Ratio = 0, Due = 0, Stamp = 0, Amount = 0;
    std::string Name;
    QVariant Note;
    // Points to an object owned elsewhere, and null until a test sets it. The property that
    // exposes it is called Address, not Home.
    Address* Home = nullptr;
    bool ReadOnly = false;

    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            using C = Customer;
            // Makes the setter for a double member. The member pointer is captured by copy because
            // the returned lambda outlives this call.
            const auto number = [](auto member) {
                return [member](C& c, const QVariant& v) { c.*member = v.toDouble(); };
            };
            TPropertyTable t;
            t.Add(MakeProp<C>(
                "Count", TTypeKind::tkInteger, "Integer", [](const C& c) { return QVariant(qlonglong(c.Count)); },
                [](C& c, const QVariant& v) { c.Count = v.toLongLong(); }));
            // The getter returns the value as a number, not a bool, since an enumeration's value
            // is an index into ValueNames: 0 is False and 1 is True.
            TPropInfo active = MakeProp<C>(
                "Active", TTypeKind::tkEnumeration, "Boolean", [](const C& c) { return QVariant(qlonglong(c.Active)); },
                [](C& c, const QVariant& v) { c.Active = v.toLongLong() != 0; });
            active.ValueNames = {"False", "True"};
            t.Add(active);
            TPropInfo color = MakeProp<C>(
                "Color", TTypeKind::tkEnumeration, "TColorKind",
                [](const C& c) { return QVariant(qlonglong(c.Color)); },
                [](C& c, const QVariant& v) { c.Color = v.toLongLong(); });
            color.ValueNames = {"ckRed", "ckGreen", "ckBlue"};
            t.Add(color);
            TPropInfo options = MakeProp<C>(
                "Options", TTypeKind::tkSet, "TOptions", [](const C& c) { return QVariant(qulonglong(c.Options)); },
                [](C& c, const QVariant& v) { c.Options = v.toULongLong(); });
            // For a set the names stand for bits, not values: opFirst is bit 0, opSecond bit 1 and
            // opThird bit 2.
            options.ValueNames = {"opFirst", "opSecond", "opThird"};
            t.Add(options);
            t.Add(MakeProp<C>(
                "Ratio", TTypeKind::tkFloat, "Double", [](const C& c) { return QVariant(c.Ratio); },
                number(&C::Ratio)));
            t.Add(MakeProp<C>(
                "Due", TTypeKind::tkFloat, "TDate", [](const C& c) { return QVariant(c.Due); }, number(&C::Due)));
            t.Add(MakeProp<C>(
                "Stamp", TTypeKind::tkFloat, "TDateTime", [](const C& c) { return QVariant(c.Stamp); },
                number(&C::Stamp)));
            t.Add(MakeProp<C>(
                "Amount", TTypeKind::tkFloat, "Currency", [](const C& c) { return QVariant(c.Amount); },
                number(&C::Amount)));
            t.Add(MakeProp<C>(
                "Name", TTypeKind::tkLString, "string", [](const C& c) { return bytes(c.Name.c_str()); },
                [](C& c, const QVariant& v) { c.Name = v.toByteArray().toStdString(); }));
            t.Add(MakeProp<C>(
                "Note", TTypeKind::tkVariant, "Variant", [](const C& c) { return c.Note; },
                [](C& c, const QVariant& v) { c.Note = v; }));
            // Has a getter but no setter, and 1 << 40 = 1099511627776 does not fit 32 bits, so a
            // text made through a 32-bit integer would come out wrong.
            t.Add(MakeProp<C>("Total", TTypeKind::tkInt64, "Int64",
                              [](const C&) { return QVariant(qlonglong(1) << 40); }));
            // An object property is reached through GetObject and has no value getter. GetObject
            // may return null, and nested lookups have to cope with that.
            TPropInfo home;
            home.Name = "Address";
            home.Kind = TTypeKind::tkClass;
            home.TypeName = "TAddress";
            home.GetObject = [](const IQorPublished& o) -> IQorPublished* { return static_cast<const C&>(o).Home; };
            t.Add(home);
            // An event entry carries no accessors at all, so its text can only come from the type
            // name.
            TPropInfo onChange;
            onChange.Name = "OnChange";
            onChange.Kind = TTypeKind::tkMethod;
            onChange.TypeName = "TNotifyEvent";
            t.Add(onChange);
            // Declared without a setter, so assigning to it is refused. It also serves as the flag
            // that HasReadOnlyProperty looks for.
            TPropInfo readOnly = MakeProp<C>("ReadOnly", TTypeKind::tkEnumeration, "Boolean",
                                             [](const C& c) { return QVariant(qlonglong(c.ReadOnly)); });
            readOnly.ValueNames = {"False", "True"};
            t.Add(readOnly);
            return t;
        }();
        return table;
    }
};

// gtest builds a new fixture for each test, so the objects start from their defaults and no value
// carries over. The default format settings are pinned for the same span, which keeps the expected
// date, money and number texts independent of the machine.
class PropInfoTest : public ::testing::Test {
protected:
    std::string text(const char* name, bool numbers = false)
    {
        // The lookup result is passed on unchecked; a name that is not in the table ends in an
        // empty text.
        return PropertyText(&customer, GetPropInfo(&customer, name), numbers);
    }
    qor::ScopedFormatSettings usSettings{qor::FormatSettings()};
    Address home;
    Customer customer;
};

TEST_F(PropInfoTest, PropertyTextByKind)
{
    customer.Count = -42;
    customer.Color = 2;
    // Bits 0 and 2 are set, which gives opFirst and opThird in the order of the names.
    customer.Options = 0b101;
    // The sum is 0.30000000000000004 as a double, so the expected 0.3 shows that the text keeps
    // fewer than 17 significant digits.
    customer.Ratio = 0.1 + 0.2;
    customer.Due = qor::DateTime::fromDate(2024, 3, 15).days();
    customer.Stamp = qor::DateTime::fromDateTime(2024, 3, 15, 14, 30, 5).days();
    customer.Amount = -1234.5;
    customer.Name = "O'Brien \xE9";
    customer.Note = QVariant(12);
    // The property is registered as Count; names are found whatever their case.
    EXPECT_EQ("-42", text("count"));
    EXPECT_EQ("ckBlue", text("Color"));
    EXPECT_EQ("2", text("Color", true));
    EXPECT_EQ("opFirst,opThird", text("Options"));
    EXPECT_EQ("0.3", text("Ratio"));
    // Due, Stamp, Amount and Ratio are all tkFloat. The type name decides between a date, a date
    // with time, a currency text and a general number.
    EXPECT_EQ("3/15/2024", text("Due"));
    EXPECT_EQ("3/15/2024 2:30:05 PM", text("Stamp"));
    EXPECT_EQ("($1,234.50)", text("Amount"));
    EXPECT_EQ("O'Brien \xE9", text("Name"));
    EXPECT_EQ("12", text("Note"));
    EXPECT_EQ("1099511627776", text("Total"));
    EXPECT_EQ("TNotifyEvent", text("OnChange"));
    // The object behind the property is null here, and its text is 0, not an empty text.
    EXPECT_EQ("0", text("Address"));
    EXPECT_EQ("", text("NoSuchProperty"));
    // A day count of 0 stands for no date, so it is not shown as a day in 1899.
    customer.Due = 0;
    EXPECT_EQ("", text("Due"));
}

TEST_F(PropInfoTest, BooleanTextWithAndWithoutNumbers)
{
    EXPECT_EQ("False", text("Active"));
    EXPECT_EQ("0", text("Active", true));
    customer.Active = true;
    EXPECT_EQ("True", text("Active"));
    EXPECT_EQ("1", text("Active", true));
}

TEST_F(PropInfoTest, GeneralFloatTextFollowsTheDecimalSeparator)
{
    qor::FormatSettings german;
    // Only the decimal separator differs from the defaults. This pin lies inside the fixture's own
    // and ends first, which leaves the settings as the fixture had them.
    german.decimalSeparator = ',';
    qor::ScopedFormatSettings pinned(german);
    const struct {
        double value;
        const char* text;
    } cases[] = {{2.5, "2,5"}, {1e20, "1E20"}, {-1.5e-7, "-1,5E-7"}, {100, "100"}};
    // Large and small values use an exponent without a plus sign or padding zeros, and 100 gets no
    // decimals.
    for (const auto& c : cases) {
        customer.Ratio = c.value;
        EXPECT_EQ(c.text, text("Ratio"));
    }
}

TEST_F(PropInfoTest, AssignPropertyVariantConvertsToTheKind)
{
    // Blanks around a number are ignored, as is the case of the property name.
    AssignPropertyVariant(&customer, "COUNT", bytes(" 17 "));
    EXPECT_EQ(17, customer.Count);
    AssignPropertyVariant(&customer, "Count", QVariant(2.5));
    EXPECT_EQ(2, customer.Count);  // halves to even
    AssignPropertyVariant(&customer, "Color", QString("ckgreen"));
    EXPECT_EQ(1, customer.Color);
    AssignPropertyVariant(&customer, "Active", QVariant(true));
    EXPECT_TRUE(customer.Active);
    // A set text may have brackets and blanks after the commas. opSecond and opThird are bits 1
    // and 2, so the value is 2 + 4 = 6.
    AssignPropertyVariant(&customer, "Options", bytes("[opSecond, opThird]"));
    EXPECT_EQ(0b110u, customer.Options);
    AssignPropertyVariant(&customer, "Ratio", bytes("1.25"));
    EXPECT_EQ(1.25, customer.Ratio);
    // The property stores single-byte text, so U+00E9 becomes the one byte E9 and not a two-byte
    // UTF-8 sequence.
    AssignPropertyVariant(&customer, "Name", QString("Caf\u00e9"));
    EXPECT_EQ("Caf\xE9", customer.Name);
    AssignPropertyVariant(&customer, "Name", QVariant(5));
    EXPECT_EQ("5", customer.Name);
    AssignPropertyVariant(&customer, "Note", QVariant(7.5));
    EXPECT_EQ(QVariant(7.5), customer.Note);
}

TEST_F(PropInfoTest, AssignPropertyVariantReadsDatesFromText)
{
    AssignPropertyVariant(&customer, "Due", bytes("3/15/2024"));
    EXPECT_EQ(qor::DateTime::fromDate(2024, 3, 15).days(), customer.Due);
    AssignPropertyVariant(&customer, "Stamp", QString("3/15/2024 2:30 PM"));
    // The time is a fraction of a day, and two ways of computing it may differ in the last bits,
    // hence the tolerant comparison. Whole days are compared exactly.
    EXPECT_DOUBLE_EQ(qor::DateTime::fromDateTime(2024, 3, 15, 14, 30, 0).days(), customer.Stamp);
    // A 24-hour time is accepted although the settings write times with AM and PM.
    AssignPropertyVariant(&customer, "Stamp", bytes("12/31/1999 23:59:59"));
    EXPECT_DOUBLE_EQ(qor::DateTime::fromDateTime(1999, 12, 31, 23, 59, 59).days(), customer.Stamp);
    // A number is stored as the day count it is.
    AssignPropertyVariant(&customer, "Due", QVariant(45000.0));
    EXPECT_EQ(45000.0, customer.Due);
    // A text that is no real date or time raises an error, so the property is never set to a blank
    // date by mistake.
    EXPECT_THROW(AssignPropertyVariant(&customer, "Due", bytes("2/30/2024")), qor::EConvertError);
    EXPECT_THROW(AssignPropertyVariant(&customer, "Stamp", bytes("3/15/2024 25:00")), qor::EConvertError);
    // Currency is a float whose type name does not begin with TDate: a text is a number.
    AssignPropertyVariant(&customer, "Amount", bytes("12.5"));
    EXPECT_EQ(12.5, customer.Amount);
}

TEST_F(PropInfoTest, AssignPropertyVariantRefusals)
{
    EXPECT_THROW(AssignPropertyVariant(&customer, "Missing", QVariant(1)), qor::EPropertyError);
    // The refusals differ in cause: no such property, no setter, a name not in the list, an index
    // past the last name (3 where 0 to 2 exist), and an object property, which takes no value.
    EXPECT_THROW(AssignPropertyVariant(&customer, "ReadOnly", QVariant(1)), qor::EPropertyError);
    EXPECT_THROW(AssignPropertyVariant(&customer, "Color", bytes("ckPurple")), qor::EPropertyError);
    EXPECT_THROW(AssignPropertyVariant(&customer, "Color", QVariant(3)), qor::EPropertyError);
    EXPECT_THROW(AssignPropertyVariant(&customer, "Options", bytes("opFourth")), qor::EPropertyError);
    EXPECT_THROW(AssignPropertyVariant(&customer, "Address", QVariant(1)), qor::EPropertyError);
    try {
        AssignPropertyVariant(&customer, "Count", bytes("12abc"));
        ADD_FAILURE();
    } catch (const qor::EVariantTypeCastError& e) {
        EXPECT_EQ("Could not convert variant of type (String) into type (Integer)", e.message());
    }
    // Common C parsers read "nan" as a number; here it must be refused like other text that is not
    // a number.
    EXPECT_THROW(AssignPropertyVariant(&customer, "Ratio", bytes("nan")), qor::EVariantTypeCastError);
    // The failed assignment of "12abc" left the old value and did not store the leading 12.
    EXPECT_EQ(0, customer.Count);
}

TEST_F(PropInfoTest, HasReadOnlyProperty)
{
    // The property exists but is False. It is the value that counts, and an object without the
    // property, or no object, also answers false.
    EXPECT_FALSE(HasReadOnlyProperty(&customer));
    customer.ReadOnly = true;
    EXPECT_TRUE(HasReadOnlyProperty(&customer));
    EXPECT_FALSE(HasReadOnlyProperty(&home));
    EXPECT_FALSE(HasReadOnlyProperty(nullptr));
}

TEST_F(PropInfoTest, EnumNamesWithValues)
{
    // The leftover entry shows that the list is cleared first; the second call relies on this too.
    qor::StringList list{"stale"};
    EnumNamesWithValues(GetPropInfo(&customer, "Color"), list);
    EXPECT_EQ("ckRed=0\r\nckGreen=1\r\nckBlue=2\r\n", list.text());
    EnumNamesWithValues(GetPropInfo(&customer, "Active"), list);
    EXPECT_EQ("False=0\r\nTrue=1\r\n", list.text());
    EXPECT_THROW(EnumNamesWithValues(GetPropInfo(&customer, "Count"), list), qor::EAssertionFailed);
}

TEST_F(PropInfoTest, FindNestedPropInfoFollowsObjectProperties)
{
    const TTypeKinds strings{TTypeKind::tkString, TTypeKind::tkLString};
    // Passed by reference and changed on success: it then points to the object that holds the
    // found property, ready for PropertyText. On failure it keeps its value.
    IQorPublished* object = &customer;
    EXPECT_EQ(GetPropInfo(&customer, "Name"), FindNestedPropInfo(object, "Name", strings));
    EXPECT_EQ(nullptr, FindNestedPropInfo(object, "Count", strings));  // not among the kinds

    // The middle object is empty: none, and the caller's object stays.
    EXPECT_EQ(nullptr, FindNestedPropInfo(object, "Address_City", strings));
    EXPECT_EQ(&customer, object);

    customer.Home = &home;
    home.City = "Springfield";
    // An underscore separates the steps of the path. Address leads through GetObject to home,
    // where City is looked up, and case is ignored here as well.
    const TPropInfo* city = FindNestedPropInfo(object, "address_City", strings);
    ASSERT_NE(nullptr, city);
    EXPECT_EQ(&home, object);
    EXPECT_EQ("Springfield", PropertyText(object, city, false));

    // The search that succeeded moved object to home, so it must be set back before the next paths
    // are tried from the customer.
    object = &customer;
    EXPECT_EQ(nullptr, FindNestedPropInfo(object, "Address_Zip", strings));
    EXPECT_EQ(nullptr, FindNestedPropInfo(object, "Name_City", strings));  // Name holds no object
    EXPECT_EQ(&customer, object);
}

}  // namespace
