// Feeds arbitrary bytes to the DOS conversion's field readers: the dates of
// a receipt (typed-date check, then the day count), its amounts (money text
// with "$", "," and parentheses), the percentages of the code tables, the
// integer fields, the city line and the memo text of a detail row. A date
// is no day (0 or the null date) or a real day that its display text reads
// back as; an amount reads back from its display text to the cent; a
// percentage is refused or reads back from its plain text; an integer is
// the default or its own decimal text; the memo keeps the description at
// its end.
//
// Input: fields separated by NUL bytes: a date, an amount, a percentage, an
// integer, a city line and a description.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CRImportQorDosDataReceipts.h"
#include "CRQorDosCRModels.h"
#include "FuzzScratch.h"
#include "Money.h"
#include "QorCalendarDateText.h"
#include "QorConversions.h"
#include "QorDateTime.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;
using Exec = TCRImportQorDosDataReceiptsExec;

std::vector<std::string_view> dosFieldsSplit(std::string_view bytes, size_t count)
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

void checkDosDate(std::string_view text)
{
    std::string normalised, message;
    if (CheckDateText(text, normalised, message)) {
        require(message.empty());
        std::string again, message2;
        require(CheckDateText(normalised, again, message2) && again == normalised);
    } else {
        require(!message.empty());
    }
    const double day = Exec::DosDate(text);
    // 1 January 100 is the null date: no day, as every writer stores it.
    if (day == 0 || day == qor::kNullDateDays) return;
    require(day == std::trunc(day) && day >= -693593 && day <= 2958465);
    require(Exec::DosDate(DateToDisplay(qor::DateTime(day))) == day);
}

void checkDosAmount(std::string_view text)
{
    qor::Money amount;
    try {
        amount = TextToCurr(text);
    } catch (const qor::EConvertError&) {
        return;
    }
    require(TextToCurr(CurrToDisplay(amount)) == amount.roundedToCents());
}

void checkDosPercent(std::string_view text)
{
    try {
        const qor::Money pct = qor::Money::parse(qor::TrimmedView(text));
        require(qor::Money::parse(pct.toString()) == pct);
    } catch (const qor::EConvertError&) {
    }
}

void checkDosInt(std::string_view text)
{
    const int32_t value = Exec::DosInt(text, -7);
    if (value != -7) require(Exec::DosInt(std::to_string(value), -7) == value);
}

void checkCityLine(std::string_view text)
{
    const Exec::CityStateZip parts = Exec::SplitCityStateZip(text);
    const size_t comma = text.find(',');
    require(parts.City == text.substr(0, comma));
    require(parts.State.find(' ') == std::string::npos);
    if (comma == std::string_view::npos) require(parts.State.empty() && parts.Zip.empty());
}

void checkMemoLine(std::string_view quantity, std::string_view amount, std::string_view description)
{
    TDosCRReceiptTran row;
    row.Quantity = std::string(quantity);
    row.TotalAmount = std::string(amount);
    row.TranDescrip = std::string(description);
    std::string memo;
    try {
        memo = Exec::MemoLineText(row);
    } catch (const qor::EConvertError&) {
        return;
    }
    require(memo.size() >= description.size() &&
            memo.compare(memo.size() - description.size(), description.size(), description) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The conversion reads DOS files in the US settings they were written in.
    static const qor::ScopedFormatSettings settings{qor::FormatSettings{}};
    const std::vector<std::string_view> f =
        dosFieldsSplit(std::string_view(reinterpret_cast<const char*>(data), size), 6);
    checkDosDate(f[0]);
    checkDosAmount(f[1]);
    checkDosPercent(f[2]);
    checkDosInt(f[3]);
    checkCityLine(f[4]);
    checkMemoLine(f[3], f[1], f[5]);
    return 0;
}
