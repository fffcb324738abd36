// Feeds arbitrary bytes to the date and money texts of the utilities: the
// date pattern formatter, the typed-date reader, the money readers and
// writers, the ledger rounding and the amount in words, under regional
// settings the input chooses. A date read is a real date that the short
// date format writes back to the same day; money read from text writes and
// reads back unchanged; the display text of an amount reads back as the
// amount in cents; rounding and words end with a result or the range error.
// The typed text is also read as a ledger account a user types: its parts
// hold no separator of their own and write and read back the same.
//
// Input: a settings byte, then fields separated by NUL bytes: a typed date,
// a money text, a date pattern, a short date format, and eight bytes of a
// day count (a date of the years 1 to 9999, as every reader gives).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "KYSUtils.h"
#include "QorText.h"
#include "Money.h"
#include "QorConversions.h"
#include "QorDateFormat.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"

namespace {

using fuzzscratch::require;

std::vector<std::string_view> dateMoneyFields(std::string_view bytes, size_t count)
{
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const size_t nul = bytes.find('\0');
        if (nul == std::string_view::npos) break;
        fields.push_back(bytes.substr(0, nul));
        bytes.remove_prefix(nul + 1);
    }
    fields.push_back(bytes);
    fields.resize(count);
    return fields;
}

qor::FormatSettings dateMoneySettings(uint8_t choice)
{
    qor::FormatSettings s;
    static const char* const orders[] = {"M/d/yyyy", "dd/MM/yyyy", "yyyy/MM/dd", "MM/dd/yy"};
    static const char separators[] = {'/', '-', '.', ','};
    s.shortDateFormat = orders[choice & 3];
    s.dateSeparator = separators[(choice >> 2) & 3];
    if (choice & 0x10) {
        s.decimalSeparator = ',';
        s.thousandSeparator = (choice & 0x20) ? '.' : ' ';
    } else {
        s.thousandSeparator = (choice & 0x20) ? ',' : '\0';
    }
    s.negCurrFormat = (choice >> 6) * 5;  // 0, 5, 10, 15
    s.currencyFormat = (choice >> 6);
    return s;
}

// The display settings whose texts TextToCurr reads back: "$", "," and
// parentheses or a leading minus.
bool dateMoneyReadsBack(const qor::FormatSettings& s)
{
    return s.decimalSeparator == '.' && (s.thousandSeparator == ',' || s.thousandSeparator == '\0') &&
           s.currencyString == "$" && s.currencyFormat == 0 && (s.negCurrFormat == 0 || s.negCurrFormat == 1);
}

void checkTypedDate(std::string_view text, const qor::FormatSettings& settings)
{
    qor::DateTime date;
    if (!qor::tryTextToDateValue(text, date, settings, 2026)) {
        require(TextToDate(text, 2026).days() == 0.0);
        return;
    }
    require(date.days() == std::trunc(date.days()));
    int y = 0, m = 0, d = 0;
    date.decodeDate(y, m, d);
    require(y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31);
    require(TextToDate(text, 2026).days() == date.days());
    // Written with a four-digit year, the date reads back as itself.
    std::string format = settings.shortDateFormat;
    if (format.find("yyyy") == std::string::npos) format.replace(format.find("yy"), 2, "yyyy");
    const std::string written = qor::formatDateTime(format, date, settings);
    qor::DateTime again;
    require(qor::tryTextToDateValue(written, again, settings, 2026) && again.days() == date.days());
}

void checkMoneyText(std::string_view text, const qor::FormatSettings& settings, uint8_t choice)
{
    qor::Money amount;
    if (TryTextToMoney(text, settings.decimalSeparator, amount)) {
        const std::string plain = amount.toString();
        qor::Money again;
        require(TryTextToMoney(plain, '.', again) && again == amount);
        require(qor::Money::parse(plain) == amount);
    }
    try {
        const qor::Money parsed = qor::Money::parse(text);
        require(qor::Money::parse(parsed.toString()) == parsed);
    } catch (const qor::EConvertError&) {
    }
    qor::Money typed;
    try {
        typed = TextToCurr(text);
    } catch (const qor::EConvertError&) {
        // a parenthesised amount with its own minus sign
    }
    for (const qor::Money m : {amount, typed}) {
        const std::string shown = CurrToDisplay(m);
        if (dateMoneyReadsBack(settings)) require(TextToCurr(shown) == m.roundedToCents());
        try {
            RoundCurr(static_cast<int>(choice % 80) - 40, m);
        } catch (const qor::ERangeError&) {
        } catch (const qor::EIntOverflow&) {
        }
        try {
            const std::string words = AmountInWords(m);
            if (!m.isZero() && m <= qor::Money::fromUnits(999999999))
                require(words.ends_with(" CENT") || words.ends_with(" CENTS"));
        } catch (const qor::ERangeError&) {
        }
    }
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    const std::string grouped = GroupThousands(digits, settings.thousandSeparator);
    std::string back;
    for (char c : grouped)
        if (c != settings.thousandSeparator) back += c;
    require(back == digits);
}

void checkPattern(std::string_view pattern, std::string_view dateFormat, std::string_view dayBytes,
                  qor::FormatSettings settings)
{
    double days = 46000.5;
    if (dayBytes.size() >= sizeof days) std::memcpy(&days, dayBytes.data(), sizeof days);
    // The day counts of the calendar the program uses: years 1 to 9999.
    if (!std::isfinite(days) || days < -693593.0 || days > 2958466.0) days = std::fmod(std::fabs(days), 2958465.0);
    if (!std::isfinite(days)) days = 0;
    settings.shortDateFormat = std::string(dateFormat);
    settings.longTimeFormat = std::string(pattern.substr(0, 16));
    qor::formatDateTime(pattern, qor::DateTime(days), settings);
}

void checkLedgerAccount(std::string_view text)
{
    std::string fund, activity, account, subaccount;
    SplitLedgerAccountText(text, fund, activity, account, subaccount);
    for (const std::string* part : {&fund, &activity, &account, &subaccount}) {
        require(qor::Trimmed(*part) == *part);
        require(part->find('-') == std::string::npos && part->find("   ") == std::string::npos);
    }
    require(account.find('.') == std::string::npos);
    if (text.find('-') == std::string_view::npos) require(fund.empty() && activity.empty() && account.empty());
    std::string f2, a2, c2, s2;
    SplitLedgerAccountText(LedgerAccountText(fund, activity, account, subaccount), f2, a2, c2, s2);
    require(f2 == fund && a2 == activity && c2 == account && s2 == subaccount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const std::vector<std::string_view> f =
        dateMoneyFields(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 5);
    const qor::FormatSettings settings = dateMoneySettings(choice);
    const qor::ScopedFormatSettings scope(settings);
    checkTypedDate(f[0], settings);
    checkLedgerAccount(f[0]);
    checkMoneyText(f[1], settings, choice);
    checkPattern(f[2], f[3], f[4], settings);
    return 0;
}
