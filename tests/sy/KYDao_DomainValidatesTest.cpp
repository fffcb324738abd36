// Column domains: the catalogue, the checks with their messages, and the SQL
// literal writers.
#include <gtest/gtest.h>

#include <clocale>
#include <map>

#include "KYDao_DomainValidates.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"

using kydao::Domain;
using kydao::DomainInfo;
using kydao::DomainKind;
using kydao::DomainRule;
using kydao::LiteralForm;

namespace {

// Only the address of this variable matters. It gives the checks a distinct pointer to find again
// beside their messages.
int ownerTag;
void* const kOwner = &ownerTag;

std::string nul()
{
    // Count and character are given separately because a string built from the literal "\0" would
    // end at the zero byte and be empty.
    return std::string(1, '\0');
}

}  // namespace

// ---------------------------------------------------------------- catalogue

TEST(DomainCatalogue, HoldsEveryDomainWithItsKindRuleAndForm)
{
    const auto all = kydao::allDomains();
    // The three groups of counts below each add up to this total, so a new domain changes it
    // together with one count for its kind, one for its rule and one for its form. Asserting it
    // first keeps a wrong catalogue from producing a long run of follow-on failures.
    ASSERT_EQ(all.size(), 244u);
    std::map<DomainKind, int> kinds;
    std::map<DomainRule, int> rules;
    std::map<LiteralForm, int> forms;
    int cut = 0, typed = 0;
    for (const DomainInfo& d : all) {
        ++kinds[d.kind];
        ++rules[d.rule];
        ++forms[d.literal];
        // A cut length above 0 marks a domain whose checks and writers look at the leading
        // characters only. A length of 0 means that the text is used whole.
        if (d.cutLength() > 0) ++cut;
        if (d.name.ends_with("Domain")) ++typed;
        if (d.kind == DomainKind::ShortText) {
            EXPECT_GE(d.length, 1) << d.name;
            EXPECT_LE(d.length, 255) << d.name;
        }
        // This holds in both directions: a list rule without values and values without a list rule
        // are both errors.
        EXPECT_EQ(d.rule == DomainRule::List, !d.allowed.empty()) << d.name;
        // Comparing addresses shows that the name leads back to this very entry and not to one
        // with equal contents.
        EXPECT_EQ(&kydao::domainInfo(kydao::domainByName(d.name)), &d) << d.name;
    }
    EXPECT_EQ(kinds[DomainKind::ShortText], 176);
    EXPECT_EQ(kinds[DomainKind::LongText], 5);
    EXPECT_EQ(kinds[DomainKind::Int16], 1);
    EXPECT_EQ(kinds[DomainKind::Int32], 18);
    EXPECT_EQ(kinds[DomainKind::Int64], 23);
    EXPECT_EQ(kinds[DomainKind::Money], 7);
    EXPECT_EQ(kinds[DomainKind::Float], 1);
    EXPECT_EQ(kinds[DomainKind::Date], 7);
    EXPECT_EQ(kinds[DomainKind::DateTime], 6);
    // The 63 equals the sum of the number, money and date kinds above, 1 + 18 + 23 + 7 + 1 + 7 +
    // 6. The 181 text domains are split between the other two rules, 143 and 38.
    EXPECT_EQ(rules[DomainRule::AlwaysValid], 63);
    EXPECT_EQ(rules[DomainRule::NotBlank], 143);
    EXPECT_EQ(rules[DomainRule::List], 38);
    // These 20 have no SQL writer. The writer test at the end of the suite expects the remaining
    // 224 to write.
    EXPECT_EQ(forms[LiteralForm::None], 20);
    EXPECT_EQ(forms[LiteralForm::Integer], 41);
    EXPECT_EQ(forms[LiteralForm::Money], 5);
    EXPECT_EQ(forms[LiteralForm::Float], 1);
    EXPECT_EQ(forms[LiteralForm::Date], 6);
    EXPECT_EQ(forms[LiteralForm::DateTime], 3);
    EXPECT_EQ(forms[LiteralForm::ServerTime], 3);
    EXPECT_EQ(forms[LiteralForm::ServerUser], 1);
    EXPECT_EQ(forms[LiteralForm::Text], 164);
    EXPECT_EQ(cut, 54);
    EXPECT_EQ(typed, 48);
}

TEST(DomainCatalogue, SampleEntries)
{
    const DomainInfo& code = kydao::domainInfo(Domain::SyAllCodeDomain);
    EXPECT_EQ(code.name, "SyAllCodeDomain");
    EXPECT_EQ(code.kind, DomainKind::ShortText);
    EXPECT_EQ(code.length, 25);
    EXPECT_EQ(code.rule, DomainRule::NotBlank);
    // The domain has a length of 25 and yet is not cut, so the length alone says nothing about
    // whether longer text is shortened.
    EXPECT_EQ(code.cutLength(), 0);

    const DomainInfo& status = kydao::domainInfo(Domain::CrDepositStatusDomain);
    const std::vector<std::string_view> expected{"d",  "v",  "n",  "td", "tw", "bc", "bd",
                                                 "dd", "dv", "cc", "lb", "tr", "vt"};
    EXPECT_EQ(std::vector<std::string_view>(status.allowed.begin(), status.allowed.end()), expected);
    // The cut at 2 leaves the one-letter codes whole and shortens longer input before it is looked
    // up.
    EXPECT_EQ(status.cutLength(), 2);

    const DomainInfo& server = kydao::domainInfo(Domain::PrAtmServerTypeValue);
    ASSERT_EQ(server.allowed.size(), 3u);
    // An empty entry in the list is what lets an empty text pass this domain.
    EXPECT_EQ(server.allowed[2], "");

    EXPECT_EQ(kydao::domainInfo(Domain::SyEventUserValue).literal, LiteralForm::ServerUser);
    // The server supplies the user when the value is written, but the check still demands a text
    // that is not blank.
    EXPECT_EQ(kydao::domainInfo(Domain::SyEventUserValue).rule, DomainRule::NotBlank);
    EXPECT_EQ(kydao::domainInfo(Domain::GlChartPriorityValue).kind, DomainKind::Int16);
    EXPECT_FALSE(kydao::domainInfo(Domain::SyTotalFormulaNameKeyValue).hasWriter());
}

// Several names may lead to one entry, and the test shows where the lookup stops: letter case
// counts, and a leading T is accepted for some names but not stripped as a general rule.
TEST(DomainCatalogue, FindsDomainsByTheirOtherNamesAndTypeNames)
{
    struct Case {
        const char* name;
        Domain domain;
    } cases[] = {
        {"SyKeyValue", Domain::SyKeyValue},
        {"TSyAllYnDomain", Domain::SyAllYnDomain},
        {"TGlAcyCycleCodeDomain", Domain::GlAcyCycleCodeDomain},
        {"CrNextReceiptNumberValue", Domain::CrNextRcptNumValue},
        {"SyEntryUserValue", Domain::SyEventUserValue},
        {"SyFormulaSignValue", Domain::SyReportFormulaSignValue},
        {"PrLeaveHistTrxTypeValue", Domain::PrTrxTypeValue},
        {"ApGroupIdValue", Domain::ApGroupKeyValue},
    };
    for (const Case& c : cases) {
        // Other names give the address of the same entry, so code holding that pointer can't tell
        // which name was used to find it.
        const DomainInfo* info = kydao::findDomain(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info, &kydao::domainInfo(c.domain)) << c.name;
        EXPECT_EQ(kydao::domainByName(c.name), c.domain);
    }
    // Here the second name is an enumerator with the same value, so the two can't both be labels
    // in one switch.
    EXPECT_EQ(Domain::TSyAllYnDomain, Domain::SyAllYnDomain);
    EXPECT_EQ(kydao::findDomain("syallyndomain"), nullptr);
    // SyKeyValue is found without the T, whereas this form is not registered.
    EXPECT_EQ(kydao::findDomain("TSyKeyValue"), nullptr);
    EXPECT_EQ(kydao::findDomain(""), nullptr);
    // An unknown name gives a null pointer from findDomain but an exception from domainByName. The
    // first is for names that may be missing, the second for names that have to exist.
    EXPECT_THROW(kydao::domainByName("NoSuchValue"), qor::Exception);
}

// ---------------------------------------------------------------- checks

struct CheckCase {
    Domain domain;
    std::string value;
    // This name appears in the messages: at the start and the end of the blank message, and near
    // the end of the list message.
    const char* property;
    bool valid;
    std::string message;  // expected line when invalid
};

// Each case runs twice, with and without a message list, and must give the same answer. The
// expected texts are complete, so a change in the wording of a message fails here.
TEST(DomainChecks, TextRulesAndMessages)
{
    // Cutting comes before checking. "Yes" becomes "Y", which is not in the list, and the message
    // quotes the cut text; "yes" becomes "y" and passes. For the subaccount code three characters
    // count, so "   1" is left with three blanks and fails while "  1" keeps its digit. Control
    // characters count as blank just as spaces do. A domain that isn't cut takes its text as it
    // stands: 300 characters pass a length of 25, and "open " fails for its trailing blank.
    const CheckCase cases[] = {
        {Domain::SyAllYnDomain, "yes", "ActiveYn", true, ""},
        {Domain::SyAllYnDomain, "Yes", "ActiveYn", false, "'Y' is not in the list of allowed ActiveYn values."},
        {Domain::SyAllYnDomain, "", "ActiveYn", false, "'' is not in the list of allowed ActiveYn values."},
        {Domain::SyAllCodeDomain, "   ", "Code", false, "Code may not be blank. Please enter a Code."},
        {Domain::SyAllCodeDomain, "", "Code", false, "Code may not be blank. Please enter a Code."},
        {Domain::SyAllCodeDomain, " x ", "Code", true, ""},
        {Domain::SyAllCodeDomain, "\t\r\n\x01", "Code", false, "Code may not be blank. Please enter a Code."},
        {Domain::SyAllCodeDomain, "\xA0", "Code", true, ""},  // a Windows-1252 character above the space
        {Domain::SyAllCodeDomain, std::string(300, 'x'), "Code", true, ""},
        {Domain::CrDepositStatusDomain, "tdx", "Status", true, ""},
        {Domain::CrDepositStatusDomain, "t", "Status", false, "'t' is not in the list of allowed Status values."},
        {Domain::GlChtSubaccountCodeDomain, "   1", "SubaccountCode", false,
         "SubaccountCode may not be blank. Please enter a SubaccountCode."},
        {Domain::GlChtSubaccountCodeDomain, "  1", "SubaccountCode", true, ""},
        {Domain::ApVoucherStatusValue, "open", "Status", true, ""},
        {Domain::ApVoucherStatusValue, "open ", "Status", false,
         "'open ' is not in the list of allowed Status values."},
        {Domain::ApVoucherStatusValue, "Open", "Status", false, "'Open' is not in the list of allowed Status values."},
        {Domain::BbBankAccountEntryStatusDomain, "Open", "EntryStatus", true, ""},
        {Domain::BbBankAccountEntryStatusDomain, "open", "EntryStatus", false,
         "'open' is not in the list of allowed EntryStatus values."},
        {Domain::BbBankAccountEntryTypeDomain, "Withdrawl", "EntryType", true, ""},
        {Domain::BbBankAccountEntryTypeDomain, "Withdrawal", "EntryType", false,
         "'Withdrawal' is not in the list of allowed EntryType values."},
        {Domain::ApScheduleRemindWhenValue, "Every two weeks", "ScheduleRemindWhen", true, ""},
        {Domain::PrAtmServerTypeValue, "", "AtmServerType", true, ""},
        {Domain::PrEmailedYnValue, "", "EmailedYn", true, ""},
        {Domain::PrComputeLeaveDateCodeValue, "", "VacComputeLeaveDateCode", true, ""},
        {Domain::SyReportFormulaSignValue, "-", "Sign", true, ""},
        {Domain::SyMemoValue, " \r\n ", "Memo", false, "Memo may not be blank. Please enter a Memo."},
        {Domain::SyMemoValue, std::string(70000, 'm'), "Memo", true, ""},
        {Domain::SyEventUserValue, "", "EntryUser", false, "EntryUser may not be blank. Please enter a EntryUser."},
        {Domain::SyEntryTypeValue, "warn", "EntryType", false, "'w' is not in the list of allowed EntryType values."},
        {Domain::SyAllNameDomain, "O'Brien; --", "CustomerName", true, ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(kydao::domainInfo(c.domain).name) + " <" + c.value + ">");
        // The list starts with old lines on purpose. A check has to clear it, whether or not it
        // then adds a message, so callers can't use one list to collect the messages of several
        // checks.
        qor::StringList messages{"left over", "lines"};
        EXPECT_EQ(kydao::validate(c.domain, c.value, c.property, &messages, kOwner), c.valid);
        if (c.valid) {
            EXPECT_TRUE(messages.empty());
        } else {
            // Asserted, because the next two lines read entry 0.
            ASSERT_EQ(messages.count(), 1);
            EXPECT_EQ(messages[0], c.message);
            // The owner pointer travels beside the message, which lets a caller trace a line back
            // to the object it came from.
            EXPECT_EQ(messages.objectAt(0), kOwner);
        }
        // Without a list the answer is the same.
        EXPECT_EQ(kydao::validate(c.domain, c.value, c.property, nullptr, kOwner), c.valid);
    }
}

// NullString is a text of one zero byte, as the expected message shows. As a control character it
// counts as blank, and it differs from the empty text, so even the lists that hold "" refuse it.
TEST(DomainChecks, NullStringIsBlankAndNotInAnyList)
{
    int notBlank = 0, lists = 0;
    for (const DomainInfo& d : kydao::allDomains()) {
        // Domains of other kinds are passed over because giving them a text would throw instead of
        // answering.
        if (!d.isText() || d.rule == DomainRule::AlwaysValid) continue;
        const Domain domain = kydao::domainByName(d.name);
        qor::StringList messages;
        EXPECT_FALSE(kydao::validate(domain, NullString, "Prop", &messages, kOwner)) << d.name;
        ASSERT_EQ(messages.count(), 1) << d.name;
        if (d.rule == DomainRule::NotBlank) {
            ++notBlank;
            EXPECT_EQ(messages[0], "Prop may not be blank. Please enter a Prop.");
        } else {
            ++lists;
            // The zero byte is quoted in the message as it is, so the comparison needs a string
            // that can hold one inside.
            EXPECT_EQ(messages[0], "'" + nul() + "' is not in the list of allowed Prop values.");
        }
    }
    // The totals match the catalogue's, which proves that the loop reached all the text domains
    // with a rule and didn't pass by skipping them.
    EXPECT_EQ(notBlank, 143);
    EXPECT_EQ(lists, 38);
    // The domains named with Null behave as their twins.
    EXPECT_FALSE(ValidateGlChtFundCodeNullDomain(NullString, "AdjustingFundCode", nullptr, nullptr));
    EXPECT_TRUE(ValidateGlChtFundCodeNullDomain("10", "AdjustingFundCode", nullptr, nullptr));
}

// The names are collected in catalogue order, so moving one of these entries within the catalogue
// also changes the result.
TEST(DomainChecks, EmptyTextPassesOnlyTheThreeListsThatAllowIt)
{
    std::vector<std::string_view> accepted;
    for (const DomainInfo& d : kydao::allDomains())
        if (d.isText() && d.rule != DomainRule::AlwaysValid &&
            kydao::validate(kydao::domainByName(d.name), "", "P", nullptr, nullptr))
            accepted.push_back(d.name);
    EXPECT_EQ(accepted, (std::vector<std::string_view>{"PrAtmServerTypeValue", "PrComputeLeaveDateCodeValue",
                                                       "PrEmailedYnValue"}));
}

TEST(DomainChecks, EveryListAcceptsItsOwnValuesAndTheirCutExtensions)
{
    for (const DomainInfo& d : kydao::allDomains()) {
        if (d.rule != DomainRule::List) continue;
        const Domain domain = kydao::domainByName(d.name);
        for (std::string_view v : d.allowed) {
            EXPECT_TRUE(kydao::validate(domain, v, "P", nullptr, nullptr)) << d.name << " " << v;
            // A cut domain ignores what follows its length.
            if (d.cutLength() > 0 && static_cast<int>(v.size()) == d.length) {
                EXPECT_TRUE(kydao::validate(domain, std::string(v) + "zz", "P", nullptr, nullptr)) << d.name;
            }
        }
    }
}

// The sentinels for a missing value, zero, negatives and the extreme values all have to pass,
// because these domains put no condition on the value itself. What is tested is that the right
// overload accepts it.
TEST(DomainChecks, AlwaysValidDomainsAcceptSentinelsZeroAndNegatives)
{
    int checked = 0;
    for (const DomainInfo& d : kydao::allDomains()) {
        if (d.rule != DomainRule::AlwaysValid) continue;
        const Domain domain = kydao::domainByName(d.name);
        // The old line must be gone after the checks, even though they have nothing to report.
        qor::StringList messages{"stale"};
        // The kind decides which type of value to pass, since one of the wrong type would throw.
        switch (d.kind) {
            case DomainKind::Int16:
            case DomainKind::Int32:
            case DomainKind::Int64:
                // The braces and casts give all the entries the type int64_t, which a loop over a
                // braced list requires.
                for (int64_t v : {int64_t{NullInteger}, int64_t{0}, int64_t{-5}, INT64_MIN})
                    EXPECT_TRUE(kydao::validate(domain, v, "P", &messages, kOwner)) << d.name;
                break;
            case DomainKind::Money:
                for (auto v : {qor::Money(), qor::Money::fromRaw(-1), qor::Money::fromRaw(INT64_MIN)})
                    EXPECT_TRUE(kydao::validate(domain, v, "P", &messages, kOwner)) << d.name;
                break;
            case DomainKind::Float:
                for (double v : {0.0, -1.5, 1e300}) EXPECT_TRUE(kydao::validate(domain, v, "P", &messages, kOwner));
                break;
            case DomainKind::Date:
            case DomainKind::DateTime:
                for (double v : {NullDate, 0.0, -1.25})
                    EXPECT_TRUE(kydao::validate(domain, qor::DateTime(v), "P", &messages, kOwner)) << d.name;
                break;
            default:
                // A text domain must not be always valid, so reaching this branch is a failure.
                ADD_FAILURE() << d.name;
        }
        EXPECT_TRUE(messages.empty()) << d.name;
        ++checked;
    }
    EXPECT_EQ(checked, 63);
}

// The functions named after single domains must give the same answers as validate with the
// matching Domain. One list is used throughout, so each call also shows that it replaces what the
// call before left behind.
TEST(DomainChecks, NamedChecksServeTheCatalogue)
{
    qor::StringList messages;
    EXPECT_FALSE(ValidateSyAllYnDomain("Yes", "ActiveYn", &messages, kOwner));
    EXPECT_EQ(messages[0], "'Y' is not in the list of allowed ActiveYn values.");
    EXPECT_TRUE(ValidateSyKeyValue(NullInteger, "CrReceiptId", &messages, kOwner));
    // The line from the failed check above is gone, cleared by a check that passed.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(ValidateCrMoneyValue(qor::Money::fromCents(-5), "Amount", &messages, kOwner));
    EXPECT_TRUE(ValidateSyOptionalDateValue(qor::DateTime(0), "PaymentDate", nullptr, nullptr));
    EXPECT_TRUE(ValidateGlChartPriorityValue(int16_t{-1}, "Priority", nullptr, nullptr));
    EXPECT_TRUE(ValidatePrListChecksSortNameValue("Doe", "EmployeeSortName", nullptr, nullptr));
    // Other names of a domain check as the domain does.
    EXPECT_FALSE(ValidateSyEntryTypeValue("X", "EntryType", &messages, kOwner));
    EXPECT_EQ(messages[0], "'X' is not in the list of allowed EntryType values.");
}

// A wrong type throws, while false is kept for values a user could correct. Nothing is converted
// on the way: the text "1" is not read as a key, even though it looks like one.
TEST(DomainChecks, ValueOfTheWrongTypeIsAProgrammingError)
{
    EXPECT_THROW(kydao::validate(Domain::SyAllCodeDomain, int64_t{1}, "P", nullptr, nullptr), qor::EInvalidCast);
    EXPECT_THROW(kydao::validate(Domain::SyKeyValue, "1", "P", nullptr, nullptr), qor::EInvalidCast);
    EXPECT_THROW(kydao::validate(Domain::SyKeyValue, qor::Money(), "P", nullptr, nullptr), qor::EInvalidCast);
    EXPECT_THROW(kydao::validate(Domain::CrMoneyValue, qor::DateTime(), "P", nullptr, nullptr), qor::EInvalidCast);
}

// ---------------------------------------------------------------- writers

TEST(DomainWriters, TextLiterals)
{
    // The text is cut first, then each quote is doubled, then the whole is put in quotes. Blanks,
    // tabs, line ends, comment signs and letter case go through unchanged. The user domain drops
    // its value and writes current_user without quotes, since the server must evaluate it.
    // NullString comes out as a quoted zero byte here; turning it into null is the work of
    // toSqlOrNull.
    struct Case {
        Domain domain;
        std::string value;
        std::string literal;
    } cases[] = {
        {Domain::SyAllNameDomain, "O'Brien", "'O''Brien'"},
        {Domain::SyAllNameDomain, "''", "''''''"},
        {Domain::SyAllNameDomain, "", "''"},
        {Domain::SyAllNameDomain, "Smith ", "'Smith '"},
        {Domain::SyAllNameDomain, " mIxEd\tCase", "' mIxEd\tCase'"},
        {Domain::SyAllYnDomain, "yes", "'y'"},
        {Domain::SyAllYnDomain, "'", "''''"},
        {Domain::CrDepositStatusDomain, "tdx", "'td'"},
        {Domain::CrDepositStatusDomain, "a'b", "'a'''"},  // cut first, then doubled
        {Domain::ApVoucherStatusValue, "open and much longer than ten", "'open and much longer than ten'"},
        {Domain::SyAllCodeDomain, std::string(300, 'c'), "'" + std::string(300, 'c') + "'"},
        {Domain::SyAllCodeDomain, NullString, "'" + nul() + "'"},
        {Domain::SyMemoValue, "line 1\r\nit's -- /* x */ ;", "'line 1\r\nit''s -- /* x */ ;'"},
        {Domain::SyAllDescriptionDomain, "x'); drop table T; --", "'x''); drop table T; --'"},
        {Domain::SyEventUserValue, "anyone'", "current_user"},
    };
    for (const auto& c : cases) EXPECT_EQ(kydao::toSql(c.domain, c.value), c.literal) << c.value;
}

// Zero, the limits of both integer widths and the sentinel are all written as plain digits.
TEST(DomainWriters, IntegerLiterals)
{
    EXPECT_EQ(SyKeyValueToSql(0), "0");
    EXPECT_EQ(SyKeyValueToSql(42), "42");
    EXPECT_EQ(SyKeyValueToSql(INT32_MIN), "-2147483648");
    // The sentinel is one above the smallest 32-bit integer. This writer treats it as a number
    // even for a domain with OrNull in its name.
    EXPECT_EQ(SyKeyOrNullValueToSql(NullInteger), "-2147483647");
    EXPECT_EQ(BbBankKeyOrNullValueToSql(int64_t{NullInteger}), "-2147483647");
    EXPECT_EQ(GlEntryKeyValueToSql(INT64_MAX), "9223372036854775807");
    // The smallest 64-bit value has no positive counterpart, so a writer that negated first and
    // then printed the digits would overflow here.
    EXPECT_EQ(GlEntryKeyValueToSql(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(GlChartPriorityValueToSql(int16_t{-1}), "-1");
    EXPECT_EQ(CrNextReceiptNumberValueToSql(17), "17");
}

// The raw value counts ten-thousandths, so 1001000 is 100.1000 and trailing zeros are dropped,
// along with the point when nothing follows it: 10000 gives "1". For -5000 the whole part is 0 and
// can't carry the sign, yet the result must be "-0.5".
TEST(DomainWriters, MoneyLiterals)
{
    struct Case {
        int64_t raw;
        const char* literal;
    } cases[] = {
        {1001000, "100.1"},
        {0, "0"},
        {-5000, "-0.5"},
        {125000, "12.5"},
        {-32500, "-3.25"},
        {1000000, "100"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {10000, "1"},
        {123456789, "12345.6789"},
        {INT64_MAX, "922337203685477.5807"},
        {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& c : cases) EXPECT_EQ(CrMoneyValueToSql(qor::Money::fromRaw(c.raw)), c.literal) << c.raw;
    EXPECT_EQ(SyMoneyValueToSql(qor::Money::parse("100.10")), "100.1");
}

// At most 15 significant digits are written, so 2/3 ends in a rounded 7. Plain notation runs from
// 0.0001 up to 999999999999999; 0.00001 becomes "1E-5" and 1e15 becomes "1E15". The exponent has
// no plus sign and no leading zeros.
TEST(DomainWriters, FloatLiterals)
{
    struct Case {
        double value;
        const char* literal;
    } cases[] = {
        {0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {1.0, "1"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.000123, "0.000123"},
        {2.5e15, "2.5E15"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {1.23e-20, "1.23E-20"},
        {-7e100, "-7E100"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrMultiplierValueToSql(c.value), c.literal) << c.value;
}

// Dates are day counts with 1899-12-30 as day 0, and the fraction is the time of day. A date
// literal leaves the time out, and a timestamp stops at whole seconds.
TEST(DomainWriters, DateAndTimeLiterals)
{
    using qor::DateTime;
    EXPECT_EQ(SyDateValueToSql(DateTime::fromDate(2024, 3, 5)), "'2024-03-05'");
    EXPECT_EQ(SyDateValueToSql(DateTime::fromDateTime(2024, 3, 5, 23, 59, 59)), "'2024-03-05'");
    EXPECT_EQ(SyOptionalDateValueToSql(DateTime(0)), "'1899-12-30'");
    EXPECT_EQ(SyDateValueToSql(DateTime(NullDate)), "'0100-01-01'");
    // The whole part is cut towards zero, so -1.75 belongs to day -1. Rounding down would give day
    // -2, which is 1899-12-28.
    EXPECT_EQ(SyDateValueToSql(DateTime(-1.75)), "'1899-12-29'");
    EXPECT_EQ(SyDateValueToSql(DateTime::fromDate(9999, 12, 31)), "'9999-12-31'");
    // Half a day plus 1/48 is 12 hours and 30 minutes.
    EXPECT_EQ(SyTimestampValueToSql(DateTime(0.5 + 1.0 / 48)), "'1899-12-30 12:30:00'");
    // The 999 milliseconds are dropped, not rounded up, so the literal keeps second 9.
    EXPECT_EQ(SyTimestampValueToSql(DateTime::fromDateTime(2024, 3, 5, 14, 7, 9, 999)), "'2024-03-05 14:07:09'");
    EXPECT_EQ(SyEventStampValueToSql(DateTime(NullDate)), "'0100-01-01 00:00:00'");
    // A day count given as a plain number, as the generated holders keep it.
    EXPECT_EQ(kydao::toSql(Domain::GlDateValue, 45356.75), "'2024-03-05'");
    EXPECT_EQ(kydao::toSql(Domain::SyTimestampValue, 45356.75), "'2024-03-05 18:00:00'");
    // These domains ignore the value they are given, since the server supplies the time when the
    // statement runs.
    for (Domain stamp : {Domain::SyCurrentStampValue, Domain::GlTimestampValue, Domain::GlTransactionStampValue}) {
        EXPECT_EQ(kydao::toSql(stamp, DateTime(0)), "current_timestamp");
        EXPECT_EQ(kydao::toSql(stamp, DateTime::fromDate(2024, 1, 1)), "current_timestamp");
    }
}

// SQL needs a decimal point and dates in year-month-day order whatever the user's settings. The
// test changes two separate sources of formatting, the library's own settings and the C locale,
// because a writer could pick up its separators from either.
TEST(DomainWriters, FormsDoNotFollowTheLocale)
{
    // Regional settings of a day/month/year, comma-decimal user.
    qor::FormatSettings german;
    german.shortDateFormat = "dd.MM.yyyy";
    german.dateSeparator = '.';
    german.decimalSeparator = ',';
    german.thousandSeparator = '.';
    german.timeSeparator = '.';
    qor::ScopedFormatSettings scoped(german);
    // The name is copied at once, as the next call of setlocale may overwrite the buffer that the
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The C library's own decimal point too, where such a locale is installed.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(PrMultiplierValueToSql(1.5), "1.5");
    EXPECT_EQ(PrMultiplierValueToSql(2.5e15), "2.5E15");
    EXPECT_EQ(CrMoneyValueToSql(qor::Money::fromRaw(-32500)), "-3.25");
    EXPECT_EQ(SyDateValueToSql(qor::DateTime::fromDate(2024, 3, 5)), "'2024-03-05'");
    EXPECT_EQ(SyTimestampValueToSql(qor::DateTime::fromDateTime(2024, 3, 5, 14, 7, 9)), "'2024-03-05 14:07:09'");
    // The C locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(DomainWriters, EveryWriterDomainWritesAndTheListViewsDoNot)
{
    int written = 0;
    for (const DomainInfo& d : kydao::allDomains()) {
        const Domain domain = kydao::domainByName(d.name);
        // The value always fits the kind of the domain, so an exception can't come from a wrong
        // type and must mean that the domain has no writer. The day 7 in the last branch serves
        // dates and timestamps alike.
        auto write = [&] {
            switch (d.kind) {
                case DomainKind::ShortText:
                case DomainKind::LongText:
                    return kydao::toSql(domain, "v");
                case DomainKind::Int16:
                case DomainKind::Int32:
                case DomainKind::Int64:
                    return kydao::toSql(domain, 7);
                case DomainKind::Money:
                    return kydao::toSql(domain, qor::Money::fromUnits(7));
                case DomainKind::Float:
                    return kydao::toSql(domain, 7.0);
                default:
                    return kydao::toSql(domain, qor::DateTime(7));
            }
        };
        if (d.hasWriter()) {
            EXPECT_FALSE(write().empty());
            ++written;
        } else {
            EXPECT_THROW(write(), qor::EInvalidCast) << d.name;
        }
    }
    // That is the 244 domains of the catalogue less the 20 whose literal form is None.
    EXPECT_EQ(written, 224);
}

// The writers are as strict as the checks and convert nothing between kinds. Even a plain 1.5 is
// refused for money, which has to arrive as a qor::Money.
TEST(DomainWriters, ValueOfTheWrongTypeIsAProgrammingError)
{
    EXPECT_THROW(kydao::toSql(Domain::SyKeyValue, "1"), qor::EInvalidCast);
    EXPECT_THROW(kydao::toSql(Domain::SyAllCodeDomain, 1), qor::EInvalidCast);
    EXPECT_THROW(kydao::toSql(Domain::CrMoneyValue, 1.5), qor::EInvalidCast);
    EXPECT_THROW(kydao::toSql(Domain::SyDateValue, qor::Money()), qor::EInvalidCast);
}

// The match with the sentinel must be exact. An empty text, a text of two zero bytes, the integer
// just below NullInteger, key 0 and day 0 are all ordinary values and get ordinary literals.
TEST(DomainWriters, NullableColumnsWriteNullOnlyForTheirSentinel)
{
    using kydao::toSqlOrNull;
    EXPECT_EQ(toSqlOrNull(Domain::GlChtFundCodeNullDomain, NullString), "null");
    EXPECT_EQ(toSqlOrNull(Domain::GlChtFundCodeNullDomain, ""), "''");
    EXPECT_EQ(toSqlOrNull(Domain::GlChtFundCodeNullDomain, std::string(2, '\0')), "'" + std::string(2, '\0') + "'");
    EXPECT_EQ(toSqlOrNull(Domain::SyKeyOrNullValue, NullInteger), "null");
    // NullInteger is -2147483647, so one less still fits in 32 bits and is written as a number.
    EXPECT_EQ(toSqlOrNull(Domain::SyKeyOrNullValue, NullInteger - 1), "-2147483648");
    EXPECT_EQ(toSqlOrNull(Domain::BbBankKeyOrNullValue, int64_t{NullInteger}), "null");
    EXPECT_EQ(toSqlOrNull(Domain::BbBankKeyOrNullValue, int64_t{0}), "0");
    EXPECT_EQ(toSqlOrNull(Domain::GlCycleMdateOrNullValue, qor::DateTime(NullDate)), "null");
    // A date given as a plain day count is compared with the sentinel too, just like the DateTime
    // above.
    EXPECT_EQ(toSqlOrNull(Domain::GlCycleMdateOrNullValue, NullDate), "null");
    EXPECT_EQ(toSqlOrNull(Domain::SyOptionalDateValue, 0.0), "'1899-12-30'");  // day 0 is a value
    // The same number means null for a date domain but is a normal value here, so the kind of the
    // domain decides whether a sentinel applies.
    EXPECT_EQ(toSqlOrNull(Domain::PrMultiplierValue, NullDate), "-657434");    // no sentinel for numbers
    EXPECT_EQ(toSqlOrNull(Domain::CrMoneyValue, qor::Money()), "0");
}
